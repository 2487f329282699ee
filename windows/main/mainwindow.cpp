#include "windows/main/mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>

#include "platform/system/systemservices.h"
#include "platform/ui/launchactivation.h"
#include "platform/ui/memorytick.h"
#include "platform/ui/windowregistry.h"
#include "windows/common/fullscreen.h"
#include "windows/common/loadingcover.h"
#include "windows/common/startuplog.h"
#include "windows/main/mainwindowdesign.h"
#include "windows/settings/aboutwindow.h"
#include "windows/settings/settingswindow.h"

namespace veloro {

MainWindow::MainWindow(AppContext& context)
    : SkinnedWindow(context, kMainWindowDesign),
      programNameLabel_(controls().get<TransparentLabel>("软件名称标签")),
      columnLabels_{controls().get<TransparentLabel>("栏目1标签"), controls().get<TransparentLabel>("栏目2标签"),
                    controls().get<TransparentLabel>("栏目3标签"), controls().get<TransparentLabel>("栏目4标签"),
                    controls().get<TransparentLabel>("栏目5标签")},
      mainBrowser_(controls().get<Browser>("WebBrowser1")),
      loadingPage_(controls().get<Browser>("WebBrowser2")),
      backdropTimer_(controls().get<Timer>("背投时钟")) {
    connect(mainBrowser_, &Browser::documentCompleted, this, &MainWindow::handleDocumentCompleted);

    // Caption buttons, tray, exit, options menus and timers.
    trayIcon_ = new TrayIcon(this);
    optionsMenus_ = std::make_unique<OptionsMenus>(
        this, OptionsCommands{[this] { handleSettingsCommand(); }, [this] { ctx.session.contactSupport(); },
                              [this] { ctx.session.upgrade(); }, [this] { handleAboutCommand(); },
                              [this] { ctx.session.exit(); }});
    connect(optionsButton_, &QAbstractButton::clicked, this, &MainWindow::handleOptionsButton);
    connect(closeButton_, &QAbstractButton::clicked, this, &MainWindow::handleCloseButton);
    connect(minimizeButton_, &QAbstractButton::clicked, this, &MainWindow::handleMinimizeButton);
    connect(maximizeButton_, &QAbstractButton::clicked, this, &MainWindow::handleMaximizeButton);
    connect(trayIcon_, &TrayIcon::activated, this, &MainWindow::handleTrayActivated);
    connect(backdropTimer_, &QTimer::timeout, this, &MainWindow::handleBackdropTimer);
    connectBrowserAndColumns();
    qCInfo(startupLog, "main window built");
}

void MainWindow::created() {
    // The timers run from the window's creation on, whatever start-up decides.
    new MemoryTick(this, ctx.system);
    backdropTimer_->setIntervalMs(60000);
    applySkin();
    // From the first frame the browser area shows the loading page, until the start page takes
    // its place or the start-up settles on the design look.
    loadingDesignPlace_ = loadingPage_->geometry();
    coverBrowserArea();
}

void MainWindow::paintEvent(QPaintEvent* event) {
    SkinnedWindow::paintEvent(event);
    if (loadingPage_->isHidden() || loadingPage_->geometry() != kBrowserArea) return;
    QPainter painter(this);
    paintLoadingLook(painter, kBrowserArea);
}

void MainWindow::coverBrowserArea() {
    if (loadingPage_->isHidden()) showLoadingCover(ctx, loadingPage_);
}

void MainWindow::settleRetry() {
    retryToSession_ = false;
    mainBrowser_->setRetryHandler({});
}

void MainWindow::showColumnNames(const std::array<std::string, 5>& columnNames) {
    for (size_t i = 0; i < 5; ++i) columnLabels_[i]->setCaption(columnNames[i]);
}

void MainWindow::showNames(const std::string& programName, const std::array<std::string, 5>& columnNames) {
    const QString name = QString::fromStdString(programName);
    setWindowTitle(name);
    programNameLabel_->setText(name);
    showColumnNames(columnNames);
}

void MainWindow::setColumnShown(int column, bool shown) { columnLabels_[column == 4 ? 3 : 4]->setVisible(shown); }

void MainWindow::loadStartPage(const std::string& address) {
    settleRetry();
    startPageHeld_ = true;
    startPageCompleted_ = false;  // a load before this one (the start page that failed) counts no more
    coverBrowserArea();
    mainBrowser_->hide();
    mainBrowser_->navigate(address);
    qCInfo(startupLog, "start page asked for");
}

void MainWindow::dropStartPage() {
    startPageHeld_ = false;
    mainBrowser_->stop();
    mainBrowser_->navigate(QStringLiteral("about:blank"));
    mainBrowser_->show();
}

void MainWindow::showDesignLook() {
    settleRetry();
    // The design's empty loading browser at its design place.
    loadingPage_->navigate(QStringLiteral("about:blank"));
    loadingPage_->setGeometry(loadingDesignPlace_);
    loadingPage_->show();
}

void MainWindow::showServiceUnreachable(const std::string& startPageAddress) {
    // Told again after a retry that found no server either: the page stays, and tries again later.
    if (retryToSession_) {
        mainBrowser_->retryFailed();
        return;
    }
    retryToSession_ = true;
    mainBrowser_->setRetryHandler([this] { ctx.session.retryStartUp(); });
    startPageHeld_ = false;
    mainBrowser_->stop();
    mainBrowser_->showUnreachablePage(QString::fromStdString(startPageAddress));
    mainBrowser_->show();
}

void MainWindow::showStartPage() {
    startPageHeld_ = false;
    // The loading page covers the browser area since loadStartPage.
    if (startPageCompleted_) handleDocumentCompleted();
}

void MainWindow::setBackdropPeriod(int milliseconds) { backdropTimer_->setIntervalMs(milliseconds); }

void MainWindow::handleDocumentCompleted() {
    if (startPageHeld_) {
        startPageCompleted_ = true;
        return;
    }
    // The window's first focus is the page's: the loading page's passes to the page that takes its
    // place. (The engine's views, made after the window's first frame, come last in its Tab order,
    // where a window given the focus later would not look first.)
    QWidget* focus = focusWidget();
    const bool coverHadFocus = !focus || focus == loadingPage_ || loadingPage_->isAncestorOf(focus);
    if (liftLoadingCover(loadingPage_)) qCInfo(startupLog, "start page completed");
    mainBrowser_->show();
    if (coverHadFocus) mainBrowser_->setFocus();
}

// Browser events and columns

void MainWindow::connectBrowserAndColumns() {
    browserMenus_ = std::make_unique<NavigationMenus>(this, mainBrowser_, kMainWindowNavigation,
                                                      std::array<const char*, 3>{"简体右键", "繁体右键", "英语右键"});
    connect(mainBrowser_, &Browser::statusTextChanged, this, &MainWindow::handleStatusTextChanged);
    mainBrowser_->setNewWindowPolicy([this](const QUrl& address) { return handleNewWindowRequested(address); });
    connect(mainBrowser_, &Browser::rightButtonPressed, this,
            [this] { browserMenus_->popUp(ctx.session.interfaceLanguage()); });
    for (int column = 2; column <= 5; ++column) {
        TransparentLabel* label = columnLabels_[column - 1];
        label->setHandlesPresses(true);
        connect(label, &TransparentLabel::leftPressed, this, [this, column] { handleColumnPressed(column); });
    }
}

void MainWindow::handleStatusTextChanged(const QString& text) {
    ctx.session.statusTextChanged(StatusBrowser::Main, text.toStdString());
}

bool MainWindow::handleNewWindowRequested(const QUrl& address) {
    return ctx.session.routeNewWindow(address.toString().toStdString());
}

void MainWindow::handleColumnPressed(int column) { ctx.session.pressColumn(column); }

void MainWindow::closeEvent(QCloseEvent* event) {
    SkinnedWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    // Every other window ends with this one, and so does the run once the handler returns.
    ctx.windows.closeAll();
    QCoreApplication::quit();
}

// Caption buttons, tray, exit, options menus and timers.

void MainWindow::handleOptionsButton() {
    const std::optional<Language> language = ctx.session.interfaceLanguage();
    if (!language) return;
    clearAlwaysOnTop();
    optionsMenus_->popUp(language);
}

void MainWindow::handleCloseButton() { ctx.session.closeButtonPressed(); }

void MainWindow::hideToTray() {
    // With no tray on the desktop the icon would be nowhere and nothing would bring the
    // window back: it goes to the task list instead.
    if (trayIcon_->hostAvailable()) {
        hide();
    } else {
        minimize();
    }
    trayIcon_->set(ctx.file("Icon/TrayLOGO.ico"), QStringLiteral("点击本图标显示主程序"));
    handOverTrayMenu(ctx.session.interfaceLanguage());
}

void MainWindow::handleMinimizeButton() { minimize(); }

void MainWindow::handleMaximizeButton() {
    toggleFullScreen(*this, ctx.session, {LayoutMarker::Maximize, 0}, {mainBrowser_, loadingPage_});
}

void MainWindow::handleTrayActivated(int kind) {
    const std::optional<Language> language = ctx.session.interfaceLanguage();
    handOverTrayMenu(language);
    if (kind == 1 || kind == 2) {
        bringToFront();
    } else if (kind == 3) {
        optionsMenus_->popUp(language);
    }
}

// Back from the tray or from the taskbar alike: in front, with the layout and page it had.
void MainWindow::bringToFront() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::handleSecondStart(const QByteArray& startupId) {
    bringToFront();
    completeLaunch(*this, startupId);
}

void MainWindow::handOverTrayMenu(std::optional<Language> language) {
    trayIcon_->setHostMenu(language ? optionsMenus_->menu(*language) : nullptr);
}

void MainWindow::handleSessionEnd() {
    // No exit pop-up and no question: the desktop is going. The open windows leave the markers
    // their close buttons leave.
    ctx.windows.recordAllClosed();
    close();
}

// Settings and About open the Settings and About windows, modal.
void MainWindow::handleSettingsCommand() { ctx.session.openSettings(); }

void MainWindow::handleAboutCommand() { ctx.session.openAbout(); }

void MainWindow::handleBackdropTimer() { ctx.session.backdropTick(); }

}  // namespace veloro
