// What media code asks of the file system before it lets anything open a
// file to read it: whether a path names a regular file, and whether it lies
// in one of the kernel's folders. Opening a FIFO that has no writer, or a
// device, can block its caller for good, and a kernel file may never end;
// such files are never opened as media, whether the importer met them in a
// folder or a session document names them as an asset's files.
#pragma once

#include "CString.h"

struct SMediaFileAccess {
	// The item itself, a symbolic link not followed, is a regular file.
	static bool isRegularFile(const CString& path);
	// The path, with its symbolic links resolved where it exists, is /proc,
	// /sys, /dev or /run, or lies inside one of them.
	static bool isInKernelFolder(const CString& path);
	// A regular file (not a link) outside the kernel's folders: the check the
	// importer makes before it identifies a file, and that an asset's files
	// pass to count as available.
	static bool mayBeOpened(const CString& path);
	// Why the item at path must not be opened to be read ("is not a regular
	// file", "lies in a folder of the kernel"), links followed; empty when it
	// may be, or when nothing is there (opening then reports that itself).
	static CString getRefusal(const CString& path);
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
