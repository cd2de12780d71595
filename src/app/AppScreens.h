#pragma once

class AutomationServer;

// Fills the screen directory with every screen that is opened across subsystems.
namespace AppScreens {
void defineAll();
// The automation command "open" {"screen": NAME, "args": {...}}: pushes the named screen onto
// the visible navigation stack.
void installAutomation(AutomationServer& automation);
} // namespace AppScreens
