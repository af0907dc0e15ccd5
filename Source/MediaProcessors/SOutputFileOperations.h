// The file system operations the output files need beyond CFileX: whether two
// paths name the same existing file (whatever the spelling of the paths:
// links, "..", another letter case on a case-folding file system), and a
// rename that never replaces an existing file.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

// True when both paths exist and name one file: the same device and inode.
bool sIsSameExistingFile(const CString& path1, const CString& path2);

// Renames fromPath to toPath only when nothing exists at toPath: 'Posx'
// EEXIST when something does (the file stays where it was), another 'Posx'
// error when the rename fails. Not reported; the caller reports.
[[nodiscard]] UInt64 sRenameWithoutReplacing(const CString& fromPath, const CString& toPath);
