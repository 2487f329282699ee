#include "windows/main/sessionwindows.h"

#include <QApplication>
#include <QUrl>

#include "platform/ui/messagebox.h"
#include "platform/ui/windowregistry.h"
#include "windows/ads/popupwindows.h"
#include "windows/browse/appwindow.h"
#include "windows/browse/backdropadwindow.h"
#include "windows/browse/playerwindow.h"
#include "windows/browse/secondappwindow.h"
#include "windows/common/contactsupport.h"
#include "windows/common/startuplog.h"
#include "windows/main/mainwindow.h"
#include "windows/settings/aboutwindow.h"
#include "windows/settings/settingsnotsaved.h"
#include "windows/settings/settingswindow.h"

namespace veloro {
namespace {

constexpr auto kModeless = WindowRegistry::Mode::Modeless;

// Calls f with the open window of the kind, if there is one.
template <typename F>
void withWindow(WindowRegistry& windows, SessionWindow kind, F&& f) {
    auto call = [&f](Window* w) {
        if (w) f(*w);
    };
    switch (kind) {
        case SessionWindow::Main: call(windows.find<MainWindow>()); break;
        case SessionWindow::Player: call(windows.find<PlayerWindow>()); break;
        case SessionWindow::Application: call(windows.find<AppWindow>()); break;
        case SessionWindow::SecondApplication: call(windows.find<SecondAppWindow>()); break;
        case SessionWindow::Backdrop: call(windows.find<BackdropAdWindow>()); break;
        case SessionWindow::SidePopup: call(windows.find<SidePopupWindow>()); break;
        case SessionWindow::ExitPopup: call(windows.find<ExitPopupWindow>()); break;
        case SessionWindow::Settings: call(windows.find<SettingsWindow>()); break;
        case SessionWindow::About: call(windows.find<AboutWindow>()); break;
    }
}

template <typename W, typename... Args>
Opened open(WindowRegistry& windows, Args&&... args) {
    if (windows.find<W>()) return Opened::Found;
    return windows.open<W>(kModeless, std::forward<Args>(args)...) ? Opened::Created : Opened::Failed;
}

// Modal, without holding up the procedure that opened it: its server texts follow.
template <typename W>
Opened openDialog(WindowRegistry& windows, AppContext& ctx) {
    if (windows.find<W>()) return Opened::Found;
    return windows.open<W>(WindowRegistry::Mode::ModalAtOnce, ctx) ? Opened::Created : Opened::Failed;
}

void placeBeside(Window& window, QWidget* owner) {
    if (owner) window.move(owner->x() + 30, owner->y() + 30);
}

}  // namespace

SessionWindows::~SessionWindows() {
    if (busy_) QApplication::restoreOverrideCursor();
}

void SessionWindows::reached(const char* step) { qCInfo(startupLog, "%s", step); }

void SessionWindows::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    // The busy pointer still takes clicks: what they ask for waits its turn.
    if (busy) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void SessionWindows::showMessage(const std::string& text, MessageKind kind, const std::string& title) {
    showMessageBox(QString::fromStdString(text), kind == MessageKind::Warning ? MessageIcon::Warning : MessageIcon::Information,
                   QString::fromStdString(title));
}

void SessionWindows::showColumnNames(const std::array<std::string, 5>& columnNames) {
    if (auto* main = ctx_->windows.find<MainWindow>()) main->showColumnNames(columnNames);
}

void SessionWindows::showNames(const std::string& programName, const std::array<std::string, 5>& columnNames) {
    if (auto* main = ctx_->windows.find<MainWindow>()) main->showNames(programName, columnNames);
}

void SessionWindows::setColumnShown(int column, bool shown) {
    if (auto* main = ctx_->windows.find<MainWindow>()) main->setColumnShown(column, shown);
}

void SessionWindows::loadStartPage(const std::string& address) {
    if (auto* main = ctx_->windows.find<MainWindow>()) main->loadStartPage(address);
}

void SessionWindows::dropStartPage() {
    if (auto* main = ctx_->windows.find<MainWindow>()) main->dropStartPage();
}

void SessionWindows::showDesignLook() {
    if (auto* main = ctx_->windows.find<MainWindow>()) main->showDesignLook();
}

void SessionWindows::showServiceUnreachable(const std::string& startPageAddress) {
    if (auto* main = ctx_->windows.find<MainWindow>()) main->showServiceUnreachable(startPageAddress);
}

void SessionWindows::showStartPage() {
    if (auto* main = ctx_->windows.find<MainWindow>()) main->showStartPage();
}

void SessionWindows::hideMainWindow() {
    if (auto* main = ctx_->windows.find<MainWindow>()) main->hide();
}

void SessionWindows::hideToTray() {
    if (auto* main = ctx_->windows.find<MainWindow>()) main->hideToTray();
}

void SessionWindows::closeMainWindow() {
    if (auto* main = ctx_->windows.find<MainWindow>()) main->close();
}

void SessionWindows::closeAllWindows() { ctx_->windows.closeAll(); }

Opened SessionWindows::openWindow(SessionWindow window, const std::string& address) {
    AppContext& ctx = *ctx_;
    const QString page = QString::fromStdString(address);
    switch (window) {
        case SessionWindow::Main: return open<MainWindow>(ctx.windows, ctx);
        case SessionWindow::Player: return open<PlayerWindow>(ctx.windows, ctx, page);
        case SessionWindow::Application: return open<AppWindow>(ctx.windows, ctx);
        case SessionWindow::SecondApplication: return open<SecondAppWindow>(ctx.windows, ctx, page);
        case SessionWindow::Backdrop: return open<BackdropAdWindow>(ctx.windows, ctx);
        case SessionWindow::SidePopup: return open<SidePopupWindow>(ctx.windows, ctx);
        case SessionWindow::ExitPopup: return open<ExitPopupWindow>(ctx.windows, ctx);
        case SessionWindow::Settings: return openDialog<SettingsWindow>(ctx.windows, ctx);
        case SessionWindow::About: return openDialog<AboutWindow>(ctx.windows, ctx);
    }
    return Opened::Failed;
}

void SessionWindows::closeWindow(SessionWindow window) {
    withWindow(ctx_->windows, window, [](Window& w) { w.close(); });
}

void SessionWindows::bringForward(SessionWindow window) {
    withWindow(ctx_->windows, window, [](Window& w) {
        w.raise();
        w.activateWindow();
    });
}

void SessionWindows::placeBesideMain(SessionWindow window) {
    QWidget* main = ctx_->windows.find<MainWindow>();
    withWindow(ctx_->windows, window, [main](Window& w) { placeBeside(w, main); });
}

void SessionWindows::placeBesideApplication(SessionWindow window) {
    QWidget* application = ctx_->windows.find<AppWindow>();
    withWindow(ctx_->windows, window, [application](Window& w) { placeBeside(w, application); });
}

void SessionWindows::showColumnPage(const std::string& address) {
    if (auto* app = ctx_->windows.find<AppWindow>()) app->showPage(address);
}

void SessionWindows::showApplicationCentre(const std::string& address) {
    if (auto* app = ctx_->windows.find<AppWindow>()) app->showApplicationCentre(address);
}

void SessionWindows::setApplicationTitle(const std::string& title) {
    if (auto* app = ctx_->windows.find<AppWindow>()) app->setTitle(QString::fromStdString(title));
}

namespace {

// The open window that carries the advertisement.
SkinnedWindow* advertisingWindow(const WindowRegistry& windows, TextAdvertisement advertisement) {
    switch (advertisement) {
        case TextAdvertisement::Main: return windows.find<MainWindow>();
        case TextAdvertisement::Player: return windows.find<PlayerWindow>();
        case TextAdvertisement::Application: return windows.find<AppWindow>();
        case TextAdvertisement::SecondApplication: return windows.find<SecondAppWindow>();
    }
    return nullptr;
}

}  // namespace

void SessionWindows::showTextAdvertisement(TextAdvertisement advertisement, const std::string& caption) {
    if (SkinnedWindow* w = advertisingWindow(ctx_->windows, advertisement)) w->showTextAdvertisement(caption);
}

void SessionWindows::hideTextAdvertisement(TextAdvertisement advertisement) {
    if (SkinnedWindow* w = advertisingWindow(ctx_->windows, advertisement)) w->hideTextAdvertisement();
}

void SessionWindows::showPopupPage(SessionWindow popup, const std::string& address) {
    if (popup == SessionWindow::SidePopup) {
        if (auto* w = ctx_->windows.find<SidePopupWindow>()) w->showPage(address);
    } else if (popup == SessionWindow::ExitPopup) {
        if (auto* w = ctx_->windows.find<ExitPopupWindow>()) w->showPage(address);
    }
}

void SessionWindows::setBackdropPeriod(int milliseconds) {
    if (auto* main = ctx_->windows.find<MainWindow>()) main->setBackdropPeriod(milliseconds);
}

void SessionWindows::showAboutTexts(const AboutTexts& texts) {
    if (auto* about = ctx_->windows.find<AboutWindow>()) about->showServerTexts(texts);
}

void SessionWindows::showSettingsProgramName(const std::string& name) {
    if (auto* settings = ctx_->windows.find<SettingsWindow>()) settings->showProgramName(name);
}

void SessionWindows::reportNoSupportHandler(const std::string& account) {
    veloro::reportNoSupportHandler(ctx_->session.interfaceLanguage(), account);
}

void SessionWindows::reportSettingsNotSaved() { postSettingsNotSaved(ctx_->config, ctx_->session.interfaceLanguage()); }

}  // namespace veloro
