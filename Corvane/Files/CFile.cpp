/*
 * Implements the file handle over a reference-counted record that holds the path. Copies and
 * assignments share one record and release their share when they are destroyed or reassigned. Only
 * setFilesystemPath changes a path, and it first takes a private copy of the record, so other
 * handles keep theirs. Equality, hashing, names and the parent folder all come from the path.
 */
#include "CFile.h"

#include "CErrors.h"
#include "CFolder.h"
#include "CLogFile.h"
#include "TReferenceCountable.h"

#include <typeinfo>

// The record shared by every copy of one handle; its count starts at 1 for the handle that makes
// it.
class CFileInternals : public TCopyOnWriteReferenceCountable<CFileInternals> {
public:
	explicit CFileInternals(const CFilesystemPath& filesystemPath) : mFilesystemPath(filesystemPath) {}

	CFilesystemPath mFilesystemPath;
};

CFile::CFile(const CFilesystemPath& filesystemPath) : mInternals(new CFileInternals(filesystemPath)) {}

// A copy takes one more share of the same record rather than copying the path.
CFile::CFile(const CFile& other) : CHashable(), mInternals(other.mInternals->addReference()) {}

CFile::~CFile() {
	mInternals->removeReference();
}

CFile& CFile::operator=(const CFile& other) {
	if (this != &other) {
		// The new share is taken before the old one is released, so the record `other` holds is
		// never destroyed in between, even when both handles already share it.
		CFileInternals* internals = other.mInternals->addReference();
		mInternals->removeReference();
		mInternals = internals;
	}
	return *this;
}

bool CFile::equals(const CEquatable& other) const {
	// The base is private, so a dynamic downcast would always fail.
	if (typeid(other) != typeid(CFile))
		return false;
	// The typeid check has shown `other` is exactly a CFile, so the static cast is valid.
	return mInternals->mFilesystemPath.equals(static_cast<const CFile&>(other).mInternals->mFilesystemPath);
}

void CFile::addToHash(CHasher& hasher) const {
	mInternals->mFilesystemPath.addToHash(hasher);
}

const CFilesystemPath& CFile::getFilesystemPath() const {
	return mInternals->mFilesystemPath;
}

CString CFile::getName() const {
	return mInternals->mFilesystemPath.getName();
}

CString CFile::getNameWithoutExtension() const {
	return mInternals->mFilesystemPath.getNameWithoutExtension();
}

CFolder CFile::getParentFolder() const {
	// The folder is the path with its last component dropped.
	return CFolder(mInternals->mFilesystemPath.getByDeletingLastComponent());
}

SInt32 CFile::compareName(const CFile& other) const {
	return getName().compare(other.getName(), CString::kCompareNonLiteral | CString::kCompareLocalized);
}

void CFile::logInstance(const CString& prefix) const {
	sLogError(prefix + CString("File: ") + mInternals->mFilesystemPath.getString(CFilesystemPath::kStylePOSIX));
}

void CFile::setFilesystemPath(const CFilesystemPath& filesystemPath) {
	// Other copies of this handle keep the old path.
	mInternals = mInternals->prepareForWrite();
	// After prepareForWrite the record belongs to this handle alone, so assigning the path cannot
	// affect other handles.
	mInternals->mFilesystemPath = filesystemPath;
}

void CFile::registerErrorDescriptions() {
	static const struct {
		UInt64 mError;
		const char* mText;
	} kDescriptions[] = {
	    {kFileDoesNotExistError, "File Does Not Exist"},
	    {kFileIsOpenError, "File Is Open"},
	    {kFileIsNotOpenError, "Is Not Open"},
	    {kFileIsNotFoundError, "Is Not Found"},
	    {kFileUnableToRevealError, "Unable to show in the file manager"},
	    {kFileUnableToReadError, "Unable to read"},
	    {kFileUnableToWriteError, "Unable to write"},
	    {kFileIsNotRegularError, "Is not a regular file (a pipe, device, socket or folder)"},
	};
	// Each entry of the static table is registered with its text.
	for (const auto& description : kDescriptions)
		sRegisterErrorDescription(description.mError, CString(description.mText));
}
