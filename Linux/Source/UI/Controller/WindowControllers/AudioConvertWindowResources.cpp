#include "AudioConvertWindowResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeAudioConvertWindowResources() {
	Q_INIT_RESOURCE(AudioConvertWindowResources);
}

void sRegisterAudioConvertWindowResources() {
	static bool sRegistered = false;
	if (sRegistered)
		return;
	sRegistered = true;
	sInitializeAudioConvertWindowResources();
}
