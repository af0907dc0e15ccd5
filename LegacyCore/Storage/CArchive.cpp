#include "CArchive.h"

#include "CArchiveInternals.h"
#include "CArrayArchiveImplementation.h"
#include "CDictionaryArchiveImplementation.h"
#include "CErrors.h"
#include "CFileX.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

// Deeper nesting than any document of ours, shallow enough that code walking
// a tree recursively (copies, comparisons) stays far from the stack's end.
constexpr UInt32 kMaxNestingDepth = 512;
// A container shared by several parents is unfolded by everything that walks
// the tree; a few shared levels of a small hostile file would unfold into
// billions of values. Files from writers that share no containers unfold into
// at most one value per reference, far below this.
constexpr UInt64 kUnfoldedValuesPerByte = 8;
constexpr UInt64 kUnfoldedValuesMinimum = UInt64(1) << 20;
// Shared texts and data are copied (and hashed, when written) once per place
// that refers to them: unfolded, they may hold this many bytes per byte of the
// archive (and this minimum for small ones). Our writer shares texts only.
constexpr UInt64 kUnfoldedBytesPerByte = 32;
constexpr UInt64 kUnfoldedBytesMinimum = UInt64(64) << 20;
// Strings of an archive lie side by side: together they never hold more than
// the archive's bytes. Only overlapping objects of a hostile file come near
// this bound.
constexpr UInt64 kDecodedBytesPerByte = 4;
constexpr UInt32 kMaxReferenceSizeMinusOne = 3;
constexpr UInt32 kASCIILimit = 0x80;
constexpr UInt32 kFileModeReadExclusive = 0;
constexpr UInt32 kFileModeWriteRemovedUnlessClosed = 5;

void sRegisterOnce() {
	static std::once_flag sOnce;
	std::call_once(sOnce, CArchive::registerErrorDescriptions);
}

bool sBeginsWithMagic(const UInt8* bytes, UInt64 length) {
	CByteCursor cursor(bytes, length);
	return cursor.readData(CArchiveFormat::kHeaderSize) == CArchiveFormat::mMagic;
}

bool sIsContainer(UInt8 marker) {
	UInt8 kind = marker & CArchiveFormat::kKindMask;
	return (kind == CArchiveFormat::kKindArray) || (kind == CArchiveFormat::kKindDictionary);
}

// Decodes the string object at the cursor (after its header): 0x5 as ASCII,
// 0x6 as big-endian UTF-16 code units.
std::unique_ptr<CString> sDecodeString(CByteCursor& cursor, UInt8 marker, UInt64 count) {
	std::u16string units;
	units.reserve(count);
	if ((marker & CArchiveFormat::kKindMask) == CArchiveFormat::kKindASCIIString) {
		std::vector<UInt8> bytes(count);
		cursor.readBytes(bytes.data(), count);
		bool isASCII = std::all_of(bytes.begin(), bytes.end(), [](UInt8 byte) { return byte < kASCIILimit; });
		if (!isASCII) {
			// Not ASCII after all: the text's own failure rule applies. The
			// terminator keeps its search for a NUL inside the copy.
			bytes.push_back(0);
			return std::make_unique<CString>(reinterpret_cast<const char*>(bytes.data()),
			                                 SInt32(std::min<UInt64>(count, INT32_MAX)), CString::kEncodingASCII);
		}
		units.assign(bytes.begin(), bytes.end());
	} else
		for (UInt64 i = 0; i < count; i++)
			units.push_back(char16_t(cursor.readUInt16()));
	if (units.empty())
		return std::make_unique<CString>();
	return std::make_unique<CString>(reinterpret_cast<const UInt16*>(units.data()), UInt32(units.size()),
	                                 CString::kEncodingUTF16);
}

