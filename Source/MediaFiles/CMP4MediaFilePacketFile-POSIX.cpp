#include "CMP4MediaFilePacketFile.h"

#include "CErrors.h"
#include "CLogFile.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <unistd.h>

UInt64 CMP4MediaFilePacketFile::sMakePrivateFolder(const CString& prefix, CFolderX& outFolder) {
	std::string path = CFolderX::getTemporaryFolder().getPath().getCString(CString::kEncodingUTF8).getChars();
	if (path.empty() || (path.back() != '/'))
		path += '/';
	path += prefix.getCString(CString::kEncodingUTF8).getChars();
	path += "XXXXXX";
	// mkdtemp makes a new folder with mode 0700, never an existing one.
	if (::mkdtemp(path.data()) == nullptr) {
		UInt64 error = sMakePOSIXError(errno);
		CReportError(error, CString("making the private folder of the MPEG 4 packets"));
		return error;
	}
	outFolder = CFolderX(CURLX(CString(path.c_str()), true, CURLX::kPathStylePOSIX));
	return 0;
}

void CMP4MediaFilePacketFile::sRemovePrivateFolder(const CFolderX& folder) {
	std::string path = folder.getPath().getCString(CString::kEncodingUTF8).getChars();
	if (::rmdir(path.c_str()) != 0)
		CReportError(sMakePOSIXError(errno), CString("removing the private folder of the MPEG 4 packets"));
}
