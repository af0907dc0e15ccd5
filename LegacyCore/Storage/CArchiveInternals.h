// CArchiveInternals: the state of one CArchive, shared with the views made
// from it (CDictionaryArchiveImplementation, CArrayArchiveImplementation),
// which point at it without owning it. Only CArchive and its views include
// this header.
//
// Reading: the bytes (the caller's CData or the mapped file), the trailer,
// each object's offset and the decoded text of each string object. Every
// offset, count and reference was checked against the bytes when the archive
// was opened, and every read still goes through a bounded cursor.
//
// Writing: each object's offset, the string cache, and the first write error,
// which every later write returns without writing (a sticky status), so that
// closeWriteArchive can report it and leave no file that looks complete.
#pragma once

#include "CArchiveFormat.h"
#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CData.h"
#include "CNumber.h"
#include "CString.h"
#include "PlatformDefinitions.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CArrayX;
class CDictionaryX;
class CFileX;

class CArchiveInternals {
public:
	enum EWriteState : UInt32 { kWriteStateNotOpen, kWriteStateOpen, kWriteStateClosed };

	explicit CArchiveInternals(bool reading) : mReading(reading) {}
	~CArchiveInternals();
	CArchiveInternals(const CArchiveInternals&) = delete;
	CArchiveInternals& operator=(const CArchiveInternals&) = delete;

	// Reading.
	UInt64 getObjectCount() const { return mObjects.size(); }
	// A cursor over the object region, standing at the object's marker.
	CByteCursor getObjectCursor(UInt64 index) const;
	UInt8 getMarker(UInt64 index) const;
	// The decoded text of a string object; null for other objects.
	const CString* getString(UInt64 index) const;
	// The count and the object indexes of an array (first only) or of a
	// dictionary (keys into first, values into second).
	void readReferences(UInt64 index, std::vector<UInt64>& first, std::vector<UInt64>* second) const;
	// The integer after the marker by its width, zero-extended.
	UInt64 readInteger(UInt64 index) const;
	Float32 readFloat32(UInt64 index) const;
	Float64 readFloat64(UInt64 index) const;
	CNumber readNumber(UInt64 index) const;
	// A copy of a data object's bytes; empty for other objects.
	CData readData(UInt64 index) const;

	// Writing. Each adder returns the error value (the first write error once
	// one happened) and, on success, the index of the object it wrote.
	UInt64 beginObject();
	UInt64 writeBytes(const void* bytes, UInt64 count);
	UInt64 writeObject(const CByteWriter& writer);
	UInt64 addStringObject(const CString& string, UInt64& index);
	UInt64 addDataObject(const CData& data, UInt64& index);
	UInt64 addNumberObject(const CNumber& number, UInt64& index);
	UInt64 addIntegerObject(UInt64 value, UInt64& index);
	UInt64 addFloat32Object(Float32 value, UInt64& index);
	UInt64 addFloat64Object(Float64 value, UInt64& index);
	UInt64 addBoolObject(bool value, UInt64& index);
	UInt64 addArrayObject(const std::vector<UInt8>& references, UInt64& index);
	UInt64 addDictionaryObject(const std::vector<UInt8>& keyReferences, const std::vector<UInt8>& valueReferences,
	                           UInt64& index);
	// Any array or dictionary: a write view of this archive by its references,
	// anything else value by value.
	UInt64 addArrayX(const CArrayX& array, UInt64& index);
	UInt64 addDictionaryX(const CDictionaryX& dictionary, UInt64& index);
	// Appends the index as a reference of the reference size; an index the
	// reference size cannot hold fails the archive ('CArc' 3) instead of
	// wrapping.
	UInt64 appendReference(std::vector<UInt8>& references, UInt64 index);
	// Keeps the first error; returns it.
	UInt64 fail(UInt64 error);

	bool mReading = true;
	// The first UInt32 of a write constructor, kept without effect.
	UInt32 mWriteArgument = 0;
	// Read: the caller's bytes (not owned). Write: the caller's buffer.
	const CData* mReadData = nullptr;
	CData* mWriteData = nullptr;
	// Owned copy of the caller's file object.
	CFileX* mFile = nullptr;
	CArchiveFormat::STrailer mTrailer;

	// Reading a file: its whole contents, read into memory when opened.
	CData mFileBytes;
	// Reading: the bytes, each object's offset and each string's text.
	const UInt8* mBytes = nullptr;
	UInt64 mLength = 0;
	std::vector<UInt64> mObjects;
	std::vector<std::unique_ptr<CString>> mStrings;

	// Writing.
	EWriteState mWriteState = kWriteStateNotOpen;
	UInt64 mFirstError = 0;
	// Bytes written so far: the offset of the next object.
	UInt64 mPosition = 0;
	// The buffer's length when the archive was opened, restored when it fails.
	UInt32 mInitialDataLength = 0;
	std::vector<UInt64> mOffsets;
	// Exact texts (code unit by code unit), so that texts that only compare
	// equal are still written apart.
	std::unordered_map<std::u16string, UInt64> mStringCache;
};
