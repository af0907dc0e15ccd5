// Start-up of the legacy core library: runs its registrations in a fixed
// order. Called once by the program's entry point (and the test driver) after
// the base library's start-up.
#pragma once

void sRegisterLegacyCore();
