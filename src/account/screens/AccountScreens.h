#pragma once

// The account screens' entries in the screen directory, made as the application makes them.
namespace AccountScreens {
void define();
} // namespace AccountScreens
