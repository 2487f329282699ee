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
    earlyStartupSwitch_.emplace(server_.fetch(page::kStartupSwitch));
}

void Session::startUp() { enqueue(startUpSteps()); }
void Session::pressColumn(int column) { enqueue(columnSteps(column)); }
void Session::exit() { enqueue(exitSteps()); }
void Session::backdropTick() { enqueue(backdropSteps()); }
void Session::runTextAdvertisement(int n) { enqueue(textAdvertisementSteps(n)); }
void Session::pressTextAdvertisement(int n) { enqueue(textAdvertisementPressSteps(n)); }
void Session::checkSidePopup() { enqueue(sidePopupSteps()); }
void Session::checkExitPopup() { enqueue(exitPopupSteps()); }
void Session::fillAbout() { enqueue(aboutSteps()); }
void Session::fillSettingsTitle() { enqueue(settingsTitleSteps()); }
void Session::contactSupport() { enqueue(contactSupportSteps()); }

// Start-up

Task<> Session::startUpSteps() {
    const std::string languageCode = config_.read("Language");
    markers_.resetAtStart();
    // The desktop lets go of the screen saver's hold when a program ends: each run takes it again.
    if (textIsNumber(config_.read("Screen"), 1)) system_.setScreenSaver(false);

    if (!system_.networkAvailable()) {
        view_.closeMainWindow();
        view_.showMessage("请链接网络后，重新运行本程序！", MessageKind::Warning, "提示");
        co_return;
    }

    if (!earlyStartupSwitch_) askStartupSwitch();
    PageFetch startupSwitch = std::move(*earlyStartupSwitch_);
    earlyStartupSwitch_.reset();
    // With a language the start page may load at once: it travels while the steering answers do,
    // and shows only once they say so. A switch already in that gives the design look asks for
    // nothing more.
    const std::optional<Language> language = languageFromExactText(languageCode);
    const bool early = language && !(startupSwitch.ready() && readSwitch(startupSwitch.text()) == Switch::Neither);
    if (early) view_.loadStartPage(server_.pageAddress(page::kStart));
    values_.StartupSwitch = co_await startupSwitch;
    const Switch mode = readSwitch(values_.StartupSwitch);
    if (!language || mode == Switch::Neither) {
        if (language && !startupSwitch.serverAnswered())
            view_.showServiceUnreachable(server_.pageAddress(page::kStart));
        else if (early)
            view_.dropStartPage();
        co_return;  // the design look, no page
    }
    const bool serverMode = mode == Switch::Off;

    // The pages whose answers decide no other question travel side by side; each answer is
    // used in the order of the steps below.
    std::optional<PageFetch> serverName;
    if (serverMode) serverName.emplace(server_.fetch(languageInfo(*language).namePage));
    PageFetch column4 = server_.fetch(page::kColumn4Switch);
    PageFetch column5 = server_.fetch(page::kColumn5Switch);
    const std::string adSwitchPage = page::textAdvertisementSwitch(1);
    PageFetch adSwitch = server_.fetch(adSwitchPage);
    PageFetch adSwitchAgain = server_.fetch(adSwitchPage);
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
    if (shown4 != Switch::Neither) view_.setColumnShown(4, shown4 == Switch::On);
    if (shown5 != Switch::Neither) view_.setColumnShown(5, shown5 == Switch::On);
    view_.showStartPage();  // loading since the start-up's first step

    Task<> advertisement = showTextAdvertisementSteps(1, adSwitch, adSwitchAgain);
    co_await advertisement;

    const std::string checkBody = co_await upgradeCheck;
    if (readSwitch(checkBody) == Switch::On) {
        const std::string versionBody = co_await server_.fetch(page::kThisVersion);
        if (readSwitch(versionBody) == Switch::On) {
            // The window was on screen while the answers travelled; the user meets the message alone.
            view_.hideMainWindow();
            view_.showMessage("程序已经有新版本，请升级！", MessageKind::Information, "警告");
            system_.startProgram(programFolder_ + "/Update");
            system_.endProcess();
            co_return;
        }
    }

    if (serverMode) {
        values_.BackdropSwitch = co_await server_.fetch(page::kBackdropSwitch);
        view_.openWindow(SessionWindow::SidePopup);
    }
    view_.reached("main window created");
}

// Columns and new windows

Task<> Session::columnSteps(int column) {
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
    if (!view_.openWindow(SessionWindow::Application)) co_return;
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
}

