#pragma once
// The windows as the session sees them: each finds the window it is asked for in the registry
// (a window the user closed meanwhile is simply not there).

#include "core/session.h"

namespace veloro {

struct AppContext;

class SessionWindows : public SessionView {
public:
    // The context holds the session, which holds this view: it is given once both exist.
    void attach(AppContext& ctx) { ctx_ = &ctx; }
    ~SessionWindows() override;

    void reached(const char* step) override;
    void setBusy(bool busy) override;
    void showMessage(const std::string& text, MessageKind kind, const std::string& title) override;
    void reportNoSupportHandler(const std::string& account) override;
    void reportSettingsNotSaved() override;

    Opened openWindow(SessionWindow window, const std::string& address) override;
    void closeWindow(SessionWindow window) override;
    void hideWindow(SessionWindow window) override;
    void bringForward(SessionWindow window) override;
    void placeBeside(SessionWindow window, SessionWindow owner) override;
    void closeAllWindows() override;

    MainWindowView* mainWindow() override;
    ApplicationWindowView* applicationWindow() override;
    TextAdvertisementView* advertisingWindow(TextAdvertisement advertisement) override;
    PopupView* popupWindow(SessionWindow popup) override;
    AboutView* aboutWindow() override;
    SettingsView* settingsWindow() override;

private:
    AppContext* ctx_ = nullptr;
    bool busy_ = false;
};

}  // namespace veloro
