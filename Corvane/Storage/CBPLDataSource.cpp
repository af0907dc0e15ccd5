/*
 * Reads a binary property list lazily through one shared parceller. The constructor reads the
 * offset table and decodes every string object up front; objects that repeat one offset share a
 * single decode, and the total decoded payload is bounded. Every later read works the same way:
 * readMarker seeks to an object and reads its marker, then readValue or readReferences consume the
 * payload that follows. makeDictionary builds a CDictionary over callbacks whose user data holds
 * the keys, their hashes and the value indexes, and each value is converted only on its first
 * lookup and then cached. checkTree is an iterative walk that callers run before handing out any
 * dictionary, and fail and warn keep the last error while capping each list's log output.
 */
#include "CBPLDataSource.h"

#include "CBinaryPropertyList.h"
#include "CByteCursor.h"
#include "CErrors.h"
#include "CLogFile.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Reports carry the reader's name, as the list's other reports do.
constexpr const char* kReportFileName = "CBinaryPropertyList";
// Errors and warnings reported per list; the rest are counted silently.
constexpr UInt32 kMaxReports = 10;

// Counted kinds keep their kind in the high nibble and their count in the low one: marker 0x53 is
// an ASCII string of 3 characters.
constexpr UInt8 kMarkerKindMask = 0xF0;
constexpr UInt8 kMarkerCountMask = 0x0F;
// The low nibble that says an integer object with the count follows.
constexpr UInt8 kMarkerCountFollows = 0x0F;
// The row of the real markers; rows up to it are singletons, not counted kinds.
constexpr UInt8 kFloat32MarkerRow = 0x20;

// The user data of one dictionary of the list.
struct SBPLDictionaryInfo {
	// Holds the reference taken in makeDictionary, which sDisposeInfo releases.
	CBPLDataSource* mDataSource = nullptr;
	UInt32 mCount = 0;
	// Compared before the strings, so most keys that do not match skip the string comparison; a
	// non-string key has hash 0 and is excluded by its null entry in mKeys.
	std::vector<SInt32> mKeyHashes;
	// Into the data source's strings; null for a key that is no string.
	std::vector<const CString*> mKeys;
	// Parallel to mKeys; each cache slot owns its item once the first lookup has converted it.
	std::vector<UInt64> mValueIndexes;
	std::vector<SDictionaryItem*> mValueCache;
};

UInt32 sGetCount(void* userData) {
	return static_cast<SBPLDictionaryInfo*>(userData)->mCount;
}

// Linear scan in stored order, so of duplicate keys the first one wins; the returned item stays
// owned by the cache until sDisposeInfo.
const SDictionaryItem* sGetItem(const CString& key, void* userData) {
	auto* info = static_cast<SBPLDictionaryInfo*>(userData);
	SInt32 hash = SInt32(key.getHash());
	for (UInt32 i = 0; i < info->mCount; i++) {
		if ((info->mKeyHashes[i] != hash) || (info->mKeys[i] == nullptr) || (*info->mKeys[i] != key))
			continue;
		if (info->mValueCache[i] == nullptr)
			// None is not kept: the next lookup asks again.
			info->mValueCache[i] = info->mDataSource->createDictionaryValue(info->mValueIndexes[i]);
		return info->mValueCache[i];
	}
	return nullptr;
}

// Cached items are disposed with SDictionaryItem::sDispose before being deleted, as
// createDictionaryValue requires; dropping the reference may delete the data source if this was
// the last dictionary.
void sDisposeInfo(void* userData) {
	auto* info = static_cast<SBPLDictionaryInfo*>(userData);
	for (SDictionaryItem* item : info->mValueCache)
		if (item != nullptr) {
			SDictionaryItem::sDispose(*item);
			delete item;
		}
	info->mDataSource->removeReference();
	delete info;
}

} // namespace

