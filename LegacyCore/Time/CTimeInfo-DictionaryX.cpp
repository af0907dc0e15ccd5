// The older container form of time values: the same keys as the dictionary
// form, with counts stored as signed 64-bit numbers. Kept apart so that code
// using only the base library's form does not pull in the older containers.
#include "CDictionary.h"
#include "CDictionaryX.h"
#include "CTimeInfo.h"

namespace {

const CString kUsingTypeKey("usingType");
const CString kSecondCountKey("secondCount");
const CString kSampleRateKey("sampleRate");
const CString kSampleCountKey("sampleCount");
const CString kFrameRateKey("frameRate");
const CString kFrameCountKey("frameCount");

// Every field with its default; the dictionary form reads the count of the
// kind only.
CDictionary sGetFields(const CDictionaryX& dictionary) {
	CDictionary fields;
	fields.set(kUsingTypeKey, dictionary.getUInt8(kUsingTypeKey, CTimeInfo::kKindSeconds));
	fields.set(kSampleRateKey, dictionary.getFloat32(kSampleRateKey));
	fields.set(kFrameRateKey, dictionary.getFloat32(kFrameRateKey));
	fields.set(kSecondCountKey, dictionary.getFloat32(kSecondCountKey));
	fields.set(kSampleCountKey, UInt64(dictionary.getSInt64(kSampleCountKey)));
	fields.set(kFrameCountKey, UInt64(dictionary.getSInt64(kFrameCountKey)));

	return fields;
}

} // namespace

CTimeInfo::CTimeInfo(const CDictionaryX& dictionary) : CTimeInfo(sGetFields(dictionary)) {}

CDictionaryX CTimeInfo::getAsDictionaryX() const {
	CDictionary fields = getAsDictionary();
	CDictionaryX dictionary;
	dictionary.set(kUsingTypeKey, fields.getUInt8(kUsingTypeKey));
	dictionary.set(kSampleRateKey, fields.getFloat32(kSampleRateKey));
	dictionary.set(kFrameRateKey, fields.getFloat32(kFrameRateKey));
	if (fields.containsKey(kSampleCountKey))
		dictionary.set(kSampleCountKey, fields.getSInt64(kSampleCountKey));
	if (fields.containsKey(kFrameCountKey))
		dictionary.set(kFrameCountKey, fields.getSInt64(kFrameCountKey));
	if (fields.containsKey(kSecondCountKey))
		dictionary.set(kSecondCountKey, fields.getFloat32(kSecondCountKey));

	return dictionary;
}
