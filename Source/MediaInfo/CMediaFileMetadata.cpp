/*
 * Implements the time-based metadata of a media file as four owning record lists: fades, loops,
 * markers and regions. One set of templates serves all four record types. sReadRecords builds
 * records from an array of dictionaries, sWriteRecords turns them back into such an array under
 * the same key, and sCopyRecords rebuilds a list through a copier for each type. Sorting compares
 * times through sSortSeconds, so that damaged values still give a consistent order.
 */
#include "CMediaFileMetadata.h"

#include "CArchiveDocument.h"
#include "CLogFile.h"

#include <cmath>

namespace {

const CString kFadesKey("fades");
const CString kLoopsKey("loops");
const CString kMarkersKey("markers");
const CString kRegionsKey("regions");

// Appends one record made from each dictionary of the array under the key.
// Documents come from outside: anything but an array of dictionaries is
// left out with a warning.
template <typename T>
void sReadRecords(const CDictionaryX& info, const CString& key, TPtrArray<T*>& records) {
	// A missing key is normal, since getInfo leaves empty lists out, so it returns quietly,
	// without the warning that a value of the wrong type gets.
	UInt32 valueType = info.getValueType(key);
	if (valueType == CDictionaryX::kValueTypeNone)
		return;
	CArrayX array = (valueType == CDictionaryX::kValueTypeArray) ? info.getArray(key) : CArrayX();
	// An empty array passes whatever element type it reports and gives an empty list; an array
	// that is not empty must hold dictionaries.
	if ((valueType != CDictionaryX::kValueTypeArray) ||
	    ((array.getCount() > 0) && (array.getElementType() != CArrayX::kElementTypeDictionary))) {
		sLogWarning(CString("Media File Metadata - \"") + key +
		            CString("\" is not an array of dictionaries; reading no records"));
		return;
	}
	for (UInt32 i = 0; i < array.getCount(); i++)
		records.add(new T(array.getDictionaryAtIndex(i)));
}

template <typename T>
void sWriteRecords(const CArchiveDocument& document, const CString& key, const TPtrArray<T*>& records,
                   CDictionaryX& info) {
	// An empty list writes no key, which the reader takes as an empty list again.
	if (records.getCount() == 0)
		return;
	CArrayX array = document.getRootArrayX();
	for (const T* record : records)
		array += record->getInfo(document);
	info.set(key, array);
}

// Replaces the records by copies of the other's, made by the copier.
template <typename T, typename F>
void sCopyRecords(TPtrArray<T*>& records, const TPtrArray<T*>& otherRecords, F copier) {
	// The lists own their records, so the old ones are deleted as they leave.
	records.removeAll();
	for (const T* record : otherRecords)
		records.add(copier(*record));
}

// Fades are copied with their copy constructor, and loops and markers through their own copy
// methods.
CFade* sCopyFade(const CFade& fade) {
	return new CFade(fade);
}
CLoop* sCopyLoop(const CLoop& loop) {
	return loop.copy();
}
CMarker* sCopyMarker(const CMarker& marker) {
	return marker.copy();
}
// Whole, unlike CRegion::copy, which keeps only the name and the times.
CRegion* sCopyRegion(const CRegion& region) {
	return new CRegion(region);
}

// Seconds for ordering: a NaN from a damaged document sorts first, so that
// the order stays consistent.
Float32 sSortSeconds(const CTimeInfo& time) {
	Float32 seconds = time.getSecondCount();
	// NaN compares false with everything, which would make the comparator inconsistent. As
	// -INFINITY, two NaNs compare equal and both sort before every real time: the times NaN, 2.0
	// and 1.0 sort as NaN, 1.0, 2.0.
	return std::isnan(seconds) ? -INFINITY : seconds;
}

SInt32 sCompareTimes(const CTimeInfo& time1, const CTimeInfo& time2) {
	Float32 seconds1 = sSortSeconds(time1);
	Float32 seconds2 = sSortSeconds(time2);
	if (seconds1 == seconds2)
		return 0;
	return (seconds1 < seconds2) ? -1 : 1;
}

template <typename T>
SInt32 sCompareStartTimes(T* record1, T* record2, void*) {
	return sCompareTimes(record1->mStartTime, record2->mStartTime);
}

SInt32 sCompareMarkerTimes(CMarker* marker1, CMarker* marker2, void*) {
	return sCompareTimes(marker1->mTime, marker2->mTime);
}

} // namespace

CMediaFileMetadata::CMediaFileMetadata() = default;

CMediaFileMetadata::CMediaFileMetadata(const CDictionaryX& info) {
	sReadRecords(info, kFadesKey, mFades);
	sReadRecords(info, kLoopsKey, mLoops);
	sReadRecords(info, kMarkersKey, mMarkers);
	sReadRecords(info, kRegionsKey, mRegions);
}

// The members' initializers have already made four empty owning lists, so the assignment only has
// to fill them.
CMediaFileMetadata::CMediaFileMetadata(const CMediaFileMetadata& other) {
	*this = other;
}

CMediaFileMetadata::~CMediaFileMetadata() = default;

CMediaFileMetadata& CMediaFileMetadata::operator=(const CMediaFileMetadata& other) {
	// Needed because sCopyRecords empties the target list first, which would delete the very
	// records it was about to copy.
	if (this == &other)
		return *this;
	sCopyRecords(mFades, other.mFades, sCopyFade);
	sCopyRecords(mLoops, other.mLoops, sCopyLoop);
	sCopyRecords(mMarkers, other.mMarkers, sCopyMarker);
	sCopyRecords(mRegions, other.mRegions, sCopyRegion);
	return *this;
}

CDictionaryX CMediaFileMetadata::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = document.getRootDictionaryX();
	sWriteRecords(document, kFadesKey, mFades, info);
	sWriteRecords(document, kLoopsKey, mLoops, info);
	sWriteRecords(document, kMarkersKey, mMarkers, info);
	sWriteRecords(document, kRegionsKey, mRegions, info);
	return info;
}

void CMediaFileMetadata::sortFades() {
	mFades.sort<void>(sCompareStartTimes<CFade>);
}

void CMediaFileMetadata::sortLoops() {
	mLoops.sort<void>(sCompareStartTimes<CLoop>);
}

void CMediaFileMetadata::sortMarkers() {
	mMarkers.sort<void>(sCompareMarkerTimes);
}

void CMediaFileMetadata::sortRegions() {
	mRegions.sort<void>(sCompareStartTimes<CRegion>);
}
