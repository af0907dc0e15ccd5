// The CString operations beyond the platform text: byte-count and currency
// texts, number parsing, byte counts with units, e-mail plausibility and
// quote-aware splitting.
#include "CString.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

std::string sPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string sPrintf(const char* format, ...) {
	char buffer[128];
	va_list arguments;
	va_start(arguments, format);
	std::vsnprintf(buffer, sizeof(buffer), format, arguments);
	va_end(arguments);
	return buffer;
}

// The exact count in groups of three decimal digits, from the top: the first
// group without leading zeros (a trillions group right-aligned in three
// places), every later group in three digits.
std::string sGroupedDecimal(UInt64 count, bool separators) {
	static const UInt64 kPowers[] = {1000000000000ULL, 1000000000ULL, 1000000ULL, 1000ULL};
	std::string text;
	UInt64 remaining = count;
	bool written = false;
	for (std::size_t i = 0; i < 4; i++) {
		if (!written && remaining < kPowers[i])
			continue;
		unsigned long long group = remaining / kPowers[i];
		remaining %= kPowers[i];
		if (written)
			text += sPrintf("%03llu", group);
		else
			text += (i == 0) ? sPrintf("%3llu", group) : sPrintf("%llu", group);
		written = true;
		if (separators)
			text += ",";
	}
	// The last three digits are zero-padded only when a group came before them.
	text += written ? sPrintf("%03llu", (unsigned long long)remaining) : sPrintf("%llu", (unsigned long long)remaining);
	return text;
}

struct SByteCountUnits {
	UInt32 mShortFlag, mExactFlag, mSeparatorsFlag, mBytesFlag;
	// Thresholds (a count at least this big uses the unit) and divisors.
	UInt64 mGigaThreshold, mMegaThreshold, mKiloThreshold;
	Float64 mGiga, mMega, mKilo;
	const char *mGigaName, *mMegaName, *mKiloName;
};

const SByteCountUnits kDecimalUnits = {CString::kByteCountDecimalShort,
                                       CString::kByteCountDecimalExact,
                                       CString::kByteCountDecimalSeparators,
                                       CString::kByteCountDecimalBytes,
                                       1000000001ULL,
                                       1000001ULL,
                                       3998ULL,
                                       1e9,
                                       1e6,
                                       1e3,
                                       "GB",
                                       "MB",
                                       "KB"};
const SByteCountUnits kBinaryUnits = {CString::kByteCountBinaryShort,
                                      CString::kByteCountBinaryExact,
                                      CString::kByteCountBinarySeparators,
                                      CString::kByteCountBinaryBytes,
                                      1073741825ULL,
                                      1024001ULL,
                                      4098ULL,
                                      1073741824.0,
                                      1048576.0,
                                      1024.0,
                                      "GiB",
                                      "MiB",
                                      "KiB"};

std::string sByteCountText(UInt64 count, UInt32 flags, const SByteCountUnits& units) {
	std::string text;
	bool isShort = (flags & units.mShortFlag) != 0;
	bool exact = (flags & units.mExactFlag) != 0;
	bool hasUnit = false;
	if (isShort) {
		hasUnit = true;
		if (count >= units.mGigaThreshold)
			text = sPrintf("%*.*f", 0, 2, Float64(count) / units.mGiga) + units.mGigaName;
		else if (count >= units.mMegaThreshold)
			text = sPrintf("%*.*f", 0, 2, Float64(count) / units.mMega) + units.mMegaName;
		else if (count >= units.mKiloThreshold)
			text = sPrintf("%*.*f", 0, 2, Float64(count) / units.mKilo) + units.mKiloName;
		else {
			// With exact set there is no short text here, so the exact count stands alone without
			// parentheses.
			hasUnit = false;
			if (!exact)
				text = sPrintf("%llu bytes", (unsigned long long)count);
		}
	}
	if (!exact)
		return text;
	if (hasUnit)
		text += " (";
	text += sGroupedDecimal(count, (flags & units.mSeparatorsFlag) != 0);
	if ((flags & units.mBytesFlag) != 0)
		text += " bytes";
	if (hasUnit)
		text += ")";
	return text;
}

// The count is in cents: 123456 with every flag gives "$1,234.56".
std::string sCurrencyText(UInt64 count, UInt32 flags) {
	std::string text;
	if ((flags & CString::kByteCountCurrencySymbol) != 0)
		text += "$";
	std::string whole = sPrintf("%llu", (unsigned long long)(count / 100));
	// Commas go in from the right end, so positions still to be handled are not moved. "1234567"
	// becomes "1234,567" and then "1,234,567".
	if ((flags & CString::kByteCountCurrencySeparators) != 0)
		for (std::size_t i = whole.size(); i > 3; i -= 3)
			whole.insert(i - 3, ",");
	text += whole;
	if ((flags & CString::kByteCountCurrencyCents) != 0)
		text += sPrintf(".%02llu", (unsigned long long)(count % 100));
	return text;
}

// Decimal wins over binary, and binary over currency; with none of the three flags the text is
// empty.
std::string sByteCountFormText(UInt64 count, UInt32 flags) {
	if ((flags & CString::kByteCountDecimal) != 0)
		return sByteCountText(count, flags, kDecimalUnits);
	if ((flags & CString::kByteCountBinary) != 0)
		return sByteCountText(count, flags, kBinaryUnits);
	if ((flags & CString::kByteCountCurrency) != 0)
		return sCurrencyText(count, flags);
	return {};
}

