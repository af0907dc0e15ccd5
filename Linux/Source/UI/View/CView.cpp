#include "CView.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeViewResources() {
	Q_INIT_RESOURCE(View);
}

void sRegisterView() {
	sInitializeViewResources();
}
