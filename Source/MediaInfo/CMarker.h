// CMarker: one marker of a media file's time-based metadata, a plain record:
// a name at a time.
#pragma once

#include "CDictionaryX.h"
#include "CString.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CArchiveDocument;

class CMarker {
public:
	// No name, at 0 seconds.
	CMarker();
	// From the dictionary form; absent keys read as the defaults above.
	explicit CMarker(const CDictionaryX& info);
	CMarker(const CMarker& other) = default;
	CMarker& operator=(const CMarker& other) = default;
	~CMarker();

	// A new marker with every field of this one, owned by the caller.
	CMarker* copy() const;
	CDictionaryX getInfo(const CArchiveDocument& document) const;
	// The name, " (", the time in the time format, ")".
	CString getDescription(UInt32 timeFormat) const;

	CString mName;
	CTimeInfo mTime{0.0f};
};
