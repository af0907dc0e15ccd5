#include "OptionWindowResources.h"

#include "HVStringsTable.h"

#include <QString>
#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeResources() {
	Q_INIT_RESOURCE(OptionWindows);
}

void sInitializeOptionWindowResources() {
	static bool sInitialized = false;
	if (sInitialized)
		return;
	sInitialized = true;
	sInitializeResources();
}

const HVStringsTable& sOptionWindowStrings(const QString& className) {
	sInitializeOptionWindowResources();
	return HVStringsTable::get(className);
}
