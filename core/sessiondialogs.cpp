// The dialogs, Settings and About, with the texts they fetch; and the chat with the support desk.
#include "core/session.h"

#include <utility>

#include "core/configstore.h"
#include "core/language.h"
#include "core/pagetable.h"
#include "platform/system/systemservices.h"

namespace veloro {

void Session::openSettings() { enqueue(openSettingsSteps()); }

Task<> Session::openSettingsSteps() {
    if (view_.openWindow(SessionWindow::Settings) != Opened::Created) co_return;
    Task<> title = settingsTitleSteps();
    co_await title;
}

Task<> Session::settingsTitleSteps() {
    const std::optional<Language> language = languageFromNumber(values_.OpeningLanguage);
    if (!language) co_return;
    const std::string name = co_await server_.fetch(languageInfo(*language).namePage);
    if (SettingsView* settings = view_.settingsWindow()) settings->showProgramName(name);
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
    const bool entryStored =
        choices.autoStart ? system_.registerAutostart(executableName, program) : system_.removeAutostart(executableName);
    writeTicked(config_, Setting::Tray, choices.closeToTray);
    for (size_t i = 0; i < choices.renderers.size(); ++i)
        if (choices.renderers[i]) writeSetting(config_, Setting::Rendering, static_cast<int>(i + 1));
    system_.setScreenSaver(!choices.screenSaverOff);
    writeTicked(config_, Setting::Screen, choices.screenSaverOff);
    if ((!entryStored || !config_.saving()) && !std::exchange(toldSettingsNotSaved_, true)) view_.reportSettingsNotSaved();

    if (language == values_.OpeningLanguage) return;
    // Every window comes up in the new language only in a new run; this one ends at once,
    // without its exit steps and without closing the dialog.
    config_.handToSuccessor();
    system_.startProgram(program);
    system_.endProcess();
}

void Session::openAbout() { enqueue(openAboutSteps()); }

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
    if (AboutView* about = view_.aboutWindow()) about->showServerTexts(texts);
}

void Session::contactSupport() { enqueue(contactSupportSteps()); }

Task<> Session::contactSupportSteps() {
    const std::string account = co_await server_.fetch(page::kSupportAccount);
    system_.openSupportLink(supportLink(account, values_.ProgramName), [this, account](bool handled) {
        if (!handled) view_.reportNoSupportHandler(account);
    });
}

}  // namespace veloro
