/*
 * Describes what one encoder can write (bit depths, channel maps and sample rates, each with its
 * menu text), checks and adjusts a requested track format against that, and works out how source
 * channels are placed in the encoded stream. Entries may be added in any order; each list sorts
 * itself lazily on its first indexed read after an add, while the by-name lookups and the isListed
 * checks scan insertion order and trigger no sort. isLegal and makeLegal go through replaceable
 * procs that default to sDefaultIsLegal and sDefaultMakeLegal, which read the sorted lists.
 * getEncodedChannels combines the source roles, a layout chosen in the settings, mChannelOrder and
 * mChannelPlacement into output roles and a channel word, or refuses with a reason. The setup
 * functions at the end fill settings for particular codec IDs.
 */
#include "CAudioCodecEncodingSettings.h"

#include "CAudioCodecRegistry.h"
#include "CAudioTrackMediaInfo.h"
#include "CErrors.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Layouts of up to two channels are mono and stereo, whatever their places.
constexpr UInt32 kStereoCount = 2;

// One bit depth as the codec takes it, with the text a menu shows for it, which need not match the
// number.
struct SBitsInfo {
	UInt8 mBits;
	CString mMenuText;
};

// A channel word: low byte the channel count, high byte the layout, as the sort below reads it.
struct SChannelMapInfo {
	UInt16 mChannelMap;
	CString mMenuText;
};

struct SSampleRateInfo {
	Float32 mSampleRate;
	CString mMenuText;
};

// A list that sorts itself on the first indexed read after a change.
template <typename T>
struct SSortedList {
	// An empty list counts as sorted; every add clears the flag.
	std::vector<T> mEntries;
	bool mIsSorted = true;

	void add(T entry) {
		mEntries.push_back(std::move(entry));
		mIsSorted = false;
	}
	template <typename Less>
	const T* getAtIndex(UInt32 index, Less less) {
		// An index out of range asserts and gives null, which each getter turns into its kNo
		// value.
		if (AssertFailIf(index >= mEntries.size()))
			return nullptr;
		if (!mIsSorted) {
			// A stable sort keeps entries with equal keys in the order they were added, so the
			// first-added of two equal depths comes first by index.
			std::stable_sort(mEntries.begin(), mEntries.end(), less);
			mIsSorted = true;
		}
		return &mEntries[index];
	}
};

// Added by addStandardBits.
constexpr UInt8 kStandardBits[] = {8, 16, 24, 32};
constexpr Float32 kStandardSampleRates[] = {8000.0f,  11025.0f, 16000.0f, 22050.0f,
                                            24000.0f, 32000.0f, 44100.0f, 48000.0f};
// Added only when addStandardSampleRates is asked for high rates.
constexpr Float32 kHighSampleRates[] = {88200.0f, 96000.0f, 176400.0f, 192000.0f};

// Above this the default make-legal proc takes a rate down to
// kFallbackSampleRate.
constexpr Float32 kHighestNormalSampleRate = 65536.0f;
constexpr Float32 kFallbackSampleRate = 48000.0f;

// The texts in a list of words: "a", "a and b", "a, b and c".
CString sListText(const std::vector<CString>& texts) {
	// Example: {"8", "16", "24"} gives "8, 16 and 24"; one text gives itself; an empty list gives
	// empty text.
	CString text;
	for (size_t i = 0; i < texts.size(); i++) {
		if (i > 0)
			text += (i + 1 == texts.size()) ? CString(" and ") : CString(", ");
		text += texts[i];
	}
	return text;
}

bool sIsPulledSampleRate(Float32 sampleRate) {
	// Exact float comparisons with the media info's pull constants; any other value is not pulled.
	return (sampleRate == CAudioTrackMediaInfo::kSampleRatePullDown1041) ||
	       (sampleRate == CAudioTrackMediaInfo::kSampleRatePullDown1001) ||
	       (sampleRate == CAudioTrackMediaInfo::kSampleRatePullUp1041) ||
	       (sampleRate == CAudioTrackMediaInfo::kSampleRatePullUp1001);
}

