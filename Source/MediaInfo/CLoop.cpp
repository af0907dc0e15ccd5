/*
 * Keeps one loop record and converts it between its fields and a dictionary of five keys, with the
 * start and duration nested as their CTimeInfo dictionaries. getDescription builds text from the
 * parts the flags pick, always in the order name, times, play mode, play count, joined with ", ".
 */
#include "CLoop.h"

#include "CArchiveDocument.h"

namespace {

const CString kTypeKey("type");
const CString kNameKey("name");
const CString kStartTimeKey("startTime");
const CString kDurationKey("duration");
const CString kPlayCountKey("playCount");

// Indexed by the play mode: the entries follow kTypeNoLoop through kTypeForwardBackward, 0 to 3.
const char* const kTypeNames[] = {"No Loop", "Forward", "Backward", "Forward/Backward"};

void sAppendPart(CString& description, const CString& part) {
	// The separator goes only between parts, so the first part gets no leading ", ". An empty name
	// appended first leaves the description empty, so the next part also gets no separator.
	if (description.getLength() != 0)
		description += CString(", ");
	description += part;
}

} // namespace

CLoop::CLoop() = default;

CLoop::CLoop(const CDictionaryX& info)
    : mType(info.getUInt8(kTypeKey, 0)), mName(info.getString(kNameKey)), mStartTime(info.getDictionary(kStartTimeKey)),
      mDuration(info.getDictionary(kDurationKey)), mPlayCount(info.getUInt32(kPlayCountKey, 0)) {}

CLoop::~CLoop() = default;

CLoop* CLoop::copy() const {
	return new CLoop(*this);
}

CDictionaryX CLoop::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = document.getRootDictionaryX();
	info.set(kTypeKey, UInt8(mType));
	info.set(kNameKey, mName);
	info.set(kStartTimeKey, mStartTime.getAsDictionaryX());
	info.set(kDurationKey, mDuration.getAsDictionaryX());
	info.set(kPlayCountKey, mPlayCount);
	return info;
}

CString CLoop::getDescription(UInt32 flags, UInt32 timeFormat) const {
	CString description;
	if ((flags & kDescriptionName) != 0)
		sAppendPart(description, mName);
	if ((flags & kDescriptionTimes) != 0)
		sAppendPart(description, CString("(Start: ") + mStartTime.getTimeAsString(timeFormat) + CString(", Dur: ") +
		                             mDuration.getTimeAsString(timeFormat) + CString(")"));
	// The range check keeps kTypeNames from being read outside its four entries. A type such as 7,
	// read from a dictionary, adds no text.
	if (((flags & kDescriptionType) != 0) && (mType >= kTypeNoLoop) && (mType <= kTypeForwardBackward))
		sAppendPart(description, CString(kTypeNames[mType]));
	if ((flags & kDescriptionPlayCount) != 0)
		sAppendPart(description, CString("Play count: ") + CString(mPlayCount));
	return description;
}
