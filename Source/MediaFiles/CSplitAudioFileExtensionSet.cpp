/*
 * Keeps a channel configuration word and one file-name suffix per channel, in internals that each
 * set owns and copies deeply. The low byte of the word is the channel count, and the internal
 * setChannels keeps the suffix list exactly that long: it trims extra suffixes and fills new slots
 * with channel numbers counted from 1. The dictionary constructor reads "channels" before
 * "extensions", so the list already has its final size when stored suffixes overwrite its entries.
 * getAsDictionaryX writes the same two keys back.
 */
#include "CSplitAudioFileExtensionSet.h"

#include "CErrors.h"
#include "CLogFile.h"
#include "CSplitAudioFileRegistry.h"
#include "SMediaFileExtension.h"

#include <algorithm>
#include <vector>

namespace {

const CString kChannelsKey("channels");
const CString kExtensionsKey("extensions");

UInt16 sChannelCount(UInt16 channels) {
	// The high byte is kept in the stored word but not counted; for example, 0x0102 (258) gives 2
	// channels.
	return channels & 0x00FF;
}

// The suffix of a channel that has no stored one: its number counted from 1.
CString sNumberText(UInt32 index) {
	return CString(index + 1);
}

CString sWhatSuffix(UInt32 index) {
	return CString::format("the suffix of channel %u of a split audio file extension set", index + 1);
}

// The stored configuration: a number from 1 to 0xFFFF whose low byte (the
// channel count) is not 0.
UInt16 sReadChannels(const CDictionaryX& info, UInt16 defaultChannels) {
	UInt32 valueType = info.getValueType(kChannelsKey);
	if (valueType == CDictionaryX::kValueTypeNone)
		return defaultChannels;
	if (valueType == CDictionaryX::kValueTypeNumber) {
		SInt64 channels = info.getSInt64(kChannelsKey);
		// A value such as 256 is refused even though it is in range, because its low byte, and so
		// its channel count, is 0.
		if ((channels > 0) && (channels <= 0xFFFF) && (sChannelCount(UInt16(channels)) != 0))
			return UInt16(channels);
		sLogWarning(CString::format("Split Audio File Extension Set - channel configuration %lld found, expected 1 "
		                            "to 65535 with at least one channel; using %u",
		                            (long long)channels, UInt32(defaultChannels)));
	} else
		sLogWarning(CString::format("Split Audio File Extension Set - \"channels\" is not a number; using %u",
		                            UInt32(defaultChannels)));
	return defaultChannels;
}

} // namespace

class CSplitAudioFileExtensionSetInternals {
public:
	void setChannels(UInt16 channels) {
		mChannels = channels;
		UInt32 count = sChannelCount(channels);
		// Going from 4 channels to 2 keeps the first two suffixes. Going from 2 to 4 keeps both
		// and appends "3" and "4".
		if (mExtensions.size() > count)
			mExtensions.resize(count);
		while (mExtensions.size() < count)
			mExtensions.push_back(sNumberText(UInt32(mExtensions.size())));
	}

	UInt16 mChannels = 0;
	std::vector<CString> mExtensions;
};

CSplitAudioFileExtensionSet::CSplitAudioFileExtensionSet(UInt16 channels)
    : mInternals(new CSplitAudioFileExtensionSetInternals) {
	// The value is not checked, so a word whose low byte is 0 gives a set with no suffixes.
	mInternals->setChannels(channels);
}

