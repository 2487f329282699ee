// The process: opens the main window, runs the message loop until it has closed, ends with 0.
// The command line has --help and --version; other arguments that are not options are ignored.

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <optional>
#include <string_view>

#include "windows/common/appcontext.h"
#include "windows/common/browsersetup.h"
#include "windows/common/startuplog.h"
#include "platform/system/commandline.h"
#include "platform/system/qthttpclient.h"
#include "platform/system/shellinstance.h"
#include "platform/system/systemservices.h"
#include "platform/ui/messagelog.h"
#include "platform/ui/programicon.h"
#include "platform/ui/sessionend.h"
#include "platform/ui/windowregistry.h"
#include "platform/web/engineoptions.h"
#include "windows/main/mainwindow.h"
#include "windows/main/sessionwindows.h"
#include "windows/settings/settingsnotsaved.h"

Q_LOGGING_CATEGORY(fetchLog, "veloro.fetch", QtWarningMsg)
Q_LOGGING_CATEGORY(configLog, "veloro.config", QtWarningMsg)

namespace {

constexpr std::string_view kProgram = "veloro";
constexpr std::string_view kUsage =
    "usage: veloro [--help | --version]\n"
    "The desktop shell of the Veloro video service. A second start shows the running copy's window.\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n";

// The windows sit at absolute positions and move themselves by their title bars, which a
// Wayland compositor does not allow: in a Wayland session they run through XWayland, unless
// the user has chosen a platform.
void preferX11InWaylandSessions() {
    const bool wayland = qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (wayland && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> code = veloro::cli::answerOnlyStandardOptions(argc, argv, kProgram, kUsage)) return *code;
    qCInfo(startupLog, "main entered");
    // A copy already running in this session shows its window instead; the launch's startup
    // notification goes with it. Read before the toolkit takes it from the environment.
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    veloro::ShellInstance instance(startupId);
    if (instance.role() == veloro::ShellInstance::Role::HandedOver) return 0;
    veloro::MessageLog log;  // after the hand-over: a second start leaves the running copy's log alone
    veloro::prepareBrowserEngine();
    preferX11InWaylandSessions();

    int qtArgc = 1;  // Qt sees the program name alone, so no argument changes anything
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    veloro::releaseStartOptions();
    app.setQuitOnLastWindowClosed(false);  // the main window may live on in the tray alone
    qCInfo(startupLog, "application created");

    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    veloro::setProgramIcon(folder);
    const std::string executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    const auto service = veloro::ServiceSettings::load(folder + "/Service.ini");

    veloro::ConfigStore config = veloro::ConfigStore::forProgram(folder, [](const std::string& path, const std::string& reason) {
        qCWarning(configLog, "%s cannot be written (%s): the settings of this run are kept until it ends", path.c_str(),
                  reason.c_str());
    });
    // The replies come back through the event loop, to the procedure that asked.
    veloro::QtHttpClient http(service.timeouts);
    const veloro::HttpGet get = [&http](std::string url, std::function<void(veloro::HttpReply)> done) {
        http.get(std::move(url), std::move(done));
    };
    // A steering fetch that fails tells an administrator on standard error where, why and how long.
    veloro::ServerPages server(service.serverAddress, veloro::transportOver(get, [](const veloro::FailedFetch& failed) {
        qCWarning(fetchLog, "%s failed after %ld ms: %s", failed.url.c_str(), failed.milliseconds, failed.reason.c_str());
    }));
    veloro::DesktopServices system;
    veloro::WindowRegistry windows;
    veloro::SessionWindows view;
    veloro::Session session(folder, config, server, system, view);
    veloro::AppContext ctx{folder, executable, service.websiteAddress, config, server, system, session, windows};
    view.attach(ctx);
    veloro::setUpBrowsers(ctx);

    veloro::SessionEnd sessionEnd([&] { return windows.find<veloro::MainWindow>() != nullptr; });
    QObject::connect(&sessionEnd, &veloro::SessionEnd::ending, [&] {
        if (auto* main = windows.find<veloro::MainWindow>()) {
            main->handleSessionEnd();
        } else {
            system.endProcess();  // no window yet or any more, perhaps a start-up message box
        }
    });

    QObject::connect(&instance, &veloro::ShellInstance::activated, [&](const QByteArray& id) {
        if (auto* main = windows.find<veloro::MainWindow>()) main->handleSecondStart(id);
    });

    // The start-up switch's answer travels while the browser engine starts and the window is built.
    session.askStartupSwitchEarly();
    // The start-up opens the main window once it finds a network; without one, no loop waits.
    session.startUp();
    // The run before this one ended at once for the language change, before its notice could go out.
    if (config.handedOn()) veloro::postSettingsNotSaved(config, session.interfaceLanguage());
    if (windows.find<veloro::MainWindow>()) app.exec();
    // The run is over: a start from now on (the updater's new version, a user) is a copy of its own.
    veloro::ShellInstance::release();
    windows.closeAll();
    veloro::WindowRegistry::deleteAllWindows();
    return 0;
}
