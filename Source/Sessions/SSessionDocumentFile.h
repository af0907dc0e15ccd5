// The durable steps of saving a session document: a new file written in one
// go and flushed to the disk, and the atomic replacement of the document by
// it. A save goes through a new file beside the document, so a failure at
// any point leaves the old document as it was.
#pragma once

#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

namespace SSessionDocumentFile {

// Creates the file at the path, which must not exist yet (an existing file,
// or a symbolic link in its place, is never opened: 'Posx' EEXIST), writes
// the bytes, gives it the permission bits (when keepPermissions is set; else
// the process's defaults apply) and flushes it to the disk. Returns 0 or
// 'Posx' errno; after a failure the new file is removed.
[[nodiscard]] UInt64 writeNewFile(const CString& path, const CData& bytes, bool keepPermissions, UInt32 permissions);

// The permission bits of an existing file; false when it cannot be read.
bool getPermissions(const CString& path, UInt32& permissions);

// Renames the new file over the document in one step, then flushes the
// folder so that the rename itself survives a crash. Returns 0 or 'Posx'
// errno (the new file then stays where it is).
[[nodiscard]] UInt64 replaceFile(const CString& newFilePath, const CString& documentPath);

// Whether the path names a regular file (links followed). A pipe, device,
// socket or folder is never a document: opening one can block or never end.
bool isRegularFile(const CString& path);

// Flushes the folder of the path (its directory entries) to the disk. 0 or
// 'Posx' errno.
[[nodiscard]] UInt64 syncFolderOf(const CString& path);

} // namespace SSessionDocumentFile
