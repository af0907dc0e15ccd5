/*
 * Decodes and encodes the settings record. The constructor accepts a version 2 record or a large
 * enough version 1 record and otherwise keeps the defaults. getExtension picks the extension from
 * the choice, getData always writes version 2, and runMP4MediaFileUI hands the 'MP4 ' type to the
 * shared settings dialog.
 */
#include "CMP4MediaFileSettings.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CMP4MediaFile.h"
#include "MediaFileSettingsUI.h"
#include "SMediaFileExtension.h"
#include "SettingsRecordTexts.h"

#include <algorithm>

namespace {

constexpr UInt8 kVersion1 = 1;
constexpr UInt64 kVersion2MinimumSize = 6;
constexpr UInt64 kVersion1LeastSize = 513;

const char* const kExtensionM4A = "m4a";

} // namespace

CMP4MediaFileSettings::CMP4MediaFileSettings() = default;

CMP4MediaFileSettings::CMP4MediaFileSettings(const CData& data) {
	CByteCursor cursor(data, CByteCursor::kLittleEndian);
	UInt8 version = cursor.readUInt8();
	// Six bytes cover the version, the choice and the length before any text is read.
	if ((version == kVersion) && (data.getLength() >= kVersion2MinimumSize)) {
		mExtensionChoice = cursor.readUInt8();
		// The length first: the bytes left are those after it.
		UInt32 length = cursor.readUInt32();
		// A stated length of 100 with only 3 bytes left reads just those 3.
		mCustomExtension =
		    cursor.readText(UInt32(std::min<UInt64>(length, cursor.remaining())), CString::kEncodingUTF8);
	} else if ((version == kVersion1) && (data.getLength() > kVersion1LeastSize)) {
		mExtensionChoice = cursor.readUInt8();
		// The text ends at its first NUL, as in version 2.
		mCustomExtension = sReadSettingsRecordUTF16Text(cursor, cursor.readUInt16());
	}
}

CString CMP4MediaFileSettings::getExtension() const {
	if (mExtensionChoice == kExtensionChoiceM4A)
		return CString(kExtensionM4A);
	// A custom extension that getUsable rejects falls back to "m4a".
	return SMediaFileExtension::getUsable(mCustomExtension, CString(kExtensionM4A),
	                                      CString("the custom extension of the MPEG 4 file settings"));
}

CData CMP4MediaFileSettings::getData() const {
	CData text = mCustomExtension.getData(CString::kEncodingUTF8);
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeUInt8(kVersion);
	writer.writeUInt8(mExtensionChoice);
	// The length counts UTF-8 bytes, not characters.
	writer.writeUInt32(text.getLength());
	writer.writeData(text);
	return writer.getData();
}

void runMP4MediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode) {
	sRunMediaFileSettingsUI<CMP4MediaFileSettings>(CMP4MediaFile::kFileType, info, mode);
}
