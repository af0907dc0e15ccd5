// Opens a file for reading when it is closed, and closes it again at the end
// of the scope; a file that was open already stays open.
#pragma once

#include "CFileX.h"
#include "PlatformDefinitions.h"

class CReadingScope {
public:
	explicit CReadingScope(CFileX& file) : mFile(file), mWasOpen(file.isOpen()) { mError = mFile.openRegularFile(1); }
	~CReadingScope() {
		if (!mWasOpen && mFile.isOpen())
			(void)mFile.close();
	}
	CReadingScope(const CReadingScope&) = delete;
	CReadingScope& operator=(const CReadingScope&) = delete;

	// The error value of opening the file; 0 when it is open.
	UInt64 getError() const { return mError; }

private:
	CFileX& mFile;
	bool mWasOpen;
	UInt64 mError = 0;
};
