// CWAVEMediaFileSettings: the file settings of a WAVE or Broadcast WAVE
// destination, kept as the file settings record of its file information:
// which extension the output takes, which ID3 tag version it writes, whether
// a channel mask is written, and the large-file type chosen in the dialog
// (stored and shown only; every file written is RIFF).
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
//     4        8           UInt8 4, UInt8 include channel mask (1 = true),
//                          UInt8 extension choice, UInt8 ID3 tag version,
//                          UInt32 text length, UTF-8 text from offset 8
//     5        12          UInt8 5, UInt8 include channel mask, UInt8
//                          extension choice, UInt8 ID3 tag version, UInt32
//                          large file type, UInt32 text length, UTF-8 text
//                          from offset 12
//
// Text lengths count units of the encoding and are cut to what the record
// holds. Every version is read; a record is always written as version 5.
// Empty data, another version or a record shorter than its version's least
// size give the defaults; fields a version lacks keep theirs. Records come
// from documents and preferences, so nothing in them is trusted: a custom
// extension is checked before it names a file (SMediaFileExtension).
#pragma once

#include "CData.h"
#include "CMediaFileWriteInfo.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CWAVEMediaFileSettingsInternals;

class CWAVEMediaFileSettings {
public:
	// Extension choices: any other value takes the custom extension.
	enum : SInt32 {
		kExtensionChoiceWAV = 0,
		kExtensionChoiceWAVE = 1,
		kExtensionChoiceBWF = 2,
		kExtensionChoiceBWAVE = 3,
		kExtensionChoiceCustom = 4,
	};
	// ID3 tag versions: any other value writes version 2.3.
	enum : SInt32 {
		kID3TagVersion2_2 = 0,
		kID3TagVersion2_3 = 1,
	};
	// Large-file types the dialog offers; the default names none.
	static constexpr OSType kLargeFileTypeNone = sFourCharCode("WAVE");
	static constexpr OSType kLargeFileTypeRF64 = sFourCharCode("RF64");
	static constexpr OSType kLargeFileTypeWAVE64 = sFourCharCode("WV64");

	static constexpr UInt8 kCurrentVersion = 5;

	// The defaults: "wav", ID3v2.3, no channel mask, no custom extension,
	// large file type 'WAVE'.
	CWAVEMediaFileSettings();
	// From a stored record of any version (the defaults where it has none).
	explicit CWAVEMediaFileSettings(const CData& data);
	CWAVEMediaFileSettings(const CWAVEMediaFileSettings&) = delete;
	CWAVEMediaFileSettings& operator=(const CWAVEMediaFileSettings&) = delete;
	~CWAVEMediaFileSettings();

	bool getIncludeChannelMask() const;
	void setIncludeChannelMask(bool includeChannelMask);
	SInt32 getExtensionChoice() const;
	// A choice outside 0 to 255 is stored as kExtensionChoiceCustom.
	void setExtensionChoice(SInt32 extensionChoice);
	SInt32 getID3TagVersion() const;
	// A version outside 0 to 255 is stored as kID3TagVersion2_3.
	void setID3TagVersion(SInt32 id3TagVersion);
	const CString& getCustomExtension() const;
	void setCustomExtension(const CString& customExtension);
	OSType getLargeFileType() const;
	void setLargeFileType(OSType largeFileType);

	// "wav", "wave", "bwf", "bwave", or the custom extension when it is a
	// usable name part (else "wav", with a warning).
	CString getExtension() const;
	// The record in version 5.
	CData getData() const;

private:
	CWAVEMediaFileSettingsInternals* mInternals;
};

// The settings procs of WAVE and Broadcast WAVE destinations
// (sRunMediaFileSettingsUI): both keep this record; their dialogs differ only
// in the extension choices they offer.
void runWAVEMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode);
void runBroadcastWAVEMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode);