// Checks one object's header and payload against the object region and
// decodes it when it is a string, adding its payload to decodedBytes; false
// when the strings decoded so far would pass maxDecodedBytes.
bool sCheckObject(CArchiveInternals& archive, UInt64 index, UInt64& decodedBytes, UInt64 maxDecodedBytes) {
	CByteCursor cursor = archive.getObjectCursor(index);
	UInt8 marker = 0;
	UInt64 count = 0;
	CArchiveFormat::readObjectHeader(cursor, marker, count);
	UInt64 payloadSize = 0;
	if (cursor.hasFailed() || (count > UINT32_MAX) ||
	    !CArchiveFormat::getPayloadSize(marker, count, archive.mTrailer.mReferenceSize, payloadSize) ||
	    (payloadSize > cursor.remaining()))
		return false;
	UInt8 kind = marker & CArchiveFormat::kKindMask;
	if ((kind == CArchiveFormat::kKindASCIIString) || (kind == CArchiveFormat::kKindUTF16String)) {
		if (payloadSize > maxDecodedBytes - decodedBytes)
			return false;
		decodedBytes += payloadSize;
		archive.mStrings[index] = sDecodeString(cursor, marker, count);
	}
	return !cursor.hasFailed();
}

// One container on the path of the tree walk.
struct SContainerFrame {
	UInt64 mObject = 0;
	std::vector<UInt64> mChildren;
	size_t mNext = 0;
	UInt64 mUnfolded = 1;
	// Bytes of the texts and data below, keys included, unfolded alike.
	UInt64 mUnfoldedBytes = 0;
	UInt32 mHeight = 1;
};

// The payload of a string or data object (what copying or writing it costs);
// 0 for other objects.
UInt64 sPayloadBytes(const CArchiveInternals& archive, UInt64 index) {
	CByteCursor cursor = archive.getObjectCursor(index);
	UInt8 marker = 0;
	UInt64 count = 0;
	CArchiveFormat::readObjectHeader(cursor, marker, count);
	UInt8 kind = marker & CArchiveFormat::kKindMask;
	if ((kind != CArchiveFormat::kKindData) && (kind != CArchiveFormat::kKindASCIIString) &&
	    (kind != CArchiveFormat::kKindUTF16String))
		return 0;
	UInt64 size = 0;
	return CArchiveFormat::getPayloadSize(marker, count, archive.mTrailer.mReferenceSize, size) ? size : 0;
}

// Reads a container's children (dictionary values; its keys must be
// strings); false when a reference lies outside the object table.
bool sReadChildren(const CArchiveInternals& archive, SContainerFrame& frame) {
	std::vector<UInt64> keys;
	bool isDictionary =
	    (archive.getMarker(frame.mObject) & CArchiveFormat::kKindMask) == CArchiveFormat::kKindDictionary;
	archive.readReferences(frame.mObject, isDictionary ? keys : frame.mChildren,
	                       isDictionary ? &frame.mChildren : nullptr);
	UInt64 objectCount = archive.getObjectCount();
	for (UInt64 key : keys) {
		if ((key >= objectCount) || (archive.getString(key) == nullptr))
			return false;
		frame.mUnfoldedBytes += sPayloadBytes(archive, key);
	}
	for (UInt64 child : frame.mChildren)
		if (child >= objectCount)
			return false;
	return true;
}

