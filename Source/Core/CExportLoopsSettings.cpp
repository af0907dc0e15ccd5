/*
 * Reads the loop-export naming settings from a CDictionaryX, writes them back under the same four
 * keys, and compares two instances. The reader's defaults (true, "_", "Loop" and 1) equal the
 * member initializers in the header. So a missing key gives the value a default-constructed
 * instance holds, and changing a default means changing both places.
 */
#include "CExportLoopsSettings.h"

namespace {

const CString kIncludeOriginalFilenameKey("includeOriginalFilename");
const CString kOriginalFilenameDelimiterKey("originalFilenameDelimiter");
const CString kTextKey("text");
const CString kOptionsKey("options");

constexpr UInt32 kTextCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;

} // namespace

CExportLoopsSettings::CExportLoopsSettings() = default;

CExportLoopsSettings::CExportLoopsSettings(const CDictionaryX& dictionary)
    : mIncludeOriginalFilename(dictionary.getBool(kIncludeOriginalFilenameKey, true)),
      mOriginalFilenameDelimiter(dictionary.getString(kOriginalFilenameDelimiterKey, CString("_"))),
      mText(dictionary.getString(kTextKey, CString("Loop"))), mOptions(dictionary.getUInt32(kOptionsKey, 1)) {}

// Texts use the shared compare flags, and the options compare as whole numbers, not only their
// label bits.
bool CExportLoopsSettings::operator==(const CExportLoopsSettings& other) const {
	return (mIncludeOriginalFilename == other.mIncludeOriginalFilename) &&
	       mOriginalFilenameDelimiter.equals(other.mOriginalFilenameDelimiter, kTextCompareFlags) &&
	       mText.equals(other.mText, kTextCompareFlags) && (mOptions == other.mOptions);
}

CDictionaryX CExportLoopsSettings::toDictionary() const {
	CDictionaryX dictionary;
	dictionary.set(kIncludeOriginalFilenameKey, mIncludeOriginalFilename);
	dictionary.set(kOriginalFilenameDelimiterKey, mOriginalFilenameDelimiter);
	dictionary.set(kTextKey, mText);
	dictionary.set(kOptionsKey, mOptions);

	return dictionary;
}
