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

// The open window of the kind, or nullptr.
Window* find(const WindowRegistry& windows, SessionWindow kind) {
    switch (kind) {
        case SessionWindow::Main: return windows.find<MainWindow>();
        case SessionWindow::Player: return windows.find<PlayerWindow>();
        case SessionWindow::Application: return windows.find<AppWindow>();
        case SessionWindow::SecondApplication: return windows.find<SecondAppWindow>();
        case SessionWindow::Backdrop: return windows.find<BackdropAdWindow>();
        case SessionWindow::SidePopup: return windows.find<SidePopupWindow>();
        case SessionWindow::ExitPopup: return windows.find<ExitPopupWindow>();
        case SessionWindow::Settings: return windows.find<SettingsWindow>();
        case SessionWindow::About: return windows.find<AboutWindow>();
    }
    return nullptr;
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
    if (Window* w = find(ctx_->windows, window)) w->close();
}

void SessionWindows::hideWindow(SessionWindow window) {
    if (Window* w = find(ctx_->windows, window)) w->hide();
}

void SessionWindows::bringForward(SessionWindow window) {
    if (Window* w = find(ctx_->windows, window)) {
        w->raise();
        w->activateWindow();
    }
}

void SessionWindows::placeBeside(SessionWindow window, SessionWindow owner) {
    Window* w = find(ctx_->windows, window);
    Window* o = find(ctx_->windows, owner);
    if (w && o) w->move(o->x() + 30, o->y() + 30);
}

void SessionWindows::closeAllWindows() { ctx_->windows.closeAll(); }

MainWindowView* SessionWindows::mainWindow() { return ctx_->windows.find<MainWindow>(); }

ApplicationWindowView* SessionWindows::applicationWindow() { return ctx_->windows.find<AppWindow>(); }

TextAdvertisementView* SessionWindows::advertisingWindow(TextAdvertisement advertisement) {
    switch (advertisement) {
        case TextAdvertisement::Main: return ctx_->windows.find<MainWindow>();
        case TextAdvertisement::Player: return ctx_->windows.find<PlayerWindow>();
        case TextAdvertisement::Application: return ctx_->windows.find<AppWindow>();
        case TextAdvertisement::SecondApplication: return ctx_->windows.find<SecondAppWindow>();
    }
    return nullptr;
}

PopupView* SessionWindows::popupWindow(SessionWindow popup) {
    if (popup == SessionWindow::SidePopup) return ctx_->windows.find<SidePopupWindow>();
    if (popup == SessionWindow::ExitPopup) return ctx_->windows.find<ExitPopupWindow>();
    return nullptr;
}

AboutView* SessionWindows::aboutWindow() { return ctx_->windows.find<AboutWindow>(); }

SettingsView* SessionWindows::settingsWindow() { return ctx_->windows.find<SettingsWindow>(); }

void SessionWindows::reportNoSupportHandler(const std::string& account) {
    veloro::reportNoSupportHandler(ctx_->session.interfaceLanguage(), account);
}

void SessionWindows::reportSettingsNotSaved() { postSettingsNotSaved(ctx_->config, ctx_->session.interfaceLanguage()); }

}  // namespace veloro
