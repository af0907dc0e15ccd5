// Where a fork lives on this system: the AppleDouble file "._<name>" beside
// the file, the store macOS itself writes on file systems without named
// forks. All numbers big-endian:
//
//     0   UInt32  magic 0x00051607
//     4   UInt32  version 0x00020000 (0x00010000 is read too)
//     8   16      filler
//     24  UInt16  entry count
//     26          entries of 12 bytes: UInt32 id, UInt32 offset, UInt32 length
//
// Entry 2 is the resource fork, entry 9 the Finder information (32 bytes,
// on macOS followed by the extended attributes). A new store holds an empty
// Finder information, then the fork: the layout macOS writes, with the fork
// at offset 82, where other readers look for it. A store that already holds
// other entries keeps them, in their order, with the fork last.
//
// Some writers put the bare fork in "._<name>", without the AppleDouble
// wrapping; such a file is read as the fork itself.
#include "CAppleResourceFork.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"
#include "CLogFile.h"

#include <vector>

namespace {

constexpr UInt32 kAppleDoubleMagic = 0x00051607;
constexpr UInt32 kAppleDoubleVersion1 = 0x00010000;
constexpr UInt32 kAppleDoubleVersion2 = 0x00020000;
constexpr UInt32 kFillerSize = 16;
constexpr UInt32 kHeaderSize = 26;
constexpr UInt32 kEntrySize = 12;
constexpr UInt32 kResourceForkEntryID = 2;
constexpr UInt32 kFinderInfoEntryID = 9;
constexpr UInt32 kFinderInfoSize = 32;

// Stores larger than this are not read: a classic fork addresses at most
// 16 MiB of resource data, and macOS keeps extended attributes of a few
// kilobytes beside it.
constexpr UInt64 kMaximumStoreSize = 64 * 1024 * 1024;

// The suffix of a new store while it is written.
const char* const kTemporarySuffix = ".tempSave";

CString sLine(const CString& text) {
	return CString("Apple Resource Fork - ") + text;
}

struct SStoreEntry {
	UInt32 mID = 0;
	CData mData;
};

// The entries of an AppleDouble store; false when the bytes are not one or
// an entry lies outside them.
bool sReadStore(const CData& store, std::vector<SStoreEntry>& outEntries) {
	CByteCursor cursor(store, CByteCursor::kBigEndian);
	UInt32 magic = cursor.readUInt32();
	UInt32 version = cursor.readUInt32();
	cursor.skip(kFillerSize);
	UInt16 entryCount = cursor.readUInt16();
	if (cursor.hasFailed() || (magic != kAppleDoubleMagic) ||
	    ((version != kAppleDoubleVersion1) && (version != kAppleDoubleVersion2)))
		return false;
	for (UInt16 index = 0; index < entryCount; index++) {
		SStoreEntry entry;
		entry.mID = cursor.readUInt32();
		UInt64 offset = cursor.readUInt32();
		UInt64 length = cursor.readUInt32();
		if (cursor.hasFailed() || (offset > store.getLength()) || (length > store.getLength() - offset))
			return false;
		CByteCursor body(store, CByteCursor::kBigEndian);
		body.setPosition(offset);
		entry.mData = body.readData(length);
		outEntries.push_back(entry);
	}
	return true;
}

} // namespace

CData CAppleResourceFork::readForkBytes(CFileX& forkFile, CData& outStore) {
	outStore = CData();
	if (!forkFile.exists())
		return CData();
	UInt64 size = forkFile.getSize();
	if (size == 0)
		return CData();
	if (size > kMaximumStoreSize) {
		CReportWarningMessage(sLine(CString("the fork store ") + forkFile.getName() + CString(" of ") + CString(size) +
		                            CString(" bytes is larger than the ") + CString(kMaximumStoreSize) +
		                            CString(" bytes read; it is ignored")),
		                      CString("reading a resource fork"));
		return CData();
	}
	if (forkFile.openRegularFile(1) != 0)
		return CData();
	UInt64 error = 0;
	CData store = forkFile.readData(size, error);
	(void)forkFile.close();
	if (error != 0)
		return CData();

	std::vector<SStoreEntry> entries;
	if (!sReadStore(store, entries)) {
		// Not AppleDouble: the bare fork, as some writers leave it.
		CByteCursor cursor(store, CByteCursor::kBigEndian);
		if (cursor.readUInt32() == kAppleDoubleMagic) {
			CReportWarningMessage(sLine(CString("the AppleDouble file ") + forkFile.getName() +
			                            CString(" is damaged; it is read as holding no resource fork")),
			                      CString("reading a resource fork"));
			return CData();
		}
		return store;
	}
	outStore = store;
	for (const SStoreEntry& entry : entries)
		if (entry.mID == kResourceForkEntryID)
			return entry.mData;
	return CData();
}

UInt64 CAppleResourceFork::writeForkBytes(CFileX& forkFile, const CData& store, const CData& forkBytes) {
	// The old store's other entries (a bare fork has none); a new store gets
	// an empty Finder information.
	std::vector<SStoreEntry> entries;
	std::vector<SStoreEntry> kept;
	if ((store.getLength() != 0) && sReadStore(store, entries))
		for (const SStoreEntry& entry : entries)
			if (entry.mID != kResourceForkEntryID)
				kept.push_back(entry);
	if (kept.empty())
		kept.push_back(SStoreEntry{kFinderInfoEntryID, CData(kFinderInfoSize)});
	kept.push_back(SStoreEntry{kResourceForkEntryID, forkBytes});

	CByteWriter writer(CByteCursor::kBigEndian);
	writer.writeUInt32(kAppleDoubleMagic);
	writer.writeUInt32(kAppleDoubleVersion2);
	writer.writeZeros(kFillerSize);
	writer.writeUInt16(UInt16(kept.size()));
	UInt64 offset = kHeaderSize + (kEntrySize * kept.size());
	for (const SStoreEntry& entry : kept) {
		writer.writeUInt32(entry.mID);
		writer.writeUInt32(UInt32(offset));
		writer.writeUInt32(entry.mData.getLength());
		offset += entry.mData.getLength();
	}
	for (const SStoreEntry& entry : kept)
		writer.writeData(entry.mData);

	// Written beside the store, which it replaces only once complete; a
	// temporary file that fails is removed with its object (mode 5).
	(void)forkFile.close();
	CString name = forkFile.getName();
	CFileX temporary(CURLX(forkFile.getPath() + CString(kTemporarySuffix), false, CURLX::kPathStylePOSIX));
	UInt64 error = temporary.open(5);
	if (error == 0)
		error = temporary.write(writer.getData());
	if (error != 0)
		return error;
	error = temporary.close();
	if (error == 0)
		error = temporary.rename(name);
	if (error != 0)
		(void)temporary.remove();
	return error;
}