CBPLDataSource::CBPLDataSource(const CByteParceller& byteParceller, const SBPLTrailer& trailer)
    : mByteParceller(byteParceller), mReferenceSize(trailer.mReferenceSize), mObjectCount(trailer.mObjectCount),
      mObjectsEnd(trailer.mOffsetTableStart) {
	// The caller checked that the offset table lies inside the list, which
	// bounds the object count by the list's size.
	mObjectOffsets.resize(mObjectCount, 0);
	// One slot per object; it stays null for any object that is not a string or could not be
	// decoded.
	mStrings.resize(mObjectCount);
	// A failed read leaves offset 0, which lies inside the header, so readMarker later rejects
	// that object.
	for (UInt64 i = 0; i < mObjectCount; i++)
		mObjectOffsets[i] = readOffset(trailer.mOffsetTableStart + i * trailer.mOffsetSize, trailer.mOffsetSize);

	// A string is decoded once per offset, however many entries of the offset
	// table point at it. Distinct offsets may still overlap (a string starting
	// inside another), so the payloads decoded together are bounded too.
	std::unordered_map<UInt64, UInt64> firstObjectAtOffset;
	UInt64 decodedBytes = 0;
	// For a 1000-byte list, at most 4000 bytes of string payload are decoded; UTF-16 counts are in
	// units of 2 bytes.
	UInt64 maxDecodedBytes = kDecodedBytesPerListByte * mByteParceller.getSize();
	for (UInt64 i = 0; i < mObjectCount; i++) {
		// For a repeated offset, emplace returns the existing entry, and the string decoded for
		// its first index is copied; it stays null if that object was no string.
		auto [first, isFirst] = firstObjectAtOffset.emplace(mObjectOffsets[i], i);
		if (!isFirst) {
			if (const CString* string = mStrings[first->second].get())
				mStrings[i] = std::make_unique<CString>(*string);
			continue;
		}
		UInt64 count = 0;
		// readMarker leaves the parceller at the payload, so readData below reads the characters.
		Kind kind = readMarker(i, &count);
		if ((kind == kASCIIString) || (kind == kUTF16String)) {
			UInt64 unitSize = (kind == kASCIIString) ? 1 : 2;
			// A count that does not fit skips the budget here and is failed below.
			if (fits(count, unitSize)) {
				// Written as a subtraction so it cannot overflow. With a budget of 4000 and 3900
				// already decoded, a 200-byte string refuses the list.
				if (count * unitSize > maxDecodedBytes - decodedBytes) {
					fail(kBinaryPropertyListUnknownFormatError, "decoding strings beyond the list's size", __func__,
					     __LINE__);
					mRefused = true;
					// The remaining strings stay undecoded; the caller checks isRefused and
					// discards this source.
					return;
				}
				decodedBytes += count * unitSize;
			}
		}
		if (kind == kASCIIString) {
			if (!fits(count, 1)) {
				fail(kBinaryPropertyListUnknownFormatError, "reading string", __func__, __LINE__);
				// Leaves mStrings[i] null, so getString answers that the object is no string.
				continue;
			}
			UInt64 error = 0;
			CData bytes = mByteParceller.readData(count, error);
			if (error != 0) {
				fail(error, "reading string", __func__, __LINE__);
				continue;
			}
			// An empty payload takes CString::mEmpty instead of building a string from empty data.
			mStrings[i] =
			    std::make_unique<CString>((count == 0) ? CString::mEmpty
			                                           : CString(reinterpret_cast<const char*>(bytes.getBytes()),
			                                                     SInt32(bytes.getLength()), CString::kEncodingASCII));
		} else if (kind == kUTF16String) {
			if (!fits(count, 2)) {
				fail(kBinaryPropertyListUnknownFormatError, "reading string", __func__, __LINE__);
				continue;
			}
			UInt64 error = 0;
			CData bytes = mByteParceller.readData(count * 2, error);
			if (error != 0) {
				fail(error, "reading string", __func__, __LINE__);
				continue;
			}
			// Big-endian code units, NUL characters included.
			std::vector<UInt16> units(count);
			CByteCursor cursor(bytes, CByteCursor::kBigEndian);
			for (UInt16& unit : units)
				unit = cursor.readUInt16();
			mStrings[i] = std::make_unique<CString>(
			    (count == 0) ? CString::mEmpty : CString(units.data(), UInt32(count), CString::kEncodingUTF16));
		}
	}
}

