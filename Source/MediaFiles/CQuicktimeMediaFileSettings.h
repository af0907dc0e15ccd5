// CQuicktimeMediaFileSettings: the file settings record of the QuickTime
// movie type: an internet streaming option and which file extension its
// files take. The type is registered by name only, so only its settings
// dialog, which nothing calls, uses the record.
//
// Stored forms, numbers in the machine's (little-endian) byte order:
//
//     version 3 (written), at least 7 bytes:
//         0  UInt8   3
//         1  UInt8   streaming option
//         2  UInt8   extension choice
//         3  UInt32  byte length n of the custom extension
//         7  n       the custom extension, UTF-8, no terminator
//     version 2 (read only), at least 515 bytes:
//         0  UInt8   2
//         1  UInt8   streaming option
//         2  UInt8   extension choice
//         3  UInt16  count of UTF-16 code units
//         5          the code units
//     version 1 (read only), at least 2 bytes:
//         0  UInt8   1
//         1  UInt8   streaming option (extension choice 0, no extension)
//
// Lengths past the record are cut to what it holds; version 2 text ends at
// its first NUL, and half a surrogate pair in it reads as U+FFFD. Empty
// data, a shorter record or another version gives both values 0 and no
// custom extension. A custom extension that is not a usable name part
// (SMediaFileExtension) is dropped with a warning.
#pragma once

#include "CData.h"
#include "CMediaFileWriteInfo.h"
#include "CString.h"

class CQuicktimeMediaFileSettings {
public:
	static constexpr UInt8 kVersion = 3;

	// Both values 0, no custom extension.
	CQuicktimeMediaFileSettings() = default;
	// From a stored record (any version).
	explicit CQuicktimeMediaFileSettings(const CData& data);

	// The version 3 record; values outside 0 to 255 keep their low byte.
	CData getData() const;

	SInt32 mInternetStreamingOption = 0;
	SInt32 mExtensionChoice = 0;
	CString mCustomExtension;
};

// The settings dialog proc of the QuickTime movie type (nothing calls it):
// the file settings record is read (defaults when it is empty or unreadable)
// and stored back complete in its version 3 form. The dialog of mode 2
// belongs to the interface; without it mode 2 stores as mode 0 does.
void runQuicktimeMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode);
