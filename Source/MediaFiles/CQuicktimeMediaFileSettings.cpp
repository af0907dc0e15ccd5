/*
 * Parses QuickTime settings records of three versions with a little-endian cursor and writes back
 * only version 3. The constructor picks a branch from the leading version byte and the data
 * length, and each field it reads fills a public member. A custom extension passes through
 * SMediaFileExtension before it is kept.
 */
#include "CQuicktimeMediaFileSettings.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CQuicktimeMediaFile.h"
#include "MediaFileSettingsUI.h"
#include "SMediaFileExtension.h"
#include "SettingsRecordTexts.h"

#include <algorithm>

namespace {

constexpr UInt8 kVersion1 = 1;
constexpr UInt8 kVersion2 = 2;
constexpr UInt64 kVersion1MinimumSize = 2;
constexpr UInt64 kVersion2MinimumSize = 515;
constexpr UInt64 kVersion3MinimumSize = 7;

// The custom extension as read, or none when it cannot be a name part.
CString sUsableExtension(const CString& extension) {
	// An empty extension is returned without the check, so a record with no extension raises no
	// warning.
	if (extension.getLength() == 0)
		return extension;
	return SMediaFileExtension::getUsable(extension, CString::mEmpty,
	                                      CString("the custom extension of the QuickTime file settings"));
}

} // namespace

CQuicktimeMediaFileSettings::CQuicktimeMediaFileSettings(const CData& data) {
	CByteCursor cursor(data, CByteCursor::kLittleEndian);
	UInt8 version = cursor.readUInt8();
	UInt64 length = data.getLength();
	// A record too short for its version matches none of the branches and keeps the defaults.
	if ((version == kVersion) && (length >= kVersion3MinimumSize)) {
		mInternetStreamingOption = cursor.readUInt8();
		mExtensionChoice = cursor.readUInt8();
		UInt32 byteCount = cursor.readUInt32();
		mCustomExtension = sUsableExtension(
		    cursor.readText(UInt32(std::min<UInt64>(byteCount, cursor.remaining())), CString::kEncodingUTF8));
	} else if ((version == kVersion2) && (length >= kVersion2MinimumSize)) {
		mInternetStreamingOption = cursor.readUInt8();
		mExtensionChoice = cursor.readUInt8();
		// The UInt16 code-unit count is read first and passed as the text length.
		mCustomExtension = sUsableExtension(sReadSettingsRecordUTF16Text(cursor, cursor.readUInt16()));
	} else if ((version == kVersion1) && (length >= kVersion1MinimumSize))
		mInternetStreamingOption = cursor.readUInt8();
}

CData CQuicktimeMediaFileSettings::getData() const {
	CData text = mCustomExtension.getData(CString::kEncodingUTF8);
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeUInt8(kVersion);
	writer.writeUInt8(UInt8(mInternetStreamingOption));
	writer.writeUInt8(UInt8(mExtensionChoice));
	// Example: a 3-byte extension gives a 10-byte record: 3 header bytes, 4 length bytes and 3
	// text bytes.
	writer.writeUInt32(text.getLength());
	writer.writeData(text);
	return writer.getData();
}

void runQuicktimeMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode) {
	sRunMediaFileSettingsUI<CQuicktimeMediaFileSettings>(CQuicktimeMediaFile::kFileType, info, mode);
}
