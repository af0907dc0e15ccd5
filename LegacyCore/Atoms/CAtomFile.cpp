/*
 * Reads a file's top-level atoms into an owned list, building each as a container or a plain atom
 * from the container table filled by addAtomContainerInfo. read walks the file header by header: a
 * container parses its whole subtree during construction, after which read seeks past it to the
 * next header. Atoms keep the file pointer, so the file must outlive them; the table is needed
 * only during read.
 */
#include "CAtomFile.h"

#include "CErrors.h"
#include "CFileX.h"
#include "CLogFile.h"

class CAtomFileInternals {
public:
	// Owns the top-level atoms; deleting each container also deletes its read children.
	TPtrArray<CAtom*> mAtoms{true};
	// Built with true, the same flag as the atom list, for the rows that addAtomContainerInfo
	// creates.
	CAtomContainerTable mContainerTable{true};
};

CAtomFile::CAtomFile() : mInternals(new CAtomFileInternals) {}

CAtomFile::~CAtomFile() {
	delete mInternals;
}

// Rows are appended, and the lookup takes the first match, so an earlier row wins over a later one
// for the same type.
void CAtomFile::addAtomContainerInfo(OSType parentType, OSType type, UInt32 extraHeaderSize) {
	mInternals->mContainerTable.add(new SAtomContainerInfo{parentType, type, extraHeaderSize});
}

UInt64 CAtomFile::read(CFileX* file, UInt32 byteOrder) {
	if (AssertFailIfNil(file))
		return kNilValueError;
	// An open file is rewound so that reading starts at offset 0.
	UInt64 error = file->isOpen() ? file->setPos(0, 0) : file->openRegularFile(1);
	if (error != 0)
		return error;

	UInt64 fileSize = file->getSize();
	if (fileSize < SAtomHeader::kSize)
		return 0;
	UInt64 cursor = 0;
	while (true) {
		SAtomHeader header;
		error = SAtomHeader::read(*file, byteOrder, header);
		if (error != 0)
			return error;
		UInt64 dataOffset = cursor + header.mHeaderSize;
		if (header.mSize < header.mHeaderSize) {
			CReportError(kAtomBadSizeError, CString("reading atom '") + CString(header.mType, false, CString::kOSType) +
			                                    CString("' of ") + CString(header.mSize) + CString(" bytes"));
			return kAtomBadSizeError;
		}
		UInt64 end = cursor + header.mSize;
		// Written as a subtraction so cursor + size cannot overflow; the atom is kept with a
		// warning rather than rejected.
		if (header.mSize > fileSize - cursor) {
			sLogWarning(CString("CAtomFile - atom '") + CString(header.mType, false, CString::kOSType) +
			            CString("' declares ") + CString(header.mSize) + CString(" bytes, the file has ") +
			            CString(fileSize - cursor) + CString(" left; cut at the end of the file"));
			end = fileSize;
		}
		// With a file of 1000 bytes, cursor 900 and size 500, end becomes 1000 and data at 908
		// gives 92 bytes; an end inside the header gives 0.
		UInt64 dataSize = (end > dataOffset) ? (end - dataOffset) : 0;

		const SAtomContainerInfo* info =
		    sFindAtomContainerInfo(mInternals->mContainerTable, SAtomContainerInfo::kTopLevel, header.mType);
		// A container left at the default depth 0 starts the nesting count, and its constructor
		// reads its children here and now.
		CAtom* atom = (info != nullptr)
		                  ? new CAtomContainer(header.mType, dataSize, file, byteOrder, dataOffset,
		                                       info->mExtraHeaderSize, mInternals->mContainerTable, header.mHeaderSize)
		                  : new CAtom(header.mType, dataSize, file, byteOrder, dataOffset, header.mHeaderSize);
		mInternals->mAtoms.add(atom);

		cursor = dataOffset + dataSize;
		// Needed because a container's parsing leaves the file position somewhere inside its
		// payload.
		error = file->setPos(0, SInt64(cursor));
		if (error != 0)
			return error;
		// Fewer than 8 bytes left cannot hold a header, so they are ignored and the read succeeds.
		if (fileSize - cursor < SAtomHeader::kSize)
			return 0;
	}
}

UInt32 CAtomFile::getAtomCount() const {
	return mInternals->mAtoms.getCount();
}

CAtom* CAtomFile::getAtomAtIndex(UInt32 index) const {
	if (AssertFailIf(index >= mInternals->mAtoms.getCount()))
		return nullptr;
	return mInternals->mAtoms.getAt(index);
}

CAtom* CAtomFile::getAtomByType(OSType type) const {
	for (CAtom* atom : mInternals->mAtoms)
		if (atom->getType() == type)
			return atom;
	return nullptr;
}
