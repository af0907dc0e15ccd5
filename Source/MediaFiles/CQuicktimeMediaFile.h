// CQuicktimeMediaFile: the QuickTime movie type 'MooV' "Quicktime Movie",
// registered for reading by name only, so that type lists and menus know it.
// No identifier recognises a movie and the read factory makes nothing, so no
// file is ever read or written as a movie; the class has no objects.
#pragma once

#include "CMediaFile.h"

class CQuicktimeMediaFile {
public:
	static constexpr OSType kFileType = sFourCharCode("MooV");

	CQuicktimeMediaFile() = delete;

	// The registration the start-up table queues: the read type 'MooV'
	// "Quicktime Movie" with createReadMediaFile.
	static void registerFileType();
	// The read factory: always null.
	static CMediaFile* createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
};
