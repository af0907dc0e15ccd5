#include "COggMediaFileSettings.h"

void runOggMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32) {
	sRunExtensionChoiceMediaFileUI<COggMediaFileSettings>(info);
}
