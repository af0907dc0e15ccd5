/*
 * Copies folder contents one level deep through the per-file copy in the CFilesystem class. Every
 * step stops at the first error and returns it. Nothing created or copied before that error is
 * undone.
 */
#include "CFilesystem.h"

#include "CErrors.h"

UInt64 CFilesystem::copy(const TArray<CFile>& files, const CFolder& folder) {
	for (const CFile& file : files) {
		UInt64 error = copy(file, folder);
		if (error != 0)
			return error;
	}
	return 0;
}

// Both folders must exist before anything is listed. The source is then listed once, each
// subfolder is created empty under the destination by its name, and only then are the files
// copied. So a file error leaves the new subfolders in place.
UInt64 CFilesystem::copy(const CFolder& source, const CFolder& destination) {
	if (!source.doesExist()) {
		CReportError(kFolderDoesNotExistError, CString("checking source folder when copying"));
		source.logInstance(CString::mSpaceX4);
		return kFolderDoesNotExistError;
	}
	if (!destination.doesExist()) {
		CReportError(kFolderDoesNotExistError, CString("checking destination folder when copying"));
		destination.logInstance(CString::mSpaceX4);
		return kFolderDoesNotExistError;
	}

	TNArray<CFolder> folders;
	TNArray<CFile> files;
	UInt64 error = getFoldersFiles(source, folders, files);
	if (error != 0)
		return error;
	for (const CFolder& folder : folders) {
		error = CFolder(destination.getFilesystemPath().getByAppendingComponent(folder.getName())).create();
		if (error != 0)
			return error;
	}
	return copy(files, destination);
}
