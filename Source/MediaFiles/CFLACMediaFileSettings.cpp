/*
 * Runs the shared media file settings dialog with CFLACMediaFileSettings for the FLAC file type.
 */
#include "CFLACMediaFileSettings.h"

#include "CFLACMediaFile.h"
#include "MediaFileSettingsUI.h"

void runFLACMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode) {
	sRunMediaFileSettingsUI<CFLACMediaFileSettings>(CFLACMediaFile::kFileType, info, mode);
}
