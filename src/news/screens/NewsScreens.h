#pragma once

// The news screens' entries in the screen directory, made as the application makes them.
namespace NewsScreens {
void define();
} // namespace NewsScreens
