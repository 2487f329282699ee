#include "core/session.h"

#include <utility>

#include "core/configstore.h"
#include "core/language.h"
#include "core/pagetable.h"
#include "core/serveraddress.h"
#include "core/textnumber.h"
#include "platform/system/systemservices.h"

namespace veloro {

// Runs the queued procedures one after another, and ends when the queue is empty.
struct Session::Runner {
    struct promise_type {
        Runner get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

Session::Session(std::string programFolder, ConfigStore& config, ServerPages& server, SystemServices& system,
                 SessionView& view)
    : programFolder_(std::move(programFolder)), config_(config), server_(server), system_(system), view_(view),
      markers_(config) {}

Session::~Session() {
    // A procedure still waiting goes with the run; its answers, when they come, wake nothing.
    if (runner_) runner_.destroy();
}

void Session::enqueue(Task<> procedure) {
    if (ending_) return;
    queue_.push_back(std::move(procedure));
    if (running_) return;
    running_ = true;
    Runner runner = runQueue();
    // Still running: a procedure waits for an answer.
    if (running_) {
        runner_ = runner.handle;
        view_.setBusy(true);
    }
}

void Session::endRun() {
    ending_ = true;
    queue_.clear();
}

Session::Runner Session::runQueue() {
    while (!queue_.empty()) {
        Task<> procedure = std::move(queue_.front());
        queue_.pop_front();
        co_await procedure;
    }
    running_ = false;
    if (std::exchange(runner_, {})) view_.setBusy(false);
}

void Session::askStartupSwitchEarly() {
    if (system_.networkAvailable()) askStartupSwitch();
}

void Session::askStartupSwitch() {
    view_.reached("first steering fetch");
    startupSwitch_.emplace(server_.fetch(page::kStartupSwitch));
}

void Session::startUp() { enqueue(startUpSteps()); }
void Session::pressColumn(int column) { enqueue(columnSteps(column)); }
void Session::exit() { enqueue(exitSteps()); }
void Session::backdropTick() {
    // A tick that finds the last one's procedure still waiting adds nothing: no timer holds up
    // what the user asked for by more than one procedure.
    if (backdropPending_ || ending_) return;
    backdropPending_ = true;
    enqueue(backdropSteps());
}
void Session::runTextAdvertisement(int n) { enqueue(textAdvertisementSteps(n)); }
void Session::pressTextAdvertisement(int n) { enqueue(textAdvertisementPressSteps(n)); }
void Session::openSettings() { enqueue(openSettingsSteps()); }
void Session::openAbout() { enqueue(openAboutSteps()); }
void Session::contactSupport() { enqueue(contactSupportSteps()); }
void Session::upgrade() { enqueue(upgradeSteps()); }

// Start-up

Task<> Session::startUpSteps() {
    startLanguageCode_ = readSettingText(config_, Setting::Language);
    markers_.resetAtStart();
    // The desktop lets go of the screen saver's hold when a program ends: each run takes it again.
    if (readTicked(config_, Setting::Screen) == true) system_.setScreenSaver(false);

    if (!system_.networkAvailable()) {
        endRun();
        view_.showMessage("请链接网络后，重新运行本程序！", MessageKind::Warning, "提示");
        co_return;
    }
    // The window is on screen while the steering answers travel; it shows what they decide.
    if (view_.openWindow(SessionWindow::Main) == Opened::Failed) {
        endRun();
        co_return;
    }
    // The column captions depend on no server: they are in place before the window's first frame.
    if (const std::optional<Language> language = languageFromExactText(startLanguageCode_))
        view_.showColumnNames(readNameTexts(programFolder_, *language).columnNames);

    if (!startupSwitch_) askStartupSwitch();
    Task<> steering = steeringSteps(true);
    co_await steering;
}

void Session::retryStartUp() {
    // One retry at a time: presses and the page's own retries while one waits add nothing.
    if (!awaitingService_ || retryPending_ || ending_) return;
    retryPending_ = true;
    enqueue(retryStartUpSteps());
}

Task<> Session::retryStartUpSteps() {
    struct Done {
        bool& pending;
        ~Done() { pending = false; }
    } done{retryPending_};
    startupSwitch_.emplace(server_.fetch(page::kStartupSwitch));
    Task<> steering = steeringSteps(false);
    co_await steering;
}

// From the start-up switch on, as the window's creation has it. A start-up whose switch found
// no server runs these steps again when the service is back, as the next start would.
Task<> Session::steeringSteps(bool firstStart) {
    PageFetch startupSwitch = std::move(*startupSwitch_);
    startupSwitch_.reset();
    // With a language the start page may load at once: it travels while the steering answers do,
    // and shows only once they say so. A switch already in that gives the design look asks for
    // nothing more. Once the service was found missing, the start page waits for its switch: the
    // page that says so stays in view until the service answers.
    const std::optional<Language> language = languageFromExactText(startLanguageCode_);
    const bool early =
        firstStart && language && !(startupSwitch.ready() && readSwitch(startupSwitch.text()) == Switch::Neither);
    if (early) view_.loadStartPage(server_.pageAddress(page::kStart));
    const std::string switchBody = co_await startupSwitch;
    const Switch mode = readSwitch(switchBody);
    if (language && !startupSwitch.serverAnswered()) {
        awaitingService_ = true;
        view_.showServiceUnreachable(server_.pageAddress(page::kStart));
        co_return;  // a page that says so in place of the design look; its retry comes back here
    }
    awaitingService_ = false;
    values_.StartupSwitch = switchBody;
    if (!language || mode == Switch::Neither) {
        if (early || !firstStart) view_.dropStartPage();
        view_.showDesignLook();
        co_return;  // no page
    }
    if (!early) view_.loadStartPage(server_.pageAddress(page::kStart));
    const bool serverMode = mode == Switch::Off;

    // The pages whose answers decide no other question travel side by side, asked in the order
    // of the steps below; each answer is used in that order. The text advertisement's switch is
    // asked again only once the answer before it is in.
    std::optional<PageFetch> serverName;
    if (serverMode) serverName.emplace(server_.fetch(languageInfo(*language).namePage));
    PageFetch column4 = server_.fetch(page::kColumn4Switch);
    PageFetch column5 = server_.fetch(page::kColumn5Switch);
    const std::string adSwitchPage = page::textAdvertisementSwitch(1);
    PageFetch adSwitch = server_.fetch(adSwitchPage);
    PageFetch upgradeCheck = server_.fetch(page::kForcedUpgrade);

    NameTexts texts = readNameTexts(programFolder_, *language);
    if (serverName) {
        PageFetch& name = *serverName;  // awaited by name: GCC 12 would copy the optional's value
        texts.programName = co_await name;
    }
    values_.ProgramName = std::move(texts.programName);
    values_.ColumnNames = std::move(texts.columnNames);
    view_.showNames(values_.ProgramName, values_.ColumnNames);

    // Both switches are in before either label changes.
    const std::string column4Body = co_await column4;
    const std::string column5Body = co_await column5;
    const Switch shown4 = readSwitch(column4Body), shown5 = readSwitch(column5Body);
    if (shown4 != Switch::Neither) view_.setColumnShown(4, columnShown_[0] = shown4 == Switch::On);
    if (shown5 != Switch::Neither) view_.setColumnShown(5, columnShown_[1] = shown5 == Switch::On);

    // The upgrade's message comes before the user sees the start page or an advertisement: the
    // page loads out of sight meanwhile, and the advertisement's pages are asked for in their order.
    const std::string adFirstBody = co_await adSwitch;
    std::optional<std::string> adCaption;
    if (readSwitch(adFirstBody) == Switch::On) {
        const std::string captionPage = page::textAdvertisementCaption(1);
        adCaption = co_await server_.fetch(captionPage);
    }
    PageFetch adSwitchAgain = server_.fetch(adSwitchPage);
    const std::string checkBody = co_await upgradeCheck;
    if (readSwitch(checkBody) == Switch::On) {
        const std::string versionBody = co_await server_.fetch(page::kThisVersion);
        if (readSwitch(versionBody) == Switch::On) {
            // The window was on screen while the answers travelled; the user meets the message alone.
            // The process ends here: nothing asked for meanwhile runs.
            view_.hideMainWindow();
            view_.showMessage("程序已经有新版本，请升级！", MessageKind::Information, "警告");
            system_.startProgram(programFolder_ + "/Update");
            system_.endProcess();
            co_return;
        }
    }

    view_.showStartPage();  // loading since the start-up's first step
    if (adCaption) showTextAdvertisementCaption(1, *adCaption);
    Task<> advertisement = finishTextAdvertisementSteps(1, adSwitchAgain);
    co_await advertisement;

    if (serverMode) {
        values_.BackdropSwitch = co_await server_.fetch(page::kBackdropSwitch);
        const Opened popup = view_.openWindow(SessionWindow::SidePopup);
        view_.reached("main window created");
        if (popup != Opened::Created) co_return;
        Task<> check = sidePopupSteps();
        co_await check;
        co_return;
    }
    view_.reached("main window created");
}

// Columns and new windows

Task<> Session::columnSteps(int column) {
    // A press that waited its turn while the start-up hid its column does nothing.
    if (column >= 4 && !columnShown_[column - 4]) co_return;
    if (column >= 4) {
        // Only a web address is navigated to; any other counts as an address page that could not be read.
        const std::string_view addressPage = column == 4 ? page::kColumn4Address : page::kColumn5Address;
        const std::string body = co_await server_.fetch(addressPage);
        std::string address = addressFromText(body);
        columnAddresses_[column - 4] = isWebAddress(address) ? std::move(address) : std::string();
    }
    const MarkerValue players = markers_.read(Marker::PlayerWindows);
    const MarkerValue appOpen = markers_.read(Marker::AppOpen);
    const std::optional<Language> language = currentLanguage(config_);
    if (appOpen == MarkerValue::Neither) co_return;
    if (appOpen == MarkerValue::Two) view_.closeWindow(SessionWindow::Application);
    if (players == MarkerValue::Neither) co_return;
    if (players == MarkerValue::Two) {
        view_.closeWindow(SessionWindow::Player);
        markers_.write(Marker::PlayerWindows, MarkerValue::One);
        markers_.write(Marker::PlayerOpen, MarkerValue::One);
    }
    const Opened opened = view_.openWindow(SessionWindow::Application);
    if (opened == Opened::Failed) co_return;
    // An open window is kept: it comes forward, or its new page would load behind this one.
    view_.bringForward(SessionWindow::Application);
    // Column 5 loads its page before it places the window.
    if (column != 5) view_.placeBesideMain(SessionWindow::Application);
    switch (column) {
        case 2: view_.showColumnPage(server_.pageAddress(page::kTelevision)); break;
        case 3: view_.showApplicationCentre(server_.pageAddress(page::kApplicationCentre)); break;
        default: view_.showColumnPage(columnAddresses_[column - 4]); break;
    }
    if (column == 5) view_.placeBesideMain(SessionWindow::Application);
    if (language) view_.setApplicationTitle(values_.ProgramName + " " + values_.ColumnNames[column - 1]);
    Task<> then = openedSteps(SessionWindow::Application, opened);
    co_await then;
}

std::string newWindowAddress(std::string_view statusText, std::string_view requested) {
    if (isWebAddress(statusText)) return std::string(statusText);
    if (isWebAddress(requested)) return std::string(requested);
    return {};
}

void Session::statusTextChanged(StatusBrowser browser, std::string text) {
    (browser == StatusBrowser::Main ? lastStatusText_ : lastAppStatusText_) = std::move(text);
}

bool Session::routeNewWindow(const std::string& requested) {
    const MarkerValue appWindows = markers_.read(Marker::AppWindows);
    const MarkerValue playerOpen = markers_.read(Marker::PlayerOpen);
    if (ending_) return true;  // the run ends: nothing opens
    if (playerOpen == MarkerValue::Neither) return false;
    std::string address = newWindowAddress(lastStatusText_, requested);
    if (address.empty()) return true;
    enqueue(newWindowSteps(std::move(address)));
    return appWindows != MarkerValue::Neither;
}

// The markers are read in its turn, as the windows opened and closed before it left them.
Task<> Session::newWindowSteps(std::string address) {
    const MarkerValue appWindows = markers_.read(Marker::AppWindows);
    const MarkerValue playerOpen = markers_.read(Marker::PlayerOpen);
    if (playerOpen == MarkerValue::Neither) co_return;
    if (playerOpen == MarkerValue::Two) {
        view_.closeWindow(SessionWindow::Player);
        markers_.write(Marker::PlayerOpen, MarkerValue::One);
    }
    // Taken when it was asked for; markers changed since then open nothing.
    if (appWindows == MarkerValue::Neither) co_return;
    if (appWindows == MarkerValue::Two) {
        view_.closeWindow(SessionWindow::Application);
        markers_.write(Marker::AppWindows, MarkerValue::One);
    }
    const Opened opened = view_.openWindow(SessionWindow::Player, address);
    if (opened != Opened::Failed) view_.placeBesideMain(SessionWindow::Player);
    Task<> then = openedSteps(SessionWindow::Player, opened);
    co_await then;
}

void Session::routeApplicationNewWindow(const std::string& requested) {
    std::string address = newWindowAddress(lastAppStatusText_, requested);
    if (!address.empty()) enqueue(openSecondApplicationSteps(std::move(address)));
}

Task<> Session::openSecondApplicationSteps(std::string address) {
    // An open second window keeps its page and is only moved.
    const Opened opened = view_.openWindow(SessionWindow::SecondApplication, address);
    if (opened != Opened::Failed) view_.placeBesideApplication(SessionWindow::SecondApplication);
    Task<> then = openedSteps(SessionWindow::SecondApplication, opened);
    co_await then;
}

namespace {

// The text advertisement a window carries, 0 for none.
int textAdvertisementOf(SessionWindow window) {
    switch (window) {
        case SessionWindow::Main: return 1;
        case SessionWindow::Player: return 2;
        case SessionWindow::Application: return 3;
        case SessionWindow::SecondApplication: return 4;
        default: return 0;
    }
}

}  // namespace

Task<> Session::openedSteps(SessionWindow window, Opened opened) {
    if (opened != Opened::Created) co_return;
    switch (window) {
        case SessionWindow::Player:
            markers_.write(Marker::PlayerWindows, MarkerValue::Two);
            markers_.write(Marker::PlayerOpen, MarkerValue::Two);
            break;
        case SessionWindow::Backdrop: markers_.write(Marker::DisplayAdvertising, MarkerValue::Two); break;
        default: break;
    }
    const int advertisement = textAdvertisementOf(window);
    if (advertisement <= 1) co_return;  // the main window's is the start-up's
    textAdvertisementShown_[advertisement - 1] = false;  // a new window's advertisement starts hidden
    Task<> shown = textAdvertisementSteps(advertisement);
    co_await shown;
}

void Session::windowClosed(SessionWindow window) {
    if (const int advertisement = textAdvertisementOf(window)) textAdvertisementShown_[advertisement - 1] = false;
    switch (window) {
        case SessionWindow::Player:
            markers_.write(Marker::PlayerWindows, MarkerValue::One);
            markers_.write(Marker::PlayerOpen, MarkerValue::One);
            break;
        case SessionWindow::Application:
            markers_.write(Marker::AppWindows, MarkerValue::One);
            markers_.write(Marker::AppCentreMaximize, MarkerValue::One);
            break;
        case SessionWindow::SecondApplication: markers_.write(Marker::AppMaximize, MarkerValue::One); break;
        case SessionWindow::Backdrop: markers_.write(Marker::DisplayAdvertising, MarkerValue::One); break;
        default: break;
    }
}

// Exit

Task<> Session::exitSteps() {
    // Until a mode is settled (no server at start-up, or a switch neither on nor off) the exit
    // handling of neither mode applies: the run ends at once, as in the local mode, so that a
    // window that shows no page can still be closed.
    if (readSwitch(values_.StartupSwitch) != Switch::Off) {
        endRun();
        view_.closeMainWindow();
        co_return;
    }
    values_.ExitPopupSwitch = co_await server_.fetch(page::kExitPopupSwitch);
    values_.LanguageForceSwitch = co_await server_.fetch(page::kLanguageForceSwitch);
    values_.ForcedLanguage = co_await server_.fetch(page::kForcedLanguage);
    const Switch popup = readSwitch(values_.ExitPopupSwitch), force = readSwitch(values_.LanguageForceSwitch);
    if (popup == Switch::Neither || force == Switch::Neither) co_return;
    // A language page that could not be fetched keeps the user's setting.
    if (force == Switch::On && !values_.ForcedLanguage.empty()) writeSettingText(config_, Setting::Language, values_.ForcedLanguage);
    endRun();
    if (popup == Switch::On) {
        view_.hideMainWindow();
        // A dialog opened while the exit waited goes with the main window, and holds up no click
        // on the pop-up.
        view_.closeWindow(SessionWindow::Settings);
        view_.closeWindow(SessionWindow::About);
        if (view_.openWindow(SessionWindow::ExitPopup) != Opened::Created) co_return;
        Task<> popupSteps = exitPopupSteps();
        co_await popupSteps;
    } else {
        view_.closeMainWindow();
    }
}

Task<> Session::exitPopupSteps() {
    values_.ExitPopupSwitch = co_await server_.fetch(page::kExitPopupSwitch);
    const Switch s = readSwitch(values_.ExitPopupSwitch);
    if (s == Switch::On) view_.showPopupPage(SessionWindow::ExitPopup, server_.pageAddress(page::kExitPopupPage));
    // The main window's close among them ends the run.
    if (s == Switch::Off) view_.closeAllWindows();
}

Task<> Session::upgradeSteps() {
    endRun();
    // Closing ends the run once the command has returned; the exit steps do not run.
    view_.closeMainWindow();
    system_.startProgram(programFolder_ + "/Update");
    co_return;
}

// The close button and Settings

bool Session::sidePopupSecondPassed() {
    // Without an "on" the countdown starts at 0 and never comes back to 0.
    return --sidePopupCountdown_ == 0;
}

namespace {

bool isLayoutMarker(Marker m) { return m == Marker::Maximize || m == Marker::AppMaximize || m == Marker::AppCentreMaximize; }

}  // namespace

std::optional<bool> Session::toggleLayout(Marker layout) {
    if (!isLayoutMarker(layout)) return std::nullopt;
    const MarkerValue now = markers_.read(layout);
    if (now == MarkerValue::Neither) return std::nullopt;
    markers_.write(layout, now == MarkerValue::One ? MarkerValue::Two : MarkerValue::One);
    return now == MarkerValue::One;
}

bool Session::inFullLayout(Marker layout) const {
    return isLayoutMarker(layout) && markers_.read(layout) == MarkerValue::Two;
}

void Session::closeButtonPressed() {
    const std::optional<bool> toTray = readTicked(config_, Setting::Tray);
    if (!toTray) return;
    if (*toTray) {
        view_.hideToTray();
    } else {
        exit();
    }
}

void Session::settingsOpened() {
    values_.OpeningLanguage = readSettingText(config_, Setting::Language);
    writeSettingText(config_, Setting::First, values_.OpeningLanguage);
}

void Session::applySettings(const SettingsChoices& choices, const std::string& executableName) {
    const std::string language = readSettingText(config_, Setting::Language);
    // The entry is registered or removed at every run, changed or not: it follows the box.
    const std::string program = programFolder_ + "/" + executableName;
    writeTicked(config_, Setting::Start, choices.autoStart);
    if (choices.autoStart) {
        system_.registerAutostart(executableName, program);
    } else {
        system_.removeAutostart(executableName);
    }
    writeTicked(config_, Setting::Tray, choices.closeToTray);
    for (size_t i = 0; i < choices.renderers.size(); ++i)
        if (choices.renderers[i]) writeSetting(config_, Setting::Rendering, static_cast<int>(i + 1));
    system_.setScreenSaver(!choices.screenSaverOff);
    writeTicked(config_, Setting::Screen, choices.screenSaverOff);

    if (language == values_.OpeningLanguage) return;
    // Every window comes up in the new language only in a new run; this one ends at once,
    // without its exit steps and without closing the dialog.
    system_.startProgram(program);
    system_.endProcess();
}

// Timers and advertisements

Task<> Session::backdropSteps() {
    struct Done {
        bool& pending;
        ~Done() { pending = false; }
    } done{backdropPending_};
    const Switch backdrop = readSwitch(values_.BackdropSwitch);
    if (backdrop == Switch::On) {
        // Opened before the period is fetched: a failed fetch still shows the advertisement once.
        const Opened opened = view_.openWindow(SessionWindow::Backdrop);
        Task<> then = openedSteps(SessionWindow::Backdrop, opened);
        co_await then;
        // 0, no number or a negative period stops the timer.
        const std::string period = co_await server_.fetch(page::kBackdropPeriod);
        view_.setBackdropPeriod(periodToMilliseconds(period));
    } else if (backdrop == Switch::Off) {
        view_.setBackdropPeriod(0);
    }
}

Task<> Session::sidePopupSteps() {
    values_.SidePopupSwitch = co_await server_.fetch(page::kSidePopupSwitch);
    const Switch s = readSwitch(values_.SidePopupSwitch);
    if (s == Switch::On) {
        view_.showPopupPage(SessionWindow::SidePopup, server_.pageAddress(page::kSidePopupPage));
        sidePopupCountdown_ = 5;
    }
    if (s == Switch::Off) view_.closeWindow(SessionWindow::SidePopup);
}

// The server is asked for the switch, the caption when the switch is on, then the switch again,
// each once the answer before it is in: an "on" in the first answer shows the advertisement with
// its caption, and only an "off" in the second hides it.
Task<> Session::textAdvertisementSteps(int n) {
    const std::string switchPage = page::textAdvertisementSwitch(n);
    const std::string firstBody = co_await server_.fetch(switchPage);
    if (readSwitch(firstBody) == Switch::On) {
        const std::string captionPage = page::textAdvertisementCaption(n);
        const std::string caption = co_await server_.fetch(captionPage);
        showTextAdvertisementCaption(n, caption);
    }
    PageFetch again = server_.fetch(switchPage);
    Task<> finished = finishTextAdvertisementSteps(n, again);
    co_await finished;
}

void Session::showTextAdvertisementCaption(int n, const std::string& caption) {
    view_.showTextAdvertisement(n, caption);
    textAdvertisementShown_[n - 1] = true;
}

Task<> Session::finishTextAdvertisementSteps(int n, PageFetch& again) {
    const std::string againBody = co_await again;
    if (readSwitch(againBody) == Switch::Off) hideTextAdvertisement(n);
}

void Session::hideTextAdvertisement(int n) {
    view_.hideTextAdvertisement(n);
    textAdvertisementShown_[n - 1] = false;
}

Task<> Session::textAdvertisementPressSteps(int n) {
    // A press that waited its turn while the advertisement was hidden, or its window closed, asks nothing.
    if (!textAdvertisementShown_[n - 1]) co_return;
    // Only a web address leaves the program: a share, a package or a program's own scheme would
    // have the desktop open local programs. A failed fetch (the empty text) opens nothing.
    const std::string linkPage = page::textAdvertisementLink(n);
    const std::string body = co_await server_.fetch(linkPage);
    const std::string address = addressFromText(body);
    if (isWebAddress(address)) system_.openLink(address);
}

// Dialogs and support

Task<> Session::openSettingsSteps() {
    if (view_.openWindow(SessionWindow::Settings) != Opened::Created) co_return;
    Task<> title = settingsTitleSteps();
    co_await title;
}

Task<> Session::openAboutSteps() {
    if (view_.openWindow(SessionWindow::About) != Opened::Created) co_return;
    Task<> texts = aboutSteps();
    co_await texts;
}

Task<> Session::aboutSteps() {
    const std::optional<Language> language = currentLanguage(config_);
    if (!language) co_return;
    const std::string_view namePage = languageInfo(*language).namePage;
    AboutTexts texts;
    texts.name = co_await server_.fetch(namePage);
    texts.version = co_await server_.fetch(page::kVersion);
    texts.upgradeVersion = co_await server_.fetch(page::kUpgradeVersion);
    texts.description = co_await server_.fetch(page::kAboutDescription[*language]);
    texts.rightsName = co_await server_.fetch(namePage);
    view_.showAboutTexts(texts);
}

Task<> Session::settingsTitleSteps() {
    const std::optional<Language> language = languageFromNumber(values_.OpeningLanguage);
    if (!language) co_return;
    const std::string name = co_await server_.fetch(languageInfo(*language).namePage);
    view_.showSettingsProgramName(name);
}

Task<> Session::contactSupportSteps() {
    const std::string account = co_await server_.fetch(page::kSupportAccount);
    system_.openSupportLink(supportLink(account, values_.ProgramName), [this, account](bool handled) {
        if (!handled) view_.reportNoSupportHandler(account);
    });
}

}  // namespace veloro
