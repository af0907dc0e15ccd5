// Helpers shared by the POSIX pieces of files, folders, readers and writers.
#pragma once

#include "CErrors.h"
#include "CFilesystemPath.h"
#include "CString.h"

#include <cerrno>

// The NUL-terminated UTF-8 form of the path's POSIX text, as the calls take it.
inline CStringBuffer sGetPOSIXPath(const CFilesystemPath& filesystemPath) {
	return filesystemPath.getString(CFilesystemPath::kStylePOSIX).getCString(CString::kEncodingUTF8);
}

// A name given to rename must stay one component of the same folder: "/"
// would move the object, NUL would cut the path, and "", "." and ".." name
// the folder itself or its parent. 0 when acceptable, else 'Posx' EINVAL.
inline UInt64 sCheckNewName(const CString& name) {
	const std::u16string& units = name.getUnits();
	if (units.empty() || (units == u".") || (units == u"..") || (units.find(u'/') != std::u16string::npos) ||
	    (units.find(u'\0') != std::u16string::npos))
		return sMakePOSIXError(EINVAL);
	return 0;
}
