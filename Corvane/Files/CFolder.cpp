/*
 * A folder handle is a path held in copy-on-write internals shared between copies. Name, parent,
 * equality and hash all come from that path. Only setFilesystemPath writes, and it first takes a
 * private copy of the internals.
 */
#include "CFolder.h"

#include "CErrors.h"
#include "CFilesystem.h"
#include "CLogFile.h"
#include "TReferenceCountable.h"

#include <typeinfo>

class CFolderInternals : public TCopyOnWriteReferenceCountable<CFolderInternals> {
public:
	explicit CFolderInternals(const CFilesystemPath& filesystemPath) : mFilesystemPath(filesystemPath) {}

	CFilesystemPath mFilesystemPath;
};

CFolder::CFolder(const CFilesystemPath& filesystemPath) : mInternals(new CFolderInternals(filesystemPath)) {}

// The copy shares the other handle's internals by adding a reference.
CFolder::CFolder(const CFolder& other) : CHashable(), mInternals(other.mInternals->addReference()) {}

CFolder::~CFolder() {
	mInternals->removeReference();
}

// The new reference is taken before the old one is released, so assigning a handle that shares the
// same internals never frees them in between.
CFolder& CFolder::operator=(const CFolder& other) {
	if (this != &other) {
		CFolderInternals* internals = other.mInternals->addReference();
		mInternals->removeReference();
		mInternals = internals;
	}
	return *this;
}

bool CFolder::equals(const CEquatable& other) const {
	// The base is private, so a dynamic downcast would always fail.
	if (typeid(other) != typeid(CFolder))
		return false;
	return mInternals->mFilesystemPath.equals(static_cast<const CFolder&>(other).mInternals->mFilesystemPath);
}

void CFolder::addToHash(CHasher& hasher) const {
	mInternals->mFilesystemPath.addToHash(hasher);
}

const CFilesystemPath& CFolder::getFilesystemPath() const {
	return mInternals->mFilesystemPath;
}

CString CFolder::getName() const {
	return mInternals->mFilesystemPath.getName();
}

// A path without a separator gives a folder with an empty path.
CFolder CFolder::getParentFolder() const {
	return CFolder(mInternals->mFilesystemPath.getByDeletingLastComponent());
}

// The names are compared non-literally and by the current locale, not by exact units.
SInt32 CFolder::compareName(const CFolder& other) const {
	return getName().compare(other.getName(), CString::kCompareNonLiteral | CString::kCompareLocalized);
}

void CFolder::logInstance(const CString& prefix) const {
	sLogError(prefix + CString("Folder: ") + mInternals->mFilesystemPath.getString(CFilesystemPath::kStylePOSIX));
}

void CFolder::setFilesystemPath(const CFilesystemPath& filesystemPath) {
	// Other copies of this handle keep the old path.
	mInternals = mInternals->prepareForWrite();
	mInternals->mFilesystemPath = filesystemPath;
}

// Maps the two 'Fold' error values to their texts.
void CFolder::registerErrorDescriptions() {
	sRegisterErrorDescription(kFolderDoesNotExistError, CString("Folder Does Not Exist"));
	sRegisterErrorDescription(kFolderAlreadyExistsError, CString("Folder Already Exists"));
}

const CFolder& CFolder::getUserLogsFolder() {
	return CFilesystem::getUserLogsFolder();
}
