/*
 * Signed in means the job-number key exists, whatever its value.
 */
#include "core/store/SettingsKeys.h"

#include "platform/services/UserDefaults.h"

bool isSignedIn() {
    return UserDefaults::standard().contains(Keys::JobNumber);
}
