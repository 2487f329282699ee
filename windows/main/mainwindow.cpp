#include "windows/main/mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "platform/ui/windowregistry.h"

namespace veloro {
namespace {

TransparentLabel* column(QWidget* parent, const char* name, const QRect& geometry, const char* caption,
                         QColor colour) {
    auto* label = makeControl<TransparentLabel>(parent, name, geometry);
    label->setText(QString::fromUtf8(caption));
    label->setTextColor(colour);
    return label;
}

}  // namespace

MainWindow::MainWindow(AppContext& context) : SkinnedWindow(context, {{984, 624}, QString(), false}) {
    WebBrowser1 = makeControl<Browser>(this, "WebBrowser1", {0, 28, 984, 596});
    WebBrowser2 = makeControl<Browser>(this, "WebBrowser2", {296, 8, 100, 100});
    状态条1 = makeControl<StatusBar>(this, "状态条1", {0, 574, 405, 20});

    buildTitleBar(984);
    软件名称标签 = makeControl<TransparentLabel>(toppic, "软件名称标签", {33, 4, 60, 24});
    软件名称标签->setTextColor(QColor(236, 236, 236));
    const QColor white(255, 255, 255), grey(236, 236, 236);
    栏目1标签 = column(toppic, "栏目1标签", {103, 8, 60, 16}, "影视片库", QColor(145, 187, 0));
    栏目2标签 = column(toppic, "栏目2标签", {173, 8, 60, 16}, "电视直播", white);
    栏目3标签 = column(toppic, "栏目3标签", {243, 8, 60, 16}, "应用中心", white);
    栏目4标签 = column(toppic, "栏目4标签", {313, 8, 60, 16}, "玩玩游戏", white);
    栏目5标签 = column(toppic, "栏目5标签", {383, 4, 60, 24}, "官方推荐", grey);
    文字广告1 = makeControl<TransparentLabel>(toppic, "文字广告1", {464, 4, 360, 24});
    文字广告1->setText(QStringLiteral("透明标签"));
    文字广告1->setTextColor(QColor(192, 96, 0));
    文字广告1->hide();
    选项按钮 = addCaptionButton("选项按钮", {847, 4, 44, 26});
    最小化按钮 = addCaptionButton("最小化按钮", {892, 4, 26, 20});
    最大化按钮 = addCaptionButton("最大化按钮", {922, 4, 26, 20});
    关闭按钮 = addCaptionButton("关闭按钮", {950, 4, 26, 20});
    buildEdges({620, 982, 622, 984, "图片框1"});

    内存时钟 = new Timer(this);
    内存时钟->setObjectName(QStringLiteral("内存时钟"));
    背投时钟 = new Timer(this);
    背投时钟->setObjectName(QStringLiteral("背投时钟"));
}

void MainWindow::created() {
    applySkin();
    // The timers run from the window's creation on, whatever start-up decides.
    内存时钟->setIntervalMs(200);
    背投时钟->setIntervalMs(60000);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    SkinnedWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    // Every other window ends with this one, and so does the run once the handler returns.
    ctx.windows.closeAll();
    QCoreApplication::quit();
}

}  // namespace veloro
