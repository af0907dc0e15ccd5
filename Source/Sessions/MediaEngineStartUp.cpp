/*
 * Registration and start-up each run at most once per process, each guarded by its own static
 * flag; starting always registers first.
 */
#include "MediaEngineStartUp.h"

#include "AudioCodecRegistrations.h"
#include "CCorvane.h"
#include "CLegacyCore.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "ID3MetadataItems.h"
#include "MP4MetadataItems.h"
#include "MediaInfoMetadataFamilies.h"

void sRegisterMediaEngine() {
	static bool sRegistered = false;
	if (sRegistered)
		return;
	// The flag is set before the calls, so a nested call during registration returns at once.
	sRegistered = true;
	sRegisterCorvane();
	sRegisterLegacyCore();
	sRegisterAudioCodecs();
	sRegisterID3MetadataItems();
	sRegisterMPEG4MetadataItems();
	sRegisterMediaFileTypes();
}

void sStartMediaEngine() {
	static bool sStarted = false;
	if (sStarted)
		return;
	sStarted = true;
	sRegisterMediaEngine();
	CMediaFileRegistry::startUp();
	registerMediaInfoMetadataFamilies();
}
