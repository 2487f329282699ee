#include "windows/common/startuplog.h"

Q_LOGGING_CATEGORY(startupLog, "veloro.startup", QtWarningMsg)
