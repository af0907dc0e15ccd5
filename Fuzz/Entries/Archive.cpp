// The read archive (session documents): every view and value, the
// whole-dictionary operations (a writable copy, the object count, the binary
// property list form) and writing the tree into a new archive, as saving a
// document opened from a file does. What we write must open again.
#include "CArchive.h"
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace {

void sExpect(bool condition, const char* what) {
	if (condition)
		return;
	std::fprintf(stderr, "Archive: %s\n", what);
	std::abort();
}

void sExpectOpens(const CData& data, const char* what) {
	CArchive archive(data);
	sExpect(archive.open() == 0, what);
	sFuzzWalk(archive.getRootDictionary());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	CData data = sFuzzData(bytes, size);
	CArchive archive(data);
	if (archive.open() != 0)
		return 0;
	CDictionaryX& root = archive.getRootDictionary();
	sFuzzWalk(root);
	(void)root.getObjectCount();

	CData propertyList = root.getAsBinaryPropertyList(0);
	if (propertyList.getLength() > 0)
		sExpectOpens(propertyList, "the binary property list form does not open");

	CData written;
	{
		CArchive writer(written, 0, 3);
		if (writer.openWriteArchive() == 0) {
			writer.getRootDictionary().addFrom(root);
			if (writer.closeWriteArchive() != 0)
				written = CData();
		}
	}
	if (written.getLength() > 0)
		sExpectOpens(written, "a written archive does not open");

	// Views answer no raw items, so the comparison is between two copies.
	CDictionaryX copy(root);
	copy.makeWritable();
	sFuzzWalk(copy);
	CDictionaryX other(root);
	other.makeWritable();
	(void)(copy == other);
	return 0;
}
