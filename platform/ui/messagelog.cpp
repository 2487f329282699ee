#include "platform/ui/messagelog.h"

#include <QString>

#include <atomic>
#include <cstring>

namespace veloro {
namespace {

// The toolkit calls a plain function, from any thread.
std::atomic<RunLog*> logFile{nullptr};
std::atomic<QtMessageHandler> previousHandler{nullptr};

bool isWarning(QtMsgType type) { return type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg; }

bool isOurs(const char* category) { return category && std::strncmp(category, "veloro.", 7) == 0; }

}  // namespace

MessageLog::MessageLog(const std::string& folder) : file_(folder) {
    logFile = &file_;
    previous_ = qInstallMessageHandler(&MessageLog::handle);
    previousHandler = previous_;
}

MessageLog::~MessageLog() {
    qInstallMessageHandler(previous_);
    logFile = nullptr;
}

void MessageLog::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (RunLog* file = logFile.load(); file && isWarning(type) && isOurs(context.category)) {
        file->write(std::string(context.category) + ": " + message.toStdString());
    }
    // The handler before this one, the toolkit's own output to standard error where there was
    // none.
    if (const QtMessageHandler previous = previousHandler.load()) previous(type, context, message);
}

}  // namespace veloro
