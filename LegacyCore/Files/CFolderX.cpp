/*
 * Each CFolderX owns one CFolderInternalsX holding its CURLX. Constructors derive that URL from a
 * parent, a file, another folder or the Desktop folder, and the path, name, parent and comparison
 * all read it. Failing operations go through sLogFolderError, and copyFrom rebuilds a source tree
 * by recursion over getContents, create and CFileX::copyFrom.
 */
#include "CFolderX.h"

#include "CErrors.h"
#include "CFileX.h"
#include "CLogFile.h"
#include "SFileReportingX.h"

class CFolderInternalsX {
public:
	explicit CFolderInternalsX(const CURLX& url) : mURL(url) {}

	CURLX mURL;
};

// __FILE__ and __LINE__ name this helper, not the caller, so only the function argument tells
// which operation failed.
void sLogFolderError(const CFolderX& folder, UInt64 error, const char* function, const CString& what) {
	sReportError(error, what + CString(" for folder \"") + folder.getName() + CString("\""), __FILE__, function,
	             __LINE__);
	folder.logInstance();
}

// The first default-constructed folder also makes the kept Desktop object.
CFolderX::CFolderX() : mInternals(new CFolderInternalsX(getDesktopFolder().getURL())) {}

CFolderX::CFolderX(const CURLX& url) : mInternals(new CFolderInternalsX(url)) {}

CFolderX::CFolderX(const CFolderX& parent, const CString& name)
    : mInternals(new CFolderInternalsX(parent.getURL().getFilesystemURLByAppendingPathComponent(name, true))) {}

CFolderX::CFolderX(const CFileX& file)
    : mInternals(new CFolderInternalsX(file.getURL().getFilesystemURLByDeletingLastPathComponent())) {}

CFolderX::CFolderX(const CFolderX& other) : mInternals(new CFolderInternalsX(other.mInternals->mURL)) {}

CFolderX::~CFolderX() {
	delete mInternals;
}

// Keeps this object's own internals and changes only the URL, which is how rename swaps in the new
// location.
CFolderX& CFolderX::operator=(const CFolderX& other) {
	mInternals->mURL = other.mInternals->mURL;
	return *this;
}

bool CFolderX::operator==(const CFolderX& other) const {
	return mInternals->mURL == other.mInternals->mURL;
}

const CURLX& CFolderX::getURL() const {
	return mInternals->mURL;
}

CFolderX CFolderX::getParentFolder() const {
	return CFolderX(mInternals->mURL.getFilesystemURLByDeletingLastPathComponent());
}

CString CFolderX::getPath() const {
	return mInternals->mURL.getFilesystemPath();
}

CString CFolderX::getName() const {
	return mInternals->mURL.getFilesystemLastPathComponent();
}

void CFolderX::logInstance() const {
	sLogMessage(CString::mSpaceX4 + CString("Folder: ") + getPath());
}

// Compares the names non-literally and with localization; userData is ignored.
SInt32 CFolderX::compareByName(CFolderX* folder1, CFolderX* folder2, void*) {
	return folder1->getName().compare(folder2->getName(), CString::kCompareNonLiteral | CString::kCompareLocalized);
}

UInt64 CFolderX::copyFrom(const CFolderX& source) const {
	// Unknown paths are relative texts that name no item of ours.
	if (source.getURL().isUnknownPath()) {
		sLogFolderError(source, kURLNoURLError, "copyFrom", CString("checking source folder"));
		return kURLNoURLError;
	}
	if (getURL().isUnknownPath()) {
		sLogFolderError(*this, kURLNoURLError, "copyFrom", CString("copying folder"));
		return kURLNoURLError;
	}
	if (!source.exists()) {
		sLogFolderError(source, kFolderDoesNotExistError, "copyFrom", CString("checking source folder"));
		return kFolderDoesNotExistError;
	}
	if (exists()) {
		sLogFolderError(*this, kFolderAlreadyExistsError, "copyFrom", CString("copying folder"));
		return kFolderAlreadyExistsError;
	}
	// create makes one level only, so each subfolder is created by its own recursive call after
	// its parent. For A holding B, the copy makes the target, then target/B and B's files, then
	// A's files. An error midway leaves what was already copied in place.
	UInt64 error = create();
	if (error != 0)
		return error;

	TPtrArray<CFolderX*> folders(true);
	TPtrArray<CFileX*> files(true);
	error = source.getContents(&folders, &files);
	if (error != 0)
		return error;
	for (CFolderX* folder : folders) {
		error = CFolderX(*this, folder->getName()).copyFrom(*folder);
		if (error != 0)
			return error;
	}
	for (CFileX* file : files) {
		CFileX destination(*this, file->getName());
		error = destination.copyFrom(*file);
		if (error != 0)
			return error;
	}
	return 0;
}
