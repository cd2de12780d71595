#pragma once

// Fills the screen directory with every screen that is opened across subsystems.
namespace AppScreens {
void defineAll();
}