// Both the depth and the rate must each equal a listed entry exactly, so an empty list makes every
// format illegal; channels are not checked here.
bool sDefaultIsLegal(const CAudioCodecEncodingSettings& settings, const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	bool bitsListed = false;
	for (UInt32 i = 0; (i < settings.getBitsCount()) && !bitsListed; i++)
		bitsListed = settings.getBitsAtIndex(i) == audioTrackMediaInfo.getBitDepth();
	bool sampleRateListed = false;
	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(false);
	for (UInt32 i = 0; (i < settings.getSampleRateCount()) && !sampleRateListed; i++)
		sampleRateListed = settings.getSampleRateAtIndex(i) == sampleRate;
	return bitsListed && sampleRateListed;
}

void sDefaultMakeLegal(const CAudioCodecEncodingSettings& settings, CAudioTrackMediaInfo& audioTrackMediaInfo) {
	UInt8 bits = audioTrackMediaInfo.getBitDepth();
	UInt32 bitsCount = settings.getBitsCount();
	// An unchanged depth, or an empty depth list, leaves the depth alone. Example with {8, 16,
	// 24}: 4 becomes 8, 32 becomes 24, 20 stays 20.
	if ((bits != CAudioTrackMediaInfo::kBitDepthUnchanged) && (bitsCount > 0)) {
		// A depth between two listed ones stays: the list bounds the range.
		UInt8 smallest = settings.getBitsAtIndex(0);
		UInt8 largest = settings.getBitsAtIndex(bitsCount - 1);
		if (bits < smallest)
			audioTrackMediaInfo.setBitDepth(smallest);
		else if (bits > largest)
			audioTrackMediaInfo.setBitDepth(largest);
	}

	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(false);
	// Unchanged and pulled rates are never altered.
	if ((sampleRate == CAudioTrackMediaInfo::kSampleRateUnchanged) || sIsPulledSampleRate(sampleRate))
		return;
	UInt32 sampleRateCount = settings.getSampleRateCount();
	if (settings.mWritesListedSampleRatesOnly && (sampleRateCount > 0)) {
		// The lowest listed rate at or above it loses nothing of the
		// source's band; above them all, the highest.
		Float32 legal = settings.getSampleRateAtIndex(sampleRateCount - 1);
		// Walking from the top down, the last assignment is the lowest listed rate at or above the
		// request. Example with 8000 to 48000 listed: 40000 becomes 44100, and 50000 keeps the
		// highest, 48000.
		for (UInt32 i = sampleRateCount; i-- > 0;)
			if (settings.getSampleRateAtIndex(i) >= sampleRate)
				legal = settings.getSampleRateAtIndex(i);
		audioTrackMediaInfo.setSampleRate(legal);
		return;
	}
	// Rates not limited to the list, and the codec takes high rates: any rate stays.
	if (settings.mSupportsSampleRatesAbove64k)
		return;
	// Example: 96000 becomes 48000, while 64000 stays as it is.
	if (sampleRate > kHighestNormalSampleRate)
		audioTrackMediaInfo.setSampleRate(kFallbackSampleRate);
}

} // namespace

class CAudioCodecEncodingSettingsInternals {
public:
	CAudioCodecEncodingSettingsInternals(OSType codecID, const CString& name) : mCodecID(codecID), mName(name) {}

	OSType mCodecID;
	CString mName;
	// Empty means the written name is the display name.
	CString mWrittenName;
	SSortedList<SBitsInfo> mBits;
	SSortedList<SChannelMapInfo> mChannelMaps;
	SSortedList<SSampleRateInfo> mSampleRates;
};

CAudioCodecEncodingSettings::CAudioCodecEncodingSettings(OSType codecID, const CString& name)
    : mIsLegalProc(sDefaultIsLegal), mMakeLegalProc(sDefaultMakeLegal),
      mInternals(new CAudioCodecEncodingSettingsInternals(codecID, name)) {}

CAudioCodecEncodingSettings::~CAudioCodecEncodingSettings() {
	delete mInternals;
}

OSType CAudioCodecEncodingSettings::getCodecID() const {
	return mInternals->mCodecID;
}

const CString& CAudioCodecEncodingSettings::getName() const {
	return mInternals->mName;
}

const CString& CAudioCodecEncodingSettings::getWrittenName() const {
	return (mInternals->mWrittenName.getLength() > 0) ? mInternals->mWrittenName : mInternals->mName;
}

void CAudioCodecEncodingSettings::setWrittenName(const CString& writtenName) {
	mInternals->mWrittenName = writtenName;
}

