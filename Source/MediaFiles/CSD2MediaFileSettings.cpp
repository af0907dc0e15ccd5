#include "CSD2MediaFileSettings.h"

void runSD2MediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32) {
	sRunExtensionChoiceMediaFileUI<CSD2MediaFileSettings>(info);
}
