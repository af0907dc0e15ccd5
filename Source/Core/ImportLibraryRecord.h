// ImportLibraryRecord: the queued work of the importer for one library: the
// library, whether its folder still has to be listed, the names its assets had
// before files were taken, the files still to take (ascending by name) and
// the identified files waiting to be grouped into split-file assets.
//
// A record moves through: folder not read (only with the read-folder flag),
// folder read, known names listed, files taken one per step, ended.
#pragma once

#include "CFileX.h"
#include "CString.h"
#include "ImportFileRecord.h"
#include "TArray.h"

#include <string>
#include <unordered_set>

class CMediaAssetLibrary;

class ImportLibraryRecord {
public:
	// The library is not owned. The folder path is its location's POSIX path
	// now.
	ImportLibraryRecord(CMediaAssetLibrary* library, UInt32 flags);
	ImportLibraryRecord(const ImportLibraryRecord&) = delete;
	ImportLibraryRecord& operator=(const ImportLibraryRecord&) = delete;
	// Deletes the files not taken and the files still waiting to be grouped.
	~ImportLibraryRecord();

	// Appends a copy of the file unless one of the same path is still to be
	// taken. The caller sorts afterwards.
	void addFile(const CFileX& file);
	// Appends the file (taken over) unless one of the same path is still to
	// be taken, in which case it is deleted.
	void adoptFile(CFileX* file);
	void sortFiles();
	// The first file still to take, handed over to the caller; null when none
	// is left.
	CFileX* takeFirstFile();
	bool hasFiles() const;

	// Whether an asset of the library had the file name before this record's
	// files were taken, or this record took a file of that name already.
	bool isKnownName(const CString& name) const;
	void addKnownName(const CString& name);
	// Adds the file names of every asset the library holds now.
	void addKnownNamesOfLibrary();

	bool mFolderRead = false;
	bool mKnownNamesListed = false;
	CMediaAssetLibrary* mLibrary;
	CString mFolderPath;
	// The base name of the split-file group being collected.
	CString mCurrentBaseName;
	TPtrArray<CString*> mKnownNames{true};
	TPtrArray<CFileX*> mFiles{true};
	// In order of arrival; owned.
	TPtrArray<ImportFileRecord*> mPendingFileRecords{true};
	UInt32 mAssetCount = 0;
	// CMediaAssetImporter::kRecordFlag...
	UInt32 mFlags;

private:
	// The paths of mFiles, so that a file is listed once however often it
	// is added.
	std::unordered_set<std::u16string> mFilePaths;
};

// The order of the importer's records. Each step works on the last record of
// the list, so the list stands in the reverse of the order of work, which is:
// a folder after every folder inside it, and unrelated folders in ascending
// order of their paths, compared component by component (non-literal,
// localized, exact text deciding ties). This is a strict total order on the
// paths, so sorting by it is well defined.
// Positive when record1 is worked on before record2, negative when after, 0
// for equal paths.
SInt32 sCompareImportLibraryRecords(ImportLibraryRecord* record1, ImportLibraryRecord* record2, void* userData);
// The same order on two POSIX folder paths.
SInt32 sCompareImportFolderPaths(const CString& path1, const CString& path2);
