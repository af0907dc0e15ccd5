// CMP4MediaFilePacketFile: where the MPEG-4 writer keeps the encoded packets
// until the file is completed: the sample tables, which MPEG-4 readers need
// before the packets, can be written only once every packet is known, so the
// packets wait in a temporary file and are copied in behind the tables.
//
// The temporary file has no name: it is made in the temporary folder as an
// unnamed file (or, where the file system cannot make one, created
// exclusively under a hidden unique name that is removed at once), mode
// 0600, and reached only through its descriptor. Nothing else can open it,
// and nothing of it is left behind however the process ends: the system
// frees it when the descriptor closes, at the latest when the process dies
// (a kill or a crash included).
#pragma once

#include "CFileX.h"
#include "PlatformDefinitions.h"

class CMP4MediaFilePacketFileInternals;

class CMP4MediaFilePacketFile {
public:
	// Nothing created yet.
	CMP4MediaFilePacketFile();
	CMP4MediaFilePacketFile(const CMP4MediaFilePacketFile&) = delete;
	CMP4MediaFilePacketFile& operator=(const CMP4MediaFilePacketFile&) = delete;
	// Releases the file.
	~CMP4MediaFilePacketFile();

	// Makes the empty file (an earlier one is released first). 'Posx' with
	// the system's error when it cannot be made (reported).
	[[nodiscard]] UInt64 create();
	// Appends the bytes. 'FILE' 3 before create; 'Posx' with the system's
	// error when they cannot be written.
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
	// Releases the file now; nothing when there is none.
	void remove();

private:
	// The system's side: a new file without a name in the temporary folder
	// (mode 0600), its writes and reads at an offset, and its release.
	// 'Posx' with errno; a read that meets the end early gives 'Posx' EIO.
	[[nodiscard]] static UInt64 sCreateUnnamedFile(int& outDescriptor);
	[[nodiscard]] static UInt64 sWriteBytes(int descriptor, const UInt8* bytes, UInt64 byteCount);
	[[nodiscard]] static UInt64 sReadBytes(int descriptor, UInt64 offset, UInt8* bytes, UInt64 byteCount);
	static void sClose(int descriptor);

	CMP4MediaFilePacketFileInternals* mInternals;
};
