// Start-up of the base library: registers the error texts of its domains, in
// a fixed order. Called once by the program's entry point (and the test
// driver) before anything else runs.
#pragma once

void sRegisterCorvane();
