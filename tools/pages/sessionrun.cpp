/*
 * Runs one shell session from start-up to exit against a PageSource and returns what it did as a
 * SessionAccount. The view, the desktop and the page transport all write into one shared Step,
 * which is emptied before each procedure and moved into the account after it, so a Step holds one
 * procedure's effects. The procedures also share the config and the session's values, so their
 * order matters: a later one starts from what the earlier ones left.
 */
#include "tools/pages/sessionrun.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "core/configstore.h"
#include "core/language.h"
#include "core/serveraddress.h"
#include "platform/system/systemservices.h"

namespace veloro::pages {
namespace {

// Config.ini and the program folder of the run; the tool has no language files, so the local
// mode's names are empty.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "veloro-pages-XXXXXX").string();
        // mkdtemp writes the real name over the six X in place, so it needs a writable buffer, and
        // pattern is the folder's path only after it succeeds.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        // The error_code form reports a failed removal instead of throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, or while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Keeps a reference to the caller's Step, as do the window recorders inside it. The Step must
// outlive the view, and must be emptied by assignment, never replaced by another object.
class NotingView : public SessionView {
public:
    explicit NotingView(Step& step) : step_(step) {}

    void setBusy(bool) override {}
    void showMessage(const std::string& text, MessageKind, const std::string&) override {
        step_.messages.push_back(text);
    }
    void reportNoSupportHandler(const std::string& account) override { step_.supportAccount = account; }
    void reportSettingsNotSaved() override {}

    Opened openWindow(SessionWindow window, const std::string&) override {
        step_.opened.insert(window);
        // Answers Created even for a window opened before; the set keeps one entry however often
        // it is opened.
        return Opened::Created;
    }
    void closeWindow(SessionWindow window) override {
        // The main window has flags of its own in the Step, so the closed set never contains Main.
        if (window == SessionWindow::Main) {
            step_.mainClosed = true;
        } else {
            step_.closed.insert(window);
        }
    }
    void hideWindow(SessionWindow window) override {
        if (window == SessionWindow::Main) step_.mainHidden = true;
    }
    void bringForward(SessionWindow) override {}
    void placeBeside(SessionWindow, SessionWindow) override {}
    void closeAllWindows() override { step_.mainClosed = true; }

    MainWindowView* mainWindow() override { return &main_; }
    ApplicationWindowView* applicationWindow() override { return &application_; }
    TextAdvertisementView* advertisingWindow(TextAdvertisement advertisement) override {
        // The array is in number order from 1, so advertisement 4 is at index 3.
        return &textAdvertisements_[number(advertisement) - 1];
    }
    PopupView* popupWindow(SessionWindow popup) override {
        return &(popup == SessionWindow::SidePopup ? popups_[0] : popups_[1]);
    }
    AboutView* aboutWindow() override { return &about_; }
    SettingsView* settingsWindow() override { return &settings_; }

private:
    struct Main : MainWindowView {
        Step& step;
        std::string loading;  // the start page the start-up set going
        explicit Main(Step& s) : step(s) {}
        void showColumnNames(const std::array<std::string, 5>&) override {}
        void showNames(const std::string&, const std::array<std::string, 5>&) override {}
        void setColumnShown(int column, bool shown) override { step.columnsShown[column] = shown; }
        // The address is only remembered here and reaches the Step in showStartPage: a page that
        // is loaded but never shown leaves startPage empty. It is kept outside the Step, so
        // emptying the Step does not lose it.
        void loadStartPage(const std::string& address) override { loading = address; }
        void dropStartPage() override {}
        void showDesignLook() override {}
        void showServiceUnreachable(const std::string&) override {}
        void showStartPage() override { step.startPage = loading; }
        void setBackdropPeriod(int milliseconds) override { step.backdropPeriod = milliseconds; }
        void hideToTray() override {}
    };
    struct Application : ApplicationWindowView {
        Step& step;
        explicit Application(Step& s) : step(s) {}
        // Both calls write the same field, so the later one in a procedure wins.
        void showPage(const std::string& address) override { step.applicationPage = address; }
        void showApplicationCentre(const std::string& address) override { step.applicationPage = address; }
        void setTitle(const std::string&) override {}
    };
    struct TextAdvertisementWindow : TextAdvertisementView {
        Step& step;
        int n;
        TextAdvertisementWindow(Step& s, TextAdvertisement advertisement) : step(s), n(number(advertisement)) {}
        void showTextAdvertisement(const std::string& caption) override { step.textAdvertisementsShown[n] = caption; }
        void hideTextAdvertisement() override { step.textAdvertisementsHidden.insert(n); }
    };
    struct Popup : PopupView {
        Step& step;
        SessionWindow popup;
        Popup(Step& s, SessionWindow p) : step(s), popup(p) {}
        void showPage(const std::string& address) override { step.popupPages[popup] = address; }
    };
    struct AboutDialog : AboutView {
        Step& step;
        explicit AboutDialog(Step& s) : step(s) {}
        void showServerTexts(const AboutTexts& texts) override { step.about = texts; }
    };
    struct SettingsDialog : SettingsView {
        void showProgramName(const std::string&) override {}
    };

