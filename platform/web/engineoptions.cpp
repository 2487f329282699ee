#include "platform/web/engineoptions.h"

#include <unistd.h>

#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include "platform/web/ownpages.h"

namespace veloro {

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
}

}  // namespace veloro
