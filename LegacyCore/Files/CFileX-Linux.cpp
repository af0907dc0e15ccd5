// The desktop-bound half of CFileX: dates, comments and the file services of
// Platform::Workspace.
#include "CFileX.h"

#include "CFolderX.h"
#include "CImageX.h"
#include "Dates.h"
#include "OutsideText.h"
#include "SFileIcon.h"
#include "SFileReportingX.h"
#include "Workspace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace {

// Where comments live, so that the desktop's file managers show them too.
using Platform::Workspace::kCommentAttributeName;

std::string sPath(const CFileX& file) {
	return std::string(file.getPath().getCString(CString::kEncodingUTF8).getChars());
}

// A file system that keeps no time of the kind gives ENODATA.
Float64 sGetDate(const CFileX& file, unsigned int mask, const char* function, const char* what) {
	struct statx status {};
	int error = 0;
	if (::statx(AT_FDCWD, sPath(file).c_str(), 0, mask, &status) != 0)
		error = errno;
	else if ((status.stx_mask & mask) != mask)
		error = ENODATA;
	if (error != 0) {
		sLogFileError(file, sMakePlatformError(error), function, CString(what));
		return CFileX::kUnknownDate;
	}
	const struct statx_timestamp& timestamp = (mask == STATX_BTIME) ? status.stx_btime : status.stx_mtime;
	return Platform::absoluteTimeFromPOSIXTime(timestamp.tv_sec, timestamp.tv_nsec);
}

// A name from outside inside the report's sentence: its direction controls
// and line feeds must neither turn nor split the sentence that an alert
// shows.
CString sIsolated(std::u16string_view outsideText) {
	return CString(
	    Platform::Text::make(Platform::isolatedOutsideText(outsideText, Platform::OutsideTextLines::kOneLine)));
}

// The files' names, each quoted and isolated, joined with ", ".
CString sQuotedNames(const TPtrArray<CFileX*>& files) {
	CString names;
	for (CFileX* file : files)
		names += ((names.getLength() == 0) ? CString("\"") : CString(", \"")) + sIsolated(file->getName().getUnits()) +
		         CString("\"");
	return names;
}

} // namespace

Float64 CFileX::getCreationDate() const {
	return sGetDate(*this, STATX_BTIME, "getCreationDate", "getting creation date of file");
}

Float64 CFileX::getModificationDate() const {
	return sGetDate(*this, STATX_MTIME, "getModificationDate", "getting modification date of file");
}

CString CFileX::getComment() const {
	return CFile(CFilesystemPath(getPath())).getComment();
}

UInt64 CFileX::setComment(const CString& comment, int* outSystemError) const {
	// Written as the attribute's bytes: nothing is ever run with the path or
	// the comment.
	CStringBuffer bytes = comment.getCString(CString::kEncodingUTF8);
	int systemError = 0;
	if (::setxattr(sPath(*this).c_str(), kCommentAttributeName, bytes.getChars(), bytes.getLength(), 0) != 0)
		systemError = errno;
	if (outSystemError != nullptr)
		*outSystemError = systemError;
	if (systemError == 0)
		return 0;
	std::fprintf(stderr, "Error when setting file comment: %s\n", std::strerror(systemError));
	return kParamError;
}

CImageX CFileX::getIcon() const {
	std::string iconPath = sGetIconPicturePath(sPath(*this));
	if (iconPath.empty())
		return CImageX();
	return CImageX(CURLX(CString(iconPath.c_str()), false, CURLX::kPathStylePOSIX), CImageX::kFormatPNG);
}

