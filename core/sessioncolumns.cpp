// A column press and the browsers' new windows: the windows they open and close, the markers
// those leave for each other, and the layout markers of the maximize buttons.
#include "core/session.h"

#include "core/language.h"
#include "core/pagetable.h"

namespace veloro {
namespace {

std::optional<TextAdvertisement> textAdvertisementOf(SessionWindow window) {
    switch (window) {
        case SessionWindow::Main: return TextAdvertisement::Main;
        case SessionWindow::Player: return TextAdvertisement::Player;
        case SessionWindow::Application: return TextAdvertisement::Application;
        case SessionWindow::SecondApplication: return TextAdvertisement::SecondApplication;
        default: return std::nullopt;
    }
}

}  // namespace

void Session::pressColumn(int column) { enqueue(columnSteps(column)); }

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
    const WindowState players = markers_.read(WindowMarker::PlayerWindows);
    const WindowState appOpen = markers_.read(WindowMarker::AppOpen);
    const std::optional<Language> language = currentLanguage(config_);
    if (appOpen == WindowState::Neither) co_return;
    if (appOpen == WindowState::Open) view_.closeWindow(SessionWindow::Application);
    if (players == WindowState::Neither) co_return;
    if (players == WindowState::Open) {
        view_.closeWindow(SessionWindow::Player);
        markers_.write(WindowMarker::PlayerWindows, WindowState::Closed);
        markers_.write(WindowMarker::PlayerOpen, WindowState::Closed);
    }
    const Opened opened = view_.openWindow(SessionWindow::Application);
    if (opened == Opened::Failed) co_return;
    // An open window is kept: it comes forward, or its new page would load behind this one.
    view_.bringForward(SessionWindow::Application);
    // Column 5 loads its page before it places the window.
    if (column != 5) view_.placeBeside(SessionWindow::Application, SessionWindow::Main);
    if (ApplicationWindowView* application = view_.applicationWindow()) {
        switch (column) {
            case 2: application->showPage(server_.pageAddress(page::kTelevision)); break;
            case 3: application->showApplicationCentre(server_.pageAddress(page::kApplicationCentre)); break;
            default: application->showPage(columnAddresses_[column - 4]); break;
        }
    }
    if (column == 5) view_.placeBeside(SessionWindow::Application, SessionWindow::Main);
    if (ApplicationWindowView* application = view_.applicationWindow(); application && language)
        application->setTitle(values_.ProgramName + " " + values_.ColumnNames[column - 1]);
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
    const WindowState appWindows = markers_.read(WindowMarker::AppWindows);
    const WindowState playerOpen = markers_.read(WindowMarker::PlayerOpen);
    if (ending_) return true;  // the run ends: nothing opens
    if (playerOpen == WindowState::Neither) return false;
    std::string address = newWindowAddress(lastStatusText_, requested);
    if (address.empty()) return true;
    enqueue(newWindowSteps(std::move(address)));
    return appWindows != WindowState::Neither;
}

// The markers are read in its turn, as the windows opened and closed before it left them.
Task<> Session::newWindowSteps(std::string address) {
    const WindowState appWindows = markers_.read(WindowMarker::AppWindows);
    const WindowState playerOpen = markers_.read(WindowMarker::PlayerOpen);
    if (playerOpen == WindowState::Neither) co_return;
    if (playerOpen == WindowState::Open) {
        view_.closeWindow(SessionWindow::Player);
        markers_.write(WindowMarker::PlayerOpen, WindowState::Closed);
    }
    // Taken when it was asked for; markers changed since then open nothing.
    if (appWindows == WindowState::Neither) co_return;
    if (appWindows == WindowState::Open) {
        view_.closeWindow(SessionWindow::Application);
        markers_.write(WindowMarker::AppWindows, WindowState::Closed);
    }
    const Opened opened = view_.openWindow(SessionWindow::Player, address);
    if (opened != Opened::Failed) view_.placeBeside(SessionWindow::Player, SessionWindow::Main);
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
    if (opened != Opened::Failed) view_.placeBeside(SessionWindow::SecondApplication, SessionWindow::Application);
    Task<> then = openedSteps(SessionWindow::SecondApplication, opened);
    co_await then;
}

Task<> Session::openedSteps(SessionWindow window, Opened opened) {
    if (opened != Opened::Created) co_return;
    switch (window) {
        case SessionWindow::Player:
            markers_.write(WindowMarker::PlayerWindows, WindowState::Open);
            markers_.write(WindowMarker::PlayerOpen, WindowState::Open);
            break;
        case SessionWindow::Backdrop: markers_.write(WindowMarker::DisplayAdvertising, WindowState::Open); break;
        default: break;
    }
    const std::optional<TextAdvertisement> advertisement = textAdvertisementOf(window);
    if (!advertisement || advertisement == TextAdvertisement::Main) co_return;  // the main window's is the start-up's
    textAdvertisementShown(*advertisement) = false;  // a new window's advertisement starts hidden
    Task<> shown = textAdvertisementSteps(*advertisement);
    co_await shown;
}

void Session::windowClosed(SessionWindow window) {
    if (const std::optional<TextAdvertisement> advertisement = textAdvertisementOf(window))
        textAdvertisementShown(*advertisement) = false;
    switch (window) {
        case SessionWindow::Player:
            markers_.write(WindowMarker::PlayerWindows, WindowState::Closed);
            markers_.write(WindowMarker::PlayerOpen, WindowState::Closed);
            break;
        case SessionWindow::Application:
            markers_.write(WindowMarker::AppWindows, WindowState::Closed);
            markers_.write(LayoutMarker::AppCentreMaximize, Layout::Restored);
            break;
        case SessionWindow::SecondApplication: markers_.write(LayoutMarker::AppMaximize, Layout::Restored); break;
        case SessionWindow::Backdrop: markers_.write(WindowMarker::DisplayAdvertising, WindowState::Closed); break;
        default: break;
    }
}

std::optional<bool> Session::toggleLayout(LayoutMarker layout) {
    const Layout now = markers_.read(layout);
    if (now == Layout::Neither) return std::nullopt;
    markers_.write(layout, now == Layout::Restored ? Layout::FullScreen : Layout::Restored);
    return now == Layout::Restored;
}

bool Session::inFullLayout(LayoutMarker layout) const { return markers_.read(layout) == Layout::FullScreen; }

}  // namespace veloro
