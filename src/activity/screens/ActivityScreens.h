#pragma once

// The activity screens' entries in the screen directory, made as the application makes them.
namespace ActivityScreens {
void define();
} // namespace ActivityScreens
