#include "CAMR_NBMediaFileSettings.h"

void runAMR_NBMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32) {
	sRunExtensionChoiceMediaFileUI<CAMR_NBMediaFileSettings>(info);
}
