/*
 * Counts the calls and keeps the last value each callback from success() and failure() receives.
 * The callbacks capture this, so the outcome must outlive the request; done() turns true after
 * either callback.
 */
#pragma once

#include "core/net/QXNetworkItem.h"

#include <QVariant>
#include <functional>

// What one request delivered to its success and failure blocks.
struct ReplyOutcome {
    int successes = 0;
    int failures = 0;
    QVariant reply;
    QXNetworkError error;

    std::function<void(const QVariant&)> success() {
        return [this](const QVariant& r) {
            ++successes;
            reply = r;
        };
    }
    std::function<void(const QXNetworkError&)> failure() {
        return [this](const QXNetworkError& e) {
            ++failures;
            error = e;
        };
    }
    bool done() const { return successes + failures > 0; }
};
