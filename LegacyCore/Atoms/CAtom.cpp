/*
 * Holds one atom's type, sizes and data, either built in memory by appendData or described by a
 * file position whose bytes getData loads on first use. The internals record the data's current
 * byte order, so getData and write call the swap proc only when the order they need differs; each
 * call converts the buffer in place and updates the recorded order. getDataSize and write are
 * virtual, so a container's header and written size also cover its children. sWriteAtom writes a
 * header and bytes directly, with no atom object or conversion.
 */
#include "CAtom.h"

#include "CErrors.h"
#include "CFileX.h"

#include <memory>
#include <unistd.h>

class CAtomInternals {
public:
	// The order the buffer is in right now; getData and write change it after each swap.
	UInt32 mDataByteOrder = kAtomByteOrderLittleEndian;
	// Kept for the record; nothing reads it.
	UInt32 mFileByteOrder = kAtomByteOrderBigEndian;
	CAtomDataSwapProc mSwapProc = nullptr;
	// Null until the first append or successful load; once set, getData never reads the file
	// again.
	std::unique_ptr<CData> mData;
	// Not owned; null for an atom built in memory, in which case getData gives null until data are
	// appended.
	CFileX* mFile = nullptr;
	OSType mType = 0;
	UInt64 mDataOffset = 0;
	UInt64 mDataSize = 0;
	// The header length read from the file; write uses headerSizeFor instead, so a rewritten
	// header may be 8 or 16 bytes regardless of this value.
	UInt32 mHeaderSize = SAtomHeader::kSize;
};

namespace {

// What a load may take: a CData holds at most 4 GiB - 1 bytes, and no more
// than the machine's memory is asked for.
bool sCanHold(UInt64 byteCount) {
	// A buffer's length is a UInt32, so 4294967296 bytes (4 GiB) is refused while 4294967295
	// passes this test.
	if (byteCount > UInt64(UINT32_MAX))
		return false;
	long pageCount = sysconf(_SC_PHYS_PAGES);
	long pageSize = sysconf(_SC_PAGESIZE);
	// When sysconf cannot tell the page count or size, only the 32-bit limit applies.
	return (pageCount <= 0) || (pageSize <= 0) || (byteCount <= UInt64(pageCount) * UInt64(pageSize));
}

} // namespace

CAtom::CAtom(OSType type, CAtomDataSwapProc swapProc) : mInternals(new CAtomInternals) {
	mInternals->mType = type;
	mInternals->mSwapProc = swapProc;
}

CAtom::CAtom(OSType type, UInt64 dataSize, CFileX* file, UInt32 byteOrder, UInt64 dataOffset, UInt32 headerSize)
    : mInternals(new CAtomInternals) {
	mInternals->mType = type;
	mInternals->mDataSize = dataSize;
	mInternals->mFile = file;
	mInternals->mDataByteOrder = byteOrder;
	// The data start out in the file's order; the file order is recorded but never read.
	mInternals->mFileByteOrder = byteOrder;
	mInternals->mDataOffset = dataOffset;
	mInternals->mHeaderSize = headerSize;
}

CAtom::~CAtom() {
	delete mInternals;
}

void CAtom::setDataSwapProc(CAtomDataSwapProc swapProc) {
	mInternals->mSwapProc = swapProc;
}

void CAtom::appendData(const CData& data) {
	if (!mInternals->mData)
		mInternals->mData = std::make_unique<CData>();
	// Written as a subtraction so the sum cannot wrap: with 4294967000 bytes held, appending 500
	// is refused because 500 > 295.
	if (data.getLength() > UINT32_MAX - mInternals->mData->getLength()) {
		CReportError(kMemFailedError, CString("appending atom data"));
		return;
	}
	mInternals->mData->append(data);
	// The size always follows the buffer, so after an append getDataSize counts only the appended
	// bytes.
	mInternals->mDataSize = mInternals->mData->getLength();
}

OSType CAtom::getType() const {
	return mInternals->mType;
}

UInt64 CAtom::getDataSize() const {
	return mInternals->mDataSize;
}

UInt64 CAtom::getFileOffset() const {
	return mInternals->mDataOffset;
}

