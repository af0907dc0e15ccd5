// The strings tables of the option windows, built into this library as a Qt
// resource file. Every window reads them through this; it registers the
// resources once.
#pragma once

class HVStringsTable;
class QString;

void sInitializeOptionWindowResources();
// The window's table, after registering the resources.
const HVStringsTable& sOptionWindowStrings(const QString& className);
