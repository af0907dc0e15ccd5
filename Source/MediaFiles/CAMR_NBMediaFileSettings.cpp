#include "CAMR_NBMediaFileSettings.h"

#include "CErrors.h"
#include "CFileMediaInfo.h"

void runAMR_NBMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32) {
	if (AssertFailIfNil(info.mFileMediaInfo))
		return;
	CAMR_NBMediaFileSettings settings(info.mFileMediaInfo->getFileSettings());
	info.mFileMediaInfo->setFileSettings(settings.getData());
}
