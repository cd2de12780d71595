#include "platform/services/Log.h"

Q_LOGGING_CATEGORY(lcDiag, "lanfeng.diag", QtWarningMsg)
