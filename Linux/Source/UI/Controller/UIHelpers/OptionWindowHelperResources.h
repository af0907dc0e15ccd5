// The strings tables of the option window helpers, built into this library
// as a Qt resource file. Every class that reads them calls this first; it
// registers the resources once.
#pragma once

void sInitializeOptionWindowHelperResources();
