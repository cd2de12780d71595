#pragma once

#include <QString>

// Credentials (passcodes, tokens) in the system keyring through QtKeychain, never in a file of
// ours. Calls block the caller while the keyring answers (a nested event loop runs meanwhile).
// There is no plaintext fallback: when no keyring can be reached an operation fails, logs one
// warning (without the value) and nothing is stored anywhere else.
class SecureStore {
public:
    // The keyring service name; by default the configured "keychain/service".
    explicit SecureStore(const QString& service = {});

    bool set(const QString& name, const QString& value);
    // The stored value; a null QString when there is none or the keyring failed (see ok).
    QString get(const QString& name, bool* ok = nullptr);
    // Removing a name that is not stored succeeds.
    bool remove(const QString& name);

    QString service() const { return m_service; }
    QString lastError() const { return m_lastError; }

private:
    QString m_service;
    QString m_lastError;
};
