// The settings procs of the file types, made from one template over each
// type's settings record class. A record class is built from stored data
// (defaults when the data is empty or unreadable) and gives its complete
// record in the newest layout (getData).
//
// Every mode stores the complete record back into the destination's file
// settings. Mode 2 (CAudioCodecEncodingSettings::kSettingsUIModeDialog) first
// runs the dialog that the interface attached to the write type
// (CMediaFileRegistry::attachSettingsDialog); the record it hands back on
// confirmation is read again by the record class, so a dialog cannot store
// a record the format would not read. Without an attached dialog, or with a
// type that has no write type, mode 2 stores as mode 0 does.
#pragma once

#include "CAudioCodecEncodingSettings.h"
#include "CData.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileWriteInfo.h"

template <class TSettings>
void sRunMediaFileSettingsUI(OSType fileType, const SMediaFileSettingsUIInfo& info, UInt32 mode) {
	if (AssertFailIfNil(info.mFileMediaInfo))
		return;
	CFileMediaInfo& fileMediaInfo = *info.mFileMediaInfo;
	CData record = TSettings(fileMediaInfo.getFileSettings()).getData();
	if (mode == CAudioCodecEncodingSettings::kSettingsUIModeDialog) {
		const CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(fileType);
		CData edited = record;
		if ((writeInfo != nullptr) && writeInfo->runSettingsDialog(fileMediaInfo, edited))
			record = TSettings(edited).getData();
	}
	fileMediaInfo.setFileSettings(record);
}
