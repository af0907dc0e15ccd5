// Region names files chosen by the user for the automatic region names: the
// bytes are written to a file, read as lines of tab-separated fields, and the
// names of the first fields and of a far one are taken. Every name must be a
// non-empty field of its line, and no line may be empty.
#include "RegionNamesFile.h"
#include "CFileX.h"
#include "CURLX.h"
#include "FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	std::string path = sFuzzWriteFile("names.txt", bytes, size);
	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX), false);
	if (file.open(1) != 0)
		return 0;
	TRegionNamesLines lines;
	(void)sReadRegionNamesLines(file, lines);
	(void)file.close();

	for (const TArray<CString>& fields : lines) {
		if (fields.getCount() == 0)
			std::abort();
	}
	for (SInt32 position : {0, 1, 2, 19, 1000, -1}) {
		TNArray<CString> names = sGetRegionNamesAtFieldPosition(lines, position);
		if (names.getCount() > lines.getCount())
			std::abort();
		for (const CString& name : names) {
			if (name.getLength() == 0)
				std::abort();
		}
	}
	return 0;
}
