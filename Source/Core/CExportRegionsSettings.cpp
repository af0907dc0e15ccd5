/*
 * Reads, compares and writes the region-export naming settings, with a CAutoRegionSettings nested
 * under "autoRegionSettings". The four flat keys are read with the defaults given here: true, "_",
 * "Region" and 0x21. The nested settings go through their own dictionary reader and writer.
 */
#include "CExportRegionsSettings.h"

namespace {

const CString kIncludeOriginalFilenameKey("includeOriginalFilename");
const CString kAutoRegionSettingsKey("autoRegionSettings");
const CString kOriginalFilenameDelimiterKey("originalFilenameDelimiter");
const CString kTextKey("text");
const CString kOptionsKey("options");

constexpr UInt32 kTextCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;

} // namespace

CExportRegionsSettings::CExportRegionsSettings() = default;

CExportRegionsSettings::CExportRegionsSettings(const CDictionaryX& dictionary)
    : mIncludeOriginalFilename(dictionary.getBool(kIncludeOriginalFilenameKey, true)),
      mOriginalFilenameDelimiter(dictionary.getString(kOriginalFilenameDelimiterKey, CString("_"))),
      mText(dictionary.getString(kTextKey, CString("Region"))), mOptions(dictionary.getUInt32(kOptionsKey, 0x21)) {
	// A nested dictionary with no entries leaves mAutoRegionSettings as constructed. One with any
	// entry goes through CAutoRegionSettings's reader, which fills missing keys from that class's
	// defaults.
	CDictionaryX autoRegionSettings = dictionary.getDictionary(kAutoRegionSettingsKey);
	if (autoRegionSettings.getCount() > 0)
		mAutoRegionSettings = CAutoRegionSettings(autoRegionSettings);
}

bool CExportRegionsSettings::operator==(const CExportRegionsSettings& other) const {
	// Equality covers every field of the nested settings too.
	return (mIncludeOriginalFilename == other.mIncludeOriginalFilename) &&
	       (mAutoRegionSettings == other.mAutoRegionSettings) &&
	       mOriginalFilenameDelimiter.equals(other.mOriginalFilenameDelimiter, kTextCompareFlags) &&
	       mText.equals(other.mText, kTextCompareFlags) && (mOptions == other.mOptions);
}

CDictionaryX CExportRegionsSettings::toDictionary() const {
	CDictionaryX dictionary;
	dictionary.set(kIncludeOriginalFilenameKey, mIncludeOriginalFilename);
	// The nested settings are always written, defaults included.
	dictionary.set(kAutoRegionSettingsKey, mAutoRegionSettings.toDictionary());
	dictionary.set(kOriginalFilenameDelimiterKey, mOriginalFilenameDelimiter);
	dictionary.set(kTextKey, mText);
	dictionary.set(kOptionsKey, mOptions);

	return dictionary;
}
