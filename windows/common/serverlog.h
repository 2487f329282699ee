#pragma once
// The steering fetches that failed, one line each on standard error (the category's warnings are
// on unless QT_LOGGING_RULES="veloro.server.warning=false"): what an administrator looks at
// when the shell shows nothing of the service.

#include <QLoggingCategory>

#include "core/serverpages.h"

Q_DECLARE_LOGGING_CATEGORY(serverLog)

namespace veloro {

// "page fetch failed: ADDRESS: REASON (N ms)", on one line whatever the address and reason hold.
void logFailedFetch(const FailedFetch& fetch);

}  // namespace veloro
