#include "CSD2MediaFileSettings.h"

#include "CErrors.h"
#include "CFileMediaInfo.h"

void runSD2MediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32) {
	if (AssertFailIfNil(info.mFileMediaInfo))
		return;
	CSD2MediaFileSettings settings(info.mFileMediaInfo->getFileSettings());
	info.mFileMediaInfo->setFileSettings(settings.getData());
}
