/*
 * Holds bytes in a reference-counted record with a length, a capacity and an ownership flag,
 * shared by every copy of the CData. Each changing method first calls prepareForWrite, which turns
 * a borrowed buffer into an owned copy and otherwise defers to the copy-on-write base. It then
 * sizes the buffer through resize. Base64 text converts both ways, and decoding tolerates white
 * space, padding and variant characters.
 */
#include "CData.h"

#include "CErrors.h"
#include "CString.h"
#include "TReferenceCountable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

class CDataInternals : public TCopyOnWriteReferenceCountable<CDataInternals> {
public:
	// mCapacity starts equal to the length; only resize makes it larger.
	CDataInternals(UInt8* bytes, UInt32 length, bool ownsBytes)
	    : mOwnsBytes(ownsBytes), mBytes(bytes), mLength(length), mCapacity(length) {}
	// The private copy made before a change: always owning.
	CDataInternals(const CDataInternals& other)
	    : TCopyOnWriteReferenceCountable<CDataInternals>(other), mOwnsBytes(true),
	      mBytes(sCopyOf(other.mBytes, other.mLength)), mLength(other.mLength), mCapacity(other.mLength) {}
	~CDataInternals() override {
		if (mOwnsBytes)
			std::free(mBytes);
	}

	// A zero length gives no buffer at all; an allocation failure throws.
	static UInt8* sCopyOf(const UInt8* bytes, UInt32 length) {
		if (length == 0)
			return nullptr;
		auto* copy = static_cast<UInt8*>(std::malloc(length));
		if (copy == nullptr)
			throw std::bad_alloc();
		if (bytes != nullptr)
			std::memcpy(copy, bytes, length);
		return copy;
	}
	// Growing takes half as much again as the buffer held, so that data
	// appended a piece at a time is copied a bounded number of times.
	void resize(UInt32 length) {
		// A length of 0 releases the buffer, so an emptied data holds no memory.
		if (length == 0) {
			std::free(mBytes);
			mBytes = nullptr;
			mCapacity = 0;
		} else if (length > mCapacity) {
			// With a capacity of 100, asking for 101 allocates 150 while asking for 400 allocates
			// exactly 400; the result is clamped to the 32-bit limit.
			UInt64 capacity = std::max<UInt64>(length, UInt64(mCapacity) + (mCapacity / 2));
			capacity = std::min<UInt64>(capacity, std::numeric_limits<UInt32>::max());
			auto* bytes = static_cast<UInt8*>(std::realloc(mBytes, capacity));
			if (bytes == nullptr)
				throw std::bad_alloc();
			mBytes = bytes;
			mCapacity = UInt32(capacity);
		}
		// Shrinking keeps the capacity; only the length changes.
		mLength = length;
	}

	// Whether the bytes lie in this data's buffer.
	bool holds(const void* bytes) const {
		auto* byte = static_cast<const UInt8*>(bytes);
		// Compares against the capacity, not the length, so bytes in the spare tail count too.
		return (mBytes != nullptr) && (byte >= mBytes) && (byte < (mBytes + mCapacity));
	}

	// False when the bytes belong to someone else: the destructor leaves them, and prepareForWrite
	// copies them before any change.
	bool mOwnsBytes;
	UInt8* mBytes;
	UInt32 mLength;
	UInt32 mCapacity;
};