CSplitAudioFileExtensionSet::CSplitAudioFileExtensionSet(const CDictionaryX& info, UInt16 defaultChannels)
    : mInternals(new CSplitAudioFileExtensionSetInternals) {
	mInternals->setChannels(sReadChannels(info, defaultChannels));

	UInt32 valueType = info.getValueType(kExtensionsKey);
	if (valueType == CDictionaryX::kValueTypeNone)
		return;
	if (valueType != CDictionaryX::kValueTypeArray) {
		sLogWarning(CString::format("Split Audio File Extension Set - \"extensions\" is not an array; using the "
		                            "channel numbers for the %u channels",
		                            UInt32(getChannelCount())));
		return;
	}

	// Stored suffixes are checked like every name part from outside; each
	// bad one keeps its channel number, and the set reports the first and
	// counts the others. Each element is read on its own, whatever the type
	// of the first one.
	CArrayX extensions = info.getArray(kExtensionsKey);
	CArrayImplementation* elements = extensions.getImplementation();
	// Elements past the channel count are ignored. When the array is shorter than the channel
	// count, the remaining channels keep their numbers.
	UInt32 count = std::min<UInt32>(extensions.getCount(), UInt32(mInternals->mExtensions.size()));
	UInt32 rejectedCount = 0;
	// A set with no channels reads no element, whatever the array holds.
	for (UInt32 i = 0; i < count; i++) {
		CString extension = elements->getStringAtIndex(i);
		if (SMediaFileExtension::isUsable(extension))
			mInternals->mExtensions[i] = extension;
		else if (rejectedCount++ == 0)
			(void)SMediaFileExtension::getUsable(extension, mInternals->mExtensions[i], sWhatSuffix(i));
	}
	// With 3 refused suffixes, the first is reported on its own and this line logs the other 2.
	if (rejectedCount > 1)
		sLogWarning(CString::format("Split Audio File Extension Set - %u more channel suffixes of the set were not "
		                            "usable; using the channel numbers",
		                            rejectedCount - 1));
}

CSplitAudioFileExtensionSet::CSplitAudioFileExtensionSet(const CSplitAudioFileExtensionSet& other)
    : mInternals(new CSplitAudioFileExtensionSetInternals(*other.mInternals)) {}

CSplitAudioFileExtensionSet::~CSplitAudioFileExtensionSet() {
	delete mInternals;
}

CSplitAudioFileExtensionSet& CSplitAudioFileExtensionSet::operator=(const CSplitAudioFileExtensionSet& other) {
	*mInternals = *other.mInternals;
	return *this;
}

UInt16 CSplitAudioFileExtensionSet::getChannelCount() const {
	return sChannelCount(mInternals->mChannels);
}

UInt16 CSplitAudioFileExtensionSet::getChannels() const {
	return mInternals->mChannels;
}

void CSplitAudioFileExtensionSet::setChannels(UInt16 channels) {
	mInternals->setChannels(channels);
	// Only this public setter re-sorts the registry's sets; the constructors do not.
	CSplitAudioFileRegistry::sortExtensionSets();
}

const CString& CSplitAudioFileExtensionSet::getExtensionAtIndex(UInt32 index) const {
	// An index out of range fails the assertion and gives the shared empty string.
	if (AssertFailIf(index >= mInternals->mExtensions.size()))
		return CString::mEmpty;
	return mInternals->mExtensions[index];
}

void CSplitAudioFileExtensionSet::setExtensionAtIndex(UInt32 index, const CString& extension) {
	if (AssertFailIf(index >= mInternals->mExtensions.size()))
		return;
	// Checked after upper-casing, which may lengthen a text.
	mInternals->mExtensions[index] =
	    SMediaFileExtension::getUsable(extension.getUppercase(), mInternals->mExtensions[index], sWhatSuffix(index));
}

CString CSplitAudioFileExtensionSet::getExtensionsText() const {
	CString text;
	for (size_t i = 0; i < mInternals->mExtensions.size(); i++) {
		if (i > 0)
			text += CString::mComma;
		// Two suffixes "L" and "R" give "L,R"; a set with no channels gives empty text.
		text += mInternals->mExtensions[i];
	}
	return text;
}

CDictionaryX CSplitAudioFileExtensionSet::getAsDictionaryX() const {
	CArrayX extensions;
	for (const CString& extension : mInternals->mExtensions)
		extensions += extension;
	CDictionaryX info;
	// Stores the whole word, high byte included, so that sReadChannels restores it unchanged.
	info.set(kChannelsKey, mInternals->mChannels);
	info.set(kExtensionsKey, extensions);
	return info;
}