CBPLDataSource::~CBPLDataSource() = default;

UInt64 CBPLDataSource::getLastError() const {
	return mLastError;
}

const CString* CBPLDataSource::getString(UInt64 objectIndex) const {
	return (objectIndex < mObjectCount) ? mStrings[objectIndex].get() : nullptr;
}

// The count keeps growing past the cap: the call made at a count of exactly kMaxReports logs the
// single suppression notice, and later calls log nothing.
void CBPLDataSource::fail(UInt64 error, const char* what, const char* function, UInt32 line) {
	mLastError = error;
	if (mReportCount < kMaxReports)
		sReportError(error, CString(what), kReportFileName, function, line);
	else if (mReportCount == kMaxReports)
		sLogWarning(CString("CBinaryPropertyList - further errors of this list are not reported"));
	mReportCount++;
}

// Shares the report count with fail but leaves mLastError untouched.
void CBPLDataSource::warn(const char* message, UInt64 objectIndex) {
	if (mReportCount < kMaxReports)
		sLogWarning(CString("CBinaryPropertyList - ") + CString(message) + CString(" (object ") + CString(objectIndex) +
		            CString("), answered as absent"));
	else if (mReportCount == kMaxReports)
		sLogWarning(CString("CBinaryPropertyList - further errors of this list are not reported"));
	mReportCount++;
}

// A position above INT64_MAX cannot be passed as a signed seek; on success mLastError ends as 0.
bool CBPLDataSource::readData(UInt64 position, void* buffer, UInt64 byteCount, const char* what) {
	if (position > UInt64(INT64_MAX)) {
		fail(kBinaryPropertyListUnknownFormatError, what, __func__, __LINE__);
		return false;
	}
	mLastError = mByteParceller.setPos(CDataSource::kPositionFromBeginning, SInt64(position));
	if (mLastError == 0)
		mLastError = mByteParceller.readBytes(buffer, byteCount);
	if (mLastError != 0) {
		fail(mLastError, what, __func__, __LINE__);
		return false;
	}
	return true;
}

// Reads at the current position. It returns 0 on failure, and 0 is also a valid value, so callers
// must check mLastError.
UInt64 CBPLDataSource::readValue(UInt32 byteWidth, const char* what) {
	UInt8 bytes[8] = {};
	if ((byteWidth < 1) || (byteWidth > 8)) {
		fail(kBinaryPropertyListUnknownFormatError, what, __func__, __LINE__);
		return 0;
	}
	mLastError = mByteParceller.readBytes(bytes, byteWidth);
	if (mLastError != 0) {
		fail(mLastError, what, __func__, __LINE__);
		return 0;
	}
	// Big-endian: the bytes 01 02 give 258.
	return CByteCursor(bytes, byteWidth, CByteCursor::kBigEndian).readUInt(byteWidth);
}

// Reads the integer object that follows a marker whose low nibble is 0x0F; marker 0x11 means a
// 2-byte count, and any other marker, 0x10 included, reads one byte.
UInt64 CBPLDataSource::readCount(const char* what) {
	UInt8 marker = 0;
	mLastError = mByteParceller.readBytes(&marker, 1);
	if (mLastError != 0) {
		fail(mLastError, what, __func__, __LINE__);
		return 0;
	}
	switch (marker) {
	case kInteger2:
		return readValue(2, what);
	case kInteger4:
		return readValue(4, what);
	case kInteger8:
		return readValue(8, what);
	default:
		return readValue(1, what);
	}
}

UInt64 CBPLDataSource::readOffset(UInt64 offsetTablePosition, UInt32 offsetSize) {
	UInt8 bytes[8] = {};
	if (!readData(offsetTablePosition, bytes, offsetSize, "reading objects"))
		return 0;
	return CByteCursor(bytes, offsetSize, CByteCursor::kBigEndian).readUInt(offsetSize);
}

