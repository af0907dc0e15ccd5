/*
 * Reads and writes the settings record of an AIFF destination. The data constructor reads the
 * version byte, checks that version's least size, parses into a scratch copy and only then copies
 * it in, so a rejected record leaves every default in place. The setters keep values within a
 * byte; getExtension turns the stored choice into a file extension, and getData always writes
 * version 3 with UTF-8 text, which the constructor reads back through its case 3.
 */
#include "CAIFFMediaFileSettings.h"

#include "CAIFFMediaFile.h"
#include "CByteCursor.h"
#include "CByteWriter.h"
#include "MediaFileSettingsUI.h"
#include "SMediaFileExtension.h"
#include "SettingsRecordTexts.h"

namespace {

// The least size of each version's record.
constexpr UInt32 kVersion1Size = 514;
constexpr UInt32 kVersion2Size = 515;
constexpr UInt32 kVersion3Size = 7;

const char* const kExtensionAIF = "aif";
const char* const kExtensionAIFF = "aiff";

// Keeps values that fit the single byte getData writes and swaps any other for the fallback: 300
// or -1 both become the fallback, while 255 is kept.
SInt32 sStoredChoice(SInt32 value, SInt32 fallback) {
	return ((value >= 0) && (value <= 0xFF)) ? value : fallback;
}

} // namespace

class CAIFFMediaFileSettingsInternals {
public:
	SInt32 mExtensionChoice = CAIFFMediaFileSettings::kExtensionChoiceAIF;
	SInt32 mID3TagVersion = CAIFFMediaFileSettings::kID3TagVersion2_3;
	CString mCustomExtension;
};

CAIFFMediaFileSettings::CAIFFMediaFileSettings() : mInternals(new CAIFFMediaFileSettingsInternals) {}

CAIFFMediaFileSettings::CAIFFMediaFileSettings(const CData& data) : CAIFFMediaFileSettings() {
	// Numbers in every version of the record are little-endian.
	CByteCursor cursor(data, CByteCursor::kLittleEndian);
	UInt8 version = cursor.readUInt8();
	UInt64 length = data.getLength();
	// Starts from the defaults, so a field a version lacks keeps its default; a version 1 record,
	// for one, still yields ID3v2.3.
	CAIFFMediaFileSettingsInternals settings;
	// Every case returns early on a record shorter than its least size and unknown versions return
	// too, so mInternals changes only after a whole record has been parsed.
	switch (version) {
	case 1:
		// The size check comes before any field is read, so a short version 1 record gives the
		// defaults rather than partly read fields.
		if (length < kVersion1Size)
			return;
		settings.mExtensionChoice = cursor.readUInt8();
		settings.mCustomExtension = sReadSettingsRecordUTF16Text(cursor, cursor.readUInt16());
		break;
	case 2:
		if (length < kVersion2Size)
			return;
		settings.mExtensionChoice = cursor.readUInt8();
		settings.mID3TagVersion = cursor.readUInt8();
		settings.mCustomExtension = sReadSettingsRecordUTF16Text(cursor, cursor.readUInt16());
		break;
	case 3:
		// Seven bytes are the fixed fields: version, choice, ID3 version and the UInt32 text
		// length; the text after them may be empty.
		if (length < kVersion3Size)
			return;
		settings.mExtensionChoice = cursor.readUInt8();
		settings.mID3TagVersion = cursor.readUInt8();
		settings.mCustomExtension = sReadSettingsRecordUTF8Text(cursor, cursor.readUInt32());
		break;
	default:
		return;
	}
	*mInternals = settings;
}

CAIFFMediaFileSettings::~CAIFFMediaFileSettings() {
	delete mInternals;
}

SInt32 CAIFFMediaFileSettings::getExtensionChoice() const {
	return mInternals->mExtensionChoice;
}

void CAIFFMediaFileSettings::setExtensionChoice(SInt32 extensionChoice) {
	// A choice such as 256 is stored as kExtensionChoiceCustom, which getExtension then sends
	// through its custom branch.
	mInternals->mExtensionChoice = sStoredChoice(extensionChoice, kExtensionChoiceCustom);
}

SInt32 CAIFFMediaFileSettings::getID3TagVersion() const {
	return mInternals->mID3TagVersion;
}

void CAIFFMediaFileSettings::setID3TagVersion(SInt32 id3TagVersion) {
	// Out-of-range versions fall back to 2.3, the same version any unlisted value writes.
	mInternals->mID3TagVersion = sStoredChoice(id3TagVersion, kID3TagVersion2_3);
}

const CString& CAIFFMediaFileSettings::getCustomExtension() const {
	return mInternals->mCustomExtension;
}

void CAIFFMediaFileSettings::setCustomExtension(const CString& customExtension) {
	mInternals->mCustomExtension = customExtension;
}

CString CAIFFMediaFileSettings::getExtension() const {
	switch (mInternals->mExtensionChoice) {
	case kExtensionChoiceAIF:
		return CString(kExtensionAIF);
	case kExtensionChoiceAIFF:
		return CString(kExtensionAIFF);
	// Every choice other than 0 and 1 lands here, including kExtensionChoiceCustom and other byte
	// values from a stored record; an unusable custom text yields "aif" with a warning that names
	// the setting.
	default:
		return SMediaFileExtension::getUsable(mInternals->mCustomExtension, CString(kExtensionAIF),
		                                      CString("the custom extension of the AIFF file settings"));
	}
}

// Lays out 7 fixed bytes then the UTF-8 text: with the custom extension "aifc" the record is 3,
// choice, ID3 version, length 4 as four little-endian bytes, then the four text bytes, 11 bytes in
// all.
CData CAIFFMediaFileSettings::getData() const {
	CData text = mInternals->mCustomExtension.getData(CString::kEncodingUTF8);
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeUInt8(kCurrentVersion);
	writer.writeUInt8(UInt8(mInternals->mExtensionChoice));
	writer.writeUInt8(UInt8(mInternals->mID3TagVersion));
	writer.writeUInt32(text.getLength());
	writer.writeData(text);
	return writer.getData();
}

// Runs the shared settings UI with this class and the AIFF file type.
void runAIFFMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode) {
	sRunMediaFileSettingsUI<CAIFFMediaFileSettings>(CAIFFMediaFile::kFileTypeAIFF, info, mode);
}
