#include "CFLACMediaFileSettings.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "SMediaFileExtension.h"
#include "SettingsRecordTexts.h"

#include <algorithm>

namespace {

constexpr UInt8 kVersion1 = 1;
constexpr UInt32 kVersion2MinimumSize = 6;
constexpr UInt32 kVersion1Size = 514;
constexpr UInt32 kVersion1MaximumUnitCount = 255;

const char* const kExtensionFLAC = "flac";
const char* const kWhat = "the custom extension of the FLAC file settings";

// The custom extension as read, or none when it could not be used.
CString sUsableExtension(const CString& extension) {
	if (extension.getLength() == 0)
		return extension;
	return SMediaFileExtension::getUsable(extension, CString::mEmpty, CString(kWhat));
}

} // namespace

CFLACMediaFileSettings::CFLACMediaFileSettings() = default;

CFLACMediaFileSettings::CFLACMediaFileSettings(const CData& data) {
	CByteCursor cursor(data, CByteCursor::kLittleEndian);
	UInt8 version = cursor.readUInt8();
	if ((version == kVersion) && (data.getLength() >= kVersion2MinimumSize)) {
		UInt8 choice = cursor.readUInt8();
		UInt32 length = cursor.readUInt32();
		// A length past the record is cut to what it holds.
		CString extension =
		    cursor.readText(UInt32(std::min<UInt64>(length, cursor.remaining())), CString::kEncodingUTF8);
		mExtensionChoice = choice;
		mCustomExtension = sUsableExtension(extension);
	} else if ((version == kVersion1) && (data.getLength() >= kVersion1Size)) {
		UInt8 choice = cursor.readUInt8();
		UInt32 unitCount = std::min<UInt32>(cursor.readUInt16(), kVersion1MaximumUnitCount);
		mExtensionChoice = choice;
		mCustomExtension = sUsableExtension(sReadSettingsRecordUTF16Text(cursor, unitCount));
	}
}

CString CFLACMediaFileSettings::getExtension() const {
	if (mExtensionChoice == kExtensionChoiceStandard)
		return CString(kExtensionFLAC);
	return SMediaFileExtension::getUsable(mCustomExtension, CString(kExtensionFLAC), CString(kWhat));
}

CData CFLACMediaFileSettings::getData() const {
	CData text = mCustomExtension.getData(CString::kEncodingUTF8);
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeUInt8(kVersion);
	writer.writeUInt8(mExtensionChoice);
	writer.writeUInt32(text.getLength());
	writer.writeData(text);
	return writer.getData();
}

void runFLACMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32) {
	if (AssertFailIfNil(info.mFileMediaInfo))
		return;
	CFLACMediaFileSettings settings(info.mFileMediaInfo->getFileSettings());
	info.mFileMediaInfo->setFileSettings(settings.getData());
}
