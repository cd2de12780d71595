#include "core/store/SettingsKeys.h"

#include "platform/UserDefaults.h"

bool isSignedIn() {
    return UserDefaults::standard().contains(Keys::JobNumber);
}
