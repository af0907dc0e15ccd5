// CAUMediaFileSettings: the file settings record of an AU destination:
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
//     version 1 (read only), at least 514 bytes:
//         0  UInt8   1
//         1  UInt8   extension choice
//         2  UInt16  count of UTF-16 code units
//         4          the code units
//
// Lengths past the record are cut to what it holds. Empty data, a shorter
// record or another version gives choice 0 and no custom extension. A custom
// extension that is not a usable name part (SMediaFileExtension) is dropped
// with a warning.
#pragma once

#include "CData.h"
#include "CMediaFileWriteInfo.h"
#include "CString.h"

class CAUMediaFileSettings {
public:
	static constexpr UInt8 kVersion = 2;
	// Choice 0 gives "au"; any other the custom extension.
	static constexpr UInt8 kExtensionChoiceStandard = 0;

	// Choice 0, no custom extension.
	CAUMediaFileSettings() = default;
	// From a stored record (either version).
	explicit CAUMediaFileSettings(const CData& data);

	// The version 2 record.
	CData getData() const;
	// "au" for choice 0, else the custom extension ("au" while there is
	// none).
	CString getExtension() const;

	UInt8 mExtensionChoice = kExtensionChoiceStandard;
	CString mCustomExtension;
};

// The settings dialog proc of AU destinations: the file settings
// record is read (defaults when it is empty or unreadable) and stored back
// complete in its version 2 form. The dialog of mode 2 belongs to the
// interface; without it mode 2 stores as mode 0 does.
void runAUMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode);
