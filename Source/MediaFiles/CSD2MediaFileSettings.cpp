/*
 * Runs the shared settings dialog for Sound Designer II destinations, using their own settings
 * record and file type.
 */
#include "CSD2MediaFileSettings.h"

#include "CSD2MediaFile.h"
#include "MediaFileSettingsUI.h"

void runSD2MediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode) {
	sRunMediaFileSettingsUI<CSD2MediaFileSettings>(CSD2MediaFile::kFileType, info, mode);
}