// Walks the containers reachable from the top object: references inside the
// table, dictionary keys that are strings, no cycle, bounded depth and a
// bounded unfolded size (values, and bytes of texts and data). Each container
// is read once.
bool sCheckTree(const CArchiveInternals& archive) {
	UInt64 top = archive.mTrailer.mTopObject;
	if ((archive.getMarker(top) & CArchiveFormat::kKindMask) != CArchiveFormat::kKindDictionary)
		return false;

	enum : UInt8 { kUnvisited, kOnPath, kDone };
	UInt64 objectCount = archive.getObjectCount();
	std::vector<UInt8> states(objectCount, kUnvisited);
	std::vector<UInt32> heights(objectCount, 0);
	std::vector<UInt64> unfolded(objectCount, 0);
	std::vector<UInt64> unfoldedBytes(objectCount, 0);
	UInt64 maxUnfolded = std::max(kUnfoldedValuesMinimum, archive.mLength * kUnfoldedValuesPerByte);
	UInt64 maxUnfoldedBytes = std::max(kUnfoldedBytesMinimum, archive.mLength * kUnfoldedBytesPerByte);

	std::vector<SContainerFrame> path(1);
	path.back().mObject = top;
	states[top] = kOnPath;
	if (!sReadChildren(archive, path.back()))
		return false;
	while (!path.empty()) {
		SContainerFrame& frame = path.back();
		if (frame.mNext < frame.mChildren.size()) {
			UInt64 child = frame.mChildren[frame.mNext++];
			if (!sIsContainer(archive.getMarker(child))) {
				frame.mUnfolded++;
				frame.mUnfoldedBytes =
				    std::min(frame.mUnfoldedBytes + sPayloadBytes(archive, child), maxUnfoldedBytes + 1);
				continue;
			}
			if (states[child] == kOnPath)
				return false;
			if (states[child] == kDone) {
				if (path.size() + heights[child] > kMaxNestingDepth)
					return false;
				frame.mUnfolded = std::min(frame.mUnfolded + unfolded[child], maxUnfolded + 1);
				frame.mUnfoldedBytes = std::min(frame.mUnfoldedBytes + unfoldedBytes[child], maxUnfoldedBytes + 1);
				frame.mHeight = std::max(frame.mHeight, heights[child] + 1);
				continue;
			}
			if (path.size() >= kMaxNestingDepth)
				return false;
			states[child] = kOnPath;
			SContainerFrame childFrame;
			childFrame.mObject = child;
			path.push_back(std::move(childFrame));
			if (!sReadChildren(archive, path.back()))
				return false;
			continue;
		}
		if ((frame.mUnfolded > maxUnfolded) || (frame.mUnfoldedBytes > maxUnfoldedBytes))
			return false;
		UInt64 object = frame.mObject;
		states[object] = kDone;
		heights[object] = frame.mHeight;
		unfolded[object] = frame.mUnfolded;
		unfoldedBytes[object] = frame.mUnfoldedBytes;
		path.pop_back();
		if (!path.empty()) {
			SContainerFrame& parent = path.back();
			parent.mUnfolded = std::min(parent.mUnfolded + unfolded[object], maxUnfolded + 1);
			parent.mUnfoldedBytes = std::min(parent.mUnfoldedBytes + unfoldedBytes[object], maxUnfoldedBytes + 1);
			parent.mHeight = std::max(parent.mHeight, heights[object] + 1);
		}
	}
	return true;
}

// Reads the trailer and the offset table and checks every object against the
// bytes. Nothing of a file that fails here is ever read again.
bool sIndexObjects(CArchiveInternals& archive) {
	CByteCursor cursor(archive.mBytes, archive.mLength);
	CArchiveFormat::STrailer trailer = CArchiveFormat::readTrailer(cursor);
	UInt64 tableEnd = archive.mLength - CArchiveFormat::kTrailerSize;
	if (cursor.hasFailed() || (trailer.mOffsetSize < 1) || (trailer.mOffsetSize > 8) || (trailer.mReferenceSize < 1) ||
	    (trailer.mReferenceSize > 8) || (trailer.mOffsetTableStart < CArchiveFormat::kHeaderSize) ||
	    (trailer.mOffsetTableStart > tableEnd) || (trailer.mObjectCount == 0) ||
	    (trailer.mObjectCount > (tableEnd - trailer.mOffsetTableStart) / trailer.mOffsetSize) ||
	    (trailer.mTopObject >= trailer.mObjectCount))
		return false;
	archive.mTrailer = trailer;

	// Every object lies between the header and the offset table.
	cursor.setPosition(trailer.mOffsetTableStart);
	archive.mObjects.resize(trailer.mObjectCount);
	archive.mStrings.resize(trailer.mObjectCount);
	for (UInt64& offset : archive.mObjects) {
		offset = cursor.readUInt(trailer.mOffsetSize);
		if ((offset < CArchiveFormat::kHeaderSize) || (offset >= trailer.mOffsetTableStart))
			return false;
	}
	if (cursor.hasFailed())
		return false;
	// A string is decoded once per offset, however many entries of the offset
	// table point at it. Objects at distinct offsets may still overlap (a
	// string starting inside another), so the strings decoded together are
	// bounded by the archive's size too.
	std::unordered_map<UInt64, UInt64> firstObjectAtOffset;
	UInt64 decodedBytes = 0;
	UInt64 maxDecodedBytes = archive.mLength * kDecodedBytesPerByte;
	for (UInt64 index = 0; index < trailer.mObjectCount; index++) {
		auto [first, isFirst] = firstObjectAtOffset.emplace(archive.mObjects[index], index);
		if (isFirst) {
			if (!sCheckObject(archive, index, decodedBytes, maxDecodedBytes))
				return false;
		} else if (const CString* string = archive.mStrings[first->second].get())
			archive.mStrings[index] = std::make_unique<CString>(*string);
	}
	return sCheckTree(archive);
}

} // namespace

