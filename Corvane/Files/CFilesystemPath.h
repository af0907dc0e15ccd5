// CFilesystemPath: the name of a filesystem object, a text tagged with one of
// three separator styles. A pure value: it never touches the filesystem, never
// resolves, never normalises; derived paths are new values. Equality and hash
// work on the POSIX text.
#pragma once

#include "CHashable.h"
#include "CString.h"
#include "TArray.h"

class CFilesystemPathInternals;

class CFilesystemPath : public CHashable {
public:
	enum Style : SInt32 {
		kStylePOSIX = 0,
		kStyleWindows = 1,
		kStyleClassicMacOS = 2,
	};

	// Stores the text exactly as given (separators and dot components stay).
	explicit CFilesystemPath(const CString& string, Style style = kStylePOSIX);
	CFilesystemPath(const CFilesystemPath& other);
	~CFilesystemPath() override;

	CFilesystemPath& operator=(const CFilesystemPath& other);

	// CEquatable and CHashable: the POSIX texts, compared case-sensitively.
	bool equals(const CEquatable& other) const override;
	bool equals(const CFilesystemPath& other) const;
	void addToHash(CHasher& hasher) const override;
	bool operator==(const CFilesystemPath& other) const { return equals(other); }
	bool operator!=(const CFilesystemPath& other) const { return !equals(other); }

	Style getStyle() const;
	// The text in the style: this path's separator replaced by the style's,
	// nothing else touched.
	CString getString(Style style = kStylePOSIX) const;
	// The text split at every separator, empty pieces kept; empty text: none.
	TArray<CString> getComponents() const;
	// The last component (empty for an empty text or a trailing separator).
	CString getName() const;
	// The last "."-piece of the name, when it has at least two.
	CString getExtension() const;
	CString getNameWithoutExtension() const;

	CFilesystemPath getByAppendingComponent(const CString& component) const;
	// The text without its last component and the separator before it. A text
	// without any separator gives the empty path.
	CFilesystemPath getByDeletingLastComponent() const;
	CFilesystemPath getByAppendingExtension(const CString& extension) const;
	// The path followed by "..namedfork/rsrc" unless it already ends so.
	CFilesystemPath getForResourceFork() const;

	// The text made safe as one path component: every unit 0x00 to 0x1F, ":",
	// "/" and DEL becomes "_", and the space too when replaceSpaces is set.
	// The length is kept, except that "", "." and ".." (never a name) come
	// back as "_", "_" and "__".
	static CString getSafeName(const CString& string, bool replaceSpaces);

private:
	CFilesystemPathInternals* mInternals;
};
