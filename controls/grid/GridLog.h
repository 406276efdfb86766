#pragma once
// The grid's log category: refused calls (indexes outside the grid, negative
// counts) and trace lines are reported here instead of stopping the program.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGrid)
