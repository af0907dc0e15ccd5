/*
 * Parses a container atom's children from a file, or collects children to write after the
 * container's own data. A container read from a file checks its payload against each child header,
 * cuts a child that overruns it, and builds each child either as another container, chosen by the
 * table and one level deeper, or as a plain atom. Every container of one parse shares a single
 * SParseState through the private constructor, so the warning limit covers the whole tree. Read
 * children are owned and searched by the getters; write children are borrowed and only size and
 * write use them.
 */
#include "CAtomContainer.h"

#include "CErrors.h"
#include "CFileX.h"
#include "CLogFile.h"

#include <algorithm>

// The read and write lists never mix: getters see only read atoms, while getDataSize and write see
// only added ones.
class CAtomContainerInternals {
public:
	// Parsed from the file, owned.
	TPtrArray<CAtom*> mReadAtoms{true};
	// Added for writing, not owned.
	TPtrArray<CAtom*> mWriteAtoms;
	// The whole payload, extra header plus children; the base class keeps only the extra-header
	// part as data.
	UInt64 mPayloadSize = 0;
};

// Payload size stays 0, so parsing never runs for a container built in memory.
CAtomContainer::CAtomContainer(OSType type, CAtomDataSwapProc swapProc)
    : CAtom(type, swapProc), mInternals(new CAtomContainerInternals) {}

// Shared by the containers of one parse, so that a damaged file cannot
// flood the log.
struct CAtomContainer::SParseState {
	static constexpr UInt32 kMaxWarnings = 10;
	UInt32 mWarningCount = 0;

	// Warnings 0 through 9 are logged, the eleventh call logs the one notice that reporting has
	// stopped, and later calls log nothing.
	void warn(const CString& text) {
		if (mWarningCount < kMaxWarnings)
			sLogWarning(CString("CAtomContainer - ") + text);
		else if (mWarningCount == kMaxWarnings)
			sLogWarning(CString("CAtomContainer - further anomalies of this container are not reported"));
		mWarningCount++;
	}
};

// The public entry point creates a fresh state, so each top-level parse gets its own warning
// count.
CAtomContainer::CAtomContainer(OSType type, UInt64 payloadSize, CFileX* file, UInt32 byteOrder, UInt64 dataOffset,
                               UInt32 extraHeaderSize, const CAtomContainerTable& containerTable, UInt32 headerSize,
                               UInt32 depth)
    : // Its own data are the extra header; a payload shorter than that is all
      // extra header and has no children.
      CAtom(type, std::min<UInt64>(extraHeaderSize, payloadSize), file, byteOrder, dataOffset, headerSize),
      mInternals(new CAtomContainerInternals) {
	// Set before parseChildren, which reads the payload size back from here.
	mInternals->mPayloadSize = payloadSize;
	SParseState state;
	parseChildren(file, byteOrder, dataOffset, extraHeaderSize, containerTable, depth, state);
}

CAtomContainer::CAtomContainer(OSType type, UInt64 payloadSize, CFileX* file, UInt32 byteOrder, UInt64 dataOffset,
                               UInt32 extraHeaderSize, const CAtomContainerTable& containerTable, UInt32 headerSize,
                               UInt32 depth, SParseState& state)
    : CAtom(type, std::min<UInt64>(extraHeaderSize, payloadSize), file, byteOrder, dataOffset, headerSize),
      mInternals(new CAtomContainerInternals) {
	mInternals->mPayloadSize = payloadSize;
	parseChildren(file, byteOrder, dataOffset, extraHeaderSize, containerTable, depth, state);
}

