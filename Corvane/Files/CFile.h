// A handle on a file: a path and the operations on the object it names. A
// handle never keeps the file open and does not check that it exists when it
// is made; readers and writers open files.
#pragma once

#include "CFilesystemPath.h"
#include "CHashable.h"
#include "CString.h"

class CFileInternals;
class CFolder;

// The 'FILE' domain, shared with the older file objects of the legacy core.
constexpr OSType kFileErrorDomain = sFourCharCode("FILE");
constexpr UInt64 kFileDoesNotExistError = sMakeError(kFileErrorDomain, SInt32(1));
constexpr UInt64 kFileIsOpenError = sMakeError(kFileErrorDomain, SInt32(2));
constexpr UInt64 kFileIsNotOpenError = sMakeError(kFileErrorDomain, SInt32(3));
constexpr UInt64 kFileIsNotFoundError = sMakeError(kFileErrorDomain, SInt32(4));
constexpr UInt64 kFileUnableToRevealError = sMakeError(kFileErrorDomain, SInt32(5));
constexpr UInt64 kFileUnableToReadError = sMakeError(kFileErrorDomain, SInt32(6));
constexpr UInt64 kFileUnableToWriteError = sMakeError(kFileErrorDomain, SInt32(7));
// Opened for reading, the item was a FIFO, device, socket or folder.
constexpr UInt64 kFileIsNotRegularError = sMakeError(kFileErrorDomain, SInt32(8));

class CFile : CHashable {
public:
	explicit CFile(const CFilesystemPath& filesystemPath);
	CFile(const CFile& other);
	~CFile() override;

	CFile& operator=(const CFile& other);
	bool operator==(const CFile& other) const { return equals(other); }
	bool operator!=(const CFile& other) const { return !equals(other); }

	// Equal when the POSIX texts of the paths are equal; hashes as its path.
	bool equals(const CEquatable& other) const override;
	void addToHash(CHasher& hasher) const override;
	using CHashable::getHash;

	const CFilesystemPath& getFilesystemPath() const;
	CString getName() const;
	CString getNameWithoutExtension() const;
	CFolder getParentFolder() const;
	// Names compared non-literally and localized, case-sensitive.
	SInt32 compareName(const CFile& other) const;
	// One error entry: the prefix, "File: " and the POSIX path.
	void logInstance(const CString& prefix) const;

	// A new name in the same folder. A name that is empty, ".", "..", or holds
	// "/" or NUL is refused with 'Posx' EINVAL; otherwise 'Posx' + errno of
	// rename. On success this handle (only) takes the new path.
	[[nodiscard]] UInt64 rename(const CString& name);
	// The size in bytes; 0 (after a report) when the file cannot be examined.
	UInt64 getSize() const;
	[[nodiscard]] UInt64 remove() const;
	// True for any object the path names, a folder included.
	bool doesExist() const;
	// Locked means the owner's write bit is clear. False when the file cannot
	// be examined.
	bool isLocked() const;
	// Clears (locking) or sets (unlocking) the owner's write bit; every other
	// mode bit stays. 'Posx' + errno on failure.
	[[nodiscard]] UInt64 setLocked(bool locked) const;
	// The whole mode word (file type bits included); 0 when the file cannot be
	// examined, without a report.
	UInt16 getPermissions() const;
	[[nodiscard]] UInt64 setPermissions(UInt16 permissions) const;
	// A name that starts with "."; false when the object does not exist.
	bool isHidden() const;
	// The path names a symbolic link.
	bool isAlias() const;
	// Seconds since 1 January 2001 00:00:00 UTC; 0 (after a report) when the
	// date cannot be read or the file system keeps no creation date.
	Float64 getCreationDate() const;
	Float64 getModificationDate() const;
	// The comment kept in the extended attribute user.xdg.comment (UTF-8, up
	// to a NUL); the empty text when there is none, it cannot be read or its
	// bytes are not UTF-8.
	CString getComment() const;
	// Writes the attribute (an empty text gives an empty attribute). 'Posx' +
	// errno when the file system refuses it.
	[[nodiscard]] UInt64 setComment(const CString& comment) const;

	// Registers the 'FILE' error texts; called at start-up.
	static void registerErrorDescriptions();

private:
	void setFilesystemPath(const CFilesystemPath& filesystemPath);

	CFileInternals* mInternals;
};