// Divides instead of multiplying so it cannot overflow: at position 100 with the end at 200 and
// unitSize 2, up to 50 units fit. unitSize is always 1, 2 or mReferenceSize, which the trailer
// check keeps at 1 or more.
bool CBPLDataSource::fits(UInt64 count, UInt64 unitSize) {
	UInt64 position = mByteParceller.getPos();
	return (position <= mObjectsEnd) && (count <= (mObjectsEnd - position) / unitSize);
}

// count is cleared first, so every early return leaves it at 0.
CBPLDataSource::Kind CBPLDataSource::readMarker(UInt64 objectIndex, UInt64* count) {
	if (count != nullptr)
		*count = 0;
	// An object lies after the header and before the offset table.
	if ((objectIndex >= mObjectCount) || (mObjectOffsets[objectIndex] < CBinaryPropertyList::kHeaderSize) ||
	    (mObjectOffsets[objectIndex] >= mObjectsEnd)) {
		fail(kBinaryPropertyListUnknownFormatError, "reading marker", __func__, __LINE__);
		return kNone;
	}
	UInt8 marker = 0;
	if (!readData(mObjectOffsets[objectIndex], &marker, 1, "reading marker"))
		return kNone;
	// These markers have a fixed size and carry no count.
	switch (marker) {
	case kFalse:
	case kTrue:
	case kInteger1:
	case kInteger2:
	case kInteger4:
	case kInteger8:
	case kFloat32:
	case kFloat64:
		return Kind(marker);
	default:
		break;
	}
	if (count != nullptr) {
		*count = marker & kMarkerCountMask;
		// For example, marker 0x5F followed by the integer 0x10 0x14 gives a count of 20.
		if (*count == kMarkerCountFollows)
			*count = readCount("reading marker");
	}
	// Markers of the first three rows the reader does not convert (null, fill,
	// 16-byte integers, other real widths) stay whole, so that none of them
	// passes for a kind above.
	UInt8 kind = marker & kMarkerKindMask;
	// 0x00 stays 0x00 and 0x21 stays 0x21, so neither becomes kFloat32; 0xD3 becomes kDictionary
	// with a count of 3.
	return Kind((kind <= kFloat32MarkerRow) ? marker : kind);
}

bool CBPLDataSource::readReferences(UInt64 count, std::vector<UInt64>& references) {
	if (!fits(count, mReferenceSize)) {
		fail(kBinaryPropertyListUnknownFormatError, "reading index", __func__, __LINE__);
		return false;
	}
	// Resized only after fits, so the count is bounded by the bytes left in the list.
	references.resize(count);
	for (UInt64& reference : references) {
		reference = readValue(mReferenceSize, "reading index");
		if (mLastError != 0)
			return false;
	}
	return true;
}

void CBPLDataSource::readChildren(UInt64 objectIndex, std::vector<UInt64>& children) {
	children.clear();
	UInt64 count = 0;
	Kind kind = readMarker(objectIndex, &count);
	std::vector<UInt64> keys;
	// A dictionary's key references come before its values, so the keys are read and then dropped.
	if (kind == kDictionary) {
		if (!readReferences(count, keys) || !readReferences(count, children))
			children.clear();
	} else if ((kind == kArray) && !readReferences(count, children))
		children.clear();
}

