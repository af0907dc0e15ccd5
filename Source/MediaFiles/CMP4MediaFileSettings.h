// CMP4MediaFileSettings: the file settings record of an MPEG-4 destination:
// which file extension its files take.
//
// Stored forms (the file settings data of the destination's CFileMediaInfo),
// lengths in the machine's (little-endian) byte order:
//
//     version 2 (written), at least 6 bytes:
//         0  UInt8   2
//         1  UInt8   extension choice
//         2  UInt32  byte length n of the custom extension
//         6  n       the custom extension, UTF-8, no terminator
//     version 1 (read only), more than 513 bytes:
//         0  UInt8   1
//         1  UInt8   extension choice
//         2  UInt16  count of UTF-16 code units
//         4  2 each  the code units
//
// Lengths are cut to what the record holds. Empty data, a shorter record or
// another version gives choice 0 and no custom extension.
#pragma once

#include "CData.h"
#include "CMediaFileWriteInfo.h"
#include "CString.h"

class CMP4MediaFileSettings {
public:
	static constexpr UInt8 kVersion = 2;
	// Choice 0 gives "m4a"; any other the custom extension.
	static constexpr UInt8 kExtensionChoiceM4A = 0;

	// Choice 0, no custom extension.
	CMP4MediaFileSettings();
	// From a stored record (either version).
	explicit CMP4MediaFileSettings(const CData& data);

	// "m4a", or the custom extension when the choice is not 0 and it is a
	// usable name part (else "m4a", with a warning).
	CString getExtension() const;
	// The version 2 record.
	CData getData() const;

	UInt8 mExtensionChoice = kExtensionChoiceM4A;
	CString mCustomExtension;
};

// The settings dialog proc of MPEG-4 destinations: the file settings record
// is read (defaults when it is empty or unreadable) and stored back complete
// in its version 2 form. The dialog of mode 2 belongs to the interface;
// without it mode 2 stores as mode 0 does.
void runMP4MediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode);