// MARK: CArchiveInternals

CArchiveInternals::~CArchiveInternals() {
	delete mFile;
}

CByteCursor CArchiveInternals::getObjectCursor(UInt64 index) const {
	CByteCursor cursor(mBytes, std::min(mTrailer.mOffsetTableStart, mLength));
	cursor.setPosition((index < mObjects.size()) ? mObjects[index] : cursor.getLength());
	return cursor;
}

UInt8 CArchiveInternals::getMarker(UInt64 index) const {
	if (index >= mObjects.size())
		return 0;
	CByteCursor cursor = getObjectCursor(index);
	return cursor.readUInt8();
}

const CString* CArchiveInternals::getString(UInt64 index) const {
	return (index < mStrings.size()) ? mStrings[index].get() : nullptr;
}

void CArchiveInternals::readReferences(UInt64 index, std::vector<UInt64>& first, std::vector<UInt64>* second) const {
	first.clear();
	if (second != nullptr)
		second->clear();
	CByteCursor cursor = getObjectCursor(index);
	UInt8 marker = 0;
	UInt64 count = 0;
	CArchiveFormat::readObjectHeader(cursor, marker, count);
	UInt32 referenceSize = mTrailer.mReferenceSize;
	UInt64 lists = (second != nullptr) ? 2 : 1;
	// Checked at open; still never trusted to size an allocation.
	if (cursor.hasFailed() || (referenceSize == 0) || (count > cursor.remaining() / referenceSize / lists))
		return;
	first.reserve(count);
	for (UInt64 i = 0; i < count; i++)
		first.push_back(cursor.readUInt(referenceSize));
	if (second != nullptr) {
		second->reserve(count);
		for (UInt64 i = 0; i < count; i++)
			second->push_back(cursor.readUInt(referenceSize));
	}
}

UInt64 CArchiveInternals::readInteger(UInt64 index) const {
	CByteCursor cursor = getObjectCursor(index);
	UInt8 marker = cursor.readUInt8();
	return CArchiveFormat::readIntegerByWidth(cursor, marker);
}

Float32 CArchiveInternals::readFloat32(UInt64 index) const {
	CByteCursor cursor = getObjectCursor(index);
	switch (cursor.readUInt8()) {
	case CArchiveFormat::kMarkerFloat32:
		return cursor.readFloat32();
	case CArchiveFormat::kMarkerFloat64:
		return Float32(cursor.readFloat64());
	default:
		return 0.0f;
	}
}

Float64 CArchiveInternals::readFloat64(UInt64 index) const {
	CByteCursor cursor = getObjectCursor(index);
	switch (cursor.readUInt8()) {
	case CArchiveFormat::kMarkerFloat32:
		return cursor.readFloat32();
	case CArchiveFormat::kMarkerFloat64:
		return cursor.readFloat64();
	default:
		return 0.0;
	}
}

CNumber CArchiveInternals::readNumber(UInt64 index) const {
	CByteCursor cursor = getObjectCursor(index);
	UInt8 marker = cursor.readUInt8();
	switch (marker) {
	case CArchiveFormat::kMarkerFloat32:
		return CNumber(cursor.readFloat32());
	case CArchiveFormat::kMarkerFloat64:
		return CNumber(cursor.readFloat64());
	default:
		return CNumber(SInt64(CArchiveFormat::readIntegerByWidth(cursor, marker)));
	}
}

CData CArchiveInternals::readData(UInt64 index) const {
	CByteCursor cursor = getObjectCursor(index);
	UInt8 marker = 0;
	UInt64 count = 0;
	CArchiveFormat::readObjectHeader(cursor, marker, count);
	if (cursor.hasFailed() || ((marker & CArchiveFormat::kKindMask) != CArchiveFormat::kKindData) ||
	    (count > cursor.remaining()))
		return CData();
	return cursor.readData(count);
}

