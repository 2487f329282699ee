#pragma once
// The windows as the session sees them: each command finds the window it is for in the
// registry (a window the user closed meanwhile is simply not there) and has it carry the
// command out.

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
    void showColumnNames(const std::array<std::string, 5>& columnNames) override;
    void showNames(const std::string& programName, const std::array<std::string, 5>& columnNames) override;
    void setColumnShown(int column, bool shown) override;
    void loadStartPage(const std::string& address) override;
    void dropStartPage() override;
    void showDesignLook() override;
    void showServiceUnreachable(const std::string& startPageAddress) override;
    void showStartPage() override;
    void hideMainWindow() override;
    void hideToTray() override;
    void closeMainWindow() override;
    void closeAllWindows() override;
    Opened openWindow(SessionWindow window, const std::string& address) override;
    void closeWindow(SessionWindow window) override;
    void bringForward(SessionWindow window) override;
    void placeBesideMain(SessionWindow window) override;
    void placeBesideApplication(SessionWindow window) override;
    void showColumnPage(const std::string& address) override;
    void showApplicationCentre(const std::string& address) override;
    void setApplicationTitle(const std::string& title) override;
    void showTextAdvertisement(TextAdvertisement advertisement, const std::string& caption) override;
    void hideTextAdvertisement(TextAdvertisement advertisement) override;
    void showPopupPage(SessionWindow popup, const std::string& address) override;
    void setBackdropPeriod(int milliseconds) override;
    void showAboutTexts(const AboutTexts& texts) override;
    void showSettingsProgramName(const std::string& name) override;
    void reportNoSupportHandler(const std::string& account) override;
    void reportSettingsNotSaved() override;

private:
    AppContext* ctx_ = nullptr;
    bool busy_ = false;
};

}  // namespace veloro
