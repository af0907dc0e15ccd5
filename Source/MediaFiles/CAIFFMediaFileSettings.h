// CAIFFMediaFileSettings: the file settings of an AIFF destination, kept as
// the file settings record of its file information: which extension the
// output takes and which ID3 tag version it writes.
//
// The record's first byte is its layout version; numbers are little-endian:
//
//     version  least size  layout
//     1        514         UInt8 1, UInt8 extension choice, UInt16 text
//                          length, UTF-16 text from offset 4
//     2        515         UInt8 2, UInt8 extension choice, UInt8 ID3 tag
//                          version, UInt16 text length, UTF-16 text from
//                          offset 5
//     3        7           UInt8 3, UInt8 extension choice, UInt8 ID3 tag
//                          version, UInt32 text length, UTF-8 text from
//                          offset 7
//
// Text lengths count units of the encoding and are cut to what the record
// holds; a text ends at its first NUL, half a surrogate pair in UTF-16 text
// reads as U+FFFD and UTF-8 text that is not UTF-8 reads as ISO Latin-1.
// Every version is read; a record is always written as version 3. Empty
// data, another version or a record shorter than its version's least size
// give the defaults; fields a version lacks keep theirs.
#pragma once

#include "CData.h"
#include "CMediaFileWriteInfo.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CAIFFMediaFileSettingsInternals;

class CAIFFMediaFileSettings {
public:
	// Extension choices: any other value takes the custom extension.
	enum : SInt32 {
		kExtensionChoiceAIF = 0,
		kExtensionChoiceAIFF = 1,
		kExtensionChoiceCustom = 2,
	};
	// ID3 tag versions: any other value writes version 2.3.
	enum : SInt32 {
		kID3TagVersion2_2 = 0,
		kID3TagVersion2_3 = 1,
	};
	static constexpr UInt8 kCurrentVersion = 3;

	// The defaults: "aif", ID3v2.3, no custom extension.
	CAIFFMediaFileSettings();
	// From a stored record of any version (the defaults where it has none).
	explicit CAIFFMediaFileSettings(const CData& data);
	CAIFFMediaFileSettings(const CAIFFMediaFileSettings&) = delete;
	CAIFFMediaFileSettings& operator=(const CAIFFMediaFileSettings&) = delete;
	~CAIFFMediaFileSettings();

	SInt32 getExtensionChoice() const;
	// A choice outside 0 to 255 is stored as kExtensionChoiceCustom.
	void setExtensionChoice(SInt32 extensionChoice);
	SInt32 getID3TagVersion() const;
	// A version outside 0 to 255 is stored as kID3TagVersion2_3.
	void setID3TagVersion(SInt32 id3TagVersion);
	const CString& getCustomExtension() const;
	void setCustomExtension(const CString& customExtension);

	// "aif", "aiff", or the custom extension when it is a usable name part
	// (else "aif", with a warning).
	CString getExtension() const;
	// The record in version 3.
	CData getData() const;

private:
	CAIFFMediaFileSettingsInternals* mInternals;
};

// The settings proc of AIFF destinations (sRunMediaFileSettingsUI).
void runAIFFMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode);