UInt64 CArchiveInternals::fail(UInt64 error) {
	if (mFirstError == 0)
		mFirstError = error;
	return mFirstError;
}

UInt64 CArchiveInternals::beginObject() {
	mOffsets.push_back(mPosition);
	return mOffsets.size() - 1;
}

UInt64 CArchiveInternals::writeBytes(const void* bytes, UInt64 count) {
	if (mFirstError != 0)
		return mFirstError;
	// Nothing may be written before openWriteArchive or after
	// closeWriteArchive.
	if (mWriteState != kWriteStateOpen)
		return fail(kParamError);
	if (mWriteData != nullptr) {
		if (count > UINT32_MAX - mWriteData->getLength())
			return fail(kParamError);
		mWriteData->appendBytes(bytes, UInt32(count));
	} else if (mFile != nullptr) {
		UInt64 error = mFile->write(bytes, count);
		if (error != 0)
			return fail(error);
	} else
		return fail(kParamError);
	mPosition += count;
	return 0;
}

UInt64 CArchiveInternals::writeObject(const CByteWriter& writer) {
	if (writer.hasFailed())
		return fail(kParamError);
	CData bytes = writer.getData();
	return writeBytes(bytes.getBytes(), bytes.getLength());
}

UInt64 CArchiveInternals::addStringObject(const CString& string, UInt64& index) {
	if (mFirstError != 0)
		return mFirstError;
	auto cached = mStringCache.find(string.getUnits());
	if (cached != mStringCache.end()) {
		index = cached->second;
		return 0;
	}
	index = beginObject();
	CByteWriter writer;
	CArchiveFormat::writeString(writer, string);
	UInt64 error = writeObject(writer);
	if (error == 0)
		mStringCache.emplace(string.getUnits(), index);
	return error;
}

UInt64 CArchiveInternals::addDataObject(const CData& data, UInt64& index) {
	if (mFirstError != 0)
		return mFirstError;
	index = beginObject();
	CByteWriter writer;
	CArchiveFormat::writeData(writer, data);
	return writeObject(writer);
}

UInt64 CArchiveInternals::addNumberObject(const CNumber& number, UInt64& index) {
	if (mFirstError != 0)
		return mFirstError;
	index = beginObject();
	CByteWriter writer;
	CArchiveFormat::writeNumber(writer, number);
	return writeObject(writer);
}

UInt64 CArchiveInternals::addIntegerObject(UInt64 value, UInt64& index) {
	if (mFirstError != 0)
		return mFirstError;
	index = beginObject();
	CByteWriter writer;
	CArchiveFormat::writeInteger(writer, value);
	return writeObject(writer);
}

UInt64 CArchiveInternals::addFloat32Object(Float32 value, UInt64& index) {
	return addNumberObject(CNumber(value), index);
}

UInt64 CArchiveInternals::addFloat64Object(Float64 value, UInt64& index) {
	return addNumberObject(CNumber(value), index);
}

UInt64 CArchiveInternals::addBoolObject(bool value, UInt64& index) {
	if (mFirstError != 0)
		return mFirstError;
	index = beginObject();
	CByteWriter writer;
	CArchiveFormat::writeBool(writer, value);
	return writeObject(writer);
}

UInt64 CArchiveInternals::addArrayObject(const std::vector<UInt8>& references, UInt64& index) {
	if (mFirstError != 0)
		return mFirstError;
	if (mTrailer.mReferenceSize == 0)
		return fail(kParamError);
	index = beginObject();
	CByteWriter writer;
	CArchiveFormat::writeCountedMarker(writer, CArchiveFormat::kKindArray, references.size() / mTrailer.mReferenceSize);
	writer.writeBytes(references.data(), references.size());
	return writeObject(writer);
}

