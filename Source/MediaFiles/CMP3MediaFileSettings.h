// CMP3MediaFileSettings: the file settings of an MP3 destination, kept as the
// file settings record of its file information: which tags the output
// carries, which ID3v2 version it writes and which extension it takes.
//
// The record's first byte is its layout version; numbers are little-endian:
//
//     version  more than  layout
//     1        513 bytes  UInt8 1, UInt8 extension choice, UInt16 text
//                         length, UTF-16 text from offset 4 (both tags,
//                         ID3v2.3)
//     2        516 bytes  UInt8 2, UInt8 ID3v1 flag, UInt8 ID3v2 flag,
//                         UInt8 extension choice, UInt8 ID3v2 version choice,
//                         UInt16 text length, UTF-16 text from offset 7
//     3        8 bytes    UInt8 3, the four bytes of version 2, UInt32 text
//                         length, UTF-8 text from offset 9
//
// A flag is true only when its byte is 1. Text lengths count units of the
// encoding and are cut to what the record holds; a text ends at its first
// NUL, half a surrogate pair in UTF-16 text reads as U+FFFD and UTF-8 text
// that is not UTF-8 reads as ISO Latin-1. Every version is read; a
// record is always written as version 3. Empty data, another version or a
// record not longer than its version's least size give the defaults.
#pragma once

#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

struct SMediaFileSettingsUIInfo;

class CMP3MediaFileSettings {
public:
	// Extension choices: any other value takes the custom extension.
	static constexpr UInt32 kExtensionChoiceMP3 = 0;
	// ID3v2 version choices: any other value writes version 2.3.
	static constexpr UInt32 kID3v2VersionChoice2_2 = 0;
	static constexpr UInt32 kID3v2VersionChoice2_3 = 1;
	static constexpr UInt8 kCurrentVersion = 3;

	// The defaults: both tags, ID3v2.3, "mp3".
	CMP3MediaFileSettings() = default;
	// From a stored record of any version (the defaults where it has none).
	explicit CMP3MediaFileSettings(const CData& data);

	// "mp3", or the custom extension when it is a usable name part (else
	// "mp3", with a warning).
	CString getExtension() const;
	// The record in version 3.
	CData getData() const;

	bool operator==(const CMP3MediaFileSettings& other) const;

	bool mWriteID3v1Tag = true;
	bool mWriteID3v2Tag = true;
	// Stored in one byte each.
	UInt32 mExtensionChoice = kExtensionChoiceMP3;
	UInt32 mID3v2VersionChoice = kID3v2VersionChoice2_3;
	CString mCustomExtension;
};

// The settings proc of the MP3 file type: reads the destination's file
// settings (the defaults when they are empty or unreadable) and stores the
// record back in version 3, in every mode. There is no dialog to show: mode
// 2 stores the record as read, as a dialog that the user cancels does.
void runMP3MediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode);
