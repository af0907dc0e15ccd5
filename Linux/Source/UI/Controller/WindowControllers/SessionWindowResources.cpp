#include "SessionWindowResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeSessionWindowResources() {
	Q_INIT_RESOURCE(SessionWindowResources);
}

void sRegisterSessionWindowResources() {
	static bool sRegistered = false;
	if (sRegistered)
		return;
	sRegistered = true;
	sInitializeSessionWindowResources();
}
