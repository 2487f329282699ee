#pragma once
// What the session has the user see. SessionView holds what any window may be told (the busy
// pointer, messages, opening, closing and placing a window) and finds an open window's own
// commands: each window that takes commands of its own implements the interface of its kind.

#include <array>
#include <string>

namespace veloro {

// The windows a procedure opens, closes or places.
enum class SessionWindow { Main, Player, Application, SecondApplication, Backdrop, SidePopup, ExitPopup, Settings, About };

// The text advertisements, each in the title bar of the window that carries it. The server's
// pages number them 1 to 4, in this order.
enum class TextAdvertisement { Main = 1, Player, Application, SecondApplication };
constexpr int number(TextAdvertisement advertisement) { return static_cast<int>(advertisement); }

// What opening a window gave: a new window, the one already open (which keeps its page), or
// none (it could not be opened, or closed itself while it opened).
enum class Opened { Created, Found, Failed };

enum class MessageKind { Warning, Information };

// The texts About shows from the server: each as fetched, empty when the fetch failed.
struct AboutTexts {
    std::string name;
    std::string version;
    std::string upgradeVersion;
    std::string description;
    std::string rightsName;  // the name page asked again, for the rights line
};

// The main window: its names and columns, its page and the backdrop timer it keeps.
class MainWindowView {
public:
    // The captions of the language file, as soon as the language is known.
    virtual void showColumnNames(const std::array<std::string, 5>& columnNames) = 0;
    virtual void showNames(const std::string& programName, const std::array<std::string, 5>& columnNames) = 0;
    virtual void setColumnShown(int column, bool shown) = 0;
    // Starts loading the start page out of sight, while the start-up switch travels;
    // dropStartPage stops it and leaves the design look.
    virtual void loadStartPage(const std::string& address) = 0;
    virtual void dropStartPage() = 0;
    // The start-up ends without a page: the main window keeps its design look.
    virtual void showDesignLook() = 0;
    // The start-up switch could not be fetched for want of the server: in place of the design
    // look, the main window says that the service cannot be reached (stopping the start page
    // that loadStartPage set going), and its retry goes to Session::retryStartUp. Told again
    // while it says so, it goes on saying so.
    virtual void showServiceUnreachable(const std::string& startPageAddress) = 0;
    // Shows the start page that loadStartPage set going; the loading page covers the browser
    // until it has completed.
    virtual void showStartPage() = 0;
    // 0 stops the backdrop timer.
    virtual void setBackdropPeriod(int milliseconds) = 0;
    // Hides the main window to the tray (minimizes it where the desktop has no tray) and sets the
    // tray icon with its menu.
    virtual void hideToTray() = 0;

protected:
    ~MainWindowView() = default;
};

// The application window of the columns.
class ApplicationWindowView {
public:
    virtual void showPage(const std::string& address) = 0;
    virtual void showApplicationCentre(const std::string& address) = 0;
    virtual void setTitle(const std::string& title) = 0;

protected:
    ~ApplicationWindowView() = default;
};

// A window that carries a text advertisement in its title bar.
class TextAdvertisementView {
public:
    virtual void showTextAdvertisement(const std::string& caption) = 0;
    virtual void hideTextAdvertisement() = 0;

protected:
    ~TextAdvertisementView() = default;
};

// An advertising pop-up.
class PopupView {
public:
    virtual void showPage(const std::string& address) = 0;

protected:
    ~PopupView() = default;
};

// The dialogs' texts from the server.
class AboutView {
public:
    virtual void showServerTexts(const AboutTexts& texts) = 0;

protected:
    ~AboutView() = default;
};

class SettingsView {
public:
    virtual void showProgramName(const std::string& name) = 0;

protected:
    ~SettingsView() = default;
};

// A command for a window that is not open does nothing.
class SessionView {
public:
    virtual ~SessionView() = default;

    // While a procedure waits, the pointer shows that the program is busy.
    virtual void setBusy(bool busy) = 0;
    // A step of the start-up reached, for the start-up log.
    virtual void reached(const char* step) { (void)step; }
    // Returns once the user has confirmed it.
    virtual void showMessage(const std::string& text, MessageKind kind, const std::string& title) = 0;
    // Nothing on the desktop opened the support chat link.
    virtual void reportNoSupportHandler(const std::string& account) = 0;
    // The Settings window's choices could not be saved: they last until the run ends.
    virtual void reportSettingsNotSaved() = 0;

    // Opens the window, or finds the one that is open. `address` is the page a player or second
    // application window was asked to show. The start-up opens the main window; closing the
    // main window ends the run.
    virtual Opened openWindow(SessionWindow window, const std::string& address = {}) = 0;
    virtual void closeWindow(SessionWindow window) = 0;
    virtual void hideWindow(SessionWindow window) = 0;
    virtual void bringForward(SessionWindow window) = 0;
    // 30 pixels right of and below the window that asked for it.
    virtual void placeBeside(SessionWindow window, SessionWindow owner) = 0;
    virtual void closeAllWindows() = 0;

    // The commands of an open window; nullptr when it is not open.
    virtual MainWindowView* mainWindow() = 0;
    virtual ApplicationWindowView* applicationWindow() = 0;
    virtual TextAdvertisementView* advertisingWindow(TextAdvertisement advertisement) = 0;
    // Of the side or the exit pop-up.
    virtual PopupView* popupWindow(SessionWindow popup) = 0;
    virtual AboutView* aboutWindow() = 0;
    virtual SettingsView* settingsWindow() = 0;
};

}  // namespace veloro
