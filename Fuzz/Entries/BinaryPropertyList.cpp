// The binary property list reader: the root dictionary and, through it, every
// value of the list.
#include "CBPLDataSource.h"
#include "CBinaryPropertyList.h"
#include "CByteCursor.h"
#include "FuzzSupport.h"
#include "SMemoryDataSource.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The reader's dictionaries cannot be iterated, so each one is asked for
// every string of the list. A lookup costs the asked key's length (it is
// hashed); this bounds what the lookups of one input cost together.
constexpr UInt64 kMaxLookupCost = UInt64(1) << 24;

struct SWalk {
	std::vector<CString> mKeys;
	UInt64 mCost = 0;
};

void sWalk(const CDictionary& dictionary, SWalk& walk);

void sWalkItem(const SDictionaryItem& item, SWalk& walk) {
	switch (item.mType) {
	case SDictionaryItem::kBool:
		(void)CDictionary::getBool(item);
		break;
	case SDictionaryItem::kArrayOfDictionaries: {
		const TArray<CDictionary>& dictionaries = CDictionary::getArrayOfDictionaries(item);
		for (UInt32 i = 0; i < dictionaries.getCount(); i++)
			sWalk(dictionaries.getAt(i), walk);
		break;
	}
	case SDictionaryItem::kArrayOfStrings: {
		const TArray<CString>& strings = CDictionary::getArrayOfStrings(item);
		for (UInt32 i = 0; i < strings.getCount(); i++)
			(void)strings.getAt(i).getLength();
		break;
	}
	case SDictionaryItem::kData:
		(void)CDictionary::getData(item).getLength();
		break;
	case SDictionaryItem::kDictionary:
		sWalk(CDictionary::getDictionary(item), walk);
		break;
	case SDictionaryItem::kString:
		(void)CDictionary::getString(item).getLength();
		break;
	case SDictionaryItem::kFloat32:
		(void)CDictionary::getFloat32(item);
		break;
	case SDictionaryItem::kFloat64:
		(void)CDictionary::getFloat64(item);
		break;
	case SDictionaryItem::kSInt8:
	case SDictionaryItem::kSInt16:
	case SDictionaryItem::kSInt32:
	case SDictionaryItem::kSInt64:
		(void)CDictionary::getSInt64(item);
		break;
	default:
		break;
	}
}

void sWalk(const CDictionary& dictionary, SWalk& walk) {
	(void)dictionary.getCount();
	for (const CString& key : walk.mKeys) {
		walk.mCost += key.getLength() + 1;
		if (walk.mCost > kMaxLookupCost)
			return;
		if (const SDictionaryItem* item = dictionary.getItem(key))
			sWalkItem(*item, walk);
	}
}

// Every string of a list that opened: a second data source over the same
// bytes, as the reader makes one.
std::vector<CString> sStrings(const std::string& bytes) {
	CData trailerBytes(bytes.data() + bytes.size() - CBinaryPropertyList::kTrailerSize,
	                   UInt32(CBinaryPropertyList::kTrailerSize));
	CByteCursor cursor(trailerBytes, CByteCursor::kBigEndian);
	cursor.skip(6);
	SBPLTrailer trailer;
	trailer.mOffsetSize = cursor.readUInt8();
	trailer.mReferenceSize = cursor.readUInt8();
	trailer.mObjectCount = cursor.readUInt64();
	trailer.mTopObject = cursor.readUInt64();
	trailer.mOffsetTableStart = cursor.readUInt64();
	auto* dataSource = new CBPLDataSource(CByteParceller(new SMemoryDataSource(bytes)), trailer);
	// Objects at one offset share their text: each text is asked for once.
	std::vector<CString> strings;
	std::unordered_set<const void*> texts;
	for (UInt64 i = 0; i < trailer.mObjectCount; i++)
		if (const CString* string = dataSource->getString(i))
			if (texts.insert(string->getPlatformText()).second)
				strings.push_back(*string);
	dataSource->removeReference();
	return strings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	sFuzzStart();
	std::string bytes(reinterpret_cast<const char*>(data), size);
	UInt64 error = 0;
	CDictionary root = CBinaryPropertyList::dictionaryFrom(CByteParceller(new SMemoryDataSource(bytes)), error);
	if (error != 0)
		return 0;
	SWalk walk;
	walk.mKeys = sStrings(bytes);
	walk.mKeys.push_back(CString());
	sWalk(root, walk);
	// Cached items answer the second time.
	sWalk(root, walk);
	return 0;
}
