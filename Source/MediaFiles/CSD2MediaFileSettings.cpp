#include "CSD2MediaFileSettings.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "SMediaFileExtension.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UInt8 kVersion1 = 1;
constexpr UInt64 kVersion2MinimumSize = 6;
constexpr UInt64 kVersion1MinimumSize = 514;

const char* const kStandardExtension = "sd2";
const char* const kWhat = "the custom extension of the Sound Designer II file settings";

// The custom extension as read, or none when it cannot be a name part.
CString sUsableExtension(const CString& extension) {
	if (extension.getLength() == 0)
		return extension;
	return SMediaFileExtension::getUsable(extension, CString::mEmpty, CString(kWhat));
}

} // namespace

CSD2MediaFileSettings::CSD2MediaFileSettings(const CData& data) {
	CByteCursor cursor(data, CByteCursor::kLittleEndian);
	UInt8 version = cursor.readUInt8();
	if ((version == kVersion) && (data.getLength() >= kVersion2MinimumSize)) {
		mExtensionChoice = cursor.readUInt8();
		UInt32 length = cursor.readUInt32();
		mCustomExtension = sUsableExtension(
		    cursor.readText(UInt32(std::min<UInt64>(length, cursor.remaining())), CString::kEncodingUTF8));
	} else if ((version == kVersion1) && (data.getLength() >= kVersion1MinimumSize)) {
		mExtensionChoice = cursor.readUInt8();
		UInt32 unitCount = UInt32(std::min<UInt64>(cursor.readUInt16(), (cursor.remaining()) / 2));
		std::vector<UInt16> units(unitCount);
		for (UInt16& unit : units)
			unit = cursor.readUInt16();
		mCustomExtension = sUsableExtension(CString(units.data(), unitCount, CString::kEncodingUTF16LE));
	}
}

CData CSD2MediaFileSettings::getData() const {
	CData text = mCustomExtension.getData(CString::kEncodingUTF8);
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeUInt8(kVersion);
	writer.writeUInt8(mExtensionChoice);
	writer.writeUInt32(text.getLength());
	writer.writeData(text);
	return writer.getData();
}

CString CSD2MediaFileSettings::getExtension() const {
	if (mExtensionChoice == kExtensionChoiceStandard)
		return CString(kStandardExtension);
	return SMediaFileExtension::getUsable(mCustomExtension, CString(kStandardExtension), CString(kWhat));
}

void runSD2MediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32) {
	if (AssertFailIfNil(info.mFileMediaInfo))
		return;
	CSD2MediaFileSettings settings(info.mFileMediaInfo->getFileSettings());
	info.mFileMediaInfo->setFileSettings(settings.getData());
}