void CAudioCodecEncodingSettings::addBits(UInt8 bits) {
	// The menu text is the media info's text for the depth.
	addBits(bits, CAudioTrackMediaInfo::getBitDepthString(bits, false));
}

void CAudioCodecEncodingSettings::addBits(UInt8 bits, const CString& menuText) {
	mInternals->mBits.add(SBitsInfo{bits, menuText});
}

void CAudioCodecEncodingSettings::addChannelMap(UInt16 channelMap) {
	// The menu text is the media info's name for the layout.
	addChannelMap(channelMap, CAudioTrackMediaInfo::getChannelLayoutName(channelMap));
}

void CAudioCodecEncodingSettings::addChannelMap(UInt16 channelMap, const CString& menuText) {
	mInternals->mChannelMaps.add(SChannelMapInfo{channelMap, menuText});
}

void CAudioCodecEncodingSettings::addSampleRate(Float32 sampleRate) {
	addSampleRate(sampleRate, CAudioTrackMediaInfo::getSampleRateString(sampleRate, true));
}

void CAudioCodecEncodingSettings::addSampleRate(Float32 sampleRate, const CString& menuText) {
	mInternals->mSampleRates.add(SSampleRateInfo{sampleRate, menuText});
}

void CAudioCodecEncodingSettings::addStandardBits() {
	for (UInt8 bits : kStandardBits)
		addBits(bits);
}

void CAudioCodecEncodingSettings::addStandardChannelMaps() {
	addChannelMap(CAudioTrackMediaInfo::kChannelsMono);
	addChannelMap(CAudioTrackMediaInfo::kChannelsStereo);
}

// The standard rates always; the high ones only when high is true.
void CAudioCodecEncodingSettings::addStandardSampleRates(bool high) {
	for (Float32 sampleRate : kStandardSampleRates)
		addSampleRate(sampleRate);
	if (high)
		for (Float32 sampleRate : kHighSampleRates)
			addSampleRate(sampleRate);
}

void CAudioCodecEncodingSettings::addMultichannelChannelMaps() {
	// Bare counts 3 to 10 with a zero high byte, so these entries name no layout.
	for (UInt16 channelCount = 3; channelCount <= 10; channelCount++)
		addChannelMap(channelCount);
}

// Counts read the vector directly and do not sort.
UInt32 CAudioCodecEncodingSettings::getBitsCount() const {
	return UInt32(mInternals->mBits.mEntries.size());
}

UInt32 CAudioCodecEncodingSettings::getChannelMapCount() const {
	return UInt32(mInternals->mChannelMaps.mEntries.size());
}

UInt32 CAudioCodecEncodingSettings::getSampleRateCount() const {
	return UInt32(mInternals->mSampleRates.mEntries.size());
}

UInt8 CAudioCodecEncodingSettings::getBitsAtIndex(UInt32 index, CString* menuText) const {
	const SBitsInfo* info = mInternals->mBits.getAtIndex(
	    index, [](const SBitsInfo& info1, const SBitsInfo& info2) { return info1.mBits < info2.mBits; });
	if (info == nullptr)
		return kNoBits;
	if (menuText != nullptr)
		*menuText = info->mMenuText;
	return info->mBits;
}

UInt16 CAudioCodecEncodingSettings::getChannelMapAtIndex(UInt32 index, CString* menuText) const {
	const SChannelMapInfo* info =
	    mInternals->mChannelMaps.getAtIndex(index, [](const SChannelMapInfo& info1, const SChannelMapInfo& info2) {
		    // By channel count (low byte), then by layout (high byte).
		    UInt16 count1 = info1.mChannelMap & 0xFF, count2 = info2.mChannelMap & 0xFF;
		    if (count1 != count2)
			    return count1 < count2;
		    return (info1.mChannelMap >> 8) < (info2.mChannelMap >> 8);
	    });
	if (info == nullptr)
		return kNoChannelMap;
	if (menuText != nullptr)
		*menuText = info->mMenuText;
	return info->mChannelMap;
}

Float32 CAudioCodecEncodingSettings::getSampleRateAtIndex(UInt32 index, CString* menuText) const {
	const SSampleRateInfo* info =
	    mInternals->mSampleRates.getAtIndex(index, [](const SSampleRateInfo& info1, const SSampleRateInfo& info2) {
		    return info1.mSampleRate < info2.mSampleRate;
	    });
	if (info == nullptr)
		return kNoSampleRate;
	if (menuText != nullptr)
		*menuText = info->mMenuText;
	return info->mSampleRate;
}

