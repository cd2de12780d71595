#pragma once

#include <QUrl>
#include <functional>

// Opens addresses in the system's browser. Only http and https addresses are opened: an
// address from a page or a reply must not start a local program or open a local file.
namespace SystemBrowser {
// True when the address was handed on.
bool open(const QUrl& url);

// Tests: receive what would open instead of opening it; an empty handler restores the browser.
void setHandler(std::function<void(const QUrl&)> handler);
} // namespace SystemBrowser
