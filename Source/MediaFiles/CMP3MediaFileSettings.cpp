/*
 * Reads and writes the MP3 file settings record. The constructor decodes a version 1, 2 or 3
 * layout into a local copy and takes it over only at the end, so a short or unknown record leaves
 * the defaults. getData always writes version 3, and the settings proc uses both through the
 * shared settings UI.
 */
#include "CMP3MediaFileSettings.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CFileMediaInfo.h"
#include "CMP3MediaFile.h"
#include "CMediaFileWriteInfo.h"
#include "MediaFileSettingsUI.h"
#include "SMediaFileExtension.h"
#include "SettingsRecordTexts.h"

namespace {

// A record of each version must be longer than this.
constexpr UInt64 kVersion1LeastSize = 513;
constexpr UInt64 kVersion2LeastSize = 516;
// Version 3 has nine bytes before its text (version, four choice bytes, UInt32 length), so a
// 9-byte record already holds an empty extension.
constexpr UInt64 kVersion3LeastSize = 8;

const char* const kExtensionMP3 = "mp3";

bool sFlag(CByteCursor& cursor) {
	return cursor.readUInt8() == 1;
}

} // namespace

CMP3MediaFileSettings::CMP3MediaFileSettings(const CData& data) {
	CByteCursor cursor(data, CByteCursor::kLittleEndian);
	UInt8 version = cursor.readUInt8();
	UInt64 length = data.getLength();
	// Fields go into this copy first; each early return below leaves *this at its defaults rather
	// than half read.
	CMP3MediaFileSettings settings;
	switch (version) {
	case 1:
		// Version 1 has no tag flags or ID3v2 choice, so those keep the defaults: both tags,
		// version 2.3.
		if (length <= kVersion1LeastSize)
			return;
		settings.mExtensionChoice = cursor.readUInt8();
		settings.mCustomExtension = sReadSettingsRecordUTF16Text(cursor, cursor.readUInt16());
		break;
	case 2:
		if (length <= kVersion2LeastSize)
			return;
		settings.mWriteID3v1Tag = sFlag(cursor);
		settings.mWriteID3v2Tag = sFlag(cursor);
		settings.mExtensionChoice = cursor.readUInt8();
		settings.mID3v2VersionChoice = cursor.readUInt8();
		settings.mCustomExtension = sReadSettingsRecordUTF16Text(cursor, cursor.readUInt16());
		break;
	case 3:
		if (length <= kVersion3LeastSize)
			return;
		settings.mWriteID3v1Tag = sFlag(cursor);
		settings.mWriteID3v2Tag = sFlag(cursor);
		settings.mExtensionChoice = cursor.readUInt8();
		settings.mID3v2VersionChoice = cursor.readUInt8();
		settings.mCustomExtension = sReadSettingsRecordUTF8Text(cursor, cursor.readUInt32());
		break;
	default:
		return;
	}
	*this = settings;
}

CString CMP3MediaFileSettings::getExtension() const {
	if (mExtensionChoice == kExtensionChoiceMP3)
		return CString(kExtensionMP3);
	return SMediaFileExtension::getUsable(mCustomExtension, CString(kExtensionMP3),
	                                      CString("the custom extension of the MP3 file settings"));
}

CData CMP3MediaFileSettings::getData() const {
	CData text = mCustomExtension.getData(CString::kEncodingUTF8);
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeUInt8(kCurrentVersion);
	writer.writeUInt8(mWriteID3v1Tag ? 1 : 0);
	writer.writeUInt8(mWriteID3v2Tag ? 1 : 0);
	// Only the low byte is stored; a choice of 256 is written as 0 and reads back as the "mp3"
	// choice.
	writer.writeUInt8(UInt8(mExtensionChoice & 0xFF));
	writer.writeUInt8(UInt8(mID3v2VersionChoice & 0xFF));
	// The length counts UTF-8 bytes, matching how version 3 is read back.
	writer.writeUInt32(text.getLength());
	writer.writeData(text);
	return writer.getData();
}

bool CMP3MediaFileSettings::operator==(const CMP3MediaFileSettings& other) const {
	return (mWriteID3v1Tag == other.mWriteID3v1Tag) && (mWriteID3v2Tag == other.mWriteID3v2Tag) &&
	       (mExtensionChoice == other.mExtensionChoice) && (mID3v2VersionChoice == other.mID3v2VersionChoice) &&
	       mCustomExtension.equals(other.mCustomExtension, 0);
}

void runMP3MediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode) {
	sRunMediaFileSettingsUI<CMP3MediaFileSettings>(CMP3MediaFile::kFileTypeMP3, info, mode);
}
