#pragma once
// The marks of the start-up, from the process's start to the start page completed. Off unless
// QT_LOGGING_RULES="veloro.startup.info=true": the start-up benchmark reads them as they come.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(startupLog)
