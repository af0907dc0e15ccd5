/*
 * Keeps one marker record and converts it to and from a dictionary with "name" and "time", the
 * time nested as its CTimeInfo dictionary, and formats it for display.
 */
#include "CMarker.h"

#include "CArchiveDocument.h"

namespace {

const CString kNameKey("name");
const CString kTimeKey("time");

} // namespace

CMarker::CMarker() = default;

CMarker::CMarker(const CDictionaryX& info) : mName(info.getString(kNameKey)), mTime(info.getDictionary(kTimeKey)) {}

CMarker::~CMarker() = default;

CMarker* CMarker::copy() const {
	return new CMarker(*this);
}

CDictionaryX CMarker::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = document.getRootDictionaryX();
	info.set(kNameKey, mName);
	info.set(kTimeKey, mTime.getAsDictionaryX());
	return info;
}

CString CMarker::getDescription(UInt32 timeFormat) const {
	// An empty name still gives the " (" prefix, as in " (" time ")".
	return mName + CString(" (") + mTime.getTimeAsString(timeFormat) + CString(")");
}
