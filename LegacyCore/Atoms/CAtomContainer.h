// CAtomContainer: an atom whose data are a few bytes of its own (its extra
// header) followed by child atoms. Read from a file, it parses its children
// at once (their data stay unloaded); built in memory, it writes the children
// added to it after its own data.
#pragma once

#include "CAtom.h"
#include "SAtomContainerInfo.h"
#include "TArray.h"

class CAtomContainerInternals;

class CAtomContainer : public CAtom {
public:
	// Containers nest at most this deep in a file; a deeper one keeps its
	// bytes but parses no children (with a warning).
	static constexpr UInt32 kMaxDepth = 32;

	// Built in memory, no children.
	explicit CAtomContainer(OSType type, CAtomDataSwapProc swapProc = nullptr);
	// Read from a file: payloadSize bytes at dataOffset, the first
	// extraHeaderSize of them its own data, then its children, typed by the
	// table (which need only live through the constructor). No child reaches
	// past the payload; parsing stops at the first error or malformed
	// header, keeping the children read so far. depth is this container's
	// nesting level (0 at the top of the file).
	CAtomContainer(OSType type, UInt64 payloadSize, CFileX* file, UInt32 byteOrder, UInt64 dataOffset,
	               UInt32 extraHeaderSize, const CAtomContainerTable& containerTable,
	               UInt32 headerSize = SAtomHeader::kSize, UInt32 depth = 0);
	~CAtomContainer() override;

	// Adds a child to write; not owned: it must live until written.
	void addAtom(CAtom* atom);

	// The children read from the file (owned by the container).
	UInt32 getAtomCount() const;
	// An index not below the count fails the internal check and gives null.
	CAtom* getAtomAtIndex(UInt32 index) const;
	// The first child of the type, or null.
	CAtom* getAtomByType(OSType type) const;

	// The payload read from the file: extra header and children (0 when built
	// in memory).
	UInt64 getPayloadSize() const;

	UInt64 getDataSize() const override;
	[[nodiscard]] UInt64 write(CFileX* file, UInt32 byteOrder) override;
	bool isContainer() const override;

private:
	struct SParseState;

	CAtomContainer(OSType type, UInt64 payloadSize, CFileX* file, UInt32 byteOrder, UInt64 dataOffset,
	               UInt32 extraHeaderSize, const CAtomContainerTable& containerTable, UInt32 headerSize, UInt32 depth,
	               SParseState& state);
	void parseChildren(CFileX* file, UInt32 byteOrder, UInt64 dataOffset, UInt32 extraHeaderSize,
	                   const CAtomContainerTable& containerTable, UInt32 depth, SParseState& state);

	CAtomContainerInternals* mInternals;
};
