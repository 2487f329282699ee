#include "windows/main/mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "platform/system/systemservices.h"
#include "platform/system/version.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/windowregistry.h"
#include "windows/ads/popupwindows.h"
#include "windows/ads/textadvertisement.h"
#include "windows/browse/appwindow.h"
#include "windows/browse/backdropadwindow.h"
#include "windows/browse/playerwindow.h"
#include "windows/common/contactsupport.h"
#include "windows/common/fullscreen.h"
#include "windows/common/loadingcover.h"
#include "windows/common/startuplog.h"
#include "windows/settings/aboutwindow.h"
#include "windows/settings/settingswindow.h"
#include "core/pagetable.h"
#include "core/textnumber.h"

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
    WebBrowser1 = makeControl<Browser>(this, "WebBrowser1", kBrowserArea, ctx.system);
    WebBrowser2 = makeControl<Browser>(this, "WebBrowser2", {296, 8, 100, 100}, ctx.system);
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

    // Caption buttons, tray, exit, options menus and timers.
    trayIcon = new TrayIcon(this);
    optionsMenus = std::make_unique<OptionsMenus>(
        this, OptionsCommands{[this] { handleSettingsCommand(); }, [this] { contactSupport(ctx); },
                              [this] { handleUpgradeCommand(); }, [this] { handleAboutCommand(); },
                              [this] { ExitProcedure(); }});
    connect(选项按钮, &QAbstractButton::clicked, this, &MainWindow::handleOptionsButton);
    connect(关闭按钮, &QAbstractButton::clicked, this, &MainWindow::handleCloseButton);
    connect(最小化按钮, &QAbstractButton::clicked, this, &MainWindow::handleMinimizeButton);
    connect(最大化按钮, &QAbstractButton::clicked, this, &MainWindow::handleMaximizeButton);
    connect(trayIcon, &TrayIcon::activated, this, &MainWindow::handleTrayActivated);
    connect(内存时钟, &QTimer::timeout, this, &MainWindow::handleMemoryTimer);
    connect(背投时钟, &QTimer::timeout, this, &MainWindow::handleBackdropTimer);
    connectBrowserAndColumns();
    qCInfo(startupLog, "main window built");
}

void MainWindow::created() {
    // The timers run from the window's creation on, whatever start-up decides.
    内存时钟->setIntervalMs(200);
    背投时钟->setIntervalMs(60000);

    applySkin();
    const std::string languageCode = ctx.config.read("Language");
    ctx.config.writeAll(kStartupMarkers, "1");
    // The desktop lets go of the screen saver's hold when a program ends: each run takes it again.
    if (textIsNumber(ctx.config.read("Screen"), 1)) ctx.system.setScreenSaver(false);

    if (!ctx.system.networkAvailable()) {
        close();
        showMessageBox(QStringLiteral("请链接网络后，重新运行本程序！"), MessageIcon::Warning, QStringLiteral("提示"));
        return;
    }

    qCInfo(startupLog, "first steering fetch");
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
    qCInfo(startupLog, "main window created");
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
    showLoadingCover(ctx, WebBrowser2);
    WebBrowser1->navigate(ctx.server.pageAddress(""));
    qCInfo(startupLog, "start page asked for");

    runTextAdvertisement(ctx, 1, 文字广告1);
    return checkForcedUpgrade();
}

bool MainWindow::checkForcedUpgrade() {
    if (ctx.server.fetchSwitch("ads/qzsj.html") != Switch::On) return true;
    if (ctx.server.fetchSwitch("ads/" + std::string(kVersion) + ".html") != Switch::On) return true;
    showMessageBox(QStringLiteral("程序已经有新版本，请升级！"), MessageIcon::Information, QStringLiteral("警告"));
    ctx.system.startProgram(ctx.file("Update"));
    ctx.system.endProcess();
    return false;
}

void MainWindow::handleDocumentCompleted() {
    if (liftLoadingCover(WebBrowser2)) qCInfo(startupLog, "start page completed");
    WebBrowser1->show();
}

// Browser events and columns

