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
	// Why the file cannot be handed to the media file registry, in words a
	// user can act on: the system's text of the errno when the file cannot be
	// reached or opened for reading ("Permission denied", "Too many levels of
	// symbolic links"), what else the item is when it is no regular file (a
	// FIFO, a folder), or that it is empty. Empty when the file may be read.
	// A symbolic link is followed only when followLinks is set; otherwise it
	// is refused as a link, with the reason its target cannot be reached when
	// it cannot.
	static CString getReasonNotReadable(const CString& path, bool followLinks);
};
