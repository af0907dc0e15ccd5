// The strings table of the application delegate, built into this library as
// a Qt resource file.
#pragma once

// Makes the resources reachable; any number of calls.
void sRegisterApplicationResources();
