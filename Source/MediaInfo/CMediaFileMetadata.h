// CMediaFileMetadata: the time-based metadata of a media file or a group of
// media files: fades, loops, markers and regions, each a list of plain
// records. Readers of file formats fill the lists directly; each list owns
// its records and deletes them when they leave it.
//
// Copies are deep: every record is owned by exactly one list, so a change
// through one copy never reaches the other.
#pragma once

#include "CDictionaryX.h"
#include "CFade.h"
#include "CLoop.h"
#include "CMarker.h"
#include "CRegion.h"
#include "TArray.h"

class CArchiveDocument;

class CMediaFileMetadata {
public:
	// Four empty lists.
	CMediaFileMetadata();
	// One record per dictionary of "fades", "loops", "markers" and
	// "regions", in array order. A value that is not an array of
	// dictionaries gives an empty list, with a warning.
	explicit CMediaFileMetadata(const CDictionaryX& info);
	// Copies of every record of the other.
	CMediaFileMetadata(const CMediaFileMetadata& other);
	~CMediaFileMetadata();

	// Replaces every list by copies of the other's records (regions copied
	// whole, sync point and time stamps included).
	CMediaFileMetadata& operator=(const CMediaFileMetadata& other);

	// The lists that are not empty, as arrays of record dictionaries.
	CDictionaryX getInfo(const CArchiveDocument& document) const;

	// By start time (markers by time), earliest first; not stable.
	void sortFades();
	void sortLoops();
	void sortMarkers();
	void sortRegions();

	TPtrArray<CFade*> mFades{true};
	TPtrArray<CLoop*> mLoops{true};
	TPtrArray<CMarker*> mMarkers{true};
	TPtrArray<CRegion*> mRegions{true};
};
