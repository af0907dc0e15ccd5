#include "ApplicationResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeApplicationResources() {
	Q_INIT_RESOURCE(ApplicationResources);
}

void sRegisterApplicationResources() {
	static bool sRegistered = false;
	if (sRegistered)
		return;
	sRegistered = true;
	sInitializeApplicationResources();
}