bool CBPLDataSource::checkTree(UInt64 topObject) {
	// kOnPath marks the ancestors of the current frame, so meeting one means a cycle; kDone reuses
	// the height and unfolded count already stored for that container.
	enum : UInt8 { kUnvisited, kOnPath, kDone };
	// One container on the path of the walk.
	struct SFrame {
		UInt64 mObject = 0;
		std::vector<UInt64> mChildren;
		size_t mNext = 0;
		// Starts at 1 to count the container itself; a container with no container children has
		// height 1.
		UInt64 mUnfolded = 1;
		UInt32 mHeight = 1;
	};
	auto isContainer = [this](UInt64 objectIndex) {
		Kind kind = readMarker(objectIndex, nullptr);
		return (kind == kDictionary) || (kind == kArray);
	};
	if (topObject >= mObjectCount)
		return false;
	std::vector<UInt8> states(mObjectCount, kUnvisited);
	std::vector<UInt32> heights(mObjectCount, 0);
	std::vector<UInt64> unfolded(mObjectCount, 0);
	// A 1000-byte list gives 8000, below the minimum, so the limit is 1 << 20.
	UInt64 maxUnfolded = std::max(kUnfoldedValuesMinimum, mByteParceller.getSize() * kUnfoldedValuesPerByte);

	std::vector<SFrame> path(1);
	path.back().mObject = topObject;
	states[topObject] = kOnPath;
	readChildren(topObject, path.back().mChildren);
	while (!path.empty()) {
		SFrame& frame = path.back();
		if (frame.mNext < frame.mChildren.size()) {
			UInt64 child = frame.mChildren[frame.mNext++];
			// A child index out of range, or a child that is no container, counts as a single
			// value and is not an error.
			if ((child >= mObjectCount) || !isContainer(child)) {
				frame.mUnfolded++;
				continue;
			}
			if (states[child] == kOnPath)
				return false;
			if (states[child] == kDone) {
				// A reused subtree adds its height to the current depth: with a path of 510 and a
				// height of 3, 513 exceeds 512 and is rejected.
				if (path.size() + heights[child] > kMaxNestingDepth)
					return false;
				frame.mUnfolded = std::min(frame.mUnfolded + unfolded[child], maxUnfolded + 1);
				frame.mHeight = std::max(frame.mHeight, heights[child] + 1);
				continue;
			}
			if (path.size() >= kMaxNestingDepth)
				return false;
			states[child] = kOnPath;
			SFrame childFrame;
			childFrame.mObject = child;
			readChildren(child, childFrame.mChildren);
			path.push_back(std::move(childFrame));
			// The next iteration takes frame afresh, because push_back may have moved the vector.
			continue;
		}
		if (frame.mUnfolded > maxUnfolded)
			return false;
		UInt64 object = frame.mObject;
		states[object] = kDone;
		heights[object] = frame.mHeight;
		unfolded[object] = frame.mUnfolded;
		path.pop_back();
		if (!path.empty()) {
			SFrame& parent = path.back();
			parent.mUnfolded = std::min(parent.mUnfolded + unfolded[object], maxUnfolded + 1);
			parent.mHeight = std::max(parent.mHeight, heights[object] + 1);
		}
	}
	return true;
}

CDictionary CBPLDataSource::makeDictionary(UInt64 objectIndex) {
	auto* info = new SBPLDictionaryInfo;
	// The reference is taken before any reading, so sDisposeInfo can release it even for a
	// dictionary that stays empty.
	info->mDataSource = addReference();
	UInt64 count = 0;
	std::vector<UInt64> keyIndexes;
	// mCount is 32-bit, so larger counts make the dictionary empty.
	if ((readMarker(objectIndex, &count) == kDictionary) && (count <= UINT32_MAX) &&
	    readReferences(count, keyIndexes) && readReferences(count, info->mValueIndexes)) {
		info->mCount = UInt32(count);
		for (UInt64 keyIndex : keyIndexes) {
			const CString* key = getString(keyIndex);
			info->mKeys.push_back(key);
			info->mKeyHashes.push_back((key != nullptr) ? SInt32(key->getHash()) : 0);
		}
		info->mValueCache.resize(count, nullptr);
	} else
		// A dictionary that cannot be read is empty.
		info->mValueIndexes.clear();

	SDictionaryProcsInfo procsInfo;
	procsInfo.mGetCountProc = sGetCount;
	procsInfo.mGetItemProc = sGetItem;
	procsInfo.mDisposeUserDataProc = sDisposeInfo;
	procsInfo.mUserData = info;
	return CDictionary(procsInfo);
}

