// CExtensionChoiceMediaFileSettings: the file settings record of a destination
// whose only setting is which file extension its files take: its standard
// extension or a custom one. The named records of the file types (AU, Sound
// Designer II, AMR narrow-band, FLAC, Ogg) derive from it and give their
// standard extension and the text naming the custom extension in warnings.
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
//         2  UInt16  count of UTF-16 code units (a type may read fewer)
//         4          the code units
//
// Lengths past the record are cut to what it holds; version 1 text ends at
// its first NUL, and half a surrogate pair in it reads as U+FFFD. Empty
// data, a shorter record or another version gives choice 0 and no custom
// extension. A custom extension that is not a usable name part
// (SMediaFileExtension) is dropped with a warning.
#pragma once

#include "CData.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CMediaFileWriteInfo.h"
#include "CString.h"

class CExtensionChoiceMediaFileSettings {
public:
	static constexpr UInt8 kVersion = 2;
	// Choice 0 gives the standard extension; any other the custom extension.
	static constexpr UInt8 kExtensionChoiceStandard = 0;

	// The version 2 record.
	CData getData() const;
	// The standard extension for choice 0, else the custom extension (the
	// standard one while there is none).
	CString getExtension() const;

	UInt8 mExtensionChoice = kExtensionChoiceStandard;
	CString mCustomExtension;

protected:
	// Choice 0, no custom extension. Both texts are literals that outlive
	// the record.
	CExtensionChoiceMediaFileSettings(const char* standardExtension, const char* what);
	// From a stored record (either version); version 1 text is read to at
	// most version1MaximumUnitCount code units.
	CExtensionChoiceMediaFileSettings(const char* standardExtension, const char* what, const CData& data,
	                                  UInt32 version1MaximumUnitCount = 0xFFFF);

private:
	// The custom extension as read, or none when it cannot be a name part.
	CString getUsableCustomExtension(const CString& extension) const;

	const char* mStandardExtension;
	// What warnings call the custom extension.
	const char* mWhat;
};
