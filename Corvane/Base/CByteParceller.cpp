/*
 * Wraps a heap data source in a reference-counted record, so all copies of a parceller read
 * through one source and move one shared position. The record deletes the source when the last
 * copy releases it. Each method forwards to the source and answers 0 or kNilValueError when the
 * source pointer is null.
 */
#include "CByteParceller.h"

#include "CErrors.h"
#include "TReferenceCountable.h"

class CByteParcellerInternals : public TReferenceCountable<CByteParcellerInternals> {
public:
	explicit CByteParcellerInternals(CDataSource* dataSource) : mDataSource(dataSource) {}
	~CByteParcellerInternals() override { delete mDataSource; }

	CDataSource* mDataSource = nullptr;
};

CByteParceller::CByteParceller(CDataSource* dataSource) : mInternals(new CByteParcellerInternals(dataSource)) {
	AssertFailIfNil(dataSource);
}

CByteParceller::CByteParceller(const CByteParceller& other) : mInternals(other.mInternals->addReference()) {}

CByteParceller::~CByteParceller() {
	mInternals->removeReference();
}

CByteParceller& CByteParceller::operator=(const CByteParceller& other) {
	if (mInternals != other.mInternals) {
		mInternals->removeReference();
		mInternals = other.mInternals->addReference();
	}
	return *this;
}

UInt64 CByteParceller::getSize() const {
	return (mInternals->mDataSource != nullptr) ? mInternals->mDataSource->getSize() : 0;
}

UInt64 CByteParceller::readBytes(void* buffer, UInt64 byteCount) const {
	if (mInternals->mDataSource == nullptr)
		return kNilValueError;
	return mInternals->mDataSource->readData(buffer, byteCount);
}

CData CByteParceller::readData(UInt64 byteCount, UInt64& outError) const {
	// A CData length is 32 bits, so a larger count fails before any allocation or read.
	if (byteCount > UInt64(UINT32_MAX)) {
		outError = kParamError;
		return CData::mEmpty;
	}
	if (byteCount == 0) {
		// The data source is still asked, so that its error reaches the caller.
		UInt8 none = 0;
		outError = readBytes(&none, 0);
		return CData::mEmpty;
	}
	// The buffer is allocated at full size and filled in place; on an error the partly filled
	// buffer is dropped.
	CData data{UInt32(byteCount)};
	outError = readBytes(data.getMutableBytes(), byteCount);
	return (outError == 0) ? data : CData::mEmpty;
}

CData CByteParceller::readData(UInt64& outError) const {
	UInt64 size = getSize();
	UInt64 position = getPos();
	// A position at or past the size gives a count of 0, and the source is still asked for its
	// error.
	return readData((size > position) ? (size - position) : 0, outError);
}

UInt64 CByteParceller::getPos() const {
	return (mInternals->mDataSource != nullptr) ? mInternals->mDataSource->getPos() : 0;
}

UInt64 CByteParceller::setPos(SInt32 position, SInt64 offset) const {
	if (mInternals->mDataSource == nullptr)
		return kNilValueError;
	return mInternals->mDataSource->setPos(position, offset);
}

void CByteParceller::close() const {
	if (mInternals->mDataSource != nullptr)
		mInternals->mDataSource->close();
}
