#include "CMP3MediaFileSettings.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CFileMediaInfo.h"
#include "CMediaFileWriteInfo.h"
#include "SMediaFileExtension.h"

#include <algorithm>
#include <vector>

namespace {

// A record of each version must be longer than this.
constexpr UInt64 kVersion1LeastSize = 513;
constexpr UInt64 kVersion2LeastSize = 516;
constexpr UInt64 kVersion3LeastSize = 8;

const char* const kExtensionMP3 = "mp3";

// UTF-16 text of count units (host order) at the cursor, cut to the units it
// holds.
CString sReadUTF16Text(CByteCursor& cursor, UInt32 unitCount) {
	unitCount = UInt32(std::min<UInt64>(unitCount, cursor.remaining() / 2));
	std::vector<UInt16> units(unitCount);
	for (UInt16& unit : units)
		unit = cursor.readUInt16();
	return (unitCount == 0) ? CString() : CString(units.data(), unitCount, CString::kEncodingUTF16LE);
}

bool sFlag(CByteCursor& cursor) {
	return cursor.readUInt8() == 1;
}

} // namespace

CMP3MediaFileSettings::CMP3MediaFileSettings(const CData& data) {
	CByteCursor cursor(data, CByteCursor::kLittleEndian);
	UInt8 version = cursor.readUInt8();
	UInt64 length = data.getLength();
	CMP3MediaFileSettings settings;
	switch (version) {
	case 1:
		if (length <= kVersion1LeastSize)
			return;
		settings.mExtensionChoice = cursor.readUInt8();
		settings.mCustomExtension = sReadUTF16Text(cursor, cursor.readUInt16());
		break;
	case 2:
		if (length <= kVersion2LeastSize)
			return;
		settings.mWriteID3v1Tag = sFlag(cursor);
		settings.mWriteID3v2Tag = sFlag(cursor);
		settings.mExtensionChoice = cursor.readUInt8();
		settings.mID3v2VersionChoice = cursor.readUInt8();
		settings.mCustomExtension = sReadUTF16Text(cursor, cursor.readUInt16());
		break;
	case 3: {
		if (length <= kVersion3LeastSize)
			return;
		settings.mWriteID3v1Tag = sFlag(cursor);
		settings.mWriteID3v2Tag = sFlag(cursor);
		settings.mExtensionChoice = cursor.readUInt8();
		settings.mID3v2VersionChoice = cursor.readUInt8();
		// The length first: the bytes left are those after it.
		UInt64 byteCount = cursor.readUInt32();
		byteCount = std::min<UInt64>(byteCount, cursor.remaining());
		settings.mCustomExtension =
		    (byteCount == 0) ? CString() : CString(cursor.readData(byteCount), CString::kEncodingUTF8);
		break;
	}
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
	writer.writeUInt8(UInt8(mExtensionChoice & 0xFF));
	writer.writeUInt8(UInt8(mID3v2VersionChoice & 0xFF));
	writer.writeUInt32(text.getLength());
	writer.writeData(text);
	return writer.getData();
}

bool CMP3MediaFileSettings::operator==(const CMP3MediaFileSettings& other) const {
	return (mWriteID3v1Tag == other.mWriteID3v1Tag) && (mWriteID3v2Tag == other.mWriteID3v2Tag) &&
	       (mExtensionChoice == other.mExtensionChoice) && (mID3v2VersionChoice == other.mID3v2VersionChoice) &&
	       mCustomExtension.equals(other.mCustomExtension, 0);
}

void runMP3MediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32) {
	if (info.mFileMediaInfo == nullptr)
		return;
	CFileMediaInfo& fileMediaInfo = *info.mFileMediaInfo;
	fileMediaInfo.setFileSettings(CMP3MediaFileSettings(fileMediaInfo.getFileSettings()).getData());
}
