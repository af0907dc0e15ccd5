/*
 * Registers the QuickTime movie type for reading by name only; its factory returns null for every
 * file.
 */
#include "CQuicktimeMediaFile.h"

#include "CMediaFileRegistry.h"

namespace {

const char* const kTypeName = "Quicktime Movie";

} // namespace

void CQuicktimeMediaFile::registerFileType() {
	CMediaFileRegistry::registerReadFile(kFileType, CString(kTypeName), createReadMediaFile);
}

CMediaFile* CQuicktimeMediaFile::createReadMediaFile(const CFileX&, const CFileMediaInfo&) {
	return nullptr;
}