void MainWindow::connectBrowserAndColumns() {
    右键菜单 = std::make_unique<NavigationMenus>(this, WebBrowser1, kMainWindowNavigation,
                                                 std::array<const char*, 3>{"简体右键", "繁体右键", "英语右键"});
    connect(WebBrowser1, &Browser::statusTextChanged, this, &MainWindow::handleStatusTextChanged);
    connect(WebBrowser1, &Browser::newWindowRequested, this, &MainWindow::handleNewWindowRequested);
    connect(WebBrowser1, &Browser::rightButtonPressed, this, [this] { 右键菜单->popUp(currentLanguage(ctx.config)); });
    TransparentLabel* columns[] = {栏目2标签, 栏目3标签, 栏目4标签, 栏目5标签};
    for (int column = 2; column <= 5; ++column) {
        columns[column - 2]->setHandlesPresses(true);
        connect(columns[column - 2], &TransparentLabel::leftPressed, this, [this, column] { handleColumnPressed(column); });
    }
}

void MainWindow::handleStatusTextChanged(const QString& text) { ctx.state.LastStatusText = text.toStdString(); }

void MainWindow::handleNewWindowRequested(NewWindowRequest& request) {
    const std::string appWindows = ctx.config.read("APPWindows");
    const std::string playerOpen = ctx.config.read("PlayerOpen");
    if (playerOpen != "1" && playerOpen != "2") return;
    if (playerOpen == "2") {
        ctx.windows.close<PlayerWindow>();
        ctx.config.write("PlayerOpen", "1");
    }
    if (appWindows != "1" && appWindows != "2") return;
    if (appWindows == "2") {
        ctx.windows.close<AppWindow>();
        ctx.config.write("APPWindows", "1");
    }
    request.cancel = true;
    if (auto* player = ctx.windows.open<PlayerWindow>(WindowRegistry::Mode::Modeless, ctx, request.address))
        player->move(x() + 30, y() + 30);
}

void MainWindow::handleColumnPressed(int column) {
    static constexpr const char* kAddressPages[] = {"ads/zdylm1dz.html", "ads/zdylm2dz.html"};
    if (column >= 4) {
        // Only a web address is navigated to; any other counts as an address page that could not be read.
        std::string address = addressFromText(ctx.server.fetchPage(kAddressPages[column - 4]));
        columnAddresses_[column - 4] = isWebAddress(address) ? std::move(address) : std::string();
    }
    const std::string players = ctx.config.read("PlayerWindows");
    const std::string appOpen = ctx.config.read("APPOpen");
    const std::optional<Language> language = currentLanguage(ctx.config);
    if (appOpen != "1" && appOpen != "2") return;
    if (appOpen == "2") ctx.windows.close<AppWindow>();
    if (players != "1" && players != "2") return;
    if (players == "2") {
        ctx.windows.close<PlayerWindow>();
        ctx.config.write("PlayerWindows", "1");
        ctx.config.write("PlayerOpen", "1");
    }
    AppWindow* app = ctx.windows.open<AppWindow>(WindowRegistry::Mode::Modeless, ctx);
    if (!app) return;
    // An open window is kept: it comes forward, or its new page would load behind this one.
    app->raise();
    app->activateWindow();
    auto place = [this, app] { app->move(x() + 30, y() + 30); };
    // Column 5 loads its page before it places the window.
    if (column != 5) place();
    switch (column) {
        case 2: app->showPage(ctx.server.pageAddress("ads/tv.html")); break;
        case 3: app->showApplicationCentre(ctx.server.pageAddress("ads/app.html")); break;
        default: app->showPage(columnAddresses_[column - 4]); break;
    }
    if (column == 5) place();
    if (language) app->setTitle(QString::fromStdString(ctx.state.ProgramName + " " + ctx.state.ColumnNames[column - 1]));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    SkinnedWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    // Every other window ends with this one, and so does the run once the handler returns.
    ctx.windows.closeAll();
    QCoreApplication::quit();
}

// Caption buttons, tray, exit, options menus and timers.