// The parse is always done at 64 bits and then converted to T. Parsing stops at the first
// character that cannot be part of the number, and gives 0 when nothing is parsed.
template <typename T>
T sParseSigned(const CString& text, UInt32 base) {
	return T(std::strtoll(text.getCString(CString::kEncodingUTF8), nullptr, int(base)));
}

template <typename T>
T sParseUnsigned(const CString& text, UInt32 base) {
	return T(std::strtoull(text.getCString(CString::kEncodingUTF8), nullptr, int(base)));
}

} // namespace

CString::CString(UInt64 byteCount, UInt32 byteCountFlags, SByteCountMarker)
    : CString(sByteCountFormText(byteCount, byteCountFlags).c_str()) {}

SInt8 CString::getSInt8(UInt32 base) const {
	return sParseSigned<SInt8>(*this, base);
}
SInt16 CString::getSInt16(UInt32 base) const {
	return sParseSigned<SInt16>(*this, base);
}
SInt32 CString::getSInt32(UInt32 base) const {
	return sParseSigned<SInt32>(*this, base);
}
SInt64 CString::getSInt64(UInt32 base) const {
	return sParseSigned<SInt64>(*this, base);
}
UInt8 CString::getUInt8(UInt32 base) const {
	return sParseUnsigned<UInt8>(*this, base);
}
UInt16 CString::getUInt16(UInt32 base) const {
	return sParseUnsigned<UInt16>(*this, base);
}
UInt32 CString::getUInt32(UInt32 base) const {
	return sParseUnsigned<UInt32>(*this, base);
}
UInt64 CString::getUInt64(UInt32 base) const {
	return sParseUnsigned<UInt64>(*this, base);
}

// Packs the first four UTF-8 bytes with the first one highest. Shorter text is padded with zero
// bytes at the low end, so a two-byte text fills only the top two bytes.
OSType CString::getOSType() const {
	CStringBuffer bytes = getCString(kEncodingUTF8);
	OSType code = 0;
	for (UInt32 i = 0; i < 4; i++)
		code = (code << 8) | ((i < bytes.getLength()) ? UInt8(bytes.getChars()[i]) : 0);
	return code;
}

// Uses the first unit in table order found anywhere in the uppercased text, and scales the text's
// Float64 value by it: "1.5 MB" gives 1500000. Text with no unit is read as a decimal count.
UInt64 CString::getByteCount() const {
	static const struct {
		const char* mUnit;
		Float64 mFactor;
	} kUnits[] = {
	    {"GIB", 1073741824.0}, {"GB", 1e9}, {"MIB", 1048576.0}, {"MB", 1e6}, {"KIB", 1024.0}, {"KB", 1e3},
	};
	CString text = getUppercase();
	for (const auto& unit : kUnits) {
		if (text.contains(CString(unit.mUnit), kCompareCaseInsensitive)) {
			Float64 value = std::trunc(text.getFloat64() * unit.mFactor);
			// The negated test also sends NaN to 0.
			if (!(value > 0.0))
				return 0;
			// Converting a double at or beyond 2^64 to UInt64 is undefined, so such values are
			// clamped to UINT64_MAX.
			return (value >= 18446744073709551615.0) ? UINT64_MAX : UInt64(value);
		}
	}
	return text.getUInt64(10);
}

bool CString::isValidEmailAddress() const {
	static const char* const kTopLevelDomains[] = {"aero", "biz",  "com",    "edu",  "gov", "jobs", "info",
	                                               "mil",  "mobi", "museum", "name", "net", "org"};
	TArray<CString> pieces = getComponents(CString("@"), true);
	if (pieces.getCount() < 2)
		return false;
	TArray<CString> labels = pieces.getLastValue().getComponents(mPeriod, true);
	if (labels.getCount() < 2)
		return false;
	for (const CString& label : labels)
		if (label.getLength() == 0)
			return false;
	const CString& topLevel = labels.getLastValue();
	for (const char* domain : kTopLevelDomains)
		if (topLevel.equals(CString(domain), kCompareNonLiteral | kCompareLocalized))
			return true;
	return topLevel.getLength() == 2;
}

// A double quote switches quoted mode and is not copied; separators count only outside quotes.
// With "," the text a,"b,c",d gives a, b,c and d. Empty components between separators are kept,
// but a trailing empty one is not. An empty separator never matches.
TArray<CString> CString::getComponentsOutsideQuotes(const CString& separator) const {
	TNArray<CString> components;
	const std::u16string& units = getUnits();
	const std::u16string& pattern = separator.getUnits();
	std::u16string current;
	bool insideQuotes = false;
	for (std::size_t i = 0; i < units.size();) {
		if (units[i] == u'"') {
			insideQuotes = !insideQuotes;
			i++;
		} else if (!insideQuotes && !pattern.empty() && units.compare(i, pattern.size(), pattern) == 0) {
			components.add(CString(Platform::Text::make(current)));
			current.clear();
			i += pattern.size();
		} else
			current.push_back(units[i++]);
	}
	if (!current.empty())
		components.add(CString(Platform::Text::make(current)));
	return components;
}

// A null flags pointer means a comparison with no flags.
SInt32 sCompareStrings(const CString& a, const CString& b, UInt32* flags) {
	return a.compare(b, (flags != nullptr) ? *flags : 0);
}
