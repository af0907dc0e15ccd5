/*
 * Passes the AMR narrow-band settings class and the 'samr' file type to the shared settings UI.
 */
#include "CAMR_NBMediaFileSettings.h"

#include "CAMR_NBMediaFile.h"
#include "MediaFileSettingsUI.h"

void runAMR_NBMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode) {
	sRunMediaFileSettingsUI<CAMR_NBMediaFileSettings>(CAMR_NBMediaFile::kFileType, info, mode);
}
