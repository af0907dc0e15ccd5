// CString: the text value of the whole program, a thin value wrapper around one
// shared immutable platform text. Lengths and indexes count UTF-16 units.
// Copies share the text; every derived text is a new one.
#pragma once

#include "CHashable.h"
#include "PlatformDefinitions.h"
#include "TArray.h"
#include "TOptional.h"
#include "Text.h"

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

class CData;

// The NUL-terminated bytes of a text in some encoding. Copies share the bytes.
class CStringBuffer {
public:
	explicit CStringBuffer(std::string bytes) : mBytes(std::make_shared<const std::string>(std::move(bytes))) {}

	const char* getChars() const { return mBytes->c_str(); }
	operator const char*() const { return getChars(); }
	// The bytes before the NUL.
	UInt32 getLength() const { return UInt32(mBytes->size()); }

private:
	std::shared_ptr<const std::string> mBytes;
};

class CString : public CHashable {
public:
	enum Encoding : UInt32 {
		kEncodingASCII = 0,
		kEncodingMacRoman = 1,
		kEncodingUTF8 = 2,
		kEncodingISOLatin1 = 3,
		kEncodingUnicode = 4,
		kEncodingUTF16 = 5,
		kEncodingUTF16BE = 6,
		kEncodingUTF16LE = 7,
		kEncodingUTF32 = 8,
		kEncodingUTF32BE = 9,
		kEncodingUTF32LE = 10,
	};
	enum : UInt32 {
		kCompareCaseInsensitive = 1,
		kCompareBackwards = 2,
		kCompareNonLiteral = 4,
		kCompareLocalized = 8,
		kCompareNumerically = 16,
	};
	enum : UInt32 {
		kByteCountDecimal = 0x0001,
		kByteCountDecimalShort = 0x0002,
		kByteCountDecimalExact = 0x0004,
		kByteCountDecimalSeparators = 0x0008,
		kByteCountDecimalBytes = 0x0010,
		kByteCountBinary = 0x0020,
		kByteCountBinaryShort = 0x0040,
		kByteCountBinaryExact = 0x0080,
		kByteCountBinarySeparators = 0x0100,
		kByteCountBinaryBytes = 0x0200,
		kByteCountCurrency = 0x0400,
		kByteCountCurrencySymbol = 0x0800,
		kByteCountCurrencySeparators = 0x1000,
		kByteCountCurrencyCents = 0x2000,
	};
	// Tell the four-character-code and byte-count constructors apart from the
	// number forms.
	struct SOSTypeMarker {};
	static constexpr SOSTypeMarker kOSType{};
	struct SByteCountMarker {};
	static constexpr SByteCountMarker kByteCount{};

	// The bytes were not a text in the encoding.
	static const char* const kUnableToCreateText;

	CString();
	CString(const CString& other);
	CString(const CString& other, TOptional<UInt32> maxLength);
	explicit CString(Platform::Ref<const Platform::Text> text);
	// NUL-terminated UTF-8.
	CString(const char* chars);
	// length -1: NUL-terminated; else the first length bytes, cut at a NUL.
	CString(const char* chars, SInt32 length, Encoding encoding);
	CString(const UInt16* units, UInt32 count, Encoding encoding);
	CString(const UInt32* characters, UInt32 count, Encoding encoding);
	CString(const CData& data, Encoding encoding);
	explicit CString(Float32 value, UInt32 width = 0, UInt32 digits = 0, bool zeroPad = false);
	explicit CString(Float64 value, UInt32 width = 0, UInt32 digits = 0, bool zeroPad = false);
	explicit CString(SInt8 value, UInt32 width = 0, bool zeroPad = false);
	explicit CString(SInt16 value, UInt32 width = 0, bool zeroPad = false);
	explicit CString(SInt32 value, UInt32 width = 0, bool zeroPad = false);
	explicit CString(SInt64 value, UInt32 width = 0, bool zeroPad = false);
	explicit CString(UInt8 value, UInt32 width = 0, bool zeroPad = false, bool hex = false);
	explicit CString(UInt16 value, UInt32 width = 0, bool zeroPad = false, bool hex = false);
	explicit CString(UInt32 value, UInt32 width = 0, bool zeroPad = false, bool hex = false);
	explicit CString(UInt64 value, UInt32 width = 0, bool zeroPad = false, bool hex = false);
	// The code's four bytes through "'%4.4s'" (quoted) or "%4.4s".
	CString(OSType code, bool quoted, SOSTypeMarker marker);
	explicit CString(const void* pointer);
	// The byte-count, decimal, binary or currency text of the count.
	CString(UInt64 byteCount, UInt32 byteCountFlags, SByteCountMarker marker);
	~CString() override;

