// CDictionaryX::getAsBinaryPropertyList: a dictionary complete in memory
// written in one call. Unlike the streaming archive writer it shares only
// keys, writes every dictionary's keys before its values, and chooses the
// smallest reference size that the dictionary's object bound allows.
#include "CArchiveFormat.h"
#include "CByteWriter.h"
#include "CDictionaryX.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The only format value getAsBinaryPropertyList accepts; any other value gives an empty CData.
constexpr UInt32 kBinaryPropertyListFormat = 0;

// Writes object bodies in order into mWriter and records each body's start in mOffsets. An
// object's index is its position in mOffsets, so a reference is simply the order in which its
// object was begun. Each container writes its children before its own body, so a container's index
// is always larger than the indexes of its children.
class SPropertyListWriter {
public:
	explicit SPropertyListWriter(UInt32 referenceSize) : mReferenceSize(referenceSize) {}

	CByteWriter mWriter;
	std::vector<UInt64> mOffsets;

	// Must be called immediately before an object's bytes are written so that the offset table
	// lines up with the bodies. For example, the third object begun gets index 2.
	UInt32 beginObject() {
		mOffsets.push_back(mWriter.getLength());
		return UInt32(mOffsets.size() - 1);
	}

	UInt32 writeString(const CString& string) {
		UInt32 index = beginObject();
		CArchiveFormat::writeString(mWriter, string);
		return index;
	}

	// A key whose UTF-16 units were already written reuses that object's index. If two
	// dictionaries both hold a key "name", it is written once and referenced twice.
	UInt32 writeKey(const CString& key) {
		auto cached = mKeyCache.find(key.getUnits());
		if (cached != mKeyCache.end())
			return cached->second;
		UInt32 index = writeString(key);
		mKeyCache.emplace(key.getUnits(), index);
		return index;
	}

	UInt32 writeDictionary(const CDictionaryX& dictionary) {
		// Entries of no known type are left out, key and all, so no reference
		// ever points at an unrelated object.
		TPtrArray<CString*> allKeys = dictionary.getKeys();
		std::vector<const CString*> keys;
		for (CString* key : allKeys)
			if (dictionary.getValueType(*key) != CDictionaryX::kValueTypeNone)
				keys.push_back(key);

		// Filled with all key indexes and then all value indexes, so n entries give 2n references
		// after the n-count marker.
		std::vector<UInt32> references;
		for (const CString* key : keys)
			references.push_back(writeKey(*key));
		for (const CString* key : keys)
			references.push_back(writeValue(dictionary, *key));

		// The dictionary body begins only after every child is finished, so its marker and
		// references are contiguous in the output.
		UInt32 index = beginObject();
		CArchiveFormat::writeCountedMarker(mWriter, CArchiveFormat::kKindDictionary, keys.size());
		writeReferences(references);
		return index;
	}

	UInt32 writeArray(const CArrayX& array) {
		std::vector<UInt32> references;
		UInt32 elementType = array.getElementType();
		// An array with no element type is written as an empty array. Elements of any type not
		// listed below fall to the default case and are read as strings.
		UInt32 count = (elementType != CArrayX::kElementTypeNone) ? array.getCount() : 0;
		for (UInt32 i = 0; i < count; i++) {
			UInt32 index = 0;
			switch (elementType) {
			case CArrayX::kElementTypeArray:
				index = writeArray(array.getArrayAtIndex(i));
				break;
			case CArrayX::kElementTypeData:
				index = beginObject();
				CArchiveFormat::writeData(mWriter, array.getDataAtIndex(i));
				break;
			case CArrayX::kElementTypeDictionary:
				index = writeDictionary(array.getDictionaryAtIndex(i));
				break;
			case CArrayX::kElementTypeNumber:
				index = beginObject();
				CArchiveFormat::writeNumber(mWriter, array.getNumberAtIndex(i));
				break;
			default:
				index = writeString(array.getStringAtIndex(i));
				break;
			}
			references.push_back(index);
		}
		UInt32 index = beginObject();
		CArchiveFormat::writeCountedMarker(mWriter, CArchiveFormat::kKindArray, references.size());
		writeReferences(references);
		return index;
	}

private:
	UInt32 writeValue(const CDictionaryX& dictionary, const CString& key) {
		UInt32 index = 0;
		switch (dictionary.getValueType(key)) {
		case CDictionaryX::kValueTypeBool:
			index = beginObject();
			CArchiveFormat::writeBool(mWriter, dictionary.getBool(key));
			break;
		case CDictionaryX::kValueTypeArray:
			index = writeArray(dictionary.getArray(key));
			break;
		case CDictionaryX::kValueTypeData:
			index = beginObject();
			CArchiveFormat::writeData(mWriter, dictionary.getData(key));
			break;
		case CDictionaryX::kValueTypeDictionary:
			index = writeDictionary(dictionary.getDictionary(key));
			break;
		case CDictionaryX::kValueTypeNumber:
			index = beginObject();
			CArchiveFormat::writeNumber(mWriter, dictionary.getNumber(key));
			break;
		default:
			// String values are never shared.
			index = writeString(dictionary.getString(key));
			break;
		}
		return index;
	}

	// Every reference takes the fixed width chosen before writing began, because references are
	// written inline and cannot be widened later.
	void writeReferences(const std::vector<UInt32>& references) {
		for (UInt32 reference : references)
			mWriter.writeUInt(reference, mReferenceSize);
	}

	UInt32 mReferenceSize;
	std::unordered_map<std::u16string, UInt32> mKeyCache;
};

} // namespace

CData CDictionaryX::getAsBinaryPropertyList(UInt32 format) const {
	if (format != kBinaryPropertyListFormat)
		return CData();

	// The object bound ignores sharing, so it is never below the real count.
	UInt64 objectBound = UInt64(getObjectCount()) + 1;
	// The width must be known before the first reference is written, so it is derived from the
	// bound rather than from the final count.
	UInt32 referenceSize = CArchiveFormat::getMinimalByteCount(objectBound);
	SPropertyListWriter writer(referenceSize);
	// The magic comes before the first object, so no object starts at offset 0.
	writer.mWriter.writeData(CArchiveFormat::mMagic);
	UInt32 topObject = writer.writeDictionary(*this);

	CArchiveFormat::STrailer trailer;
	trailer.mObjectCount = writer.mOffsets.size();
	trailer.mTopObject = topObject;
	// The offset table follows the last object. Its width is derived from its own start, which is
	// larger than every object offset, so every offset fits in that width.
	trailer.mOffsetTableStart = writer.mWriter.getLength();
	trailer.mOffsetSize = UInt8(CArchiveFormat::getMinimalByteCount(trailer.mOffsetTableStart));
	trailer.mReferenceSize = UInt8(referenceSize);
	for (UInt64 offset : writer.mOffsets)
		writer.mWriter.writeUInt(offset, trailer.mOffsetSize);
	CArchiveFormat::writeTrailer(writer.mWriter, trailer);

	// Never a wrapped reference, and never a partial output (a CData holds
	// less than 4 GiB).
	if (writer.mWriter.hasFailed() || (CArchiveFormat::getMinimalByteCount(topObject) > referenceSize))
		return CData();
	// The header, objects, offset table and trailer, in that order.
	return writer.mWriter.getData();
}
