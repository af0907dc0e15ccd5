// CAppleResourceFork: the classic resource fork of a file, read whole into
// memory, looked up and changed by resource type and id, and written back
// whole. Sound Designer II files keep their format description and
// production data in resources.
//
// Where the fork lives is the system's: here it is the AppleDouble file
// "._<name>" beside the file (CAppleResourceFork-Linux.cpp), the form macOS
// writes on file systems without named forks. The fork's own bytes are laid
// out as everywhere, all numbers big-endian, offsets from the fork's start:
//
//     0    UInt32  offset D of the resource data (written 256)
//     4    UInt32  offset M of the resource map (written 256 + data length)
//     8    UInt32  length of the resource data
//     12   UInt32  length of the resource map
//     16   240     zero
//     D            per resource: UInt32 body length, then the body
//     M            the map:
//         0   16  copy of the fork header
//         16  6   zero
//         22  2   UInt16 attributes (written 0, not used when read)
//         24  2   UInt16 offset T of the type list from M (written 28)
//         26  2   UInt16 offset N of the name list from M
//         28      type list, reference lists, name list
//
//     type list:  SInt16 number of types - 1; per type: the four-character
//                 type, UInt16 number of resources - 1, UInt16 offset of
//                 its reference list from the type list's start
//     reference:  SInt16 id; SInt16 name offset from N (-1: no name);
//                 UInt8 attributes and a 24-bit offset of the body's length
//                 field from D; UInt32 0
//     name:       UInt8 byte count n, n bytes of Mac Roman text
//
// A fork is outside data. A missing fork reads as one without resources; so
// does a damaged one (a field or body past the fork's end, more resources
// than the fork can hold), with a warning, never a partial set.
#pragma once

#include "CData.h"
#include "CFileX.h"
#include "CString.h"
#include "TOptional.h"

class CAppleResourceForkInternals;

class CAppleResourceFork {
public:
	// Texts of string resources and names hold at most this many Mac Roman
	// bytes: the count in front of them is one byte.
	static constexpr UInt32 kMaximumTextByteCount = 255;

	// Reads the fork of the file (no resources when it has none, or when it
	// cannot be read). A file that is itself a fork store ("._<name>") has no
	// fork of its own.
	explicit CAppleResourceFork(const CFileX& file);
	CAppleResourceFork(const CAppleResourceFork&) = delete;
	CAppleResourceFork& operator=(const CAppleResourceFork&) = delete;
	~CAppleResourceFork();

	// The body of the first resource of the type with the id; no value when
	// there is none.
	TOptional<CData> getResource(OSType type, SInt16 id) const;
	// A string resource's text: the body after its count byte, as Mac Roman
	// up to the body's end or its first zero byte (the count itself is not
	// trusted). The empty text when there is no such resource or its body is
	// empty.
	CString getStringResource(OSType type, SInt16 id) const;

	// Removes the first resource of the type with the id, if any, and appends
	// the new one at the end of the type's list (a new type at the end of the
	// types). The name keeps its first 255 Mac Roman bytes.
	void setResource(OSType type, SInt16 id, const CString& name, const CData& body);
	// setResource with a string resource's body: a count byte, then the
	// text's Mac Roman bytes, cut to 255 ("?" for a character Mac Roman
	// lacks).
	void setStringResource(OSType type, SInt16 id, const CString& name, const CString& text);

	// Writes the whole fork, replacing the stored one only once it is
	// complete. 'MFil' 3 (reported) when the resources exceed what the fork's
	// offsets can address, 'Core' 'Parm' (reported) for a file that is a fork
	// store itself, file errors unchanged.
	[[nodiscard]] UInt64 write();

	// Removes the stored fork of the file, when there is one. File errors
	// unchanged.
	[[nodiscard]] static UInt64 removeFork(const CFileX& file);
	// The byte count of the file's fork; 0 when it has none (or a damaged
	// one, with a warning), or when the file is a fork store itself.
	static UInt64 getForkSize(const CFileX& file);

private:
	// Where this system keeps a fork (platform file). The fork's bytes from
	// the store at the fork file's path (empty data, and nothing reported,
	// when there is no store or it holds no fork; empty data with a warning
	// when it is damaged), and in outStore what the store holds beside them,
	// for writeForkBytes.
	static CData readForkBytes(CFileX& forkFile, CData& outStore);
	// A new store at the fork file's path with the fork's bytes and what the
	// old store held beside them; written beside it and put in its place
	// only when complete. File errors unchanged.
	[[nodiscard]] static UInt64 writeForkBytes(CFileX& forkFile, const CData& store, const CData& forkBytes);

	CAppleResourceForkInternals* mInternals;
};
