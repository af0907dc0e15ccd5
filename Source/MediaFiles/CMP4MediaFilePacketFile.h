// CMP4MediaFilePacketFile: where the MPEG-4 writer keeps the encoded packets
// until the file is completed: the sample tables, which MPEG-4 readers need
// before the packets, can be written only once every packet is known, so the
// packets wait in a temporary file and are copied in behind the tables.
//
// The temporary file is private: it lives in a folder of its own that only
// this user can enter (made fresh for each writer, mode 0700, in the
// temporary folder), is created exclusively (never an existing file or link)
// with mode 0600, and goes away with its folder when the object does,
// whether the writing completed or failed.
#pragma once

#include "CFileX.h"
#include "CFolderX.h"
#include "PlatformDefinitions.h"

class CMP4MediaFilePacketFileInternals;

class CMP4MediaFilePacketFile {
public:
	// Nothing created yet.
	CMP4MediaFilePacketFile();
	CMP4MediaFilePacketFile(const CMP4MediaFilePacketFile&) = delete;
	CMP4MediaFilePacketFile& operator=(const CMP4MediaFilePacketFile&) = delete;
	// Removes the file and its folder.
	~CMP4MediaFilePacketFile();

	// Makes the private folder and the empty file in it. 'Posx' with the
	// system's error when the folder cannot be made; errors of creating the
	// file unchanged (the folder is removed again).
	[[nodiscard]] UInt64 create();
	// Appends the bytes. 'FILE' 3 before create; errors of the file.
	[[nodiscard]] UInt64 write(const void* bytes, UInt32 byteCount);
	// The bytes appended so far.
	UInt64 getLength() const;
	// Appends all the bytes, in order, at the destination's position, in
	// blocks of 64 KiB. Errors of either file.
	[[nodiscard]] UInt64 copyTo(CFileX& destination);
	// The same copy in parts: appends the next bytes, at most byteLimit of
	// them, at the destination's position and sets outDone once the last
	// byte is copied (the next call starts over from the first). Parts
	// copied one after the other give the bytes of copyTo. Errors of either
	// file.
	[[nodiscard]] UInt64 copyTo(CFileX& destination, UInt64 byteLimit, bool& outDone);
	// Removes the file and its folder now; nothing when there are none.
	void remove();

	// The folder and the file; unknown paths before create.
	const CFolderX& getFolder() const;
	const CFileX& getFile() const;

private:
	// The folder: a new folder with the prefix and a unique suffix in the
	// temporary folder, made with mode 0700. 'Posx' with errno.
	[[nodiscard]] static UInt64 sMakePrivateFolder(const CString& prefix, CFolderX& outFolder);
	// Removes the (empty) folder; failures are logged.
	static void sRemovePrivateFolder(const CFolderX& folder);

	CMP4MediaFilePacketFileInternals* mInternals;
};
