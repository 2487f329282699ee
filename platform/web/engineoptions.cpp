#include "platform/web/engineoptions.h"

#include <unistd.h>

#include <atomic>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include "platform/web/ownpages.h"

namespace veloro {

namespace {

bool openGlTurnedOff = false;
std::atomic<QtMessageHandler> handlerBefore{nullptr};

// Without OpenGL the toolkit and the engine each say once that they have none, as chosen.
void dropNoticesOfNoOpenGl(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        (message.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL context")) ||
         message.startsWith(QLatin1String("No suitable graphics backend found"))))
        return;
    if (const QtMessageHandler before = handlerBefore.load()) before(type, context, message);
}

}  // namespace

bool hasGraphicsDevice(const QString& deviceFolder) {
    const QDir dri(deviceFolder + QStringLiteral("/dri"));
    return !dri.entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files).isEmpty() ||
           QFileInfo::exists(deviceFolder + QStringLiteral("/nvidia0"));
}

void prepareBrowserPages() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    registerOwnPagesScheme();
    // A page could otherwise have the user pick a file or folder it then reads and writes at will.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += (flags.isEmpty() ? "" : " ") + QByteArray("--disable-blink-features=FileSystemAccess,FileSystemAccessLocal");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

void prepareBrowserEngine() {
    prepareBrowserPages();
    // Chromium's sandbox cannot run as root; only then is it turned off.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The shell logs nothing: the engine's own reports stay quiet unless asked for.
    if (!qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--log-level"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --log-level=3");
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    // Without a graphics device the browser views draw through Qt Quick's software renderer:
    // compiling the OpenGL pipeline on the processor would double the time they take to
    // start, for the same pixels, and the engine blocklists such a rasterizer for its GPU
    // work either way. The benchmarks repeat this rule (bench/benchsupport.py) to draw their
    // bare view as the shell draws.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND") &&
        !hasGraphicsDevice(QStringLiteral("/dev")))
        qputenv("QT_QUICK_BACKEND", "software");
    // The engine makes an OpenGL context as the application starts, for its GPU work alone. With
    // the software renderer nothing uses it, and on X11 making it loads and starts Mesa's
    // rasterizer, a third of the time to the first frame; without X11's OpenGL it fails at once.
    if (qgetenv("QT_QUICK_BACKEND") == "software" && !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION") &&
        !qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--enable-webgl-software-rendering")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        openGlTurnedOff = true;
        static bool filtering = false;
        if (!std::exchange(filtering, true)) handlerBefore = qInstallMessageHandler(&dropNoticesOfNoOpenGl);
    }
}

void releaseStartOptions() {
    // The toolkit has read it; a program the shell starts (a browser, the updater) keeps its OpenGL.
    if (std::exchange(openGlTurnedOff, false)) qunsetenv("QT_XCB_GL_INTEGRATION");
}

}  // namespace veloro
