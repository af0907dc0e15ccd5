#include "CFileDataSource.h"

#include "CFileReader.h"

#include <memory>

class CFileDataSourceInternals {
public:
	explicit CFileDataSourceInternals(const CFile& file) : mFile(file) {}

	// The reader, opened unbuffered on first use. Later calls act on it
	// whatever the open returned, so a failed open answers as a reader that is
	// not open.
	CFileReader& getReader() {
		if (!mReader) {
			mReader = std::make_unique<CFileReader>(mFile);
			(void)mReader->openRegularFile(false);
		}
		return *mReader;
	}

	CFile mFile;
	std::unique_ptr<CFileReader> mReader;
};

CFileDataSource::CFileDataSource(const CFile& file) : mInternals(new CFileDataSourceInternals(file)) {}

CFileDataSource::~CFileDataSource() {
	delete mInternals;
}

UInt64 CFileDataSource::getSize() {
	// Once opened, the open file's own size: its path may name another file
	// by now.
	return mInternals->mReader ? mInternals->mReader->getSize() : mInternals->mFile.getSize();
}

UInt64 CFileDataSource::readData(void* buffer, UInt64 byteCount) {
	return mInternals->getReader().readData(buffer, byteCount);
}

UInt64 CFileDataSource::getPos() {
	return UInt64(mInternals->getReader().getPos());
}

UInt64 CFileDataSource::setPos(SInt32 position, SInt64 offset) {
	CFileReader& reader = mInternals->getReader();
	switch (position) {
	case kPositionFromCurrent:
		return reader.setPos(CFileReader::kPositionFromCurrent, offset);
	case kPositionFromEnd: {
		// The offset counts back from the end; one beyond any position gives a
		// negative position, which the reader refuses.
		SInt64 start = -1;
		if (__builtin_sub_overflow(SInt64(getSize()), offset, &start))
			start = -1;
		return reader.setPos(CFileReader::kPositionFromBeginning, start);
	}
	default:
		return reader.setPos(CFileReader::kPositionFromBeginning, offset);
	}
}

void CFileDataSource::close() {
	mInternals->mReader.reset();
}
