#pragma once

#include "news/screens/NewsScreens.h"
#include "support/StandIns.h"

// The news screens in the screen directory, made as the application makes them, and every other
// subsystem's screen a stand-in. Only for suites that link the news screens.
inline void defineNewsScreens() {
    StandIns::defineAll();
    NewsScreens::define();
}
