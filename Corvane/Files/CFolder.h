// A handle on a folder: a path and the operations on the folder it names.
// Nothing is checked when it is made.
#pragma once

#include "CFilesystemPath.h"
#include "CHashable.h"
#include "CString.h"

class CFolderInternals;

constexpr OSType kFolderErrorDomain = sFourCharCode("Fold");
constexpr UInt64 kFolderDoesNotExistError = sMakeError(kFolderErrorDomain, SInt32(1));
constexpr UInt64 kFolderAlreadyExistsError = sMakeError(kFolderErrorDomain, SInt32(2));

class CFolder : CHashable {
public:
	explicit CFolder(const CFilesystemPath& filesystemPath);
	CFolder(const CFolder& other);
	~CFolder() override;

	CFolder& operator=(const CFolder& other);
	bool operator==(const CFolder& other) const { return equals(other); }
	bool operator!=(const CFolder& other) const { return !equals(other); }

	bool equals(const CEquatable& other) const override;
	void addToHash(CHasher& hasher) const override;
	using CHashable::getHash;

	const CFilesystemPath& getFilesystemPath() const;
	CString getName() const;
	CFolder getParentFolder() const;
	SInt32 compareName(const CFolder& other) const;
	// One error entry: the prefix, "Folder: " and the POSIX path.
	void logInstance(const CString& prefix) const;

	// mkdir with 0777 (the creation mask applies); the parent must exist.
	// 'Posx' + errno on failure.
	[[nodiscard]] UInt64 create() const;
	// As CFile::rename.
	[[nodiscard]] UInt64 rename(const CString& name);
	// The folder must be empty. 'Posx' + errno on failure.
	[[nodiscard]] UInt64 remove() const;
	// True only for an existing folder (following links).
	bool doesExist() const;

	// The user's Logs folder, as CFilesystem::getUserLogsFolder gives it.
	static const CFolder& getUserLogsFolder();

	// Registers the 'Fold' error texts; called at start-up.
	static void registerErrorDescriptions();

private:
	void setFilesystemPath(const CFilesystemPath& filesystemPath);

	CFolderInternals* mInternals;
};
