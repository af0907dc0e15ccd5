#include "CAUMediaFileSettings.h"

#include "CErrors.h"
#include "CFileMediaInfo.h"

void runAUMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32) {
	if (AssertFailIfNil(info.mFileMediaInfo))
		return;
	CAUMediaFileSettings settings(info.mFileMediaInfo->getFileSettings());
	info.mFileMediaInfo->setFileSettings(settings.getData());
}
