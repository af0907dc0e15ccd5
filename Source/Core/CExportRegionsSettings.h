// CExportRegionsSettings: the naming of the outputs when the processing
// settings export the regions of each source, and the automatic region
// settings kept with them.
//
// Dictionary form (the default when reading): "includeOriginalFilename" bool
// (true); "autoRegionSettings" dictionary (CAutoRegionSettings; an empty or
// absent one gives its defaults); "originalFilenameDelimiter" string ("_");
// "text" string ("Region"); "options" UInt32 (33).
#pragma once

#include "CAutoRegionSettings.h"
#include "CDictionaryX.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CExportRegionsSettings {
public:
	// mOptions: bits 0 to 3 the interface's export choice, bits 4 to 7 the
	// label choice (1: region numbers, else region names).
	static constexpr UInt32 kOptionsExportMask = 0x0F;
	static constexpr UInt32 kOptionsLabelShift = 4;
	static constexpr UInt32 kOptionsLabelMask = 0xF0;

	CExportRegionsSettings();
	explicit CExportRegionsSettings(const CDictionaryX& dictionary);
	CExportRegionsSettings(const CExportRegionsSettings& other) = default;

	CExportRegionsSettings& operator=(const CExportRegionsSettings& other) = default;
	// The flag, the automatic region settings, the delimiter and text
	// (case-sensitive, non-literal, localized) and the options.
	bool operator==(const CExportRegionsSettings& other) const;
	bool operator!=(const CExportRegionsSettings& other) const { return !(*this == other); }

	CDictionaryX toDictionary() const;

	// Output names begin with the source's base name and the delimiter.
	bool mIncludeOriginalFilename = true;
	CAutoRegionSettings mAutoRegionSettings;
	CString mOriginalFilenameDelimiter{"_"};
	// The text before each region's label.
	CString mText{"Region"};
	UInt32 mOptions = 0x21;
};
