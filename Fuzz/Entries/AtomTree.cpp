// Atom trees of MPEG-4 files, read with the MPEG-4 reader's container table in
// both byte orders: every atom, child and payload.
#include "CAtomFile.h"
#include "CFileX.h"
#include "CURLX.h"
#include "FuzzSupport.h"

namespace {

// Packs four characters into a code with the first in the highest byte. Each goes through UInt8 so
// that a byte such as 0xA9 does not sign-extend across the higher bits where char is signed.
OSType sCode(const char* text) {
	return (OSType(UInt8(text[0])) << 24) | (OSType(UInt8(text[1])) << 16) | (OSType(UInt8(text[2])) << 8) |
	       OSType(UInt8(text[3]));
}

// Builds the container table that read goes by, so it is filled before read is called on the same
// CAtomFile. General containers are accepted under any parent with 0 as the third argument. dref
// and stsd count as containers only under dinf and stbl respectively, with 8, and meta anywhere
// with 4.
void sDeclareMPEG4Containers(CAtomFile& atomFile) {
	for (const char* type : {"moov", "trak", "mdia", "minf", "dinf", "stbl", "udta", "ilst", "edts", "mvex", "moof",
	                         "traf", "sinf", "schi"})
		atomFile.addAtomContainerInfo(SAtomContainerInfo::kAnyParent, sCode(type), 0);
	atomFile.addAtomContainerInfo(sCode("dinf"), sCode("dref"), 8);
	atomFile.addAtomContainerInfo(sCode("stbl"), sCode("stsd"), 8);
	atomFile.addAtomContainerInfo(SAtomContainerInfo::kAnyParent, sCode("meta"), 4);
	// Each literal is split after "\xA9" because a hex escape keeps consuming hex digits, so
	// "\xA9alb" or "\xA9day" would not give four characters.
	for (const char* type : {"\xA9"
	                         "alb",
	                         "\xA9"
	                         "ART",
	                         "\xA9"
	                         "nam",
	                         "\xA9"
	                         "day",
	                         "\xA9"
	                         "too",
	                         "\xA9"
	                         "cmt",
	                         "aART", "covr", "disk", "trkn", "gnre", "tmpo", "cpil", "----"})
		atomFile.addAtomContainerInfo(sCode("ilst"), sCode(type), 0);
}

// Recursively touches every accessor of an atom and its children. A null atom is skipped.
void sWalk(CAtom* atom) {
	if (atom == nullptr)
		return;
	(void)atom->getType();
	(void)atom->getFileOffset();
	(void)atom->getHeaderSize();
	(void)atom->getWrittenSize();
	UInt64 size = atom->getDataSize();
	// The payload is summed only when getData gives bytes, and only up to getDataSize, so every
	// byte of a loaded payload is read.
	if (const UInt8* bytes = atom->getData()) {
		UInt32 sum = 0;
		for (UInt64 i = 0; i < size; i++)
			sum += bytes[i];
		(void)sum;
	}
	if (!atom->isContainer())
		return;
	// The static_cast relies on the isContainer check just above.
	auto* container = static_cast<CAtomContainer*>(atom);
	(void)container->getPayloadSize();
	for (UInt32 i = 0; i < container->getAtomCount(); i++)
		sWalk(container->getAtomAtIndex(i));
	(void)container->getAtomByType(sCode("trak"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	std::string path = sFuzzWriteFile("atoms.mp4", bytes, size);
	// The same file is parsed once per byte order, each time with a new CFileX and CAtomFile, so
	// nothing read in the first pass carries into the second.
	for (UInt32 byteOrder : {kAtomByteOrderBigEndian, kAtomByteOrderLittleEndian}) {
		CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
		CAtomFile atomFile;
		sDeclareMPEG4Containers(atomFile);
		(void)atomFile.read(&file, byteOrder);
		for (UInt32 i = 0; i < atomFile.getAtomCount(); i++)
			sWalk(atomFile.getAtomAtIndex(i));
		(void)atomFile.getAtomByType(sCode("moov"));
		(void)file.close();
	}
	return 0;
}
