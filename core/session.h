#pragma once
// The session: what the shell does at start-up, on a column press, on the main browser's new
// windows, at exit, on the backdrop timer's tick, for the text advertisements, the pop-ups,
// About, Settings and contact support. The windows draw and take the clicks; they ask the
// session, and the session tells them what to show through SessionView.
//
// A procedure waits for its fetches without holding up the windows. Procedures run one at a
// time, in the order they were asked for: one asked for while another waits starts when that
// one has ended.
//
// The definitions are split by procedure: session.cpp holds the queue, sessionstartup.cpp,
// sessioncolumns.cpp, sessionexit.cpp, sessionadvertising.cpp and sessiondialogs.cpp the rest.

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "core/runstate.h"
#include "core/serverpages.h"
#include "core/sessionview.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/windowmarkers.h"

namespace veloro {

class ConfigStore;
class SystemServices;

// The browsers whose status texts decide where a new window goes.
enum class StatusBrowser { Main, Application };

// The address a new window opens: the browser's last status text when that is a web address
// (the link under the pointer), otherwise the request's own address when that is one;
// otherwise the empty text, and nothing opens.
std::string newWindowAddress(std::string_view statusText, std::string_view requested);

class Session {
public:
    Session(std::string programFolder, ConfigStore& config, ServerPages& server, SystemServices& system,
            SessionView& view);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Asks for the start-up switch while the main window is still being built, for startUp.
    void askStartupSwitchEarly();
    // The procedures the windows ask for; each waits its turn.
    void startUp();
    // The page that says the service cannot be reached asks to try again: while the start-up has
    // found no server, the start-up switch is asked again and, answered, the start-up goes on
    // from there as a new start would; unanswered, the page stays.
    void retryStartUp();
    void pressColumn(int column);
    void exit();
    void backdropTick();
    void runTextAdvertisement(TextAdvertisement advertisement);
    // A press of the advertisement opens its link, when the advertisement is still shown at its turn.
    void pressTextAdvertisement(TextAdvertisement advertisement);
    // The options menu's Settings and About open their dialogs, whose server texts follow.
    void openSettings();
    void openAbout();
    // Opens a chat with the support desk in the messenger: the account page is fetched and the
    // link "tencent://message/?uin=" ACCOUNT "&Site=" PROGRAM NAME "&Menu=yes" handed, joined as
    // it is and unescaped, to the desktop's opener (a failed fetch gives an empty account, and that
    // link is opened all the same); the windows report an opener that handled nothing.
    void contactSupport();
    // The Upgrade command: the run ends and the updater starts.
    void upgrade();

    // The main browser asks for a new window: true when the shell takes the request (a player
    // window opens in its turn, or nothing opens), false to leave it to the user's web browser.
    // Where it goes is decided now, from the status text of this moment; the markers are read
    // in its turn.
    bool routeNewWindow(const std::string& address);
    // The application browser's new windows open in the second application window.
    void routeApplicationNewWindow(const std::string& address);

    // A second of the side pop-up's countdown passed: true when it ends now, and the pop-up shows.
    bool sidePopupSecondPassed();
    // A maximize button pressed: true when the window goes over the whole screen, false when it
    // is restored, nothing when its layout marker holds neither layout.
    std::optional<bool> toggleLayout(LayoutMarker layout);
    bool inFullLayout(LayoutMarker layout) const;
    // The main window's close button, or the window manager's close of it.
    void closeButtonPressed();
    // The Settings window is being created: the language in force now is the one its texts
    // follow and Apply compares with.
    void settingsOpened();
    // The language of the Settings window's texts and title: the one read at its opening, as a number.
    std::optional<Language> settingsLanguage() const;
    // A language box was clicked: its language is stored at once.
    void chooseLanguage(Language language);
    // Apply or Confirm: stores the boxes and follows them on the desktop (`executableName` is
    // the program's file in its folder, for the automatic start). The first time in the run that
    // the settings or the autostart entry cannot be saved, the user is told. After a change of
    // language since the window opened the program starts anew and this process ends.
    void applySettings(const SettingsChoices& choices, const std::string& executableName);

    // What the windows report.
    void statusTextChanged(StatusBrowser browser, std::string text);
    // A player, application, second application or backdrop window was closed by its close
    // button, by the window manager or at the end of the desktop session.
    void windowClosed(SessionWindow window);

