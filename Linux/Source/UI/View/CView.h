// Start-up of the interface toolkit: makes the toolkit's resource file (its
// pictures and strings tables) reachable under ":/". A resource file linked
// from a static library is dropped by the linker unless someone names it, so
// the program's entry point calls this once after making its application
// object.
#pragma once

void sRegisterView();
