#pragma once

#include "platform/services/SecureStore.h"

// Removes every secure-store entry the app writes, so that a test starts and leaves with none.
inline void cleanKeyring() {
    SecureStore store;
    for (const char* name : {"password", "TPaccessToken", "handPwd"})
        store.remove(name);
}