UInt32 CAtom::getHeaderSize() const {
	return mInternals->mHeaderSize;
}

// Uses the virtual getDataSize, so a container counts its children. For 100 data bytes this gives
// 8 + 100 = 108.
UInt64 CAtom::getWrittenSize() const {
	UInt64 dataSize = getDataSize();
	return SAtomHeader::headerSizeFor(dataSize) + dataSize;
}

bool CAtom::isContainer() const {
	return false;
}

const UInt8* CAtom::getData() {
	if (!mInternals->mData) {
		CFileX* file = mInternals->mFile;
		if (file == nullptr)
			return nullptr;
		// Checked before any allocation, so an oversized declared size never reaches make_unique.
		if (!sCanHold(mInternals->mDataSize)) {
			CReportError(kMemFailedError,
			             CString("loading atom data of ") + CString(mInternals->mDataSize) + CString(" bytes"));
			return nullptr;
		}
		// A file closed since it was read opens again at the same path.
		UInt64 error = file->isOpen() ? 0 : file->openRegularFile(1);
		if (error == 0)
			error = file->setPos(0, SInt64(mInternals->mDataOffset));
		if (error != 0)
			return nullptr;
		// The cast cannot truncate because sCanHold has already limited the size to UINT32_MAX.
		auto data = std::make_unique<CData>(UInt32(mInternals->mDataSize));
		// A zero-length atom needs no read but still keeps an empty buffer, so later calls do not
		// touch the file.
		if (mInternals->mDataSize > 0) {
			error = file->readData(data->getMutableBytes(), mInternals->mDataSize);
			if (error != 0) {
				// Nothing is kept: a failed load never passes for the data.
				CReportError(error, CString("loading atom data"));
				return nullptr;
			}
		}
		mInternals->mData = std::move(data);
	}
	// Runs once per load: after the swap the recorded order is little-endian, so repeated calls do
	// not swap back and forth.
	if (!sIsLittleEndianAtomByteOrder(mInternals->mDataByteOrder) && (mInternals->mSwapProc != nullptr)) {
		mInternals->mSwapProc(mInternals->mData->getMutableBytes(), mInternals->mData->getLength(),
		                      kAtomByteOrderLittleEndian);
		mInternals->mDataByteOrder = kAtomByteOrderLittleEndian;
	}
	// An empty buffer is loaded data too: never null.
	static const UInt8 sNoBytes = 0;
	return (mInternals->mData->getLength() > 0) ? mInternals->mData->getBytes() : &sNoBytes;
}

// The header declares getDataSize, which for a container also covers the children it writes after
// this.
UInt64 CAtom::write(CFileX* file, UInt32 byteOrder) {
	if (AssertFailIfNil(file))
		return kNilValueError;
	UInt64 error = file->write(SAtomHeader::make(mInternals->mType, getDataSize(), byteOrder));
	// An atom with no buffer, whether never loaded or never appended, writes its header only.
	if ((error != 0) || !mInternals->mData)
		return error;
	// Orders compare by what they mean: every value but 1 is big-endian.
	if ((sIsLittleEndianAtomByteOrder(byteOrder) != sIsLittleEndianAtomByteOrder(mInternals->mDataByteOrder)) &&
	    (mInternals->mSwapProc != nullptr)) {
		// The swap is done in place, so the buffer stays in the written order; a later getData
		// swaps it back when needed.
		mInternals->mSwapProc(mInternals->mData->getMutableBytes(), mInternals->mData->getLength(), byteOrder);
		mInternals->mDataByteOrder = byteOrder;
	}
	// An empty buffer has no bytes to hand to the file.
	return (mInternals->mData->getLength() > 0) ? file->write(*mInternals->mData) : 0;
}

// The bytes are written exactly as given, so the caller must supply them already in byteOrder.
UInt64 sWriteAtom(CFileX* file, OSType type, const CData& data, UInt32 byteOrder) {
	if (AssertFailIfNil(file))
		return kNilValueError;
	UInt64 error = file->write(SAtomHeader::make(type, data.getLength(), byteOrder));
	return ((error != 0) || (data.getLength() == 0)) ? error : file->write(data);
}