UInt64 CArchiveInternals::addDictionaryObject(const std::vector<UInt8>& keyReferences,
                                              const std::vector<UInt8>& valueReferences, UInt64& index) {
	if (mFirstError != 0)
		return mFirstError;
	if (AssertFailIf(keyReferences.size() != valueReferences.size()) || (mTrailer.mReferenceSize == 0))
		return fail(kParamError);
	index = beginObject();
	CByteWriter writer;
	CArchiveFormat::writeCountedMarker(writer, CArchiveFormat::kKindDictionary,
	                                   keyReferences.size() / mTrailer.mReferenceSize);
	writer.writeBytes(keyReferences.data(), keyReferences.size());
	writer.writeBytes(valueReferences.data(), valueReferences.size());
	return writeObject(writer);
}

UInt64 CArchiveInternals::addArrayX(const CArrayX& array, UInt64& index) {
	if (mFirstError != 0)
		return mFirstError;
	const CArrayImplementation* implementation = array.getImplementation();
	if (implementation->getKind() == CArrayArchiveImplementation::kKind) {
		const auto* view = static_cast<const CArrayArchiveImplementation*>(implementation);
		if (view->isBoundTo(*this) && view->isWriteView())
			// Its elements were written when they were added.
			return addArrayObject(view->getReferences(), index);
	}

	std::vector<UInt8> references;
	UInt32 count = array.getCount();
	UInt32 elementType = array.getElementType();
	for (UInt32 i = 0; (i < count) && (elementType != CArrayX::kElementTypeNone); i++) {
		UInt64 elementIndex = 0;
		UInt64 error = 0;
		switch (elementType) {
		case CArrayX::kElementTypeArray:
			error = addArrayX(array.getArrayAtIndex(i), elementIndex);
			break;
		case CArrayX::kElementTypeData:
			error = addDataObject(array.getDataAtIndex(i), elementIndex);
			break;
		case CArrayX::kElementTypeDictionary:
			error = addDictionaryX(array.getDictionaryAtIndex(i), elementIndex);
			break;
		case CArrayX::kElementTypeNumber:
			error = addNumberObject(array.getNumberAtIndex(i), elementIndex);
			break;
		default:
			error = addStringObject(array.getStringAtIndex(i), elementIndex);
			break;
		}
		if ((error != 0) || ((error = appendReference(references, elementIndex)) != 0))
			return error;
	}
	return addArrayObject(references, index);
}

UInt64 CArchiveInternals::addDictionaryX(const CDictionaryX& dictionary, UInt64& index) {
	if (mFirstError != 0)
		return mFirstError;
	const CDictionaryImplementation* implementation = dictionary.getImplementation();
	if (implementation->getKind() == CDictionaryArchiveImplementation::kKind) {
		const auto* view = static_cast<const CDictionaryArchiveImplementation*>(implementation);
		if (view->isBoundTo(*this) && view->isWriteView())
			// Its entries were written when they were set.
			return addDictionaryObject(view->getKeyReferences(), view->getValueReferences(), index);
	}

	CDictionaryArchiveImplementation entries(*this);
	entries.addEntriesFrom(*implementation);
	if (mFirstError != 0)
		return mFirstError;
	return addDictionaryObject(entries.getKeyReferences(), entries.getValueReferences(), index);
}

UInt64 CArchiveInternals::appendReference(std::vector<UInt8>& references, UInt64 index) {
	if (mFirstError != 0)
		return mFirstError;
	UInt32 referenceSize = mTrailer.mReferenceSize;
	if ((referenceSize == 0) || ((referenceSize < 8) && ((index >> (8 * referenceSize)) != 0)))
		return fail(CArchive::kTooManyObjectsError);
	for (UInt32 i = referenceSize; i > 0; i--)
		references.push_back(UInt8(index >> (8 * (i - 1))));
	return 0;
}

// MARK: CArchive

CArchive::CArchive(const CFileX& file) : mInternals(new CArchiveInternals(true)) {
	mInternals->mFile = new CFileX(file);
	mRoot = new CDictionaryX(new CDictionaryArchiveImplementation(*mInternals));
}

CArchive::CArchive(const CData& data) : mInternals(new CArchiveInternals(true)) {
	mInternals->mReadData = &data;
	mRoot = new CDictionaryX(new CDictionaryArchiveImplementation(*mInternals));
}