bool CAudioCodecEncodingSettings::isListedChannelCount(UInt16 channelCount) const {
	// Scans insertion order and compares channel counts, so any map of that count matches,
	// whatever its layout.
	for (const SChannelMapInfo& info : mInternals->mChannelMaps.mEntries)
		if (CAudioTrackMediaInfo::getChannelCount(info.mChannelMap) == channelCount)
			return true;
	return false;
}

CString CAudioCodecEncodingSettings::getListedChannelCountsText() const {
	// Each count once, with the short name all its configurations share
	// (empty when they differ); the list is sorted by count.
	std::vector<std::pair<UInt16, CString>> counts;
	for (UInt32 i = 0; i < getChannelMapCount(); i++) {
		UInt16 channels = getChannelMapAtIndex(i);
		UInt16 count = CAudioTrackMediaInfo::getChannelCount(channels);
		CString name = CAudioTrackMediaInfo::getChannelsString(channels, true);
		if (counts.empty() || (counts.back().first != count))
			counts.emplace_back(count, name);
		else if (!(counts.back().second == name))
			counts.back().second = CString::mEmpty;
	}
	constexpr UInt16 kMono = 1;
	// The last entry holds the largest count, so this is true only when every listed map has at
	// most two channels; then the text is, for example, "mono and stereo".
	bool monoOrStereoOnly = !counts.empty() && (counts.back().first <= kStereoCount);
	std::vector<CString> texts;
	for (const auto& [count, name] : counts) {
		if (monoOrStereoOnly) {
			texts.push_back(CString((count == kMono) ? "mono" : "stereo"));
			continue;
		}
		CString text(UInt32{count});
		// A name is added only above stereo and only when it says more than the bare number, as in
		// "1, 2 and 6 (its name) channels".
		if ((count > kStereoCount) && (name.getLength() > 0) && !(name == text))
			text += CString(" (") + name + CString(")");
		texts.push_back(text);
	}
	CString text = sListText(texts);
	// The " channels" suffix belongs only to the numeric form; an empty list gives empty text.
	if (!monoOrStereoOnly && !counts.empty())
		text += CString(" channels");
	return text;
}

bool CAudioCodecEncodingSettings::isListedSampleRate(Float32 sampleRate) const {
	for (const SSampleRateInfo& info : mInternals->mSampleRates.mEntries)
		if (info.mSampleRate == sampleRate)
			return true;
	return false;
}

CString CAudioCodecEncodingSettings::getListedSampleRatesText() const {
	std::vector<CString> texts;
	for (UInt32 i = 0; i < getSampleRateCount(); i++)
		texts.push_back(CString(UInt32(std::lround(getSampleRateAtIndex(i)))));
	CString text = sListText(texts);
	if (!texts.empty())
		text += CString(" Hz");
	return text;
}

// The first entry in insertion order whose text matches wins; kNoBits when none does.
UInt8 CAudioCodecEncodingSettings::getBitsForName(const CString& menuText) const {
	for (const SBitsInfo& info : mInternals->mBits.mEntries)
		if (info.mMenuText == menuText)
			return info.mBits;
	return kNoBits;
}

UInt16 CAudioCodecEncodingSettings::getChannelMapForName(const CString& menuText) const {
	for (const SChannelMapInfo& info : mInternals->mChannelMaps.mEntries)
		if (info.mMenuText == menuText)
			return info.mChannelMap;
	return kNoChannelMap;
}

Float32 CAudioCodecEncodingSettings::getSampleRateForName(const CString& menuText) const {
	for (const SSampleRateInfo& info : mInternals->mSampleRates.mEntries)
		if (info.mMenuText == menuText)
			return info.mSampleRate;
	return kNoSampleRate;
}

bool CAudioCodecEncodingSettings::isLegal(const CAudioTrackMediaInfo& audioTrackMediaInfo) const {
	// A cleared proc asserts and counts as not legal.
	if (AssertFailIf(mIsLegalProc == nullptr))
		return false;
	return mIsLegalProc(*this, audioTrackMediaInfo);
}

