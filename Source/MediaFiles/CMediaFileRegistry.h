// CMediaFileRegistry: the process-wide catalogue of media file types. Each
// format registers, once at start-up, how to recognise its files
// (identifiers with their extensions and priorities), how to open them for
// reading and how to create them for writing, with the codecs it can write.
// The importer identifies files through it, the file reader and writer units
// create media files through it, the interface lists the writable types, and
// split-file names are taken apart by it.
//
// A file's type is decided by its content: an identifier proc examines the
// bytes. The extension only chooses which identifier is asked first; every
// other identifier is then asked in priority order.
//
// Start-up: each format's row in the start-up table (sRegisterMediaFileTypes)
// queues a register proc; startUp, called once the application has finished
// launching, runs the queued procs in queue order and logs the tables. At
// exit the queued clean-up procs run, first to last.
//
// Main thread only: the lists are sorted lazily, also during queries.
#pragma once

#include "CMediaFileIDInfo.h"
#include "CMediaFileReadInfo.h"
#include "CMediaFileWriteInfo.h"

class CURLX;

class CMediaFileRegistry {
public:
	// A queued registration and its clean-up; neither takes arguments.
	using RegisterProc = void (*)();
	using CleanupProc = void (*)();
	// Identifies a URL into the file media information; none is registered.
	using URLIDProc = bool (*)(const CURLX& url, CFileMediaInfo& fileMediaInfo);

	CMediaFileRegistry() = delete;

	// Queues the registration of a file type; the clean-up proc may be null.
	static void registerFileType(OSType fileType, RegisterProc registerProc, CleanupProc cleanupProc);
	// Logs "Media File Registry - Starting up...", runs every queued register
	// proc not run yet, in queue order, then logs the tables: the
	// identifiers, URL identifiers, by-extension records and read types in
	// list order, and each write type in registration order with its audio
	// and video codecs in name order.
	static void startUp();

	// The registrations the register procs make. The registry owns the
	// records it returns.
	static CMediaFileIDInfo* registerIDFile(const CString& name, SInt32 priority, CMediaFileIDProc idProc);
	static void registerIDURL(const CString& name, SInt32 priority, URLIDProc urlIDProc);
	static CMediaFileReadInfo* registerReadFile(OSType fileType, const CString& name,
	                                            CMediaFileReadCreateProc createProc);
	static CMediaFileWriteInfo* registerWriteFile(OSType fileType, const CString& name,
	                                              CMediaFileExtensionsProc extensionsProc,
	                                              CMediaFileWriteCreateProc createProc,
	                                              CMediaFileSettingsUIProc settingsUIProc);

	// Attaches the interface's settings dialog to the write type of the file
	// type (see CMediaFileSettingsDialogProc): the engine lists the write
	// types and runs their settings procs, the interface above it brings the
	// windows, so it attaches them once the registry has started up. An empty
	// proc removes the dialog. False when no write type has the file type.
	static bool attachSettingsDialog(OSType fileType, CMediaFileSettingsDialogProc settingsDialogProc);

	// Identifies the file: first the identifier of the first by-extension
	// record (in priority order) whose extension ends the file's name after a
	// ".", in any letter case; then every other identifier in priority order.
	// Each attempt fills a fresh file information and a fresh metadata record;
	// the first identifier that accepts the file has its information copied
	// into fileMediaInfo and its fades, loops, markers and regions appended to
	// metadata, and true comes back. False when no identifier accepts the
	// file; fileMediaInfo and metadata are then untouched. An identifier that
	// turns the file down and left it open has it closed again, when it was
	// closed before.
	static bool canIDFile(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata);
	// The URL identifiers in priority order; false when none accepts the URL.
	static bool canIDURL(const CURLX& url, CFileMediaInfo& fileMediaInfo);
	// Whether the file's name ends with "." and a registered extension (any
	// letter case).
	static bool hasRegisteredExtension(const CFileX& file);

	// The reading media file of an identified file, made by the first read
	// type of the information's file type (owned by the caller); null when no
	// read type has it or its create proc makes nothing.
	static CMediaFile* createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);

	static UInt32 getWriteFileInfoCount();
	// In name order (non-literal, localized comparison); an index past the end
	// fails the internal check and gives null.
	static CMediaFileWriteInfo* getWriteFileInfoAtIndex(UInt32 index);
	// The first write type of the file type; null when none.
	static CMediaFileWriteInfo* getWriteFileInfo(OSType fileType);

	// The name of the first read type of the file type; "Unknown" when none.
	static const CString& getFileTypeNameForID(OSType fileType);
	// The codec's name among the read type's video codec names (for 'FAny'
	// the first found over all read types); "Unknown" when none.
	static const CString& getVideoCodecNameForID(OSType fileType, OSType codecID);

	// Splits a file name into base name, extension (a registered extension in
	// upper case, else the text after the last "." as written) and split-file
	// channel suffix (as stored in its extension set), searching the split
	// sets of the channel configuration (every set for 0xFFFF). Results not
	// wanted are null; all three null fails the internal check. The suffix is
	// only split off when its result is wanted.
	//     "Drums.L.wav" -> "Drums", "WAV", "L"
	//     "Drums_R.aiff" -> "Drums", "AIFF", "R"
	//     "Drums.L.xyz" -> "Drums", "xyz", "L"
	static void separateFilename(const CString& filename, CString* outBaseName, CString* outExtension,
	                             CString* outSplitSuffix, UInt16 channels);

	// The name of every unknown type or codec.
	static const CString mUnknownName;

private:
	friend class CMediaFileIDInfo;

	static void addIDByExtension(CMediaFileIDProc idProc, SInt32 priority, const CString& extension);
};
