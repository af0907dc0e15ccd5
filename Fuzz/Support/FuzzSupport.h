// What every fuzz entry shares: the start of the libraries, a private folder
// for files, and walkers that read everything a container offers, the way a
// consumer of outside data would.
//
// An entry is one source file in Fuzz/Entries defining LLVMFuzzerTestOneInput.
// It calls sFuzzStart first, feeds the bytes through the program's own path
// and then asks the result for everything it has. A fatal internal check, an
// out-of-bounds access, a leak, a hang or a memory blow-up is a fault in the
// reader.
#pragma once

#include "CArrayX.h"
#include "CData.h"
#include "CDictionaryX.h"
#include "Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Runs once per process: registers the base and legacy core libraries, points
// HOME and the XDG folders at a private temporary folder, and sends standard
// output (where the log goes while no log file is set) to /dev/null, since a
// hostile input may log on every call.
void sFuzzStart();

// The private temporary folder (removed when the process ends).
const std::string& sFuzzFolder();

// Writes the bytes to a file of that name in the private folder; returns its
// path.
std::string sFuzzWriteFile(const std::string& name, const std::uint8_t* bytes, std::size_t size);

// The bytes as a CData (a copy).
CData sFuzzData(const std::uint8_t* bytes, std::size_t size);

// Every key, value type and typed getter, through every nested container.
void sFuzzWalk(const CDictionaryX& dictionary);
void sFuzzWalk(const CArrayX& array);

// Every element, entry, key and payload of a platform value tree.
void sFuzzWalk(const Platform::Object* object);

class CBitmap;

// Every pixel row of a decoded picture; a bitmap whose rows do not fit its
// pixel data stops the process.
void sFuzzWalk(const CBitmap& bitmap);

class CFileMediaInfo;
class CFileX;
class CMediaFile;
class CMediaFileMetadata;

// Runs once per process: registers the audio codecs and the media file types
// and starts the media file registry.
void sFuzzStartMediaFiles();

// How sFuzzReadMediaFile reads a file: which identify and create procs (the
// media file registry's, or one type's own), how many buffers it decodes at
// most (a header may declare hours of audio in a few bytes, and every buffer
// past the data is the same end), and which of the decoder's formats it
// decodes to, each from a newly created media file.
struct SFuzzMediaFileRead {
	using IdentifyProc = bool (*)(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata);
	using CreateProc = CMediaFile* (*)(const CFileX& file, const CFileMediaInfo& fileMediaInfo);

	IdentifyProc mIdentifyProc;
	CreateProc mCreateProc;
	std::uint32_t mMaximumReads = 512;
	std::vector<std::uint32_t> mFormatIndexes = {0};

	// The registry's procs.
	SFuzzMediaFileRead();
};

// The path the importer and the file reader take with the file at path: it
// is identified (false when it is not), every value of the file information
// and of the metadata (markers, regions, loops) is asked, then the file is
// opened as the reading media file and its first track decoded to the end,
// sequentially and from positions (the start, the middle, the last sample,
// past the end, each followed by a read on).
bool sFuzzReadMediaFile(const std::string& path, const SFuzzMediaFileRead& read = SFuzzMediaFileRead());

// Every value of the metadata, its markers, regions and loops.
void sFuzzWalk(const CMediaFileMetadata& metadata);
