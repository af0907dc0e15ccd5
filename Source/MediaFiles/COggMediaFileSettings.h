// COggMediaFileSettings: the file settings record of an Ogg destination:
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
//         2  UInt16  count of UTF-16 code units (at most 255 are read)
//         4  510     the code units; the text ends at its first NUL, and
//                    half a surrogate pair in it reads as U+FFFD
//
// Empty data, a shorter record or another version gives choice 0 and no
// custom extension. A custom extension that is not a usable name part
// (SMediaFileExtension) is dropped with a warning.
#pragma once

#include "CData.h"
#include "CMediaFileWriteInfo.h"
#include "CString.h"

class COggMediaFileSettings {
public:
	static constexpr UInt8 kVersion = 2;
	// Choice 0 gives "ogg"; any other the custom extension.
	static constexpr UInt8 kExtensionChoiceStandard = 0;

	// Choice 0, no custom extension.
	COggMediaFileSettings() = default;
	// From a stored record (either version).
	explicit COggMediaFileSettings(const CData& data);

	// "ogg" for choice 0, else the custom extension when it is a usable name
	// part (else "ogg", with a warning: a custom choice whose extension was
	// dropped or left empty must not leave the output without one).
	CString getExtension() const;
	// The version 2 record.
	CData getData() const;

	UInt8 mExtensionChoice = kExtensionChoiceStandard;
	CString mCustomExtension;
};

// The settings dialog proc of Ogg destinations: the file settings record is
// read (defaults when it is empty or unreadable) and stored back complete in
// its version 2 form. The dialog of mode 2 belongs to the interface; without
// it mode 2 stores as mode 0 does.
void runOggMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode);