namespace {

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Decoding values: the standard alphabet plus the URL-safe and legacy
// variants ("-" and "." as 62, "_" and "," as 63); anything else counts as 0.
UInt8 sBase64Value(UInt8 c) {
	if (c >= 'A' && c <= 'Z')
		return UInt8(c - 'A');
	if (c >= 'a' && c <= 'z')
		return UInt8(c - 'a' + 26);
	if (c >= '0' && c <= '9')
		return UInt8(c - '0' + 52);
	if (c == '+' || c == '-' || c == '.')
		return 62;
	if (c == '/' || c == '_' || c == ',')
		return 63;
	return 0;
}

bool sIsBase64WhiteSpace(UInt8 c) {
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

const CData CData::mEmpty;
static const UInt8 sZeroByte = 0;
// Borrows a static byte, so any change to this data copies the byte first.
const CData CData::mZeroByte(&sZeroByte, 1, false);

CData::CData(UInt32 length) : mInternals(nullptr) {
	UInt8* bytes = nullptr;
	if (length > 0) {
		// calloc zero-fills, so new data reads as zeros.
		bytes = static_cast<UInt8*>(std::calloc(length, 1));
		if (bytes == nullptr)
			throw std::bad_alloc();
	}
	mInternals = new CDataInternals(bytes, length, true);
}

CData::CData(const void* bytes, UInt32 length, bool copy) : mInternals(nullptr) {
	// Null bytes give a zero-filled data of the length, whatever copy says.
	if (bytes == nullptr) {
		mInternals = CData(length).mInternals->addReference();
		return;
	}
	// Without copy the bytes are borrowed and must stay alive while any data shares them.
	if (copy)
		mInternals =
		    new CDataInternals(CDataInternals::sCopyOf(static_cast<const UInt8*>(bytes), length), length, true);
	else
		mInternals = new CDataInternals(static_cast<UInt8*>(const_cast<void*>(bytes)), length, false);
}

CData::CData(UInt8 byte) : CData(&byte, 1, true) {}

UInt64 CData::makeZeroed(UInt32 length, CData& outData) {
	// outData is reset first, so on failure it is left empty; the error is returned instead of
	// thrown.
	outData = CData();
	if (length == 0)
		return 0;
	// calloc takes large blocks straight from the system, already zero: the
	// pages cost nothing until they are written.
	auto* bytes = static_cast<UInt8*>(std::calloc(length, 1));
	CDataInternals* internals =
	    (bytes != nullptr) ? new (std::nothrow) CDataInternals(bytes, length, true) : nullptr;
	if (internals == nullptr) {
		std::free(bytes);
		return kMemFailedError;
	}
	outData.mInternals->removeReference();
	outData.mInternals = internals;
	return 0;
}

CData::CData(const CString& base64) : mInternals(nullptr) {
	// Only the Base64 characters count: white space (line breaks of wrapped
	// text) is skipped, and trailing "=" padding is dropped.
	CStringBuffer buffer = base64.getCString(CString::kEncodingUTF8);
	std::string text;
	text.reserve(buffer.getLength());
	for (UInt32 i = 0; i < buffer.getLength(); i++)
		if (!sIsBase64WhiteSpace(UInt8(buffer.getChars()[i])))
			text.push_back(buffer.getChars()[i]);
	// At most two padding characters are dropped.
	for (int i = 0; i < 2 && !text.empty() && text.back() == '='; i++)
		text.pop_back();
	if (text.empty()) {
		mInternals = mEmpty.mInternals->addReference();
		return;
	}

	// A final group of two or three characters yields one or two bytes; a lone
	// character cannot carry a byte and is ignored.
	std::size_t fullGroups = text.size() / 4;
	std::size_t tail = text.size() % 4;
	// A 7-character text has one full group and a tail of 3, giving 3 + 2 = 5 bytes; a tail of 1
	// gives none.
	std::size_t tailBytes = (tail == 2) ? 1 : (tail == 3) ? 2 : 0;
	std::size_t length = fullGroups * 3 + tailBytes;
	if (length > UINT32_MAX) {
		mInternals = mEmpty.mInternals->addReference();
		return;
	}
	// At least one byte is allocated so malloc never gets a zero size; the block is freed below
	// when nothing decodes.
	auto* bytes = static_cast<UInt8*>(std::malloc(length > 0 ? length : 1));
	if (bytes == nullptr)
		throw std::bad_alloc();
	const auto* chars = reinterpret_cast<const UInt8*>(text.data());
	UInt8* out = bytes;
	for (std::size_t group = 0; group < fullGroups; group++, chars += 4) {
		// Each character gives 6 bits; four make 24 bits, split into three bytes from the top.
		UInt32 bits = (UInt32(sBase64Value(chars[0])) << 18) | (UInt32(sBase64Value(chars[1])) << 12) |
		              (UInt32(sBase64Value(chars[2])) << 6) | UInt32(sBase64Value(chars[3]));
		*out++ = UInt8(bits >> 16);
		*out++ = UInt8(bits >> 8);
		*out++ = UInt8(bits);
	}
	if (tailBytes > 0) {
		// Missing characters count as zero bits, and only the bytes fully covered by real
		// characters are kept.
		UInt32 bits = (UInt32(sBase64Value(chars[0])) << 18) | (UInt32(sBase64Value(chars[1])) << 12);
		if (tailBytes == 2)
			bits |= UInt32(sBase64Value(chars[2])) << 6;
		*out++ = UInt8(bits >> 16);
		if (tailBytes == 2)
			*out++ = UInt8(bits >> 8);
	}
	if (length == 0) {
		std::free(bytes);
		bytes = nullptr;
	}
	mInternals = new CDataInternals(bytes, UInt32(length), true);
}

CData::CData(const CData& other) : mInternals(other.mInternals->addReference()) {}

CData::~CData() {
	mInternals->removeReference();
}

CData& CData::operator=(const CData& other) {
	if (other.mInternals != mInternals) {
		CDataInternals* previous = mInternals;
		mInternals = other.mInternals->addReference();
		previous->removeReference();
	}
	return *this;
}

UInt32 CData::getLength() const {
	return mInternals->mLength;
}

const UInt8* CData::getBytes() const {
	// Empty data answers null even when mBytes is set.
	return (mInternals->mLength > 0) ? mInternals->mBytes : nullptr;
}

void CData::copyBytes(void* destination, UInt32 offset, TOptional<UInt32> count) const {
	if (AssertFailIfNil(destination))
		return;
	if (AssertFailIf(offset > mInternals->mLength))
		return;
	// An absent count means the rest from offset; the end is checked in 64 bits so offset plus
	// count cannot wrap.
	UInt64 n = count.hasValue() ? *count : mInternals->mLength - offset;
	if (AssertFailIf(UInt64(offset) + n > mInternals->mLength))
		return;
	if (n > 0)
		std::memcpy(destination, mInternals->mBytes + offset, std::size_t(n));
}

bool CData::operator==(const CData& other) const {
	// Sharing one record means equal, without comparing bytes.
	if (mInternals == other.mInternals)
		return true;
	return mInternals->mLength == other.mInternals->mLength &&
	       (mInternals->mLength == 0 ||
	        std::memcmp(mInternals->mBytes, other.mInternals->mBytes, mInternals->mLength) == 0);
}

CString CData::getBase64String(bool lineBreaks) const {
	UInt32 length = mInternals->mLength;
	if (length == 0)
		return CString();
	// Four characters for each started group of three bytes, plus one break for each started line
	// of 72: 100 bytes give 136 characters and 2 breaks.
	UInt64 size = (UInt64(length) + 2) / 3 * 4;
	if (lineBreaks)
		size += (size + 71) / 72;
	if (size > UINT32_MAX)
		return CString();

	std::string text;
	text.reserve(std::size_t(size));
	const UInt8* bytes = mInternals->mBytes;
	UInt32 lineCount = 0;
	auto put = [&](char c) {
		text.push_back(c);
		if (lineBreaks && ++lineCount == 72) {
			text.push_back('\n');
			lineCount = 0;
		}
	};
	UInt32 i = 0;
	for (; i + 3 <= length; i += 3) {
		UInt32 bits = (UInt32(bytes[i]) << 16) | (UInt32(bytes[i + 1]) << 8) | UInt32(bytes[i + 2]);
		put(kBase64Alphabet[(bits >> 18) & 63]);
		put(kBase64Alphabet[(bits >> 12) & 63]);
		put(kBase64Alphabet[(bits >> 6) & 63]);
		put(kBase64Alphabet[bits & 63]);
	}
	// The last one or two bytes are padded with "=" to a full group of four.
	if (length - i == 1) {
		UInt32 bits = UInt32(bytes[i]) << 16;
		put(kBase64Alphabet[(bits >> 18) & 63]);
		put(kBase64Alphabet[(bits >> 12) & 63]);
		put('=');
		put('=');
	} else if (length - i == 2) {
		UInt32 bits = (UInt32(bytes[i]) << 16) | (UInt32(bytes[i + 1]) << 8);
		put(kBase64Alphabet[(bits >> 18) & 63]);
		put(kBase64Alphabet[(bits >> 12) & 63]);
		put(kBase64Alphabet[(bits >> 6) & 63]);
		put('=');
	}
	// A last partial line also ends with a break; a full last line already got one from put.
	if (lineBreaks && lineCount > 0)
		text.push_back('\n');
	return CString(text.c_str());
}

UInt8* CData::getMutableBytes() {
	prepareForWrite();
	return mInternals->mBytes;
}

void CData::setLength(UInt32 length) {
	prepareForWrite();
	mInternals->resize(length);
}

UInt8* CData::increaseLength(UInt32 count) {
	prepareForWrite();
	mInternals->resize(mInternals->mLength + count);
	// Returns the start of the whole buffer; the added bytes begin at the old length.
	return mInternals->mBytes;
}

void CData::appendBytes(const void* bytes, UInt32 length) {
	if (length == 0)
		return;
	if (AssertFailIfNil(bytes))
		return;
	// The bytes may be this data's own: copy them before the buffer moves.
	std::string source;
	if (mInternals->holds(bytes)) {
		source.assign(static_cast<const char*>(bytes), length);
		bytes = source.data();
	}
	prepareForWrite();
	UInt32 oldLength = mInternals->mLength;
	mInternals->resize(oldLength + length);
	std::memcpy(mInternals->mBytes + oldLength, bytes, length);
}

CData& CData::append(const CData& other) {
	// Holding a copy keeps the source record alive while this data changes, as when a data is
	// appended to itself.
	CData source(other);
	if (source.getLength() > 0)
		appendBytes(source.getBytes(), source.getLength());
	return *this;
}

void CData::replaceBytes(UInt32 start, UInt32 count, const void* bytes, UInt32 length) {
	if (AssertFailIfNil(bytes) || AssertFailIf(UInt64(start) + count > mInternals->mLength))
		return;
	// The source is copied first because it may lie in this buffer, which the moves below
	// overwrite or realloc relocates.
	std::string source(static_cast<const char*>(bytes), length);
	prepareForWrite();
	UInt32 oldLength = mInternals->mLength;
	UInt32 tail = oldLength - start - count;
	// Growing resizes before shifting the tail right: with length 10, start 2, count 3 and 5 new
	// bytes, the 5-byte tail moves from offset 5 to 7 and the length becomes 12.
	if (length > count) {
		mInternals->resize(oldLength - count + length);
		std::memmove(mInternals->mBytes + start + length, mInternals->mBytes + start + count, tail);
		std::memcpy(mInternals->mBytes + start, source.data(), length);
	} else {
		// Shrinking shifts the tail left before cutting the length, so no byte is lost.
		if (length < count)
			std::memmove(mInternals->mBytes + start + length, mInternals->mBytes + start + count, tail);
		if (length > 0)
			std::memcpy(mInternals->mBytes + start, source.data(), length);
		if (length < count)
			mInternals->resize(oldLength - count + length);
	}
}

CData CData::operator+(const CData& other) const {
	// Building a new data from this one leaves both operands unchanged.
	CData result(getBytes(), getLength(), true);
	result.append(other);
	return result;
}

void CData::prepareForWrite() {
	// Borrowed bytes are never written: they are copied first, like shared ones.
	if (!mInternals->mOwnsBytes) {
		// The copy constructor always owns its bytes, so the new record can be written.
		CDataInternals* copy = new CDataInternals(*mInternals);
		mInternals->removeReference();
		mInternals = copy;
	} else
		mInternals = mInternals->prepareForWrite();
}