void CAudioCodecEncodingSettings::makeLegal(CAudioTrackMediaInfo& audioTrackMediaInfo) const {
	// A cleared proc asserts and leaves the format unchanged.
	if (AssertFailIf(mMakeLegalProc == nullptr))
		return;
	mMakeLegalProc(*this, audioTrackMediaInfo);
}

namespace {

// The same roles where the source's own positions already stand in the order
// wanted: a source's side pair stays a side pair (its WAVE mask says so)
// where the order names a surround pair.
SChannelRoles sKeepSourcePositions(const SChannelRoles& sourceRoles, const SChannelRoles& roles) {
	// Only when every wanted role is found in the source and the sources already run in the wanted
	// order does the source's own description stand.
	std::array<UInt8, SChannelRoles::kMaximumCount> sources;
	bool inOrder = sGetChannelSources(sourceRoles, roles, sources) && sAreChannelSourcesInOrder(sources, roles.mCount);
	return inOrder ? sourceRoles : roles;
}

} // namespace

SChannelRoles CAudioCodecEncodingSettings::getChosenChannelRoles(UInt16 chosenChannels, UInt32 count) const {
	// A chosen word with a zero layout byte, or with a count unlike the source's, counts as no
	// choice: unknown roles, which getEncodedChannels treats as nothing chosen.
	if (((chosenChannels >> 8) == 0) || (CAudioTrackMediaInfo::getChannelCount(chosenChannels) != count))
		return SChannelRoles();
	// The word of the format's own layout of the count is that layout, as
	// the format's streams play it.
	if (chosenChannels == sGetLayoutForOrder(mChannelOrder, count)) {
		SChannelRoles ordered = sGetChannelRolesForOrder(mChannelOrder, count);
		if (ordered.isKnown())
			return ordered;
	}
	// Otherwise the roles of the chosen layout itself.
	return sGetChannelRolesForLayout(chosenChannels);
}