void MainWindow::handleOptionsButton() {
    const std::optional<Language> language = currentLanguage(ctx.config);
    if (!language) return;
    clearAlwaysOnTop();
    optionsMenus->popUp(language);
}

void MainWindow::handleCloseButton() {
    const std::string tray = ctx.config.read("Tray");
    if (tray == "1") {
        // With no tray on the desktop the icon would be nowhere and nothing would bring the
        // window back: it goes to the task list instead.
        if (trayIcon->hostAvailable()) {
            hide();
        } else {
            minimize();
        }
        trayIcon->set(ctx.file("Icon/TrayLOGO.ico"), QStringLiteral("点击本图标显示主程序"));
        handOverTrayMenu(currentLanguage(ctx.config));
    } else if (tray == "2") {
        ExitProcedure();
    }
}

void MainWindow::handleMinimizeButton() { minimize(); }

void MainWindow::handleMaximizeButton() {
    toggleFullScreen(*this, ctx.config, {"Maximize", 0}, {WebBrowser1, WebBrowser2});
}

void MainWindow::handleTrayActivated(int kind) {
    const std::optional<Language> language = currentLanguage(ctx.config);
    handOverTrayMenu(language);
    if (kind == 1 || kind == 2) {
        // Back from the tray or from the taskbar alike: in front, with the layout and page it had.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    } else if (kind == 3) {
        optionsMenus->popUp(language);
    }
}

void MainWindow::handOverTrayMenu(std::optional<Language> language) {
    trayIcon->setHostMenu(language ? optionsMenus->menu(*language) : nullptr);
}

void MainWindow::handleSessionEnd() {
    // No exit pop-up and no question: the desktop is going. The open windows leave the markers
    // their close buttons leave.
    ctx.windows.recordAllClosed();
    close();
}

void MainWindow::ExitProcedure() {
    const Switch mode = readSwitch(ctx.state.StartupSwitch);
    if (mode == Switch::On) {
        close();
        return;
    }
    if (mode != Switch::Off) return;
    RunState& s = ctx.state;
    s.ExitPopupSwitch = ctx.server.fetchPage("ads/ttkg.html");
    s.LanguageForceSwitch = ctx.server.fetchPage("ads/rjyyqz.html");
    s.ForcedLanguage = ctx.server.fetchPage("ads/rjyy.html");
    const Switch popup = readSwitch(s.ExitPopupSwitch), force = readSwitch(s.LanguageForceSwitch);
    if (popup == Switch::Neither || force == Switch::Neither) return;
    // A language page that could not be fetched keeps the user's setting.
    if (force == Switch::On && !s.ForcedLanguage.empty()) ctx.config.write("Language", s.ForcedLanguage);
    if (popup == Switch::On) {
        hide();
        ctx.windows.open<ExitPopupWindow>(WindowRegistry::Mode::Modeless, ctx);
    } else {
        close();
    }
}

// Settings and About open the Settings and About windows, modal.
void MainWindow::handleSettingsCommand() { ctx.windows.open<SettingsWindow>(WindowRegistry::Mode::Modal, ctx); }

void MainWindow::handleAboutCommand() { ctx.windows.open<AboutWindow>(WindowRegistry::Mode::Modal, ctx); }

void MainWindow::handleUpgradeCommand() {
    // Closing ends the run once this command has returned; the exit steps do not run.
    close();
    ctx.system.startProgram(ctx.file("Update"));
}

void MainWindow::handleMemoryTimer() { ctx.system.trimWorkingSet(); }

void MainWindow::handleBackdropTimer() {
    const Switch backdrop = readSwitch(ctx.state.BackdropSwitch);
    if (backdrop == Switch::On) {
        // Opened before the period is fetched: a failed fetch still shows the advertisement once.
        ctx.windows.open<BackdropAdWindow>(WindowRegistry::Mode::Modeless, ctx);
        // 0, no number or a negative period stops the timer.
        背投时钟->setIntervalMs(periodToMilliseconds(ctx.server.fetchPage("ads/btsj.html")));
    } else if (backdrop == Switch::Off) {
        背投时钟->setIntervalMs(0);
    }
}

}  // namespace veloro