CArchive::CArchive(const CFileX& file, UInt32 writeArgument, UInt32 referenceSizeMinusOne)
    : mInternals(new CArchiveInternals(false)) {
	mInternals->mWriteArgument = writeArgument;
	mInternals->mFile = new CFileX(file);
	if (referenceSizeMinusOne <= kMaxReferenceSizeMinusOne)
		mInternals->mTrailer.mReferenceSize = UInt8(referenceSizeMinusOne + 1);
	mRoot = new CDictionaryX(new CDictionaryArchiveImplementation(*mInternals));
}

CArchive::CArchive(CData& data, UInt32 writeArgument, UInt32 referenceSizeMinusOne)
    : mInternals(new CArchiveInternals(false)) {
	mInternals->mWriteArgument = writeArgument;
	mInternals->mWriteData = &data;
	if (referenceSizeMinusOne <= kMaxReferenceSizeMinusOne)
		mInternals->mTrailer.mReferenceSize = UInt8(referenceSizeMinusOne + 1);
	mRoot = new CDictionaryX(new CDictionaryArchiveImplementation(*mInternals));
}

CArchive::~CArchive() {
	// The file object closes (and, unclosed in mode 5, removes) its file.
	delete mInternals;
	delete mRoot;
}

void CArchive::registerErrorDescriptions() {
	sRegisterErrorDescription(kNotBigEnoughError, CString("archive not big enough"));
	sRegisterErrorDescription(kUnknownFormatError, CString("archive has unknown format"));
	sRegisterErrorDescription(kTooManyObjectsError, CString("archive has more objects than its references can name"));
}

UInt64 CArchive::open() {
	return openReadArchive();
}

UInt64 CArchive::openReadArchive() {
	sRegisterOnce();
	CArchiveInternals& archive = *mInternals;
	// Views of a first open point into its tables: a second open would pull
	// them away.
	if (!archive.mReading || (archive.mBytes != nullptr) || !archive.mObjects.empty()) {
		CReportError(kParamError, CString("opening archive a second time"));
		return kParamError;
	}
	// The root is filled as this archive's view. A root changed before the
	// open became a platform-backed copy, or another archive's view when it
	// was assigned one: it cannot take this archive's objects.
	const CDictionaryImplementation* rootImplementation = mRoot->getImplementation();
	if ((rootImplementation->getKind() != CDictionaryArchiveImplementation::kKind) ||
	    !static_cast<const CDictionaryArchiveImplementation*>(rootImplementation)->isBoundTo(archive)) {
		CReportError(kParamError, CString("checking root dictionary"));
		return kParamError;
	}

	if (archive.mFile != nullptr) {
		UInt64 error = archive.mFile->openRegularFile(kFileModeReadExclusive);
		if (error != 0)
			return error;
		// The magic first, through the descriptor just opened: a file that is
		// not an archive is refused at once, whatever its size, before memory
		// is taken for it or the rest of it is read.
		UInt8 header[CArchiveFormat::kHeaderSize] = {};
		error = archive.mFile->readData(header, sizeof(header));
		if (error == kFileEndOfFileError) {
			CReportError(kUnknownFormatError, CString("checking format size"));
			return kUnknownFormatError;
		}
		if (error != 0)
			return error;
		if (!sBeginsWithMagic(header, sizeof(header)))
			return kUnknownFormatError;
		// Read into memory, not mapped: a document rewritten in place while it
		// is read (cp, an editor or a sync client saving over it) would cut a
		// map short, and the views read it for as long as the archive lives.
		// The read is one whole version of such a document, which may be
		// another than the one whose magic was checked: the checks below
		// look at the bytes read.
		error = archive.mFile->readOpenContents(archive.mFileBytes);
		if (error != 0)
			return error;
		archive.mBytes = archive.mFileBytes.getBytes();
		archive.mLength = (archive.mBytes != nullptr) ? archive.mFileBytes.getLength() : 0;
	} else if (archive.mReadData != nullptr) {
		archive.mBytes = archive.mReadData->getBytes();
		archive.mLength = (archive.mBytes != nullptr) ? archive.mReadData->getLength() : 0;
	}

	if (archive.mLength < CArchiveFormat::kHeaderSize) {
		CReportError(kUnknownFormatError, CString("checking format size"));
		return kUnknownFormatError;
	}
	if (!sBeginsWithMagic(archive.mBytes, archive.mLength))
		return kUnknownFormatError;
	archive.mWriteArgument = 0;
	if (archive.mLength < CArchiveFormat::kMinimumSize) {
		CReportError(kNotBigEnoughError, CString("getting trailer"));
		return kNotBigEnoughError;
	}

	// The index takes memory in proportion to the objects of the file: a
	// large document may need more than there is.
	UInt64 error = 0;
	try {
		if (!sIndexObjects(archive))
			error = kUnknownFormatError;
	} catch (const std::bad_alloc&) {
		error = kMemFailedError;
	}
	if (error != 0) {
		archive.mObjects.clear();
		archive.mStrings.clear();
		archive.mTrailer = CArchiveFormat::STrailer();
		CReportError(error, CString("checking object table"));
		return error;
	}

	auto* root = static_cast<CDictionaryArchiveImplementation*>(mRoot->getImplementation());
	root->fill(archive.mTrailer.mTopObject);
	return 0;
}

