#include "CAUMediaFileSettings.h"

void runAUMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32) {
	sRunExtensionChoiceMediaFileUI<CAUMediaFileSettings>(info);
}