bool Session::routeNewWindow(const std::string& address) {
    const MarkerValue appWindows = markers_.read(Marker::AppWindows);
    const MarkerValue playerOpen = markers_.read(Marker::PlayerOpen);
    if (playerOpen == MarkerValue::Neither) return false;
    enqueue(newWindowSteps(playerOpen, appWindows, address));
    return appWindows != MarkerValue::Neither;
}

// Decided on the markers as they were when the request came; carried out in its turn.
Task<> Session::newWindowSteps(MarkerValue playerOpen, MarkerValue appWindows, std::string address) {
    if (playerOpen == MarkerValue::Two) {
        view_.closeWindow(SessionWindow::Player);
        markers_.write(Marker::PlayerOpen, MarkerValue::One);
    }
    if (appWindows == MarkerValue::Neither) co_return;  // left to the user's web browser
    if (appWindows == MarkerValue::Two) {
        view_.closeWindow(SessionWindow::Application);
        markers_.write(Marker::AppWindows, MarkerValue::One);
    }
    if (view_.openWindow(SessionWindow::Player, address)) view_.placeBesideMain(SessionWindow::Player);
}

void Session::routeApplicationNewWindow(const std::string& address) { enqueue(openSecondApplicationSteps(address)); }

Task<> Session::openSecondApplicationSteps(std::string address) {
    // An open second window keeps its page and is only moved.
    if (view_.openWindow(SessionWindow::SecondApplication, address))
        view_.placeBesideApplication(SessionWindow::SecondApplication);
    co_return;
}

// Exit

Task<> Session::exitSteps() {
    const Switch mode = readSwitch(values_.StartupSwitch);
    if (mode == Switch::On) {
        view_.closeMainWindow();
        co_return;
    }
    if (mode != Switch::Off) co_return;
    values_.ExitPopupSwitch = co_await server_.fetch(page::kExitPopupSwitch);
    values_.LanguageForceSwitch = co_await server_.fetch(page::kLanguageForceSwitch);
    values_.ForcedLanguage = co_await server_.fetch(page::kForcedLanguage);
    const Switch popup = readSwitch(values_.ExitPopupSwitch), force = readSwitch(values_.LanguageForceSwitch);
    if (popup == Switch::Neither || force == Switch::Neither) co_return;
    // A language page that could not be fetched keeps the user's setting.
    if (force == Switch::On && !values_.ForcedLanguage.empty()) config_.write("Language", values_.ForcedLanguage);
    if (popup == Switch::On) {
        view_.hideMainWindow();
        view_.openWindow(SessionWindow::ExitPopup);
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

// Timers and advertisements

Task<> Session::backdropSteps() {
    const Switch backdrop = readSwitch(values_.BackdropSwitch);
    if (backdrop == Switch::On) {
        // Opened before the period is fetched: a failed fetch still shows the advertisement once.
        view_.openWindow(SessionWindow::Backdrop);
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
        values_.SidePopupCountdown = 5;
    }
    if (s == Switch::Off) view_.closeWindow(SessionWindow::SidePopup);
}

Task<> Session::textAdvertisementSteps(int n) {
    const std::string switchPage = page::textAdvertisementSwitch(n);
    PageFetch first = server_.fetch(switchPage);
    PageFetch again = server_.fetch(switchPage);
    Task<> shown = showTextAdvertisementSteps(n, first, again);
    co_await shown;
}

// The server is asked for the switch twice, side by side: an "on" in the first answer shows the
// advertisement with its caption, and only an "off" in the second hides it.
Task<> Session::showTextAdvertisementSteps(int n, PageFetch& first, PageFetch& again) {
    const std::string firstBody = co_await first;
    if (readSwitch(firstBody) == Switch::On) {
        const std::string captionPage = page::textAdvertisementCaption(n);
        const std::string caption = co_await server_.fetch(captionPage);
        view_.showTextAdvertisement(n, caption);
    }
    const std::string againBody = co_await again;
    if (readSwitch(againBody) == Switch::Off) view_.hideTextAdvertisement(n);
}

Task<> Session::textAdvertisementPressSteps(int n) {
    // Only a web address leaves the program: a share, a package or a program's own scheme would
    // have the desktop open local programs. A failed fetch (the empty text) opens nothing.
    const std::string linkPage = page::textAdvertisementLink(n);
    const std::string body = co_await server_.fetch(linkPage);
    const std::string address = addressFromText(body);
    if (isWebAddress(address)) system_.openLink(address);
}

// Dialogs and support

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
