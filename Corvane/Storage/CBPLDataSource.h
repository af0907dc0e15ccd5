// CBPLDataSource: the shared reading state behind the dictionaries of one
// binary property list: the parceller, the trailer's sizes, the object
// offsets and the strings of the list, decoded once when it is opened.
// Every dictionary of the list holds a reference; the last one deletes it.
//
// All of a list's dictionaries move the one parceller: use them from one
// thread at a time.
#pragma once

#include "CByteParceller.h"
#include "CDictionary.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TReferenceCountable.h"

#include <memory>
#include <vector>

// The trailer's numbers, already checked against the size of the list.
struct SBPLTrailer {
	UInt8 mOffsetSize = 0;
	UInt8 mReferenceSize = 0;
	UInt64 mObjectCount = 0;
	UInt64 mTopObject = 0;
	UInt64 mOffsetTableStart = 0;
};

class CBPLDataSource : public TReferenceCountable<CBPLDataSource> {
public:
	// Object kinds: the markers of the first three rows (null, booleans,
	// integers, reals) whole, every other kind as its high nibble. kNone (no
	// marker has it as its kind) for an object that could not be read.
	enum Kind : UInt8 {
		kNone = 0xFF,
		kFalse = 0x08,
		kTrue = 0x09,
		kInteger1 = 0x10,
		kInteger2 = 0x11,
		kInteger4 = 0x12,
		kInteger8 = 0x13,
		kFloat32 = 0x22,
		kFloat64 = 0x23,
		kData = 0x40,
		kASCIIString = 0x50,
		kUTF16String = 0x60,
		kArray = 0xA0,
		kDictionary = 0xD0,
	};

	// Reads the offset table and decodes every string of the list. Errors are
	// reported and leave the affected objects unreadable; they do not stop
	// the list from opening. Entries of the offset table that point at one
	// offset share one decoded string; strings whose payloads together exceed
	// kDecodedBytesPerListByte times the list's size (overlapping objects of
	// a hostile list) are not decoded, and isRefused answers true.
	CBPLDataSource(const CByteParceller& byteParceller, const SBPLTrailer& trailer);
	~CBPLDataSource() override;

	// The read-only dictionary over the object (which must be a dictionary: a
	// kind of kDictionary). The dictionary holds a reference to this source.
	CDictionary makeDictionary(UInt64 objectIndex);

	// The object's kind; with count, its count (elements, entries, characters)
	// too. The parceller is left at the object's payload.
	Kind readMarker(UInt64 objectIndex, UInt64* count);

	// A new item for the object, or null for an object that is not converted
	// (a warning says which) or could not be read. The caller owns the item
	// and disposes it with SDictionaryItem::sDispose before deleting it.
	SDictionaryItem* createDictionaryValue(UInt64 objectIndex);

	// The object's decoded text, or null when it is no string.
	const CString* getString(UInt64 objectIndex) const;

	// The last error of any positioning or read (0 after a success).
	UInt64 getLastError() const;

	// Whether decoding the strings stopped at the size bound.
	bool isRefused() const { return mRefused; }

	// Walks the containers (dictionaries and arrays) reachable from the
	// object, reading each once: false when one contains itself, when they
	// nest deeper than kMaxNestingDepth, or when the tree, with every shared
	// container counted each time it is referenced, holds more values than
	// kUnfoldedValuesPerByte times the list's size (at least
	// kUnfoldedValuesMinimum). Code that walks a list recursively relies on
	// these bounds. Containers that cannot be read count as single values.
	bool checkTree(UInt64 topObject);

	static constexpr UInt64 kDecodedBytesPerListByte = 4;
	static constexpr UInt32 kMaxNestingDepth = 512;
	static constexpr UInt64 kUnfoldedValuesPerByte = 8;
	static constexpr UInt64 kUnfoldedValuesMinimum = UInt64(1) << 20;

private:
	bool readData(UInt64 position, void* buffer, UInt64 byteCount, const char* what);
	UInt64 readValue(UInt32 byteWidth, const char* what);
	UInt64 readCount(const char* what);
	UInt64 readOffset(UInt64 offsetTablePosition, UInt32 offsetSize);
	bool readReferences(UInt64 count, std::vector<UInt64>& references);
	// The values of a dictionary or the elements of an array; empty for any
	// other object or one that cannot be read.
	void readChildren(UInt64 objectIndex, std::vector<UInt64>& children);
	// Whether count units of unitSize bytes fit between the position and the
	// end of the objects.
	bool fits(UInt64 count, UInt64 unitSize);
	// Keeps the error as the last one and reports it under the reading
	// operation's function name (the first few of a list only).
	void fail(UInt64 error, const char* what, const char* function, UInt32 line);
	void warn(const char* message, UInt64 objectIndex);

	CByteParceller mByteParceller;
	UInt64 mLastError = 0;
	UInt8 mReferenceSize = 0;
	UInt64 mObjectCount = 0;
	// Objects lie between the header and the offset table.
	UInt64 mObjectsEnd = 0;
	std::vector<UInt64> mObjectOffsets;
	std::vector<std::unique_ptr<CString>> mStrings;
	// Reports and warnings written so far; a damaged list cannot flood the log.
	UInt32 mReportCount = 0;
	bool mRefused = false;
};
