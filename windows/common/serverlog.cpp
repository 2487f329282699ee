#include "windows/common/serverlog.h"

Q_LOGGING_CATEGORY(serverLog, "veloro.server", QtWarningMsg)

namespace veloro {
namespace {

// An address from Service.ini or a server's redirect may hold line breaks; the log keeps one line.
QByteArray oneLine(const std::string& text) {
    QByteArray line = QByteArray::fromStdString(text);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return line;
}

}  // namespace

void logFailedFetch(const FailedFetch& fetch) {
    qCWarning(serverLog, "page fetch failed: %s: %s (%ld ms)", oneLine(fetch.address).constData(),
              oneLine(fetch.reason).constData(), fetch.milliseconds);
}

}  // namespace veloro
