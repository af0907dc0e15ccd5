// CExportLoopsSettings: the naming of the outputs when the processing
// settings export the loops of each source.
//
// Dictionary form (the default when reading): "includeOriginalFilename" bool
// (true); "originalFilenameDelimiter" string ("_"); "text" string ("Loop");
// "options" UInt32 (1).
#pragma once

#include "CDictionaryX.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CExportLoopsSettings {
public:
	// mOptions: bits 0 to 3 the label choice (1: loop numbers, else loop
	// names).
	static constexpr UInt32 kOptionsLabelMask = 0x0F;

	CExportLoopsSettings();
	explicit CExportLoopsSettings(const CDictionaryX& dictionary);
	CExportLoopsSettings(const CExportLoopsSettings& other) = default;

	CExportLoopsSettings& operator=(const CExportLoopsSettings& other) = default;
	// The flag, the delimiter and text (case-sensitive, non-literal,
	// localized) and the options.
	bool operator==(const CExportLoopsSettings& other) const;
	bool operator!=(const CExportLoopsSettings& other) const { return !(*this == other); }

	CDictionaryX toDictionary() const;

	bool mIncludeOriginalFilename = true;
	CString mOriginalFilenameDelimiter{"_"};
	CString mText{"Loop"};
	UInt32 mOptions = 1;
};
