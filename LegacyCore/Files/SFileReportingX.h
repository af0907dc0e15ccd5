// The one reporting function of file operations and the one of folder
// operations, and the error value of a failed desktop service.
#pragma once

#include "CErrors.h"
#include "CString.h"

class CFileX;
class CFolderX;

// Reports the error with the what-text followed by ` for file "<name>"` and
// the operation's name as the function, then writes the file's instance line.
void sLogFileError(const CFileX& file, UInt64 error, const char* function, const CString& what);
// The same, with the system's reason (an errno, 0 for none) after the error's
// description: "Unable to write: No space left on device (errno 28)".
void sLogFileError(const CFileX& file, UInt64 error, int systemError, const char* function, const CString& what);
// The same with ` for folder "<last path component>"` and the folder's line.
void sLogFolderError(const CFolderX& folder, UInt64 error, const char* function, const CString& what);

// 'NSEr' with the service's errno; 0 as the code when it had none.
inline UInt64 sMakePlatformError(int result) {
	return sMakeError(kPlatformErrorDomain, SInt32((result > 0) ? result : 0));
}
