// The start-up: the main window opens while the steering pages travel, and shows what they decide.
#include "core/session.h"

#include "core/language.h"
#include "core/pagetable.h"
#include "platform/system/systemservices.h"

namespace veloro {

void Session::askStartupSwitchEarly() {
    if (system_.networkAvailable()) askStartupSwitch();
}

void Session::askStartupSwitch() {
    view_.reached("first steering fetch");
    startupSwitch_.emplace(server_.fetch(page::kStartupSwitch));
}

void Session::startUp() { enqueue(startUpSteps()); }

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
        if (MainWindowView* main = view_.mainWindow())
            main->showColumnNames(readNameTexts(programFolder_, *language).columnNames);

    if (!startupSwitch_) askStartupSwitch();
    Task<> steering = steeringSteps(true);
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
    if (MainWindowView* main = view_.mainWindow(); main && early) main->loadStartPage(server_.pageAddress(page::kStart));
    const Switch mode = readSwitch(co_await startupSwitch);
    if (language && !startupSwitch.serverAnswered()) {
        awaitingService_ = true;
        if (MainWindowView* main = view_.mainWindow()) main->showServiceUnreachable(server_.pageAddress(page::kStart));
        co_return;  // a page that says so in place of the design look; its retry comes back here
    }
    awaitingService_ = false;
    values_.StartupSwitch = mode;
    if (!language || mode == Switch::Neither) {
        if (MainWindowView* main = view_.mainWindow()) {
            if (early || !firstStart) main->dropStartPage();
            main->showDesignLook();
        }
        co_return;  // no page
    }
    if (MainWindowView* main = view_.mainWindow(); main && !early) main->loadStartPage(server_.pageAddress(page::kStart));
    const bool serverMode = mode == Switch::Off;

    // The pages whose answers decide no other question travel side by side, asked in the order
    // of the steps below; each answer is used in that order. The text advertisement's switch is
    // asked again only once the answer before it is in.
    std::optional<PageFetch> serverName;
    if (serverMode) serverName.emplace(server_.fetch(languageInfo(*language).namePage));
    PageFetch column4 = server_.fetch(page::kColumn4Switch);
    PageFetch column5 = server_.fetch(page::kColumn5Switch);
    const std::string adSwitchPage = page::textAdvertisementSwitch(number(TextAdvertisement::Main));
    PageFetch adSwitch = server_.fetch(adSwitchPage);
    PageFetch upgradeCheck = server_.fetch(page::kForcedUpgrade);

    NameTexts texts = readNameTexts(programFolder_, *language);
    if (serverName) {
        PageFetch& name = *serverName;  // awaited by name: GCC 12 would copy the optional's value
        texts.programName = co_await name;
    }
    values_.ProgramName = std::move(texts.programName);
    values_.ColumnNames = std::move(texts.columnNames);
    if (MainWindowView* main = view_.mainWindow()) main->showNames(values_.ProgramName, values_.ColumnNames);

    // Both switches are in before either label changes.
    const std::string column4Body = co_await column4;
    const std::string column5Body = co_await column5;
    const std::array shown{readSwitch(column4Body), readSwitch(column5Body)};
    for (int i = 0; i < 2; ++i) {
        if (shown[i] == Switch::Neither) continue;
        columnShown_[i] = shown[i] == Switch::On;
        if (MainWindowView* main = view_.mainWindow()) main->setColumnShown(4 + i, columnShown_[i]);
    }

    // The upgrade's message comes before the user sees the start page or an advertisement: the
    // page loads out of sight meanwhile, and the advertisement's pages are asked for in their order.
    const std::string adFirstBody = co_await adSwitch;
    std::optional<std::string> adCaption;
    if (readSwitch(adFirstBody) == Switch::On) {
        const std::string captionPage = page::textAdvertisementCaption(number(TextAdvertisement::Main));
        adCaption = co_await server_.fetch(captionPage);
    }
    PageFetch adSwitchAgain = server_.fetch(adSwitchPage);
    const std::string checkBody = co_await upgradeCheck;
    if (readSwitch(checkBody) == Switch::On) {
        const std::string versionBody = co_await server_.fetch(page::kThisVersion);
        if (readSwitch(versionBody) == Switch::On) {
            // The window was on screen while the answers travelled; the user meets the message alone.
            // The process ends here: nothing asked for meanwhile runs.
            system_.runEnding();
            view_.hideWindow(SessionWindow::Main);
            view_.showMessage("程序已经有新版本，请升级！", MessageKind::Information, "警告");
            system_.startProgram(programFolder_ + "/Update");
            system_.endProcess();
            co_return;
        }
    }

    if (MainWindowView* main = view_.mainWindow()) main->showStartPage();  // loading since the start-up's first step
    if (adCaption) showTextAdvertisementCaption(TextAdvertisement::Main, *adCaption);
    Task<> advertisement = finishTextAdvertisementSteps(TextAdvertisement::Main, adSwitchAgain);
    co_await advertisement;

    if (serverMode) {
        values_.BackdropSwitch = readSwitch(co_await server_.fetch(page::kBackdropSwitch));
        const Opened popup = view_.openWindow(SessionWindow::SidePopup);
        view_.reached("main window created");
        if (popup != Opened::Created) co_return;
        Task<> check = sidePopupSteps();
        co_await check;
        co_return;
    }
    view_.reached("main window created");
}

void Session::retryStartUp() {
    // One retry at a time: presses and the page's own retries while one waits add nothing.
    if (!awaitingService_ || retryPending_ || ending_) return;
    retryPending_ = true;
    enqueue(retryStartUpSteps());
}

Task<> Session::retryStartUpSteps() {
    const Pending pending{retryPending_};
    startupSwitch_.emplace(server_.fetch(page::kStartupSwitch));
    Task<> steering = steeringSteps(false);
    co_await steering;
}

}  // namespace veloro