bool CAudioCodecEncodingSettings::getEncodedChannels(UInt16 sourceChannels, const SChannelRoles& sourceRoles,
                                                     UInt16 chosenChannels, UInt16& outChannels,
                                                     SChannelRoles& outRoles, EChannelRefusal* outRefusal) const {
	// Stores the reason where asked and returns false, so each refusal is a single return.
	auto refuse = [outRefusal](EChannelRefusal refusal) {
		if (outRefusal != nullptr)
			*outRefusal = refusal;
		return false;
	};
	// Reset first, so a success always leaves kNone.
	if (outRefusal != nullptr)
		*outRefusal = EChannelRefusal::kNone;
	// Known source roles give the count; otherwise the channel word does.
	UInt32 count = sourceRoles.isKnown() ? sourceRoles.mCount : CAudioTrackMediaInfo::getChannelCount(sourceChannels);
	// A layout chosen in the settings is the output's: it says where
	// channels of no stated place play, and the source's places must be its
	// own.
	SChannelRoles placed = sourceRoles;
	SChannelRoles chosen = getChosenChannelRoles(chosenChannels, count);
	if (chosen.isKnown()) {
		// A chosen layout whose places differ from the source's stated places is refused instead
		// of moving channels.
		if (sourceRoles.isKnown() && !sHaveSamePlaces(sourceRoles, chosen))
			return refuse(EChannelRefusal::kOtherLayout);
		placed = chosen;
	}

	SChannelRoles ordered = sGetChannelRolesForOrder(mChannelOrder, count);
	if (!placed.isKnown()) {
		// No places are stated: the channels keep their order, in the layout
		// the stream takes them in where it must name one. They never go
		// where only low frequencies are kept. Past the orders' counts they
		// pass as they are.
		bool fixed = (mChannelPlacement == EChannelPlacement::kFixedOrder) ||
		             (mChannelPlacement == EChannelPlacement::kFixedOrderOrProgram);
		if (fixed && (count >= 1) && (count <= SChannelRoles::kMaximumCount)) {
			if (!ordered.isKnown())
				return refuse(EChannelRefusal::kNoLayout);
			// mLowFrequencyOnlyCounts holds one bit per channel count (1u << count): with bit 6
			// set, an order of six channels that has a low-frequency place is refused.
			if (ordered.hasLowFrequency() && ((mLowFrequencyOnlyCounts & (1u << count)) != 0))
				return refuse(EChannelRefusal::kLowFrequencyPlace);
		}
		// A header that states its count's layout would give them places.
		if ((mChannelPlacement == EChannelPlacement::kCountOrder) && (count > kStereoCount) && ordered.isKnown())
			return refuse(EChannelRefusal::kNoPlace);
		// The count is clamped to 255, the most the word's low byte holds; no roles go out, so the
		// channels pass unplaced.
		outChannels = UInt16(std::min<UInt32>(count, 0xFF));
		outRoles = SChannelRoles();
		return true;
	}

	SChannelRoles roles;
	// True when the placed roles and the order's roles have the same places, whatever their
	// sequence.
	bool fitsOrder = sHaveSamePlaces(placed, ordered);
	// Each placement picks roles for the stream; any case that leaves them unknown ends in a
	// kNoPlace refusal below.
	switch (mChannelPlacement) {
	// Only the order's own sequence is written, and only when it has exactly the source's places.
	case EChannelPlacement::kFixedOrder:
		if (fitsOrder)
			roles = ordered;
		break;
	case EChannelPlacement::kFixedOrderOrMask:
		roles = fitsOrder ? ordered : sGetChannelRolesInMaskOrder(placed);
		break;
	case EChannelPlacement::kMaskOrderOrNamedLayout:
		roles = sGetChannelRolesInMaskOrder(placed);
		// A named layout with places no mask bit names (the matrix pair),
		// or one chosen in the settings, is written as it is, its layout
		// chunk naming it.
		if ((chosen.isKnown() || !roles.isKnown()) && (sGetLayoutForChannelRoles(placed) != 0))
			roles = placed;
		break;
	case EChannelPlacement::kFixedOrderOrProgram:
		if (fitsOrder)
			roles = ordered;
		else if (mWritesChannelMaskProc != nullptr) {
			// A lone surround pair may be described at the sides or at the
			// back: the stream takes whichever it describes.
			for (const SChannelRoles& candidate : {placed, sGetChannelRolesWithOtherSurround(placed)}) {
				// The candidate in program element order, its WAVE mask, and whether the codec
				// writes that mask; the source's own surround places are tried before the swapped
				// pair, and the first accepted wins.
				SChannelRoles program = sGetChannelRolesInElementOrder(candidate);
				UInt32 mask = sGetWAVEMaskForChannelRoles(sGetChannelRolesInMaskOrder(program));
				if (program.isKnown() && (mask != 0) && mWritesChannelMaskProc(getCodecID(), mask)) {
					roles = program;
					break;
				}
			}
		}
		break;
	case EChannelPlacement::kFixedOrderOrMaskOrder: {
		SChannelRoles maskOrder = sGetChannelRolesInMaskOrder(placed);
		// The order when it fits, else mask order, else the placed roles as they stand.
		roles = fitsOrder ? ordered : (maskOrder.isKnown() ? maskOrder : placed);
		break;
	}
	case EChannelPlacement::kCountOrder:
		// The order when it fits; the source's own places only when this count has no order at
		// all.
		if (fitsOrder)
			roles = ordered;
		else if (!ordered.isKnown())
			roles = placed;
		break;
	}
	if (!roles.isKnown())
		return refuse(EChannelRefusal::kNoPlace);
	outRoles = sKeepSourcePositions(placed, roles);
	// The word that names these roles in this order, where one does.
	UInt16 named = sGetLayoutForChannelRoles(outRoles);
	// The channel word is, in turn, the word that names these roles, the source's own word when it
	// describes the same roles, the order's layout word, or else the bare count with no layout
	// byte.
	if (named != 0)
		outChannels = named;
	else if (outRoles == sGetChannelRolesForLayout(sourceChannels))
		outChannels = sourceChannels;
	else if (outRoles == ordered)
		outChannels = sGetLayoutForOrder(mChannelOrder, ordered.mCount);
	else
		outChannels = UInt16(outRoles.mCount);
	return true;
}

bool CAudioCodecEncodingSettings::writesChannelCount(UInt16 channelCount) const {
	// Every count is written unless the settings limit them to the listed ones.
	return !mWritesListedChannelCountsOnly || isListedChannelCount(channelCount);
}