    // Must stay the first member: members are initialised in declaration order, and the recorders
    // below take their reference from it.
    Step& step_;
    Main main_{step_};
    Application application_{step_};
    std::array<TextAdvertisementWindow, 4> textAdvertisements_{
        TextAdvertisementWindow{step_, TextAdvertisement::Main}, TextAdvertisementWindow{step_, TextAdvertisement::Player},
        TextAdvertisementWindow{step_, TextAdvertisement::Application},
        TextAdvertisementWindow{step_, TextAdvertisement::SecondApplication}};
    // Side first, exit second: popupWindow picks them by these positions.
    std::array<Popup, 2> popups_{Popup{step_, SessionWindow::SidePopup}, Popup{step_, SessionWindow::ExitPopup}};
    AboutDialog about_{step_};
    SettingsDialog settings_;
};

// The network is up; links and programs are noted, not opened or started, and the process goes on.
class NotingDesktop : public SystemServices {
public:
    explicit NotingDesktop(Step& step) : step_(step) {}

    bool networkAvailable() override { return true; }
    void openLink(const std::string& link) override { step_.linksOpened.push_back(link); }
    // Nothing here handles the link, so the session tells which account the chat was for.
    void openSupportLink(const std::string& link, std::function<void(bool)> done) override {
        step_.linksOpened.push_back(link);
        // Answers before returning, so the procedure does not stay open waiting for the desktop.
        done(false);
    }
    void startProgram(const std::string& path) override { step_.programsStarted.push_back(path); }
    bool registerAutostart(const std::string&, const std::string&) override { return true; }
    bool removeAutostart(const std::string&) override { return true; }
    void runEnding() override {}
    void setScreenSaver(bool) override {}
    void trimWorkingSet() override {}
    // Only noted: control returns to the session, and the code after the call still runs.
    void endProcess() override { step_.processEnded = true; }

private:
    Step& step_;
};

}  // namespace

SessionAccount runSession(PageSource& source) {
    // Locals are destroyed in reverse order, so the session goes first and this folder last, after
    // the config that was given its path.
    TempFolder program;
    ConfigStore config(program.path());
    config.write("Language", std::string(languageInfo(Language::SimplifiedChinese).code));

    SessionAccount account;
    account.base = source.base();
    Step current;
    // An absent page answers the empty body, as a failed fetch does for the shell.
    PageTransport transport = [&](const std::string& url, std::function<void(std::string)> done) {
        // An address outside the base gets the empty body at once and is not noted as asked.
        if (!url.starts_with(account.base)) return done({});
        // With the base "pages/", the address "pages/a/b.htm" becomes "a/b.htm", and the base
        // alone becomes "", the start page.
        const std::string path = url.substr(account.base.size());
        // Noted before the read, so absent pages are listed too, and a page the source already
        // remembers is listed again for each procedure that asks for it.
        current.asked.insert(path);
        const PageRead& page = source.read(path);
        done(page.present ? page.body : std::string());
    };
    ServerPages server(account.base, transport);
    NotingView view(current);
    NotingDesktop desktop(current);
    Session session(program.path(), config, server, desktop, view);

    // The transport answers inside the call, so each procedure has ended when its call returns.
    auto run = [&](auto procedure) {
        // Assigned in place because the transport, view and desktop refer to this object. It also
        // drops whatever was noted between two procedures.
        current = Step();
        procedure();
        if (session.busy()) throw std::logic_error("a procedure still waits for a page");
        return std::exchange(current, Step());
    };

    account.startUp = run([&] { session.startUp(); });
    for (int column = 2; column <= 5; ++column) {
        auto shown = account.startUp.columnsShown.find(column);
        // Only a column the start-up explicitly hid is skipped, leaving its entry empty; one it
        // said nothing about counts as shown.
        if (shown != account.startUp.columnsShown.end() && !shown->second) continue;
        // No player or application window is open: the press opens the application window.
        // As the windows would have left them: the tool plays their part.
        const WindowMarkers markers(config);
        // Written anew for each column, so that no press starts from the markers the previous one
        // left.
        markers.write(WindowMarker::AppOpen, WindowState::Closed);
        markers.write(WindowMarker::PlayerWindows, WindowState::Closed);
        account.columnPresses[column - 2] = run([&] { session.pressColumn(column); });
    }
    // Main is missing here because it ran in the start-up. Player, number 2, goes to index 0, and
    // the second application, number 4, to index 2.
    for (TextAdvertisement ad : {TextAdvertisement::Player, TextAdvertisement::Application, TextAdvertisement::SecondApplication})
        account.textAdvertisements[number(ad) - 2] = run([&] { session.runTextAdvertisement(ad); });
    // Needs the runs above to be complete, since it looks up what each one showed. For number 3 it
    // reads textAdvertisements[1] and stores the press at index 2; for number 1 it reads the
    // start-up.
    for (TextAdvertisement ad : {TextAdvertisement::Main, TextAdvertisement::Player, TextAdvertisement::Application,
                                 TextAdvertisement::SecondApplication})
        if (account.textAdvertisementRun(number(ad)).showsTextAdvertisement(number(ad)))
            account.textAdvertisementPresses[number(ad) - 1] = run([&] { session.pressTextAdvertisement(ad); });

    // Reads the value as the procedures so far have left it; with any other setting backdropTick
    // stays empty.
    if (session.values().StartupSwitch == Switch::Off)
        account.backdropTick = run([&] { session.backdropTick(); });
    // The pop-up's own check is one of the start-up's steps.
    if (account.startUp.opened.contains(SessionWindow::SidePopup)) account.sidePopup = account.startUp;

    account.support = run([&] { session.contactSupport(); });
    for (Language language : {Language::SimplifiedChinese, Language::TraditionalChinese, Language::English}) {
        config.write("Language", languageInfo(language).code);
        // The language is stored before each opening, and its enum value less one is the place in
        // the array.
        account.about[static_cast<int>(language) - 1] = run([&] { session.openAbout(); });
    }

    // Last: an exit that ends the run runs nothing after it. The exit pop-up's own check is
    // one of its steps.
    // Cleared, so that a forced language shows even when it is the one in force.
    config.write("Language", "");
    account.exit = run([&] { session.exit(); });
    // Since Language was cleared just before the exit, a text found here was stored by the exit,
    // and an empty one means it stored none.
    account.storedLanguage = config.read("Language");
    if (account.exit.opened.contains(SessionWindow::ExitPopup)) account.exitPopup = account.exit;
    // Taken after the last procedure, so it includes the changes made by the exit.
    account.values = session.values();
    return account;
}

}  // namespace veloro::pages
