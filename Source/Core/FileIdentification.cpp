// Identification of the files the importer takes: names that are plainly no
// media are dropped unread, the media file registry recognises the rest, and
// the file's own facts (sizes, dates, comment) join its media information.
#include "CAppleResourceFork.h"
#include "CAudioCodecRegistry.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CLogFile.h"
#include "CMediaAssetImporterInternals.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMultiFileMediaInfo.h"
#include "SMediaFileAccess.h"

#include <iterator>

namespace {

// Endings of file names (in lower case) that are never media: documents,
// pictures, code, archives, system and localisation files met in the folders
// people import.
const char* const kSkippedExtensions[] = {
    ".a",      ".acd",   ".acd-bak",      ".alias", ".applescript", ".awk",   ".bin",   ".bmp",    ".bootinfo",
    ".bundle", ".cache", ".cfg",          ".cgi",   ".class",       ".codes", ".conf",  ".config", ".cp",
    ".cpp",    ".css",   ".cwproj",       ".dat",   ".de",          ".def",   ".dfont", ".dict",   ".dmg",
    ".doc",    ".docx",  ".dpimagecache", ".dsf",   ".dylib",       ".en",    ".es",    ".euc",    ".fr",
    ".gdb",    ".gif",   ".gr",           ".gz",    ".gzip",        ".h",     ".hdr",   ".help",   ".htm",
    ".html",   ".id",    ".icns",         ".ico",   ".icon",        ".info",  ".it",    ".ithmb",  ".ipa",
    ".itc",    ".jar",   ".java",         ".jis",   ".jnilib",      ".jpg",   ".lib",   ".log",    ".make",
    ".map",    ".mk",    ".mm",           ".nib",   ".no",          ".o",     ".obj",   ".p",      ".pch",
    ".pch++",  ".pct",   ".pdf",          ".perl",  ".php",         ".pict",  ".pl",    ".plist",  ".plst",
    ".png",    ".ppd",   ".ppt",          ".pptx",  ".prefs",       ".ps",    ".ptf",   ".py",     ".pyc",
    ".pyo",    ".rgb",   ".readme",       ".rmap",  ".rsrc",        ".rtf",   ".ru",    ".scpt",   ".sea",
    ".sed",    ".sh",    ".sit",          ".sitx",  ".sjis",        ".sk",    ".so",    ".string", ".strings",
    ".sys",    ".sysk",  ".xcoff",        ".xrni",  ".tcc",         ".tga",   ".tif",   ".tiff",   ".ttf",
    ".txt",    ".vim",   ".xls",          ".xml",   ".xsl",         ".xslx",  ".zip",
};
static_assert(std::size(kSkippedExtensions) == 124);

// The names never identified: hidden ones and those with a skipped ending.
bool sIsSkippedName(const CString& name) {
	CString lowercaseName = name.getLowercase();
	if (lowercaseName.hasPrefix(CString(".")))
		return true;
	for (const char* extension : kSkippedExtensions)
		if (lowercaseName.hasSuffix(CString(extension)))
			return true;
	return false;
}

void sLogFileTypeAndTracks(const CFileMediaInfo& fileMediaInfo) {
	OSType fileType = fileMediaInfo.getFileTypeID();
	CString typeLine = CString::mSpaceX4 + CMediaFileRegistry::getFileTypeNameForID(fileType);
	UInt32 audioTrackCount = fileMediaInfo.getAudioTrackMediaInfoCount();
	UInt32 videoTrackCount = fileMediaInfo.getVideoTrackMediaInfoCount();
	if ((audioTrackCount == 1) && (videoTrackCount == 0)) {
		sLogMessage(
		    typeLine + CString("/") +
		    CAudioCodecRegistry::getDecoderName(fileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getCodecTypeID()));
		return;
	}
	sLogMessage(typeLine);
	for (UInt32 i = 0; i < audioTrackCount; i++)
		sLogMessage(
		    CString("        Audio Track ") + CString(i + 1) + CString(": ") +
		    CAudioCodecRegistry::getDecoderName(fileMediaInfo.getAudioTrackMediaInfoAtIndex(i)->getCodecTypeID()));
	for (UInt32 i = 0; i < videoTrackCount; i++)
		sLogMessage(CString("        Video Track ") + CString(i + 1) + CString(": ") +
		            CMediaFileRegistry::getVideoCodecNameForID(
		                fileType, fileMediaInfo.getVideoTrackMediaInfoAtIndex(i)->getCodecTypeID()));
}

// The file's own facts. A date the file system does not keep was reported by
// the file object and is left unset.
void sSetFileValues(const CMediaAssetImporterInternals& internals, const CFileX& file, CFileMediaInfo& fileMediaInfo) {
	fileMediaInfo.setFilename(file.getName());
	fileMediaInfo.setUInt64(CMultiFileMediaInfo::kDataForkSizeItemID, file.getSize());
	Float64 creationDate = file.getCreationDate();
	if (creationDate != CFileX::kUnknownDate)
		fileMediaInfo.setFloat64(CMediaAssetImporter::kFileCreationDateItemID, creationDate);
	Float64 modificationDate = file.getModificationDate();
	if (modificationDate != CFileX::kUnknownDate)
		fileMediaInfo.setFloat64(CMediaAssetImporter::kFileModificationDateItemID, modificationDate);
	if ((internals.mImportFlags & CMediaAssetImporter::kImportFlagReadFinderComment) != 0) {
		CString comment = file.getComment();
		if (comment.getLength() > 0)
			fileMediaInfo.setString(CMediaAssetImporter::kFileCommentItemID, comment);
	}
	// The fork's store is opened as well: only when it is a regular file.
	CFileX forkStore(file.getURL().getFilesystemURLForResourceFork());
	if (!SMediaFileAccess::isRegularFile(forkStore.getPath()))
		return;
	UInt64 resourceForkSize = CAppleResourceFork::getForkSize(file);
	if (resourceForkSize > 0)
		fileMediaInfo.setUInt64(CMultiFileMediaInfo::kResourceForkSizeItemID, resourceForkSize);
}

} // namespace

bool identifyFile(const CMediaAssetImporterInternals& internals, CFileX& file, CFileMediaInfo& fileMediaInfo,
                  CMediaFileMetadata& fileMetadata) {
	if (sIsSkippedName(file.getName()))
		return false;
	// Opening anything but a regular file can block (a FIFO without writer, a
	// device) or never end (a kernel file), and a file that cannot be read
	// would fail every format's identifier in turn: such files are told once
	// and never handed to the media file registry.
	CString reason = SMediaFileAccess::getReasonNotReadable(file.getPath(), false);
	if (reason.getLength() > 0) {
		reportSkippedFile(file, reason);
		return false;
	}
	sLogMessage(
	    CString("Trying to ID file: ") + file.getPath() + CString(", size: ") +
	    CString(file.getSize(), CString::kByteCountBinary | CString::kByteCountBinaryShort, CString::kByteCount));
	if (!CMediaFileRegistry::canIDFile(file, fileMediaInfo, fileMetadata)) {
		reportSkippedFile(file, CString("no media file format recognises its contents"));
		return false;
	}
	sLogFileTypeAndTracks(fileMediaInfo);
	sSetFileValues(internals, file, fileMediaInfo);
	return true;
}

void reportSkippedFile(const CFileX& file, const CString& reason) {
	CReportWarningMessage(CString("Skipping ") + file.getPath() + CString(": ") + reason, CString("identifying file"));
}
