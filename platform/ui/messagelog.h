#pragma once
// The program's own warnings (its log categories veloro.*, at warning and above) go to the run's
// log file too, for a fault report; everything still reaches standard error as before. One per
// process, for as long as it lives: it holds the toolkit's message handler.

#include <QtGlobal>

#include "platform/system/runlog.h"

namespace veloro {

class MessageLog {
public:
    explicit MessageLog(const std::string& folder = RunLog::userFolder());
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    RunLog file_;
    QtMessageHandler previous_ = nullptr;
};

}  // namespace veloro
