#include "CFLACMediaFileSettings.h"

void runFLACMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32) {
	sRunExtensionChoiceMediaFileUI<CFLACMediaFileSettings>(info);
}