	// printf-style text; see Platform::formatText for the conversions ("%@"
	// takes a const Platform::Object*, such as getPlatformText()).
	static CString format(const char* format, ...);
	static CString format(const char* format, va_list arguments);

	CString& operator=(const CString& other);
	CString& operator+=(const CString& other);
	CString operator+(const CString& other) const;
	bool operator==(const CString& other) const { return equals(other, kCompareNonLiteral | kCompareLocalized); }
	bool operator!=(const CString& other) const { return !(*this == other); }

	// CEquatable and CHashable: non-literal, localized equality; the hash of
	// the UTF-8 bytes.
	bool equals(const CEquatable& other) const override;
	void addToHash(CHasher& hasher) const override;

	// The platform text, for "%@" and the platform layer (not retained).
	const Platform::Text* getPlatformText() const;
	const std::u16string& getUnits() const;

	UInt32 getLength() const;
	CStringBuffer getCString(Encoding encoding = kEncodingUTF8) const;
	UInt32 getByteLength(Encoding encoding, UInt8 lossByte = 0, bool externalRepresentation = false) const;
	UInt32 get(char* buffer, UInt32 bufferSize, bool addNul = true, Encoding encoding = kEncodingUTF8) const;
	UInt32 get(UInt16* buffer, UInt32 count, Encoding encoding) const;
	UInt32 getCharacterAtIndex(UInt32 index) const;
	Float32 getFloat32() const;
	Float64 getFloat64() const;
	CData getData(Encoding encoding, UInt8 lossByte = 0) const;

	SInt32 compare(const CString& other, UInt32 flags = 0) const;
	bool equals(const CString& other, UInt32 flags) const;
	bool hasPrefix(const CString& text) const;
	bool hasSuffix(const CString& text) const;
	bool contains(const CString& text, UInt32 flags = 0) const;
	// The first literal occurrence inside [start, start + length); (0, 0) when
	// there is none.
	SRange32 find(const CString& text, UInt32 start = 0, UInt32 length = 0xFFFFFFFF) const;
	static bool isCharacterInSet(UInt32 character, UInt32 set);

	CString getSubstring(UInt32 start, UInt32 length = 0xFFFFFFFF) const;
	CString getByReplacing(const CString& text, const CString& replacement) const;
	CString getByReplacingRange(UInt32 start, UInt32 length, const CString& replacement) const;
	CString getLowercase() const;
	CString getUppercase() const;
	CString getTrimmed() const;
	CString getWithoutWhitespace() const;
	CString getUnquoted() const;
	CString getCommonPrefix(const CString& other) const;
	TArray<CString> getComponents(const CString& separator, bool keepEmpty = false) const;

	// Parsing, as strtol/strtoul of the UTF-8 form, truncated to the width.
	SInt8 getSInt8(UInt32 base = 10) const;
	SInt16 getSInt16(UInt32 base = 10) const;
	SInt32 getSInt32(UInt32 base = 10) const;
	SInt64 getSInt64(UInt32 base = 10) const;
	UInt8 getUInt8(UInt32 base = 10) const;
	UInt16 getUInt16(UInt32 base = 10) const;
	UInt32 getUInt32(UInt32 base = 10) const;
	UInt64 getUInt64(UInt32 base = 10) const;
	OSType getOSType() const;
	UInt64 getByteCount() const;
	bool isValidEmailAddress() const;
	TArray<CString> getComponentsOutsideQuotes(const CString& separator) const;

	static const CString mEmpty;
	static const CString mComma;
	static const CString mPeriod;
	static const CString mSpace;
	static const CString mSpaceX4;
	static const CString mTab;
	static const CString mNewline;
	static const CString mCarriageReturn;
	static const CString mNewlineCarriageReturn;
	static const CString mPlatformNewline;

private:
	Platform::Ref<const Platform::Text> mStringRef;
};

// Compare proc for sorting arrays of texts, under the pointed-to flags.
SInt32 sCompareStrings(const CString& a, const CString& b, UInt32* flags);
