#pragma once

#include "platform/services/SecureStore.h"
#include "support/TestEnv.h"

// Removes every secure-store entry the app writes, so that a test starts and leaves with none.
inline void cleanKeyring() {
    SecureStore store;
    for (const char* name : {"password", "TPaccessToken", "handPwd"})
        store.remove(name);
}

// A test's own data folder and settings that leaves the keyring without the app's entries.
class KeyringEnv : public TestEnv {
public:
    ~KeyringEnv() { cleanKeyring(); }
};
