// The strings table of the session windows, built into this library as a Qt
// resource file.
#pragma once

// Makes the resources reachable; any number of calls.
void sRegisterSessionWindowResources();
