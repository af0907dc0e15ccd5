// CAtomFile: the top-level atoms of a file, read into a tree without loading
// their data. Which types are containers, under which parent and with how
// many bytes of their own, is declared by the user with
// addAtomContainerInfo before read.
#pragma once

#include "CAtom.h"
#include "CAtomContainer.h"
#include "SAtomContainerInfo.h"

class CAtomFileInternals;
class CFileX;

class CAtomFile {
public:
	CAtomFile();
	CAtomFile(const CAtomFile&) = delete;
	CAtomFile& operator=(const CAtomFile&) = delete;
	// Deletes the atoms (and their children) and the table.
	~CAtomFile();

	// parentType: a type, SAtomContainerInfo::kAnyParent or kTopLevel.
	void addAtomContainerInfo(OSType parentType, OSType type, UInt32 extraHeaderSize);

	// Appends the file's top-level atoms to the list, opening the file in
	// mode 1 (or rewinding it when open). The file is not owned and must
	// outlive the atoms. An atom claiming more than the file holds is cut at
	// its end. Returns the first error of opening, reading a header or
	// positioning (atoms read before it stay), 'Atom' 0 for an atom whose size
	// is smaller than its header, 0 otherwise (a file under 8 bytes has no
	// atoms).
	[[nodiscard]] UInt64 read(CFileX* file, UInt32 byteOrder);

	UInt32 getAtomCount() const;
	// An index not below the count fails the internal check and gives null.
	CAtom* getAtomAtIndex(UInt32 index) const;
	// The first top-level atom of the type, or null.
	CAtom* getAtomByType(OSType type) const;

private:
	CAtomFileInternals* mInternals;
};