UInt64 CArchive::openWriteArchive() {
	sRegisterOnce();
	CArchiveInternals& archive = *mInternals;
	if (archive.mReading || (archive.mWriteState != CArchiveInternals::kWriteStateNotOpen)) {
		CReportError(kParamError, CString("opening write archive"));
		return kParamError;
	}
	if (archive.mTrailer.mReferenceSize == 0) {
		CReportError(kParamError, CString("checking reference size"));
		return kParamError;
	}
	if (archive.mFile != nullptr) {
		UInt64 error = archive.mFile->open(kFileModeWriteRemovedUnlessClosed);
		if (error != 0)
			return error;
		archive.mPosition = 0;
	} else if (archive.mWriteData != nullptr) {
		archive.mInitialDataLength = archive.mWriteData->getLength();
		archive.mPosition = archive.mInitialDataLength;
	}
	archive.mWriteState = CArchiveInternals::kWriteStateOpen;
	const CData& magic = CArchiveFormat::mMagic;
	return archive.writeBytes(magic.getBytes(), magic.getLength());
}

UInt64 CArchive::closeWriteArchive() {
	CArchiveInternals& archive = *mInternals;
	if (archive.mReading || (archive.mWriteState != CArchiveInternals::kWriteStateOpen))
		return kParamError;

	// The root last, so the top object is the object count - 1; a root that
	// was replaced by an ordinary dictionary is written value by value.
	UInt64 topObject = 0;
	UInt64 error = archive.addDictionaryX(*mRoot, topObject);
	if (error == 0) {
		CArchiveFormat::STrailer trailer = archive.mTrailer;
		trailer.mOffsetTableStart = archive.mPosition;
		trailer.mOffsetSize = UInt8(CArchiveFormat::getMinimalByteCount(trailer.mOffsetTableStart));
		trailer.mObjectCount = archive.mOffsets.size();
		trailer.mTopObject = topObject;
		CByteWriter writer;
		for (UInt64 offset : archive.mOffsets)
			writer.writeUInt(offset, trailer.mOffsetSize);
		CArchiveFormat::writeTrailer(writer, trailer);
		error = archive.writeObject(writer);
		if (error == 0)
			archive.mTrailer = trailer;
	}
	archive.mWriteState = CArchiveInternals::kWriteStateClosed;

	if (archive.mFile != nullptr) {
		if (error == 0)
			// Flushing happens here: a full disk shows up now.
			error = archive.mFile->close();
		if (error != 0) {
			// An incomplete document must not stay behind looking like one.
			if (archive.mFile->isOpen())
				(void)archive.mFile->close();
			if (archive.mFile->exists())
				(void)archive.mFile->remove();
		}
	} else if ((archive.mWriteData != nullptr) && (error != 0))
		archive.mWriteData->setLength(archive.mInitialDataLength);
	return error;
}

CDictionaryX& CArchive::getRootDictionary() {
	return *mRoot;
}

CArrayX CArchive::newArray() {
	return CArrayX(new CArrayArchiveImplementation(*mInternals), CArrayX::kElementTypeNone);
}

CDictionaryX CArchive::newDictionary() {
	return CDictionaryX(new CDictionaryArchiveImplementation(*mInternals));
}
