#include "UIHelpersResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeResources() {
	Q_INIT_RESOURCE(UIHelpers);
}

void sInitializeUIHelpersResources() {
	static const bool sInitialized = [] {
		sInitializeResources();
		return true;
	}();
	(void)sInitialized;
}
