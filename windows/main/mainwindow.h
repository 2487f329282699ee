#pragma once
// The start-up window: the service's pages in its browser, the columns and caption buttons in
// its title bar. Closing it ends the run.

#include <QByteArray>
#include <array>
#include <memory>

#include "windows/common/navigationmenu.h"
#include "windows/common/skinnedwindow.h"
#include "core/language.h"
#include "core/sessionview.h"
#include "platform/ui/tray.h"
#include "platform/web/browser.h"
#include "windows/main/optionsmenus.h"

namespace veloro {

class MainWindow : public SkinnedWindow, public MainWindowView {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& ctx);
    void created() override;

    // The end of the desktop session (logout) or a request to end the program (SIGTERM).
    void handleSessionEnd();
    // A later start of the program hands over to this copy: the window comes to the front as
    // from the tray, with that launch's startup notification id (empty from a terminal).
    void handleSecondStart(const QByteArray& startupId);

    // What the session shows in it.
    void showColumnNames(const std::array<std::string, 5>& columnNames) override;
    void showNames(const std::string& programName, const std::array<std::string, 5>& columnNames) override;
    void setColumnShown(int column, bool shown) override;
    void loadStartPage(const std::string& address) override;
    void dropStartPage() override;
    void showDesignLook() override;
    void showServiceUnreachable(const std::string& startPageAddress) override;
    void showStartPage() override;
    void setBackdropPeriod(int milliseconds) override;
    void hideToTray() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // From the first frame on, the browser area has the loading page's look, before its browser
    // has drawn anything.
    void paintEvent(QPaintEvent* event) override;

private:
    void handleDocumentCompleted();
    // The loading page over the browser area, unless it is there already.
    void coverBrowserArea();
    // The start-up has settled: the unreachable page's retry loads its address again.
    void settleRetry();

    // Caption buttons, tray, exit, options menus and timers.
    void handleOptionsButton();
    void handleCloseButton() override;
    void handleMinimizeButton();
    void handleMaximizeButton();
    void handleTrayActivated(int kind);
    // The options menu of the language for a tray that draws the menu itself.
    void bringToFront();
    void handOverTrayMenu(std::optional<Language> language);
    void handleSettingsCommand();
    void handleAboutCommand();
    void handleBackdropTimer();

    // Browser events and columns
    void connectBrowserAndColumns();
    void handleStatusTextChanged(const QString& text);
    bool handleNewWindowRequested(const QUrl& address);
    void handleColumnPressed(int column);

    TransparentLabel* programNameLabel_;               // 软件名称标签
    std::array<TransparentLabel*, 5> columnLabels_{};  // 栏目1标签 to 栏目5标签
    Browser* mainBrowser_;                             // WebBrowser1
    Browser* loadingPage_;                             // WebBrowser2
    Timer* backdropTimer_;                             // 背投时钟
    // The right-click menus 简体右键, 繁体右键, 英语右键 of the browser.
    std::unique_ptr<NavigationMenus> browserMenus_;
    TrayIcon* trayIcon_;
    std::unique_ptr<OptionsMenus> optionsMenus_;  // 选项按钮菜单, 繁体菜单, 英文菜单
    bool startPageHeld_ = false;       // loading out of sight until the start-up shows it
    bool startPageCompleted_ = false;  // while it was held
    bool retryToSession_ = false;      // the unreachable page's retry tries the start-up again
    QRect loadingDesignPlace_;         // of the loading browser, for the design look
};

}  // namespace veloro