// Strings come from the table decoded in the constructor; for every other kind, readMarker leaves
// the parceller at the payload that the integer and real reads below consume.
SDictionaryItem* CBPLDataSource::createDictionaryValue(UInt64 objectIndex) {
	if (const CString* string = getString(objectIndex))
		return new SDictionaryItem(SDictionaryItem::sMake(*string));

	UInt64 count = 0;
	Kind kind = readMarker(objectIndex, &count);
	switch (kind) {
	case kNone:
		return nullptr;
	case kFalse:
	case kTrue:
		return new SDictionaryItem(SDictionaryItem::sMake(kind == kTrue));
	// The format stores 1-, 2- and 4-byte integers unsigned; only the 8-byte
	// form is signed.
	case kInteger1: {
		UInt64 value = readValue(1, "reading integer, 1 byte");
		return (mLastError == 0) ? new SDictionaryItem(SDictionaryItem::sMake(UInt8(value))) : nullptr;
	}
	case kInteger2: {
		UInt64 value = readValue(2, "reading integer, 2 bytes");
		return (mLastError == 0) ? new SDictionaryItem(SDictionaryItem::sMake(UInt16(value))) : nullptr;
	}
	case kInteger4: {
		UInt64 value = readValue(4, "reading integer, 4 bytes");
		return (mLastError == 0) ? new SDictionaryItem(SDictionaryItem::sMake(UInt32(value))) : nullptr;
	}
	case kInteger8: {
		UInt64 value = readValue(8, "reading integer, 8 bytes");
		return (mLastError == 0) ? new SDictionaryItem(SDictionaryItem::sMake(SInt64(value))) : nullptr;
	}
	case kFloat32: {
		UInt32 bits = UInt32(readValue(4, "reading float32"));
		Float32 value;
		// The bits are reinterpreted as the float's value; the error is checked afterwards because
		// a failed readValue returns 0.
		std::memcpy(&value, &bits, sizeof(value));
		return (mLastError == 0) ? new SDictionaryItem(SDictionaryItem::sMake(value)) : nullptr;
	}
	case kFloat64: {
		UInt64 bits = readValue(8, "reading float64");
		Float64 value;
		std::memcpy(&value, &bits, sizeof(value));
		return (mLastError == 0) ? new SDictionaryItem(SDictionaryItem::sMake(value)) : nullptr;
	}
	case kDictionary:
		// The nested dictionary takes its own reference to this source.
		return new SDictionaryItem(SDictionaryItem::sMake(makeDictionary(objectIndex)));
	case kArray: {
		std::vector<UInt64> elements;
		// An empty array gives null without a warning.
		if ((count == 0) || !readReferences(count, elements))
			return nullptr;
		// The kind of the first element decides the array's kind; a string element whose decode
		// failed also triggers the mixing warning below.
		Kind firstKind = readMarker(elements[0], nullptr);
		if ((firstKind == kASCIIString) || (firstKind == kUTF16String)) {
			TNArray<CString> strings;
			for (UInt64 element : elements) {
				const CString* string = getString(element);
				if (string == nullptr) {
					warn("array mixes strings with other kinds", objectIndex);
					return nullptr;
				}
				strings.add(*string);
			}
			return new SDictionaryItem(SDictionaryItem::sMake(strings));
		}
		if (firstKind == kDictionary) {
			TNArray<CDictionary> dictionaries;
			for (UInt64 element : elements) {
				if (readMarker(element, nullptr) != kDictionary) {
					warn("array mixes dictionaries with other kinds", objectIndex);
					return nullptr;
				}
				dictionaries.add(makeDictionary(element));
			}
			return new SDictionaryItem(SDictionaryItem::sMake(dictionaries));
		}
		warn("array of a kind that is not converted", objectIndex);
		return nullptr;
	}
	default:
		warn("value of a kind that is not converted", objectIndex);
		return nullptr;
	}
}
