#include "OptionWindowHelperResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeOptionWindowResources() {
	Q_INIT_RESOURCE(OptionWindowHelpers);
}

void sInitializeOptionWindowHelperResources() {
	static bool sInitialized = false;
	if (sInitialized)
		return;
	sInitialized = true;
	sInitializeOptionWindowResources();
}