CString CAudioCodecEncodingSettings::getChannelOrderText(UInt32 count) const {
	// Only placements that write a fixed order have an order to describe; the others give empty
	// text.
	if ((mChannelPlacement != EChannelPlacement::kFixedOrder) &&
	    (mChannelPlacement != EChannelPlacement::kFixedOrderOrProgram) &&
	    (mChannelPlacement != EChannelPlacement::kCountOrder))
		return CString::mEmpty;
	return sGetChannelRolesText(sGetChannelRolesForOrder(mChannelOrder, count));
}

CString CAudioCodecEncodingSettings::getWrittenChannelsText(UInt32 count) const {
	CString order = getChannelOrderText(count);
	// The program placement may also write channels at described front, side and back places, so
	// its text names both ways.
	if (mChannelPlacement == EChannelPlacement::kFixedOrderOrProgram) {
		CString places("at the places of front, side and back channels its stream describes");
		return (order.getLength() > 0) ? CString("only as ") + order + CString(" or ") + places
		                               : CString("only ") + places;
	}
	return (order.getLength() > 0) ? CString("only as ") + order : CString::mEmpty;
}

void sSetupULawALawEncodingSettings(CAudioCodecEncodingSettings& settings) {
	OSType codecID = settings.getCodecID();
	// Any other codec leaves the settings unchanged, so this may be called for every codec.
	if ((codecID != sFourCharCode("ulaw")) && (codecID != sFourCharCode("alaw")))
		return;
	settings.mSupportsUnchangedSampleRate = true;
	settings.mSupportsOtherSampleRate = true;
	settings.mSupportsPullUpPullDownSampleRates = true;
	settings.mSupportsSampleRatesAbove64k = true;
	settings.addStandardSampleRates(true);
	// The codec takes 16-bit samples and stores 8 bits of each: the menu
	// shows what lands in the file.
	settings.mSupportsUnchangedBits = false;
	// The depth stored is 16, what the codec takes, with "8" as its text, so getBitsForName("8")
	// gives 16.
	settings.addBits(16, CString("8"));
	settings.mSupportsUnchangedChannels = true;
	settings.addStandardChannelMaps();
	settings.mChannelPlacement = CAudioCodecEncodingSettings::EChannelPlacement::kFixedOrderOrMaskOrder;
}

void sSetupIMAADPCMEncodingSettings(CAudioCodecEncodingSettings& settings) {
	OSType codecID = settings.getCodecID();
	if (codecID == sFourCharCode("ima4")) {
		settings.mSupportsUnchangedSampleRate = true;
		settings.mSupportsOtherSampleRate = true;
		settings.mSupportsPullUpPullDownSampleRates = true;
		settings.mSupportsSampleRatesAbove64k = true;
		settings.addStandardSampleRates(true);
	} else if (codecID == CAudioCodecRegistry::getWAVEFormatCodecID(CAudioCodecRegistry::kWAVEFormatTagIMAADPCM)) {
		settings.mSupportsUnchangedSampleRate = true;
		settings.mSupportsOtherSampleRate = true;
		settings.mSupportsPullUpPullDownSampleRates = true;
		settings.mSupportsSampleRatesAbove64k = false;
		settings.addStandardSampleRates(false);
	} else
		return;
	settings.mSupportsUnchangedBits = false;
	settings.addBits(16);
	settings.mSupportsUnchangedChannels = true;
	settings.addStandardChannelMaps();
	settings.mChannelPlacement = CAudioCodecEncodingSettings::EChannelPlacement::kFixedOrderOrMaskOrder;
}

// No codec check: the same settings are set on whatever settings it is given.
void sSetupUncompressedEncodingSettings(CAudioCodecEncodingSettings& settings) {
	settings.mSupportsUnchangedSampleRate = true;
	settings.mSupportsOtherSampleRate = true;
	settings.mSupportsPullUpPullDownSampleRates = true;
	settings.mSupportsSampleRatesAbove64k = true;
	settings.addStandardSampleRates(true);
	settings.mSupportsUnchangedBits = true;
	settings.addStandardBits();
	settings.mSupportsUnchangedChannels = true;
	settings.addStandardChannelMaps();
	// Files without a layout of their own (AU, Sound Designer II) hold any
	// channels; those that name one set their own placement.
	settings.mChannelPlacement = CAudioCodecEncodingSettings::EChannelPlacement::kFixedOrderOrMaskOrder;
}
