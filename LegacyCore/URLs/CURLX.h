// CURLX: the legacy core's URL value over one platform URL. It is the address
// of every CFileX and CFolderX, and turns paths, URL text and stored
// references (URL bytes, alias and bookmark data) into files and folders.
//
// No operation throws. A query on an empty object (no platform URL) reports
// 'CURL' 1 and returns a fallback; a stored reference that cannot be resolved
// gives the URL of the root folder "/" as a directory, and the error through
// the optional outError so that the caller can tell.
#pragma once

#include "CData.h"
#include "CString.h"
#include "TArray.h"
#include "URL.h"

class CURLInternalsX;

constexpr OSType kURLErrorDomain = sFourCharCode("CURL");
constexpr UInt64 kURLNoURLError = sMakeError(kURLErrorDomain, SInt32(1));

class CURLX {
public:
	// Path styles of this library.
	enum : UInt32 {
		kPathStylePOSIX = 0,
		kPathStyleWindows = 1,
		kPathStyleClassic = 2,
	};

	// From URL text, relative to the base when one is given; characters that
	// may not stand in a URL are percent-escaped as UTF-8.
	explicit CURLX(const CString& string, const CURLX* baseURL = nullptr);
	// From a filesystem path in a style; a style outside 0 to 2 or an empty
	// path leaves the object empty.
	CURLX(const CString& path, bool isDirectory, UInt32 pathStyle);
	// Over a platform URL (retained; null gives an empty object).
	explicit CURLX(const Platform::URL* url);
	// Shares the platform URL; the created-from-string flag reads false.
	CURLX(const CURLX& other);
	~CURLX();

	// Shares the platform URL; afterwards the created-from-string flag reads
	// false, as for a copy.
	CURLX& operator=(const CURLX& other);
	// Both non-empty and equal (text and base); two empty objects differ.
	bool operator==(const CURLX& other) const;
	bool operator!=(const CURLX& other) const { return !(*this == other); }

	bool isCreatedFromString() const;
	// True for an object that names no item: an empty one, the fallback URL
	// "unknown path" of the queries below, and every URL made from such a
	// fallback (by appending, taking the parent or the resource fork). Their
	// path is a relative text: the file and folder objects refuse to create,
	// open, copy or remove there. Copies keep the mark.
	bool isUnknownPath() const;
	// The text as held (not resolved against a base); empty for an empty
	// object.
	CString getString() const;
	// Not retained for the caller; null for an empty object.
	const Platform::URL* getCFURLRef() const;

	// 0 POSIX, 1 Windows; any other style gives the empty text. Empty
	// object: "unknown path".
	CString getFilesystemPath(UInt32 pathStyle = kPathStylePOSIX) const;
	// The POSIX path split at every "/" after a leading one, empty pieces
	// kept ("/" gives one empty component).
	TArray<CString> getFilesystemPathComponents() const;
	CString getFilesystemLastPathComponent() const;
	// Everything before the last "." of the last component (".profile" gives
	// the empty text).
	CString getFilesystemLastPathComponentByDeletingPathExtension() const;
	CString getFilesystemPathExtension() const;
	// Empty object: the URL of the text "unknown path".
	CURLX getFilesystemURLByAppendingPathComponent(const CString& component, bool isDirectory) const;
	// The POSIX path up to its last "/", as a directory (an item directly
	// under the root gives an empty object); "/" when the path has none.
	// Empty object: the URL of the text "unknown path".
	CURLX getFilesystemURLByDeletingLastPathComponent() const;
	// The AppleDouble file "._<name>" beside the item, which holds the
	// resource fork on this system (unchanged when the name already begins
	// with "._"). Empty object: an empty object.
	CURLX getFilesystemURLForResourceFork() const;
	// The URL's own text as UTF-8 bytes.
	CData getFilesystemURLData() const;
	// Our bookmark record for the item; empty data (after a report) when the
	// object is empty or the item cannot be examined ('CoFo' + errno).
	CData getFilesystemBookmarkData() const;

	// Failures give the URL of "/" as a directory and set *outError: 'CURL'
	// 1 for URL bytes that make no URL; 'CoFo' + the platform's code for
	// alias and bookmark data (4 when the item no longer exists, which is
	// never reported; 259 for data that is not ours).
	static CURLX getFilesystemURLFromURLData(const CData& data, UInt64* outError = nullptr);
	static CURLX getFilesystemURLFromAliasData(const CData& data, bool report, UInt64* outError = nullptr);
	static CURLX getFilesystemURLFromBookmarkData(const CData& data, bool report, UInt64* outError = nullptr);

	// The last "."-piece of the last component of a path text; empty when
	// the component holds no ".".
	static CString getPathExtension(const CString& path);
	// The piece after the last "/" (or, when the text holds none, the last
	// backslash).
	static CString getLastPathComponent(const CString& path);

	// Registers the text of 'CURL' 1; called at start-up.
	static void registerErrorDescriptions();

private:
	// The "unknown path" fallback, marked as such.
	static CURLX makeUnknownPathURL();
	// url, marked as an unknown path when this object is one.
	CURLX keepingUnknownPath(CURLX url) const;

	CURLInternalsX* mInternals;
};
