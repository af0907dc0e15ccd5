/*
 * Forwards the Ogg settings dialog to the shared template, typed by COggMediaFileSettings and
 * keyed by the Ogg file type.
 */
#include "COggMediaFileSettings.h"

#include "COggMediaFile.h"
#include "MediaFileSettingsUI.h"

void runOggMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode) {
	sRunMediaFileSettingsUI<COggMediaFileSettings>(COggMediaFile::kFileType, info, mode);
}
