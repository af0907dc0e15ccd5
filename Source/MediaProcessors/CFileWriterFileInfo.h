// CFileWriterFileInfo: one output file of an output item: the candidate file
// names under which it may be written, the CMediaFile that writes it once it
// is created, and what the processor's checks and the file writer units do
// with it (does it exist, is it locked, delete it, is it a source file,
// create, write, complete, comment).
//
// Candidates: one per file-name extension that the destination format
// offers, in the order of the format's list, all in the list's folder. The
// first one is created and written; at completion the format may name
// another, and the written file then takes that candidate's name. It never
// replaces a file that has appeared under that name meanwhile.
//
// Until it is complete the output lies beside its destination under a
// hidden name (getUnfinishedName) that no run takes for an output or a
// source; only completion gives it its final name. An output that is
// abandoned (abandonWriting, or the file info's destruction before
// completion) is closed and what it wrote removed.
//
// Made only by CFileWriterFileInfos, which owns it. Main thread only.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

class CAudioData;
class CAudioTrackMediaInfo;
class CFileMediaInfo;
class CFileWriterFileInfoInternals;
class CFileWriterFileInfos;
class CFileX;
class CFolderX;
class CMediaFile;
class CMediaFileWriteInfo;
class CMetadataValueProvider;
class CMultiFileMediaInfo;
class CVideoData;
class CVideoTrackMediaInfo;

class CFileWriterFileInfo {
public:
	CFileWriterFileInfo(const CFileWriterFileInfo&) = delete;
	CFileWriterFileInfo& operator=(const CFileWriterFileInfo&) = delete;
	// Deletes the media file (an output abandoned before completion is
	// removed with it) and the candidates.
	~CFileWriterFileInfo();

	// The ending of the names of unfinished outputs.
	static constexpr const char* kUnfinishedSuffix = ".unfinished";
	// The name an output of that name is written under until it is complete:
	// "." + name + kUnfinishedSuffix, the name shortened (at a character
	// boundary) so that the whole stays within 255 bytes.
	static CString getUnfinishedName(const CString& name);

	// The name shown for a file info without candidates.
	static const CString& getCouldNotCreateFileName();

	// Appends a candidate for the name in the list's folder. A name holding
	// "/" or NUL has them replaced by "_"; "", "." and ".." are no names and
	// are left out, with a warning: a candidate never leaves the folder.
	void addFile(const CString& name);
	UInt32 getFileCount() const;
	// The candidate at the index, owned by the file info; an index past the
	// count fails the internal check and gives null.
	CFileX* getFileAtIndex(UInt32 index) const;

	// Some candidate exists.
	bool anyFileExists() const;
	// Some candidate exists and is locked.
	bool anyFileIsLocked() const;
	// For each existing candidate in order: unlocks it (a failure there is
	// ignored), then removes it and its resource fork ("._<name>" beside it,
	// when there is one); the first removal error ('Posx' with errno) comes
	// back at once.
	[[nodiscard]] UInt64 deleteExistingFiles() const;
	// Some candidate and the file both exist and are one file: equal paths,
	// or the same device and inode (a link to the source, another spelling of
	// its path).
	bool equalsSourceFile(const CFileX& sourceFile) const;

	// The first candidate's name, or "could not create file".
	CString getName() const;
	// The first candidate's POSIX path, or the empty text.
	CString getPath() const;

	// Creates the media file of the first candidate, under its unfinished
	// name (an unfinished file of that name left by an earlier run is
	// removed first), through the write info,
	// hands it the source asset, the metadata to write and the write options
	// (CMediaFile::setMetadataSource) and prepares it for writing; the result
	// of prepareForWrite comes back. 'MFil' 2 without candidates or when the
	// write info makes no file. The media file is owned by the file info.
	[[nodiscard]] UInt64 createMediaFile(const CMediaFileWriteInfo& writeInfo, CFileMediaInfo& fileMediaInfo,
	                                     const CMultiFileMediaInfo* sourceAsset, const CMetadataValueProvider* metadata,
	                                     UInt32 writeOptions);
	// Null until createMediaFile has made one.
	CMediaFile* getMediaFile() const;

	// The encoder input formats of the track (owned by the media file); an
	// empty list before the media file exists.
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(UInt32 track) const;
	// Forwarded to the media file; nothing before it exists.
	void setEncodingAudioTrackMediaInfo(UInt32 track, const CAudioTrackMediaInfo& format);
	TPtrArray<CVideoTrackMediaInfo*> getEncodingVideoTrackMediaInfos(UInt32 track) const;
	void setEncodingVideoTrackMediaInfo(UInt32 track, const CVideoTrackMediaInfo& format);

	// Forwarded to the media file; 'MFil' 2 before it exists.
	[[nodiscard]] UInt64 writeAudioData(UInt32 track, const CAudioData& audioData);
	[[nodiscard]] UInt64 writeVideoData(UInt32 track, const CVideoData& videoData);
	// Completes the media file ('MFil' 2 before it exists; its error comes
	// back unchanged), then gives the written file its final name: the
	// candidate the format names (an index above 0 and below the count), else
	// the first one. Nothing is ever replaced: 'Posx' EEXIST when a file of
	// the chosen name exists (the output then takes the first name when that
	// one is free), reported as "renaming file"; when no name is free the
	// output stays unfinished. 0 once completed.
	[[nodiscard]] UInt64 completeWriting();
	// Closes an output that was not completed and removes what was written;
	// the media file is gone afterwards. Nothing happens to a completed
	// output.
	void abandonWriting();
	// Writes the comment of the written file (the user.xdg.comment attribute);
	// 0 before the media file exists; 'Core' 'Parm' when the file system
	// refuses it.
	[[nodiscard]] UInt64 setComment(const CString& comment) const;

private:
	friend class CFileWriterFileInfos;
	// The folder belongs to the list and is followed, not copied.
	explicit CFileWriterFileInfo(const CFolderX& folder);
	// Re-makes every candidate in the list's folder, after the folder changed.
	void followFolder();

	CFileWriterFileInfoInternals* mInternals;
};
