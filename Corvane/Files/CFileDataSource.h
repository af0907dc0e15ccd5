// A data source that reads a file through an unbuffered reader, opened on
// first use (CFileReader::openRegularFile: a FIFO or other item that is not a
// regular file is never waited for and answers as a reader that is not open).
#pragma once

#include "CDataSource.h"
#include "CFile.h"

class CFileDataSourceInternals;

class CFileDataSource : public CDataSource {
public:
	explicit CFileDataSource(const CFile& file);
	~CFileDataSource() override;

	// The file's size (no open needed); once the reader was made, the size of
	// the file it opened (CFileReader::getSize), whatever the path names by
	// now.
	UInt64 getSize() override;
	// The reader's errors: 'OSSt' -39 at the end, 'FILE' 3 when the open
	// failed, 'Posx' + errno.
	UInt64 readData(void* buffer, UInt64 byteCount) override;
	UInt64 getPos() override;
	UInt64 setPos(SInt32 position, SInt64 offset) override;
	void close() override;

private:
	CFileDataSourceInternals* mInternals;
};
