/*
 * Holds a WAVE destination's settings in a heap-owned internals object and converts them to and
 * from the stored record. The data constructor picks the layout from the first byte and fills a
 * scratch copy that starts at the defaults. It copies that over the object only when the version's
 * case completes; getData always writes version 5. The two choice setters clamp their values to 0
 * to 255 so each fits the byte getData writes, and getExtension turns the extension choice into a
 * name.
 */
#include "CWAVEMediaFileSettings.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CWAVEMediaFile.h"
#include "MediaFileSettingsUI.h"
#include "SMediaFileExtension.h"
#include "SettingsRecordTexts.h"

#include <iterator>

namespace {

// The least size of each version's record.
constexpr UInt32 kVersion1Size = 514;
constexpr UInt32 kVersion2Size = 515;
constexpr UInt32 kVersion3Size = 7;
constexpr UInt32 kVersion4Size = 8;
constexpr UInt32 kVersion5Size = 12;

const char* const kExtensions[] = {"wav", "wave", "bwf", "bwave"};

// Keeps a value that fits one record byte and gives fallback for any other; for example 300 or -1
// become fallback, while 255 stays.
SInt32 sStoredChoice(SInt32 value, SInt32 fallback) {
	return ((value >= 0) && (value <= 0xFF)) ? value : fallback;
}

} // namespace

class CWAVEMediaFileSettingsInternals {
public:
	bool mIncludeChannelMask = false;
	SInt32 mExtensionChoice = CWAVEMediaFileSettings::kExtensionChoiceWAV;
	SInt32 mID3TagVersion = CWAVEMediaFileSettings::kID3TagVersion2_3;
	// Consulted only when the extension choice is outside the fixed list; versions 1 and 2 store
	// it as UTF-16, later versions as UTF-8.
	CString mCustomExtension;
	OSType mLargeFileType = CWAVEMediaFileSettings::kLargeFileTypeNone;
};

CWAVEMediaFileSettings::CWAVEMediaFileSettings() : mInternals(new CWAVEMediaFileSettingsInternals) {}

CWAVEMediaFileSettings::CWAVEMediaFileSettings(const CData& data) : CWAVEMediaFileSettings() {
	CByteCursor cursor(data, CByteCursor::kLittleEndian);
	UInt8 version = cursor.readUInt8();
	UInt64 length = data.getLength();
	// A record that is too short or of unknown version returns before the copy below, leaving the
	// defaults from the delegated constructor. Fields a known version lacks keep the scratch
	// copy's defaults.
	CWAVEMediaFileSettingsInternals settings;
	switch (version) {
	case 1:
		if (length < kVersion1Size)
			return;
		// Taken without sStoredChoice; any byte is accepted, and a value past the fixed list
		// selects the custom extension.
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
		if (length < kVersion3Size)
			return;
		settings.mExtensionChoice = cursor.readUInt8();
		settings.mID3TagVersion = cursor.readUInt8();
		settings.mCustomExtension = sReadSettingsRecordUTF8Text(cursor, cursor.readUInt32());
		break;
	case 4:
		if (length < kVersion4Size)
			return;
		// Only the byte 1 means true; 0, 2 or any other value reads as false.
		settings.mIncludeChannelMask = (cursor.readUInt8() == 1);
		settings.mExtensionChoice = cursor.readUInt8();
		settings.mID3TagVersion = cursor.readUInt8();
		settings.mCustomExtension = sReadSettingsRecordUTF8Text(cursor, cursor.readUInt32());
		break;
	case 5:
		if (length < kVersion5Size)
			return;
		settings.mIncludeChannelMask = (cursor.readUInt8() == 1);
		settings.mExtensionChoice = cursor.readUInt8();
		settings.mID3TagVersion = cursor.readUInt8();
		// Kept as read, whether or not it is one of the named types.
		settings.mLargeFileType = cursor.readUInt32();
		settings.mCustomExtension = sReadSettingsRecordUTF8Text(cursor, cursor.readUInt32());
		break;
	default:
		return;
	}
	*mInternals = settings;
}

CWAVEMediaFileSettings::~CWAVEMediaFileSettings() {
	delete mInternals;
}

bool CWAVEMediaFileSettings::getIncludeChannelMask() const {
	return mInternals->mIncludeChannelMask;
}

void CWAVEMediaFileSettings::setIncludeChannelMask(bool includeChannelMask) {
	mInternals->mIncludeChannelMask = includeChannelMask;
}

SInt32 CWAVEMediaFileSettings::getExtensionChoice() const {
	return mInternals->mExtensionChoice;
}

void CWAVEMediaFileSettings::setExtensionChoice(SInt32 extensionChoice) {
	mInternals->mExtensionChoice = sStoredChoice(extensionChoice, kExtensionChoiceCustom);
}

SInt32 CWAVEMediaFileSettings::getID3TagVersion() const {
	return mInternals->mID3TagVersion;
}

void CWAVEMediaFileSettings::setID3TagVersion(SInt32 id3TagVersion) {
	mInternals->mID3TagVersion = sStoredChoice(id3TagVersion, kID3TagVersion2_3);
}

const CString& CWAVEMediaFileSettings::getCustomExtension() const {
	return mInternals->mCustomExtension;
}

void CWAVEMediaFileSettings::setCustomExtension(const CString& customExtension) {
	mInternals->mCustomExtension = customExtension;
}

OSType CWAVEMediaFileSettings::getLargeFileType() const {
	return mInternals->mLargeFileType;
}

void CWAVEMediaFileSettings::setLargeFileType(OSType largeFileType) {
	mInternals->mLargeFileType = largeFileType;
}

CString CWAVEMediaFileSettings::getExtension() const {
	SInt32 choice = mInternals->mExtensionChoice;
	// Example: choice 2 gives "bwf", while choice 4 or 200 fall through to the custom extension,
	// which is checked with "wav" as the fallback.
	if ((choice >= 0) && (choice < SInt32(std::size(kExtensions))))
		return CString(kExtensions[choice]);
	return SMediaFileExtension::getUsable(mInternals->mCustomExtension, CString(kExtensions[kExtensionChoiceWAV]),
	                                      CString("the custom extension of the WAVE file settings"));
}

CData CWAVEMediaFileSettings::getData() const {
	// The length field counts UTF-8 bytes; a custom extension "aiff" makes a 16-byte record of 12
	// field bytes plus 4 text bytes.
	CData text = mInternals->mCustomExtension.getData(CString::kEncodingUTF8);
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeUInt8(kCurrentVersion);
	writer.writeUInt8(mInternals->mIncludeChannelMask ? 1 : 0);
	// These casts lose nothing, because both the reader and the setters keep the choices within 0
	// to 255.
	writer.writeUInt8(UInt8(mInternals->mExtensionChoice));
	writer.writeUInt8(UInt8(mInternals->mID3TagVersion));
	writer.writeUInt32(mInternals->mLargeFileType);
	writer.writeUInt32(text.getLength());
	writer.writeData(text);
	return writer.getData();
}

// Both procs share this record type and differ only in the file type they pass.
void runWAVEMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode) {
	sRunMediaFileSettingsUI<CWAVEMediaFileSettings>(CWAVEMediaFile::kFileTypeWAVE, info, mode);
}

void runBroadcastWAVEMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode) {
	sRunMediaFileSettingsUI<CWAVEMediaFileSettings>(CWAVEMediaFile::kFileTypeBroadcastWAVE, info, mode);
}