UInt64 CFileX::copyFrom(const CFileX& source) {
	// Unknown paths are relative texts that name no item of ours.
	if (source.getURL().isUnknownPath()) {
		sLogFileError(source, kURLNoURLError, "copyFrom", CString("checking source file"));
		return kURLNoURLError;
	}
	if (getURL().isUnknownPath()) {
		sLogFileError(*this, kURLNoURLError, "copyFrom", CString("copying file"));
		return kURLNoURLError;
	}
	if (!source.exists()) {
		sLogFileError(source, kFileDoesNotExistError, "copyFrom", CString("checking source file"));
		return kFileDoesNotExistError;
	}
	// The destination is not removed first: the copy replaces it only once it
	// is complete, so a failed copy loses nothing. A copy onto the source
	// itself is refused there. The comment goes over as the attribute's bytes,
	// so one that is not UTF-8 arrives unchanged.
	int result = Platform::Workspace::copyFile(sPath(source), sPath(*this));
	if (result != 0) {
		UInt64 error =
		    (result == Platform::Workspace::kNotRegularFile) ? kFileIsNotRegularError : sMakePlatformError(result);
		sLogFileError(*this, error, "copyFrom", CString("copying file"));
		return error;
	}
	return 0;
}

UInt64 CFileX::replaceContentsWith(const CFileX& other) {
	int result = Platform::Workspace::replaceItem(sPath(other), sPath(*this));
	if (result == 0)
		return 0;
	UInt64 error = sMakePlatformError(result);
	sLogFileError(*this, error, "replaceContentsWith", CString("replacing contents of file"));
	return error;
}

UInt64 CFileX::revealInFinder() const {
	TPtrArray<CFileX*> files;
	files.add(const_cast<CFileX*>(this));
	revealFilesInFinder(files);
	return 0;
}

void CFileX::revealFilesInFinder(const TPtrArray<CFileX*>& files) {
	std::vector<std::string> paths;
	for (CFileX* file : files)
		paths.push_back(sPath(*file));
	// The report names the files by what they were when asked: they may be
	// gone by the time the desktop answers.
	CString names = sQuotedNames(files);
	Platform::Workspace::revealItems(paths, [names](int error, const std::string& reason) {
		if (error == 0)
			return;
		// The reason quotes the file manager's reply, isolated, at any length:
		// an alert bounds what it shows of it, the log keeps it all.
		sReportErrorMessage(sGetErrorDescription(kFileUnableToRevealError) + CString(": ") +
		                        CString(reason.c_str(), SInt32(reason.size()), CString::kEncodingUTF8),
		                    CString("showing ") + names + CString(" in the file manager"), __FILE__,
		                    "revealFilesInFinder", __LINE__);
	});
}

UInt64 CFileX::openFilesWithApp(const TPtrArray<CFileX*>& files, const CFolderX& application) {
	std::vector<std::string> paths;
	for (CFileX* file : files)
		paths.push_back(sPath(*file));
	// The report names the files and the application by what they were when
	// asked: the start ends later, on the main loop.
	CString what = CString("opening ") + sQuotedNames(files) + CString(" with \"") +
	               sIsolated(application.getName().getUnits()) + CString("\"");
	int result = Platform::Workspace::openWithApplication(
	    paths, std::string(application.getPath().getCString(CString::kEncodingUTF8).getChars()),
	    [what](int error, const std::string& reason) {
		    if (error == 0)
			    return;
		    sReportErrorMessage(CString(reason.c_str(), SInt32(reason.size()), CString::kEncodingUTF8), what, __FILE__,
		                        "openFilesWithApp", __LINE__);
	    });
	if (result == 0)
		return 0;
	UInt64 error = sMakePlatformError(result);
	sLogFolderError(application, error, "openFilesWithApp", CString("opening files with app"));
	return error;
}

UInt64 CFileX::moveFilesToTrash(const TPtrArray<CFileX*>& files, TPtrArray<CFileX*>* failures) {
	UInt64 lastError = 0;
	for (CFileX* file : files) {
		int result = Platform::Workspace::moveToTrash(sPath(*file));
		if (result != 0) {
			lastError = sMakePlatformError(result);
			sLogFileError(*file, lastError, "moveFilesToTrash", CString("moving file to trash"));
			if (failures != nullptr)
				failures->add(file);
		}
	}
	return lastError;
}
