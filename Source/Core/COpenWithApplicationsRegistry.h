// COpenWithApplicationsRegistry: the applications the user added for opening
// the finished outputs of a processing run. One process-wide list, loaded from
// the preference "openWithApplications" by its first use and written back
// whole after each addition; there is no removal.
//
// An application is named as the desktop names it: by its desktop-entry id
// ("org.gnome.Totem.desktop"), or by the absolute path of a desktop-entry
// file. It is held as a CFolderX whose path is that name (the form
// CFileX::openFilesWithApp launches, through GIO with the files' URIs and
// never a shell); its last path component is its name in stored processing
// settings.
//
// Stored form: an array of data values in list order: the UTF-8 desktop-entry
// id, or for a file path our bookmark record of the file (found again by
// inode when it moved). Applications that are no longer installed (the entry
// is gone, hidden, or names a program that is not there) are dropped while
// loading; they stay in the stored array until the next addition rewrites it.
//
// Each addition is broadcast as 'Cust' 'OWAA' without sender, with the
// caller's folder object (not the registry's copy) as the object parameter
// 'AppO'. Main thread only.
#pragma once

#include "CFolderX.h"
#include "CPreferences.h"
#include "CString.h"
#include "PlatformDefinitions.h"

constexpr OSType kOpenWithApplicationAddedEventKind = sFourCharCode("OWAA");
constexpr OSType kOpenWithApplicationParameter = sFourCharCode("AppO");

inline const SPref kOpenWithApplicationsPref("openWithApplications");

class COpenWithApplicationsRegistry {
public:
	COpenWithApplicationsRegistry() = delete;

	static UInt32 getOpenWithApplicationCount();
	// Owned by the registry, which keeps it until exit; null for an index at
	// or past the count.
	static CFolderX* getOpenWithApplicationAtIndex(UInt32 index);
	// Appends a copy (no duplicate check), stores the whole list and
	// broadcasts 'OWAA' with the given object.
	static void addOpenWithApplication(const CFolderX& application);

	// The folder object of an application named by its desktop-entry id or
	// the absolute path of its desktop-entry file.
	static CFolderX makeApplicationFolder(const CString& application);
	// Whether the application is installed; false for an empty object.
	static bool applicationExists(const CFolderX& application);
};
