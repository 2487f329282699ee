// The end of a run: the close button, Exit with its pop-up and forced language, and the upgrade.
#include "core/session.h"

#include "core/pagetable.h"
#include "platform/system/systemservices.h"

namespace veloro {

void Session::closeButtonPressed() {
    const std::optional<bool> toTray = readTicked(config_, Setting::Tray);
    if (!toTray) return;
    if (*toTray) {
        if (MainWindowView* main = view_.mainWindow()) main->hideToTray();
    } else {
        exit();
    }
}

void Session::exit() { enqueue(exitSteps()); }

Task<> Session::exitSteps() {
    // Until a mode is settled (no server at start-up, or a switch neither on nor off) the exit
    // handling of neither mode applies: the run ends at once, as in the local mode, so that a
    // window that shows no page can still be closed.
    if (values_.StartupSwitch != Switch::Off) {
        endRun();
        view_.closeWindow(SessionWindow::Main);
        co_return;
    }
    values_.ExitPopupSwitch = readSwitch(co_await server_.fetch(page::kExitPopupSwitch));
    values_.LanguageForceSwitch = readSwitch(co_await server_.fetch(page::kLanguageForceSwitch));
    values_.ForcedLanguage = co_await server_.fetch(page::kForcedLanguage);
    const Switch popup = values_.ExitPopupSwitch, force = values_.LanguageForceSwitch;
    if (popup == Switch::Neither || force == Switch::Neither) co_return;
    // A language page that could not be fetched keeps the user's setting.
    if (force == Switch::On && !values_.ForcedLanguage.empty()) writeSettingText(config_, Setting::Language, values_.ForcedLanguage);
    endRun();
    if (popup == Switch::On) {
        view_.hideWindow(SessionWindow::Main);
        // A dialog opened while the exit waited goes with the main window, and holds up no click
        // on the pop-up.
        view_.closeWindow(SessionWindow::Settings);
        view_.closeWindow(SessionWindow::About);
        if (view_.openWindow(SessionWindow::ExitPopup) != Opened::Created) co_return;
        Task<> popupSteps = exitPopupSteps();
        co_await popupSteps;
    } else {
        view_.closeWindow(SessionWindow::Main);
    }
}

Task<> Session::exitPopupSteps() {
    values_.ExitPopupSwitch = readSwitch(co_await server_.fetch(page::kExitPopupSwitch));
    const Switch s = values_.ExitPopupSwitch;
    if (PopupView* popup = view_.popupWindow(SessionWindow::ExitPopup); popup && s == Switch::On)
        popup->showPage(server_.pageAddress(page::kExitPopupPage));
    // The main window's close among them ends the run.
    if (s == Switch::Off) view_.closeAllWindows();
}

void Session::upgrade() { enqueue(upgradeSteps()); }

Task<> Session::upgradeSteps() {
    endRun();
    // Closing ends the run once the command has returned; the exit steps do not run.
    view_.closeWindow(SessionWindow::Main);
    system_.startProgram(programFolder_ + "/Update");
    co_return;
}

}  // namespace veloro
