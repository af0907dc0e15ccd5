#include "RegionNamesFile.h"

#include "CFileX.h"

namespace {

// The line reader's answer at the end of the file ('OSSt' -39).
bool sIsEndOfFile(UInt64 error) {
	return error == kFileEndOfFileError;
}

bool sIsBlank(const CString& line) {
	return (line.getTrimmed().getLength() == 0);
}

} // namespace

UInt64 sReadRegionNamesLines(CFileX& file, TRegionNamesLines& outLines) {
	while (true) {
		UInt64 error = 0;
		CString line = file.readLine(error);
		if (sIsEndOfFile(error))
			return 0;
		if (error != 0)
			return error;
		// A file that begins with line ends gives one empty line first.
		if (sIsBlank(line))
			continue;
		outLines.add(line.getComponents(CString("\t"), true));
	}
}

TNArray<CString> sGetRegionNamesAtFieldPosition(const TRegionNamesLines& lines, SInt32 fieldPosition) {
	TNArray<CString> names;
	if (fieldPosition < 0)
		return names;
	for (const TArray<CString>& fields : lines) {
		if ((UInt32(fieldPosition) < fields.getCount()) && (fields[UInt32(fieldPosition)].getLength() > 0))
			names.add(fields[UInt32(fieldPosition)]);
	}
	return names;
}
