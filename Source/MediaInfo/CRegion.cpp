/*
 * Reads, writes, copies and describes one region record. The constructor and getInfo use the same
 * seven keys, and getDescription joins the parts its flags select.
 */
#include "CRegion.h"

#include "CArchiveDocument.h"

namespace {

const CString kIncludeInExportKey("includeInExport");
const CString kNameKey("name");
const CString kStartTimeKey("startTime");
const CString kDurationKey("duration");
const CString kSynchPointKey("synchPoint");
const CString kUserTimeStampKey("userTimeStamp");
const CString kOrigTimeStampKey("origTimeStamp");

void sAppendPart(CString& description, const CString& part) {
	// The separator goes in only after a non-empty part, so an empty name adds nothing and the
	// next part starts without a separator.
	if (description.getLength() != 0)
		description += CString(", ");
	description += part;
}

} // namespace

CRegion::CRegion() = default;

// Members are set from the dictionary in declaration order; the export flag comes from the
// presence of its key alone.
CRegion::CRegion(const CDictionaryX& info)
    : mIncludeInExport(info.containsKey(kIncludeInExportKey)), mName(info.getString(kNameKey)),
      mStartTime(info.getDictionary(kStartTimeKey)), mDuration(info.getDictionary(kDurationKey)),
      mSynchPoint(info.getDictionary(kSynchPointKey)), mUserTimeStamp(info.getDictionary(kUserTimeStampKey)),
      mOrigTimeStamp(info.getDictionary(kOrigTimeStampKey)) {}

CRegion::~CRegion() = default;

// Only the name, start and duration are set, so the copy keeps the default export flag and zero
// sync point and time stamps.
CRegion* CRegion::copy() const {
	auto* region = new CRegion;
	region->mName = mName;
	region->mStartTime = mStartTime;
	region->mDuration = mDuration;
	return region;
}

CDictionaryX CRegion::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = document.getRootDictionaryX();
	// A cleared flag writes no key, which the constructor reads back as false.
	if (mIncludeInExport)
		info.set(kIncludeInExportKey, true);
	info.set(kNameKey, mName);
	info.set(kStartTimeKey, mStartTime.getAsDictionaryX());
	info.set(kDurationKey, mDuration.getAsDictionaryX());
	info.set(kSynchPointKey, mSynchPoint.getAsDictionaryX());
	info.set(kUserTimeStampKey, mUserTimeStamp.getAsDictionaryX());
	info.set(kOrigTimeStampKey, mOrigTimeStamp.getAsDictionaryX());
	return info;
}

CString CRegion::getDescription(UInt32 flags, UInt32 timeFormat) const {
	// Example: the name and times flags with the name Intro give "Intro, (Start: …, Dur: …)"; no
	// flags give an empty text.
	CString description;
	if ((flags & kDescriptionName) != 0)
		sAppendPart(description, mName);
	if ((flags & kDescriptionTimes) != 0)
		sAppendPart(description, CString("(Start: ") + mStartTime.getTimeAsString(timeFormat) + CString(", Dur: ") +
		                             mDuration.getTimeAsString(timeFormat) + CString(")"));
	if (((flags & kDescriptionIncludeInExport) != 0) && mIncludeInExport)
		sAppendPart(description, CString("include in export"));
	return description;
}
