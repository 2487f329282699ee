// The advertising: the backdrop timer's tick, the side pop-up and the text advertisements.
#include "core/session.h"

#include "core/pagetable.h"
#include "platform/system/systemservices.h"

namespace veloro {

void Session::backdropTick() {
    // A tick that finds the last one's procedure still waiting adds nothing: no timer holds up
    // what the user asked for by more than one procedure.
    if (backdropPending_ || ending_) return;
    backdropPending_ = true;
    enqueue(backdropSteps());
}

Task<> Session::backdropSteps() {
    const Pending pending{backdropPending_};
    const Switch backdrop = values_.BackdropSwitch;
    if (backdrop == Switch::On) {
        // Opened before the period is fetched: a failed fetch still shows the advertisement once.
        const Opened opened = view_.openWindow(SessionWindow::Backdrop);
        Task<> then = openedSteps(SessionWindow::Backdrop, opened);
        co_await then;
        // 0, no number or a negative period stops the timer.
        const std::string period = co_await server_.fetch(page::kBackdropPeriod);
        if (MainWindowView* main = view_.mainWindow()) main->setBackdropPeriod(periodToMilliseconds(period));
    } else if (backdrop == Switch::Off) {
        if (MainWindowView* main = view_.mainWindow()) main->setBackdropPeriod(0);
    }
}

Task<> Session::sidePopupSteps() {
    values_.SidePopupSwitch = readSwitch(co_await server_.fetch(page::kSidePopupSwitch));
    const Switch s = values_.SidePopupSwitch;
    if (s == Switch::On) {
        if (PopupView* popup = view_.popupWindow(SessionWindow::SidePopup))
            popup->showPage(server_.pageAddress(page::kSidePopupPage));
        sidePopupCountdown_ = 5;
    }
    if (s == Switch::Off) view_.closeWindow(SessionWindow::SidePopup);
}

bool Session::sidePopupSecondPassed() {
    // Without an "on" the countdown starts at 0 and never comes back to 0.
    return --sidePopupCountdown_ == 0;
}

void Session::runTextAdvertisement(TextAdvertisement advertisement) { enqueue(textAdvertisementSteps(advertisement)); }

// The server is asked for the switch, the caption when the switch is on, then the switch again,
// each once the answer before it is in: an "on" in the first answer shows the advertisement with
// its caption, and only an "off" in the second hides it.
Task<> Session::textAdvertisementSteps(TextAdvertisement advertisement) {
    const std::string switchPage = page::textAdvertisementSwitch(number(advertisement));
    const std::string firstBody = co_await server_.fetch(switchPage);
    if (readSwitch(firstBody) == Switch::On) {
        const std::string captionPage = page::textAdvertisementCaption(number(advertisement));
        const std::string caption = co_await server_.fetch(captionPage);
        showTextAdvertisementCaption(advertisement, caption);
    }
    PageFetch again = server_.fetch(switchPage);
    Task<> finished = finishTextAdvertisementSteps(advertisement, again);
    co_await finished;
}

void Session::showTextAdvertisementCaption(TextAdvertisement advertisement, const std::string& caption) {
    if (TextAdvertisementView* window = view_.advertisingWindow(advertisement)) window->showTextAdvertisement(caption);
    textAdvertisementShown(advertisement) = true;
}

Task<> Session::finishTextAdvertisementSteps(TextAdvertisement advertisement, PageFetch& again) {
    const std::string againBody = co_await again;
    if (readSwitch(againBody) == Switch::Off) hideTextAdvertisement(advertisement);
}

void Session::hideTextAdvertisement(TextAdvertisement advertisement) {
    if (TextAdvertisementView* window = view_.advertisingWindow(advertisement)) window->hideTextAdvertisement();
    textAdvertisementShown(advertisement) = false;
}

void Session::pressTextAdvertisement(TextAdvertisement advertisement) { enqueue(textAdvertisementPressSteps(advertisement)); }

Task<> Session::textAdvertisementPressSteps(TextAdvertisement advertisement) {
    // A press that waited its turn while the advertisement was hidden, or its window closed, asks nothing.
    if (!textAdvertisementShown(advertisement)) co_return;
    // Only a web address leaves the program: a share, a package or a program's own scheme would
    // have the desktop open local programs. A failed fetch (the empty text) opens nothing.
    const std::string linkPage = page::textAdvertisementLink(number(advertisement));
    const std::string body = co_await server_.fetch(linkPage);
    const std::string address = addressFromText(body);
    if (isWebAddress(address)) system_.openLink(address);
}

}  // namespace veloro
