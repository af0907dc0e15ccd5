// What the importer asks of the file system before it lets anything open a
// file: whether a path names a regular file, and whether it lies in one of the
// kernel's folders, whose entries are no media and may block or never end
// when read.
#pragma once

#include "CString.h"

struct SImportFilesystem {
	// The item itself, a symbolic link not followed, is a regular file.
	static bool isRegularFile(const CString& path);
	// The path, with its symbolic links resolved where it exists, is /proc,
	// /sys, /dev or /run, or lies inside one of them.
	static bool isInKernelFolder(const CString& path);
};
