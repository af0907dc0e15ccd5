// A read type whose media file is made only after the reader unit has
// checked its source: making it renames a FIFO over the source first, so the
// media file opens a FIFO exactly where a regular file was checked a moment
// before. Give a source's file information this type to put it through.
#pragma once

#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMediaFileRegistry.h"
#include "CString.h"
#include "CWAVEMediaFile.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

constexpr OSType kFifoSwapFileType = sFourCharCode("FfSw");

// Renames a new FIFO over the item at path: the same path, another item.
// False when it could not.
inline bool sSwapInFifo(const std::string& path) {
	std::string fifo = path + ".fifo";
	return (::mkfifo(fifo.c_str(), 0600) == 0) && (std::rename(fifo.c_str(), path.c_str()) == 0);
}

// Registered once per process; the test suites that use it run in a process
// of their own, so that no other test meets the extra read type.
inline void sRegisterFifoSwapReadType() {
	static bool sRegistered = [] {
		(void)CMediaFileRegistry::registerReadFile(
		    kFifoSwapFileType, CString("FIFO swap"), [](const CFileX& file, const CFileMediaInfo& fileMediaInfo) {
			    if (!sSwapInFifo(file.getPath().getCString(CString::kEncodingUTF8).getChars()))
				    return static_cast<CMediaFile*>(nullptr);
			    return static_cast<CMediaFile*>(new CWAVEMediaFile(file, fileMediaInfo));
		    });
		return true;
	}();
	(void)sRegistered;
}
