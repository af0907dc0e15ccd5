// The strings tables of the shell's windows (log, splash screen, text
// display), built into this library as a Qt resource file.
#pragma once

// Makes the resources reachable; any number of calls.
void sRegisterShellWindowResources();
