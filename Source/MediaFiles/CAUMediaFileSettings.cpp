/*
 * Runs the AU destination's settings dialog through the shared settings UI, typed to
 * CAUMediaFileSettings.
 */
#include "CAUMediaFileSettings.h"

#include "CAUMediaFile.h"
#include "MediaFileSettingsUI.h"

void runAUMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode) {
	// Passes info and mode on unchanged, with the AU file type '.snd'.
	sRunMediaFileSettingsUI<CAUMediaFileSettings>(CAUMediaFile::kFileType, info, mode);
}