    // The interface language, read from Config.ini at this moment as a number ("1.0" is
    // Simplified Chinese): what the menus, the context menus, the secondary windows' titles,
    // About and the names of the controls follow. None when it holds no language: then no menu
    // opens and no title is set.
    std::optional<Language> interfaceLanguage() const;
    // The program name the start-up settled on, for the titles of the windows opened later.
    const std::string& programName() const { return values_.ProgramName; }
    // The run's values, as the procedures left them, for a report of the run; only the session writes them.
    const RunState& values() const { return values_; }
    // True while a procedure runs or waits.
    bool busy() const { return running_; }
    // The run is ending (Exit, a forced upgrade, no network): nothing asked for runs any more.
    bool ending() const { return ending_; }

private:
    friend struct SessionTestAccess;  // a test's way to set the run's values

    // The queue.
    void enqueue(Task<> procedure);
    // The procedures' readings of a language code, by the settings table (sessionlanguage.cpp):
    // the main window's creation takes "1", "2" or "3" exactly, so that "1.0" is none; the others
    // read it as a number. currentLanguage reads Config.ini at this moment.
    static std::optional<Language> languageFromExactText(std::string_view code);
    static std::optional<Language> languageFromNumber(std::string_view code);
    static std::optional<Language> currentLanguage(const ConfigStore& config);
    // From here on nothing queued or asked for runs: the run ends with this procedure.
    void endRun();
    struct Runner;
    // Held by a procedure that may wait only once in the queue: clears its flag when it ends,
    // however it ends.
    struct Pending {
        bool& flag;
        ~Pending() { flag = false; }
    };
    Runner runQueue();

    // The start-up.
    void askStartupSwitch();
    Task<> startUpSteps();
    // The start-up from its switch on; firstStart is false when it runs again after a retry.
    Task<> steeringSteps(bool firstStart);
    Task<> retryStartUpSteps();

    // Columns and new windows.
    Task<> columnSteps(int column);
    Task<> newWindowSteps(std::string address);
    Task<> openSecondApplicationSteps(std::string address);
    // A window that a procedure opened: the markers it keeps for the others, and its text advertisement.
    Task<> openedSteps(SessionWindow window, Opened opened);

    // The end of the run.
    Task<> exitSteps();
    Task<> exitPopupSteps();
    Task<> upgradeSteps();

    // Advertising.
    Task<> backdropSteps();
    Task<> sidePopupSteps();
    Task<> textAdvertisementSteps(TextAdvertisement advertisement);
    void showTextAdvertisementCaption(TextAdvertisement advertisement, const std::string& caption);
    // The switch asked again: only an "off" hides the advertisement.
    Task<> finishTextAdvertisementSteps(TextAdvertisement advertisement, PageFetch& again);
    void hideTextAdvertisement(TextAdvertisement advertisement);
    // Whether the advertisement is shown, as the procedures left it.
    bool& textAdvertisementShown(TextAdvertisement advertisement) { return textAdvertisementShown_[number(advertisement) - 1]; }
    Task<> textAdvertisementPressSteps(TextAdvertisement advertisement);

    // Dialogs and support.
    Task<> openSettingsSteps();
    Task<> settingsTitleSteps();
    Task<> openAboutSteps();
    Task<> aboutSteps();
    Task<> contactSupportSteps();

    std::string programFolder_;
    ConfigStore& config_;
    ServerPages& server_;
    SystemServices& system_;
    SessionView& view_;
    WindowMarkers markers_;
    RunState values_;
    std::array<std::string, 2> columnAddresses_;  // of columns 4 and 5, as last fetched
    std::optional<PageFetch> startupSwitch_;  // asked for, waiting for the step that reads it
    std::string startLanguageCode_;  // Language as the start-up read it
    bool awaitingService_ = false;   // the start-up switch found no server: a retry asks again
    bool retryPending_ = false;      // a retry's procedure waits or runs
    std::string lastStatusText_;     // of the main browser
    std::string lastAppStatusText_;  // of the application browser
    std::array<bool, 2> columnShown_{true, true};  // columns 4 and 5, as the start-up left them
    std::array<bool, 4> textAdvertisementShown_{};  // by number
    bool backdropPending_ = false;  // a tick's procedure waits or runs
    int sidePopupCountdown_ = 0;  // seconds
    bool ending_ = false;
    bool toldSettingsNotSaved_ = false;

    std::deque<Task<>> queue_;
    bool running_ = false;
    std::coroutine_handle<> runner_;
};

}  // namespace veloro