void CAtomContainer::parseChildren(CFileX* file, UInt32 byteOrder, UInt64 dataOffset, UInt32 extraHeaderSize,
                                   const CAtomContainerTable& containerTable, UInt32 depth, SParseState& state) {
	OSType type = getType();
	UInt64 payloadSize = mInternals->mPayloadSize;
	// The payload must hold the extra header and at least one 8-byte header: with 4 extra bytes, a
	// payload of 11 has no children but 12 can.
	if ((file == nullptr) || (payloadSize < UInt64(extraHeaderSize) + SAtomHeader::kSize))
		return;
	// Stops runaway nesting, e.g. in a damaged or cyclic file; the container keeps its own data
	// but gets no children.
	if (depth >= kMaxDepth) {
		state.warn(CString("atom '") + CString(type, false, CString::kOSType) + CString("' nests deeper than ") +
		           CString(kMaxDepth) + CString(" containers; its children are not read"));
		return;
	}

	// Child offsets are measured from start, which lies past the container's own extra header.
	UInt64 start = dataOffset + extraHeaderSize;
	UInt64 available = payloadSize - extraHeaderSize;
	if (file->setPos(0, SInt64(start)) != 0)
		return;
	UInt64 cursor = start;
	while (true) {
		SAtomHeader header;
		// Any read error, including reaching the end of the file, ends the loop quietly, keeping
		// the children already read.
		if (SAtomHeader::read(*file, byteOrder, header) != 0)
			break;
		UInt64 childDataOffset = cursor + header.mHeaderSize;
		// A header that itself reaches past the payload, or a size smaller than
		// the header, ends the children.
		if ((childDataOffset - start > available) || (header.mSize < header.mHeaderSize))
			break;
		// Safe from underflow because the check above rejects a size smaller than its header.
		UInt64 childDataSize = header.mSize - header.mHeaderSize;
		UInt64 left = available - (childDataOffset - start);
		// For example, with 100 bytes available and the child's data 8 bytes in, 92 are left; a
		// declared 200 is cut to 92.
		if (childDataSize > left) {
			state.warn(CString("atom '") + CString(header.mType, false, CString::kOSType) + CString("' declares ") +
			           CString(childDataSize) + CString(" data bytes, its parent '") +
			           CString(type, false, CString::kOSType) + CString("' has ") + CString(left) +
			           CString(" left; cut at the parent's end"));
			childDataSize = left;
		}

		// This container's own type is the parent looked up, so a row can mark a type as a
		// container only under certain parents.
		const SAtomContainerInfo* info = sFindAtomContainerInfo(containerTable, type, header.mType);
		// A child container shares the same state by reference and parses its own children at
		// once, moving the file position before this loop seeks again.
		CAtom* child =
		    (info != nullptr)
		        ? new CAtomContainer(header.mType, childDataSize, file, byteOrder, childDataOffset,
		                             info->mExtraHeaderSize, containerTable, header.mHeaderSize, depth + 1, state)
		        : new CAtom(header.mType, childDataSize, file, byteOrder, childDataOffset, header.mHeaderSize);
		mInternals->mReadAtoms.add(child);

		cursor = childDataOffset + childDataSize;
		// Stops when no full 8-byte header fits in what remains: with 100 available and the cursor
		// 96 bytes in, 96 + 8 > 100 ends the loop.
		if ((cursor - start + SAtomHeader::kSize > available) || (file->setPos(0, SInt64(cursor)) != 0))
			break;
	}
}

CAtomContainer::~CAtomContainer() {
	delete mInternals;
}

// A null atom fails the internal check and is not added.
void CAtomContainer::addAtom(CAtom* atom) {
	if (AssertFailIfNil(atom))
		return;
	mInternals->mWriteAtoms.add(atom);
}

UInt32 CAtomContainer::getAtomCount() const {
	return mInternals->mReadAtoms.getCount();
}

CAtom* CAtomContainer::getAtomAtIndex(UInt32 index) const {
	if (AssertFailIf(index >= mInternals->mReadAtoms.getCount()))
		return nullptr;
	return mInternals->mReadAtoms.getAt(index);
}

CAtom* CAtomContainer::getAtomByType(OSType type) const {
	for (CAtom* atom : mInternals->mReadAtoms)
		if (atom->getType() == type)
			return atom;
	return nullptr;
}

UInt64 CAtomContainer::getPayloadSize() const {
	return mInternals->mPayloadSize;
}

// Its own data (the extra header or appended bytes) plus every added child's header and data; read
// children are never counted.
UInt64 CAtomContainer::getDataSize() const {
	UInt64 size = CAtom::getDataSize();
	for (const CAtom* atom : mInternals->mWriteAtoms)
		size += atom->getWrittenSize();
	return size;
}

// The header and own data come first, then the children in the order they were added; the first
// error stops the rest.
UInt64 CAtomContainer::write(CFileX* file, UInt32 byteOrder) {
	UInt64 error = CAtom::write(file, byteOrder);
	for (CAtom* atom : mInternals->mWriteAtoms) {
		if (error != 0)
			break;
		error = atom->write(file, byteOrder);
	}
	return error;
}

bool CAtomContainer::isContainer() const {
	return true;
}
