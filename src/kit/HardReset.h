#pragma once
// The hard reset: started with Command and Option held (Super and Alt here),
// the application offers to delete all of its preferences.

#include "corvane/Keyboard.h"

#include <string>

namespace Pelkit {

// Called first thing in the application's Open event. Offers the reset when
// both keys are held, then synchronises the user defaults in every case.
// `keys`: the keys as the caller read them, so that one reading decides.
void checkForHardReset(const crv::ModifierState& keys = crv::keyboardModifiers());

// Whether the keys held ask for the reset.
bool hardResetRequested(const crv::ModifierState& keys);

// Shows the confirmation and resets on "Reset"; answers whether it reset.
bool offerHardReset();

// Deletes every user-defaults domain that holds the application's settings:
// the standard defaults' own application domain and, when it differs, the one
// named by the bundle identifier.
bool deleteApplicationDefaults(const std::string& bundleIdentifier);

// Deletes the whole user-defaults domain `domainName` and writes the change
// through. Answers false (and logs why) when the domain could not be deleted.
bool deleteUserDefaultsDomain(const std::string& domainName);

}  // namespace Pelkit
