#include "windows/main/mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLoggingCategory>

#include "platform/system/systemservices.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/windowregistry.h"
#include "windows/ads/popupwindows.h"
#include "windows/ads/textadvertisement.h"

// Off unless QT_LOGGING_RULES="veloro.startup.info=true": the start-up benchmark reads it.
Q_LOGGING_CATEGORY(startupLog, "veloro.startup", QtWarningMsg)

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
    // Their renderers start in the background while the window is built and the server asked.
    WebBrowser1->warmUp();
    WebBrowser2->warmUp();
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
    文字广告1 = makeTextAdvertisement(ctx, toppic, 1);
    选项按钮 = addCaptionButton("选项按钮", {847, 4, 44, 26});
    最小化按钮 = addCaptionButton("最小化按钮", {892, 4, 26, 20});
    最大化按钮 = addCaptionButton("最大化按钮", {922, 4, 26, 20});
    关闭按钮 = addCaptionButton("关闭按钮", {950, 4, 26, 20});
    buildEdges({620, 982, 622, 984, "图片框1"});

    内存时钟 = new Timer(this);
    内存时钟->setObjectName(QStringLiteral("内存时钟"));
    背投时钟 = new Timer(this);
    背投时钟->setObjectName(QStringLiteral("背投时钟"));

    connect(WebBrowser1, &Browser::documentCompleted, this, &MainWindow::handleDocumentCompleted);
}

void MainWindow::created() {
    // The timers run from the window's creation on, whatever start-up decides.
    内存时钟->setIntervalMs(200);
    背投时钟->setIntervalMs(60000);

    applySkin();
    const std::string languageCode = ctx.config.read("Language");
    for (std::string_view marker : kStartupMarkers) ctx.config.write(marker, "1");

    if (!ctx.system.networkAvailable()) {
        close();
        showMessageBox(QStringLiteral("请链接网络后，重新运行本程序！"), MessageIcon::Warning, QStringLiteral("提示"));
        return;
    }

    ctx.state.StartupSwitch = ctx.server.fetchPage("ads/ksqd.html");
    const Switch mode = readSwitch(ctx.state.StartupSwitch);
    const std::optional<Language> language = languageFromExactText(languageCode);
    if (!language || mode == Switch::Neither) return;  // the design look, no page

    const NameSource names = mode == Switch::On ? NameSource::LanguageFile : NameSource::Server;
    NameTexts texts = readNameTexts(ctx.programFolder, *language, names, ctx.server);
    ctx.state.ProgramName = std::move(texts.programName);
    ctx.state.ColumnNames = std::move(texts.columnNames);
    if (!setUp()) return;

    if (mode == Switch::Off) {
        ctx.state.BackdropSwitch = ctx.server.fetchPage("ads/btkg.html");
        ctx.windows.open<SidePopupWindow>(WindowRegistry::Mode::Modeless, ctx);
    }
}

bool MainWindow::setUp() {
    const QString name = QString::fromStdString(ctx.state.ProgramName);
    setWindowTitle(name);
    软件名称标签->setText(name);
    TransparentLabel* columns[] = {栏目1标签, 栏目2标签, 栏目3标签, 栏目4标签, 栏目5标签};
    for (size_t i = 0; i < 5; ++i) columns[i]->setCaption(ctx.state.ColumnNames[i]);

    // Both switches are fetched before either label changes.
    const Switch column4 = ctx.server.fetchSwitch("ads/zdylm1.html");
    const Switch column5 = ctx.server.fetchSwitch("ads/zdylm2.html");
    if (column4 != Switch::Neither) 栏目4标签->setVisible(column4 == Switch::On);
    if (column5 != Switch::Neither) 栏目5标签->setVisible(column5 == Switch::On);

    WebBrowser1->hide();
    WebBrowser2->navigate(ctx.file("Html/Loading.html"));
    WebBrowser2->setGeometry(0, 28, 984, 596);
    WebBrowser1->navigate(ctx.server.pageAddress(""));

    runTextAdvertisement(ctx, 1, 文字广告1);
    return checkForcedUpgrade();
}

bool MainWindow::checkForcedUpgrade() {
    if (ctx.server.fetchSwitch("ads/qzsj.html") != Switch::On) return true;
    if (ctx.server.fetchSwitch("ads/1.0.1303.21.html") != Switch::On) return true;
    showMessageBox(QStringLiteral("程序已经有新版本，请升级！"), MessageIcon::Information, QStringLiteral("警告"));
    ctx.system.startProgram(ctx.file("Update"));
    ctx.system.endProcess();
    return false;
}

void MainWindow::handleDocumentCompleted() {
    if (!WebBrowser2->isHidden()) qCInfo(startupLog, "start page completed");
    WebBrowser2->hideAndDiscard();
    WebBrowser1->show();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    SkinnedWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    // Every other window ends with this one, and so does the run once the handler returns.
    ctx.windows.closeAll();
    QCoreApplication::quit();
}

}  // namespace veloro
