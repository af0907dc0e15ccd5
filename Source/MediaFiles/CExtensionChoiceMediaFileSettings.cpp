/*
 * Reads and writes the extension-choice record: the data constructor parses either stored version
 * into the two public fields, getData always writes version 2, and getExtension turns those fields
 * into the extension a file takes.
 */
#include "CExtensionChoiceMediaFileSettings.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "SMediaFileExtension.h"
#include "SettingsRecordTexts.h"

#include <algorithm>

namespace {

constexpr UInt8 kVersion1 = 1;
constexpr UInt64 kVersion2MinimumSize = 6;
constexpr UInt64 kVersion1MinimumSize = 514;

} // namespace

CExtensionChoiceMediaFileSettings::CExtensionChoiceMediaFileSettings(const char* standardExtension, const char* what)
    : mStandardExtension(standardExtension), mWhat(what) {}

CExtensionChoiceMediaFileSettings::CExtensionChoiceMediaFileSettings(const char* standardExtension, const char* what,
                                                                     const CData& data,
                                                                     UInt32 version1MaximumUnitCount)
    : mStandardExtension(standardExtension), mWhat(what) {
	CByteCursor cursor(data, CByteCursor::kLittleEndian);
	UInt8 version = cursor.readUInt8();
	// Any other data, including empty data or an unknown version byte, leaves the member defaults:
	// choice 0 and no custom extension.
	if ((version == kVersion) && (data.getLength() >= kVersion2MinimumSize)) {
		mExtensionChoice = cursor.readUInt8();
		UInt32 length = cursor.readUInt32();
		// The stated length is cut to the bytes left, so a 10-byte record stating 100 reads only
		// its last 4 bytes as text.
		mCustomExtension = getUsableCustomExtension(
		    cursor.readText(UInt32(std::min<UInt64>(length, cursor.remaining())), CString::kEncodingUTF8));
	} else if ((version == kVersion1) && (data.getLength() >= kVersion1MinimumSize)) {
		mExtensionChoice = cursor.readUInt8();
		// The caller's cap bounds how many code units are read, whatever count the record states.
		UInt32 unitCount = std::min<UInt32>(cursor.readUInt16(), version1MaximumUnitCount);
		mCustomExtension = getUsableCustomExtension(sReadSettingsRecordUTF16Text(cursor, unitCount));
	}
}

CData CExtensionChoiceMediaFileSettings::getData() const {
	CData text = mCustomExtension.getData(CString::kEncodingUTF8);
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeUInt8(kVersion);
	writer.writeUInt8(mExtensionChoice);
	writer.writeUInt32(text.getLength());
	writer.writeData(text);
	return writer.getData();
}

CString CExtensionChoiceMediaFileSettings::getExtension() const {
	if (mExtensionChoice == kExtensionChoiceStandard)
		return CString(mStandardExtension);
	// With a custom choice, the standard extension is passed as what to use when the custom one is
	// not usable.
	return SMediaFileExtension::getUsable(mCustomExtension, CString(mStandardExtension), CString(mWhat));
}

CString CExtensionChoiceMediaFileSettings::getUsableCustomExtension(const CString& extension) const {
	// An empty extension is returned as it is, so a record without custom text gives no warning.
	if (extension.getLength() == 0)
		return extension;
	return SMediaFileExtension::getUsable(extension, CString::mEmpty, CString(mWhat));
}
