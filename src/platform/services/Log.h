#pragma once

#include <QLoggingCategory>

// Diagnostic lines (reply dumps and the like). Off unless enabled with
// QT_LOGGING_RULES="lanfeng.diag.debug=true". Never log a secret, even here.
Q_DECLARE_LOGGING_CATEGORY(lcDiag)
