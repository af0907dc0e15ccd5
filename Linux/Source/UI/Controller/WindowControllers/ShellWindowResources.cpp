#include "ShellWindowResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeShellWindowResources() {
	Q_INIT_RESOURCE(ShellWindowResources);
}

void sRegisterShellWindowResources() {
	static bool sRegistered = false;
	if (sRegistered)
		return;
	sRegistered = true;
	sInitializeShellWindowResources();
}
