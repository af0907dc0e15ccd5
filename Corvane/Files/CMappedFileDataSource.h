// A data source that maps the whole file on first use and copies straight
// from the map. The file is opened with CFileReader::openRegularFile: a FIFO
// or other item that is not a regular file is never waited for, its error
// ('FILE' 8) is stored.
#pragma once

#include "CDataSource.h"
#include "CFile.h"

class CMappedFileDataSourceInternals;

class CMappedFileDataSource : public CDataSource {
public:
	explicit CMappedFileDataSource(const CFile& file);
	~CMappedFileDataSource() override;

	// The byte count of the map; 0 when opening or mapping failed.
	UInt64 getSize() override;
	// The error of opening or mapping when one is stored; 'DaPr' 1 for more
	// bytes than remain.
	UInt64 readData(void* buffer, UInt64 byteCount) override;
	UInt64 getPos() override;
	// 'DaPr' 2 before the start, 'DaPr' 3 at or after the end.
	UInt64 setPos(SInt32 position, SInt64 offset) override;
	void close() override;

private:
	void prepare();

	CMappedFileDataSourceInternals* mInternals;
};
