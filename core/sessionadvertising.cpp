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
    struct Done {
        bool& pending;
        ~Done() { pending = false; }
    } done{backdropPending_};
    const Switch backdrop = values_.BackdropSwitch;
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
    values_.SidePopupSwitch = readSwitch(co_await server_.fetch(page::kSidePopupSwitch));
    const Switch s = values_.SidePopupSwitch;
    if (s == Switch::On) {
        view_.showPopupPage(SessionWindow::SidePopup, server_.pageAddress(page::kSidePopupPage));
        sidePopupCountdown_ = 5;
    }
    if (s == Switch::Off) view_.closeWindow(SessionWindow::SidePopup);
}

bool Session::sidePopupSecondPassed() {
    // Without an "on" the countdown starts at 0 and never comes back to 0.
    return --sidePopupCountdown_ == 0;
}

void Session::runTextAdvertisement(int n) { enqueue(textAdvertisementSteps(n)); }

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

void Session::pressTextAdvertisement(int n) { enqueue(textAdvertisementPressSteps(n)); }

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

}  // namespace veloro
