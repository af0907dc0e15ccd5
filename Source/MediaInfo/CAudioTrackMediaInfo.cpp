/*
 * Describes the stream format of one audio track and holds its measured peak and RMS levels and a
 * waveform overview. The format is packed into an internals object that this class owns. The
 * channel configuration is one 16-bit word whose low byte is the channel count and whose high byte
 * selects a named layout from kChannelLayouts. Codec settings live as a metadata value of the
 * CMediaInfo base rather than in the internals. The file also provides conversions between the
 * stored values and their display text, a dictionary form for archiving, and hasSamePCMFormat,
 * which decides whether two tracks can share PCM data, treating the "any" values as wildcards.
 */
#include "CAudioTrackMediaInfo.h"

#include "CArchiveDocument.h"
#include "CAudioWaveformOverview.h"
#include "ChannelRoles.h"
#include "CLogFile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

// Created by each constructor and deleted by the destructor. The defaults describe interleaved
// 32-bit float PCM stereo at the default sample rate with no level measured.
class CAudioTrackMediaInfoInternals {
public:
	// Flag bits.
	static constexpr UInt8 kFlagBigEndian = 1 << 0;
	static constexpr UInt8 kFlagInterleaved = 1 << 1;
	static constexpr UInt8 kFlagOffsetBinary = 1 << 2;

	explicit CAudioTrackMediaInfoInternals(CMediaInfo* parentMediaInfo) : mParentMediaInfo(parentMediaInfo) {}

	bool getFlag(UInt8 flag) const { return (mFlags & flag) != 0; }
	// Sets or clears only the given bit and leaves the other flags as they are.
	void setFlag(UInt8 flag, bool on) { mFlags = on ? UInt8(mFlags | flag) : UInt8(mFlags & ~flag); }
	// Created lazily, so any caller that only asks for the overview still brings one into
	// existence.
	CAudioWaveformOverview& getAudioWaveformOverview() {
		if (!mAudioWaveformOverview)
			mAudioWaveformOverview = std::make_unique<CAudioWaveformOverview>();
		return *mAudioWaveformOverview;
	}

	std::unique_ptr<CAudioWaveformOverview> mAudioWaveformOverview;
	CMediaInfo* mParentMediaInfo;
	// Stays kLevelNotAnalysed until a level is set, and the text functions show this as "Unknown".
	Float32 mPeakValue = CAudioTrackMediaInfo::kLevelNotAnalysed;
	Float32 mRMSValue = CAudioTrackMediaInfo::kLevelNotAnalysed;
	Float32 mSampleRate = CAudioTrackMediaInfo::kDefaultSampleRate;
	OSType mCodecTypeID = CAudioTrackMediaInfo::kCodecTypeIDFloatPCM;
	// Interleaving is on by default, so a stereo track described only by its fields counts as
	// interleaved.
	UInt8 mFlags = kFlagInterleaved;
	UInt8 mBitDepth = 32;
	UInt16 mChannels = CAudioTrackMediaInfo::kChannelsStereo;
	// Roles a reader found beyond what the word names (a WAVE mask, an
	// MPEG-4 program configuration); 0 when the word's layout says all.
	UInt64 mChannelRoles = 0;
};

namespace {

const CString kCodecTypeIDKey("codecTypeID");
const CString kSampleRateKey("sampleRate");
const CString kBitDepthKey("bitDepth");
const CString kChannelsKey("channels");
const CString kChannelRolesKey("channelRoles");
const CString kPeakValueKey("peakValue");
const CString kRMSValueKey("RMSValue");
const CString kDataIsBigEndianKey("dataIsBigEndian");
const CString kDataIsInterleavedKey("dataIsInterleaved");
const CString kDataIsOffsetBinaryKey("dataIsOffsetBinary");
const CString kAudioWaveformOverviewKey("audioWaveformOverview");
const CString kCodecSettingsKey("codecSettings");

const CString kUnchanged("unchanged");

// The named channel layouts, by channel count and variant. The short text is
// what getChannelsString shows with names.
struct SChannelLayout {
	UInt16 mChannels;
	bool mUnspecifiedOrder;
	const char* mName;
	const char* mShortText;
};

// The low byte of mChannels is the count and the high byte the variant; for example 0x0106 is 6
// channels, named "5.1 - L R C LFE Ls Rs" and shown as "5.1". Lookups return the first matching
// row, and getChannelLayoutNames lists rows in this order, so reordering changes both results.
const SChannelLayout kChannelLayouts[] = {
    {0x0001, false, "Mono - C", "Mono"},
    {0x0002, false, "Stereo - L R", "Stereo"},
    {0x0102, false, "Stereo - C LFE", "1.1"},
    {0x0202, false, "Stereo - Ls Rs", "Stereo"},
    {0x0302, false, "Stereo - Lt Rt (Matrix encoded stereo stream)", "Stereo"},
    {0x0003, true, "3 - Unspecified Order", "3"},
    {0x0103, false, "2.1 - L R LFE", "2.1"},
    {0x0203, false, "3 - L R C", "3"},
    {0x0303, false, "3 - C L R", "3"},
    {0x0403, false, "3 - L R Cs", "3"},
    {0x0503, false, "3 - L C R", "3"},
    {0x0004, true, "4 - Unspecified Order", "4"},
    {0x0104, false, "3.1 - L R LFE Cs", "3.1"},
    {0x0204, false, "3.1 - L R C LFE", "3.1"},
    {0x0304, false, "3.1 - L C R LFE", "3.1"},
    {0x0404, false, "3.1 - L R Cs LFE", "3.1"},
    {0x0504, false, "4 - L R Ls Rs (Quadraphonic)", "4"},
    {0x0604, false, "4 - L R C Cs", "4"},
    {0x0704, false, "4 - C L R Cs", "4"},
    {0x0804, false, "4 - L C R Cs", "4"},
    {0x0005, true, "5 - Unspecified Order", "5"},
    {0x0105, false, "4.1 - L R LFE Ls Rs", "4.1"},
    {0x0205, false, "4.1 - L R C LFE Cs", "4.1"},
    {0x0305, false, "4.1 - L R Ls Rs LFE", "4.1"},
    {0x0405, false, "4.1 - L C R Cs LFE", "4.1"},
    {0x0505, false, "5 - L R C Ls Rs", "5"},
    {0x0605, false, "5 - L R Ls Rs C (Pentagonal)", "5"},
    {0x0705, false, "5 - L C R Ls Rs", "5"},
    {0x0805, false, "5 - C L R Ls Rs", "5"},
    {0x0006, true, "6 - Unspecified Order", "6"},
    {0x0106, false, "5.1 - L R C LFE Ls Rs", "5.1"},
    {0x0206, false, "5.1 - L R Ls Rs C LFE", "5.1"},
    {0x0306, false, "5.1 - L C R Ls Rs LFE", "5.1"},
    {0x0406, false, "5.1 - C L R Ls Rs LFE", "5.1"},
    {0x0506, false, "6 - L R Ls Rs C Cs (Hexagonal)", "6"},
    {0x0606, false, "6 - C L R Ls Rs Cs", "6"},
    {0x0007, true, "7 - Unspecified Order", "7"},
    {0x0107, false, "6.1 - L R C LFE Ls Rs Cs", "6.1"},
    {0x0207, false, "6.1 - C L R Ls Rs Cs LFE", "6.1"},
    {0x0307, false, "6.1 - L C R Ls Cs Rs LFE", "6.1"},
    {0x0407, false, "7 - L R Ls Rs C Rls Rrs", "7"},
    {0x0507, false, "7 - C L R Ls Rs Rls Rrs", "7"},
    {0x0607, false, "7 - L R Ls Rs C Lc Rc", "7"},
    {0x0008, true, "8 - Unspecified Order", "8"},
    {0x0108, false, "7.1 - L R C LFE Ls Rs Lc Rc", "7.1"},
    {0x0208, false, "7.1 - C Lc Rc L R Ls Rs LFE", "7.1"},
    {0x0308, false, "7.1 - L R C LFE Ls Rs Rls Rrs", "7.1"},
    {0x0408, false, "7.1 - L R Ls Rs C LFE Lc Rc", "7.1"},
    {0x0508, false, "7.1 - L R C LFE Ls Rs Lt Rt (SMPTE DTV)", "7.1"},
    {0x0608, false, "7.1 - L Lc C Rc R Ls Rs LFE", "7.1"},
    {0x0A08, false, "7.1 - C L R Ls Rs LFE Lt Rt", "8"},
    {0x0708, false, "8 - L R Ls Rs C Cs Lw Rw (Octagonal)", "8"},
    {0x0808, false, "8 - C L R Ls Rs Rls Rrs Cs", "8"},
    {0x0009, true, "9 - Unspecified Order", "9"},
    {0x000A, true, "10 - Unspecified Order", "10"},
};
// Keeps the row count fixed, so adding or removing a layout has to be a deliberate change.
static_assert(std::size(kChannelLayouts) == 55);

// A linear scan. It returns nullptr for any word that is not in the table, for example a count of
// 11 or an unlisted variant.
const SChannelLayout* sFindChannelLayout(UInt16 channels) {
	for (const SChannelLayout& layout : kChannelLayouts)
		if (layout.mChannels == channels)
			return &layout;
	return nullptr;
}

// Bit depths at which byte order does not matter.
bool sIsByteOrderFree(UInt8 bitDepth) {
	// kBitDepthAny is counted here so that a wildcard depth does not force a byte-order comparison
	// in hasSamePCMFormat.
	return (bitDepth == 8) || (bitDepth == CAudioTrackMediaInfo::kBitDepthAny);
}

bool sIsAnySampleRate(Float32 sampleRate) {
	return (sampleRate == CAudioTrackMediaInfo::kSampleRateAny) ||
	       (sampleRate == CAudioTrackMediaInfo::kSampleRateAnyOther);
}

// A case-insensitive substring test, so "Unchanged channels" and "unchanged sample rate", as
// produced by the string functions, both match.
bool sHoldsUnchanged(const CString& text) {
	return text.contains(kUnchanged, CString::kCompareCaseInsensitive);
}

// A flag of the dictionary form. The dictionary reads any other kind of value
// as false; a damaged document should give the flag's default instead.
bool sGetFlag(const CDictionaryX& info, const CString& key, bool defaultValue) {
	// Only a stored bool is read. A missing key or a value of another type gives the caller's
	// default, and the latter is also logged.
	switch (info.getValueType(key)) {
	case CDictionaryX::kValueTypeBool:
		return info.getBool(key, defaultValue);
	case CDictionaryX::kValueTypeNone:
		return defaultValue;
	default:
		sLogWarning(CString::format("Audio Track Media Info - value for key \"%@\" is not a boolean; reading %s",
		                            key.getPlatformText(), defaultValue ? "true" : "false"));
		return defaultValue;
	}
}

// A number typed or read from a text, limited to 0 ... 255.
UInt8 sGetByteFromString(const CString& text) {
	// Out-of-range numbers are clamped rather than wrapped: "300" gives 255 and "-4" gives 0.
	SInt64 value = text.getSInt64();
	return UInt8(std::clamp<SInt64>(value, 0, 255));
}

} // namespace

CAudioTrackMediaInfo::CAudioTrackMediaInfo(CMediaInfo* parentMediaInfo)
    : mInternals(new CAudioTrackMediaInfoInternals(parentMediaInfo)) {}

CAudioTrackMediaInfo::CAudioTrackMediaInfo(CMediaInfo* parentMediaInfo, const CDictionaryX& info,
                                           bool ignoreCodecSettings)
    : CMediaInfo(info), mInternals(new CAudioTrackMediaInfoInternals(parentMediaInfo)) {
	// Missing keys read as 0 here, not as the internals defaults, so an incomplete document gives
	// an unset format rather than float stereo.
	mInternals->mCodecTypeID = info.getUInt32(kCodecTypeIDKey, 0);
	mInternals->mSampleRate = info.getFloat32(kSampleRateKey, 0.0f);
	mInternals->mBitDepth = info.getUInt8(kBitDepthKey, 0);
	mInternals->mChannels = info.getUInt16(kChannelsKey, 0);
	// Must come after mChannels is read, because setChannelRoles checks the roles against that
	// word's count and layout.
	setChannelRoles(SChannelRoles::fromPacked(info.getUInt64(kChannelRolesKey, 0)));
	mInternals->mPeakValue = info.getFloat32(kPeakValueKey, kLevelNotAnalysed);
	mInternals->mRMSValue = info.getFloat32(kRMSValueKey, kLevelNotAnalysed);
	// Cleared first so that the interleaved default of the internals does not survive, and each
	// flag comes from the document or from sGetFlag's default.
	mInternals->mFlags = 0;
	mInternals->setFlag(CAudioTrackMediaInfoInternals::kFlagBigEndian, sGetFlag(info, kDataIsBigEndianKey, false));
	mInternals->setFlag(CAudioTrackMediaInfoInternals::kFlagInterleaved, sGetFlag(info, kDataIsInterleavedKey, true));
	mInternals->setFlag(CAudioTrackMediaInfoInternals::kFlagOffsetBinary,
	                    sGetFlag(info, kDataIsOffsetBinaryKey, false));

	// Older documents kept the settings beside the fields.
	CData codecSettings = info.getData(kCodecSettingsKey);
	// Settings found in the document are moved into the metadata value, unless the caller asks to
	// ignore them or the data is empty.
	if ((codecSettings.getLength() > 0) && !ignoreCodecSettings)
		setCodecSettings(codecSettings);

	// The overview is always created here with the default block size, so getInfo writes it back
	// even if the document had none.
	mInternals->mAudioWaveformOverview = std::make_unique<CAudioWaveformOverview>(
	    info.getDictionary(kAudioWaveformOverviewKey), CAudioWaveformOverview::kDefaultSamplesPerBlock);
}

CAudioTrackMediaInfo::~CAudioTrackMediaInfo() {
	// The internals are owned by raw pointer, so this delete is their only release.
	delete mInternals;
}

CAudioTrackMediaInfo& CAudioTrackMediaInfo::operator=(const CAudioTrackMediaInfo& other) {
	if (this == &other)
		return *this;
	// Only the format fields and flags are copied. The parent pointer set at construction stays
	// that of this object.
	mInternals->mCodecTypeID = other.mInternals->mCodecTypeID;
	mInternals->mSampleRate = other.mInternals->mSampleRate;
	mInternals->mBitDepth = other.mInternals->mBitDepth;
	mInternals->mChannels = other.mInternals->mChannels;
	mInternals->mChannelRoles = other.mInternals->mChannelRoles;
	mInternals->mPeakValue = other.mInternals->mPeakValue;
	mInternals->mRMSValue = other.mInternals->mRMSValue;
	mInternals->mFlags = other.mInternals->mFlags;
	// The settings are a metadata value: the CMediaInfo part brings them.
	CMediaInfo::operator=(other);
	return *this;
}

OSType CAudioTrackMediaInfo::getTypeID() const {
	return kTypeIDAudioTrackMediaInfo;
}

CMetadataValueProvider* CAudioTrackMediaInfo::copy() const {
	// Built without a parent and then filled by assignment, so the copy carries the format and
	// metadata but has no parent.
	CAudioTrackMediaInfo* audioTrackMediaInfo = new CAudioTrackMediaInfo(nullptr);
	*audioTrackMediaInfo = *this;
	return audioTrackMediaInfo;
}

CDictionaryX CAudioTrackMediaInfo::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = CMediaInfo::getInfo(document);
	info.set(kCodecTypeIDKey, UInt32(mInternals->mCodecTypeID));
	info.set(kSampleRateKey, mInternals->mSampleRate);
	info.set(kBitDepthKey, mInternals->mBitDepth);
	info.set(kChannelsKey, mInternals->mChannels);
	// Roles are written only when the track has its own. When the key is absent, the dictionary
	// constructor reads 0 and getChannelRoles derives the roles from the layout.
	if (mInternals->mChannelRoles != 0)
		info.set(kChannelRolesKey, mInternals->mChannelRoles);
	info.set(kPeakValueKey, mInternals->mPeakValue);
	info.set(kRMSValueKey, mInternals->mRMSValue);
	info.set(kDataIsBigEndianKey, mInternals->getFlag(CAudioTrackMediaInfoInternals::kFlagBigEndian));
	info.set(kDataIsInterleavedKey, mInternals->getFlag(CAudioTrackMediaInfoInternals::kFlagInterleaved));
	info.set(kDataIsOffsetBinaryKey, mInternals->getFlag(CAudioTrackMediaInfoInternals::kFlagOffsetBinary));
	// Written only once the overview exists, whether it was created lazily or by the dictionary
	// constructor.
	if (mInternals->mAudioWaveformOverview)
		info.set(kAudioWaveformOverviewKey, mInternals->mAudioWaveformOverview->getInfo(document));
	return info;
}

CMediaInfo* CAudioTrackMediaInfo::getParentMediaInfo() const {
	return mInternals->mParentMediaInfo;
}

bool CAudioTrackMediaInfo::isEqual(const CAudioTrackMediaInfo& other) const {
	const CAudioTrackMediaInfoInternals& a = *mInternals;
	const CAudioTrackMediaInfoInternals& b = *other.mInternals;
	// Compares the stored packed roles, not getChannelRoles. Because setChannelRoles never stores
	// roles equal to the layout's own, two tracks with the same word and the same effective roles
	// compare equal.
	return (a.mCodecTypeID == b.mCodecTypeID) && (a.mSampleRate == b.mSampleRate) && (a.mBitDepth == b.mBitDepth) &&
	       (a.mChannels == b.mChannels) && (a.mChannelRoles == b.mChannelRoles) && (a.mPeakValue == b.mPeakValue) && (a.mRMSValue == b.mRMSValue) &&
	       (a.mFlags == b.mFlags) && (getCodecSettings() == other.getCodecSettings()) && CMediaInfo::isEqual(other);
}

OSType CAudioTrackMediaInfo::getCodecTypeID() const {
	return mInternals->mCodecTypeID;
}

void CAudioTrackMediaInfo::setCodecTypeID(OSType codecTypeID) {
	mInternals->mCodecTypeID = codecTypeID;
}

CData CAudioTrackMediaInfo::getCodecSettings() const {
	return getData(kCodecSettingsItemID);
}

void CAudioTrackMediaInfo::setCodecSettings(const CData& codecSettings) {
	// Empty data removes the value instead of storing an empty one, so hasValue reports settings
	// only when some exist.
	if (codecSettings.getLength() > 0)
		setData(kCodecSettingsItemID, codecSettings);
	else
		removeValue(kCodecSettingsItemID);
}

UInt8 CAudioTrackMediaInfo::getBitDepth() const {
	return mInternals->mBitDepth;
}

void CAudioTrackMediaInfo::setBitDepth(UInt8 bitDepth) {
	mInternals->mBitDepth = bitDepth;
}

Float32 CAudioTrackMediaInfo::getSampleRate(bool useDefault) const {
	Float32 sampleRate = mInternals->mSampleRate;
	// Written so that NaN from a damaged document takes the default too.
	if (useDefault && !(sampleRate > 0.0f))
		return kDefaultSampleRate;
	return sampleRate;
}

void CAudioTrackMediaInfo::setSampleRate(Float32 sampleRate) {
	mInternals->mSampleRate = sampleRate;
}

UInt16 CAudioTrackMediaInfo::getChannels() const {
	return mInternals->mChannels;
}

void CAudioTrackMediaInfo::setChannels(UInt16 channels) {
	// Roles found for one configuration say nothing of another.
	if (channels != mInternals->mChannels)
		mInternals->mChannelRoles = 0;
	mInternals->mChannels = channels;
}

void CAudioTrackMediaInfo::setChannels(EChannelOrder order, UInt32 count) {
	// The word is set first, because setChannels clears roles stored for an earlier word and
	// setChannelRoles checks against the new word.
	setChannels(sGetLayoutForOrder(order, count));
	setChannelRoles(sGetChannelRolesForOrder(order, count));
}

SChannelRoles CAudioTrackMediaInfo::getChannelRoles() const {
	// Falls back to the roles implied by the layout word when the track stores none.
	if (mInternals->mChannelRoles != 0)
		return SChannelRoles::fromPacked(mInternals->mChannelRoles);
	return sGetChannelRolesForLayout(mInternals->mChannels);
}

bool CAudioTrackMediaInfo::hasOwnChannelRoles() const {
	return mInternals->mChannelRoles != 0;
}

void CAudioTrackMediaInfo::setChannelRoles(const SChannelRoles& roles) {
	// Roles of another count than the word's, or those the word names
	// anyway, are not kept.
	bool kept = roles.isKnown() && (roles.mCount == getChannelCount(mInternals->mChannels)) &&
	            !(roles == sGetChannelRolesForLayout(mInternals->mChannels));
	// For example, with word 0x0106, roles equal to that layout's roles, or roles for 5 channels,
	// store 0, so getChannelRoles derives the roles again.
	mInternals->mChannelRoles = kept ? roles.getPacked() : 0;
}

UInt16 CAudioTrackMediaInfo::getChannelCount() const {
	UInt16 channels = mInternals->mChannels;
	// These special words are returned unmasked, because taking their low byte would make them
	// look like ordinary channel counts.
	if ((channels == kChannelsUnchanged) || (channels == kChannelsSpecial) || (channels == kChannelsAny))
		return channels;
	return getChannelCount(channels);
}

UInt16 CAudioTrackMediaInfo::getChannelCount(UInt16 channels) {
	// Drops the variant byte; for example 0x0305 gives 5.
	return channels & 0x00FF;
}

Float32 CAudioTrackMediaInfo::getPeakValue() const {
	return mInternals->mPeakValue;
}

void CAudioTrackMediaInfo::setPeakValue(Float32 peakValue) {
	mInternals->mPeakValue = peakValue;
}

Float32 CAudioTrackMediaInfo::getRMSValue() const {
	return mInternals->mRMSValue;
}

void CAudioTrackMediaInfo::setRMSValue(Float32 RMSValue) {
	mInternals->mRMSValue = RMSValue;
}

bool CAudioTrackMediaInfo::getDataIsBigEndian() const {
	return mInternals->getFlag(CAudioTrackMediaInfoInternals::kFlagBigEndian);
}

void CAudioTrackMediaInfo::setDataIsBigEndian(bool dataIsBigEndian) {
	mInternals->setFlag(CAudioTrackMediaInfoInternals::kFlagBigEndian, dataIsBigEndian);
}

bool CAudioTrackMediaInfo::getDataIsInterleaved() const {
	// One channel has nothing to interleave.
	if (mInternals->mChannels == kChannelsMono)
		return false;
	return mInternals->getFlag(CAudioTrackMediaInfoInternals::kFlagInterleaved);
}

void CAudioTrackMediaInfo::setDataIsInterleaved(bool dataIsInterleaved) {
	mInternals->setFlag(CAudioTrackMediaInfoInternals::kFlagInterleaved, dataIsInterleaved);
}

bool CAudioTrackMediaInfo::getDataIsOffsetBinary() const {
	// Only 8-bit samples are stored offset binary.
	if (mInternals->mBitDepth != 8)
		return false;
	return mInternals->getFlag(CAudioTrackMediaInfoInternals::kFlagOffsetBinary);
}

void CAudioTrackMediaInfo::setDataIsOffsetBinary(bool dataIsOffsetBinary) {
	mInternals->setFlag(CAudioTrackMediaInfoInternals::kFlagOffsetBinary, dataIsOffsetBinary);
}

CAudioWaveformOverview& CAudioTrackMediaInfo::getAudioWaveformOverview() {
	return mInternals->getAudioWaveformOverview();
}

void CAudioTrackMediaInfo::setAudioWaveformOverview(const CAudioWaveformOverview& audioWaveformOverview) {
	mInternals->getAudioWaveformOverview() = audioWaveformOverview;
}

void CAudioTrackMediaInfo::addSamplesToAudioWaveformOverview(const CAudioData& audioData) {
	// The overview is fetched, and created if needed, before the checks below, so a rejected call
	// still leaves one in place.
	CAudioWaveformOverview& overview = mInternals->getAudioWaveformOverview();
	UInt16 channelCount = getChannelCount();
	// The overview needs the real number of samples per frame.
	if ((channelCount == kChannelsUnchanged) || (channelCount == kChannelsSpecial) || (channelCount == kChannelsAny))
		return;

	// Only float and integer PCM are added; samples of any other codec are ignored.
	switch (mInternals->mCodecTypeID) {
	case kCodecTypeIDFloatPCM:
		overview.addFloatSamples(audioData, channelCount);
		break;
	case kCodecTypeIDPCM:
		// Integer samples also need the bit depth and byte order to be decoded.
		overview.addIntegerSamples(audioData, mInternals->mBitDepth, channelCount, getDataIsBigEndian());
		break;
	default:
		break;
	}
}

CString CAudioTrackMediaInfo::getBitDepthString(bool withUnits) const {
	return getBitDepthString(mInternals->mBitDepth, withUnits);
}

CString CAudioTrackMediaInfo::getSampleRateString(bool withUnits) const {
	return getSampleRateString(mInternals->mSampleRate, withUnits);
}

CString CAudioTrackMediaInfo::getChannelsString(bool withNames) const {
	return getChannelsString(mInternals->mChannels, withNames);
}

CString CAudioTrackMediaInfo::getChannelLayoutName() const {
	return getChannelLayoutName(mInternals->mChannels);
}

CString CAudioTrackMediaInfo::getFormatDescription(bool bitsWithUnits, bool rateWithUnits, bool showByteOrder,
                                                   bool showInterleaving, bool showOffsetBinary,
                                                   bool showSettings) const {
	CString separator(", ");
	// For example, a 16-bit 44100 Hz track with word 0x0002 gives the codec code, then "16 bits",
	// the rate divided by 1000 with " kHz", then "Stereo".
	CString text = CString(mInternals->mCodecTypeID, true, CString::kOSType) + separator +
	               getBitDepthString(bitsWithUnits) + separator + getSampleRateString(rateWithUnits) + separator +
	               getChannelsString(true);
	// Byte order is left out for 8-bit samples, where it has no effect.
	if (showByteOrder && (mInternals->mBitDepth != 8))
		text += getDataIsBigEndian() ? CString(", big-endian") : CString(", little-endian");
	if (showInterleaving && (getChannelCount() > 1) && !getDataIsInterleaved())
		text += CString(", non-interleaved");
	// Reads the flag directly; the bit-depth test here gives the same result as
	// getDataIsOffsetBinary.
	if (showOffsetBinary && (mInternals->mBitDepth == 8) &&
	    mInternals->getFlag(CAudioTrackMediaInfoInternals::kFlagOffsetBinary))
		text += CString(", offset binary");
	if (showSettings && hasValue(kCodecSettingsItemID))
		text += CString(", settings");
	return text;
}

CString CAudioTrackMediaInfo::getPeakPercentString() const {
	return getLevelPercentString(mInternals->mPeakValue, 1.0f);
}

CString CAudioTrackMediaInfo::getPeakDecibelString() const {
	return getLevelDecibelString(mInternals->mPeakValue, 1.0f);
}

CString CAudioTrackMediaInfo::getRMSPercentString() const {
	return getLevelPercentString(mInternals->mRMSValue, 1.0f);
}

CString CAudioTrackMediaInfo::getRMSDecibelString() const {
	return getLevelDecibelString(mInternals->mRMSValue, 1.0f);
}

CString CAudioTrackMediaInfo::getBitDepthString(UInt8 bitDepth, bool withUnits) {
	CString text = (bitDepth == kBitDepthUnchanged) ? kUnchanged : CString(bitDepth);
	if (withUnits)
		text += CString(" bits");
	return text;
}

CString CAudioTrackMediaInfo::getSampleRateString(Float32 sampleRate, bool withUnits) {
	if (sampleRate == kSampleRateUnchanged)
		return withUnits ? kUnchanged + CString(" sample rate") : kUnchanged;

	// The rate is shown in kHz, so 48000 becomes 48.
	CString text(Float64(sampleRate) / 1000.0, 0, 3);
	if (withUnits)
		text += CString(" kHz");
	return text;
}

CString CAudioTrackMediaInfo::getChannelsString(UInt16 channels, bool withNames) {
	if (withNames) {
		if (channels == kChannelsUnchanged)
			return kUnchanged + CString(" channels");
		if (const SChannelLayout* layout = sFindChannelLayout(channels))
			return CString(layout->mShortText);
	}
	// The plain count is used without names, or for words not in the table; for example 0x0209
	// gives "9".
	return CString(getChannelCount(channels));
}

CString CAudioTrackMediaInfo::getChannelLayoutName(UInt16 channels) {
	const SChannelLayout* layout = sFindChannelLayout(channels);
	// An unnamed word gives the empty string rather than a number.
	return (layout != nullptr) ? CString(layout->mName) : CString::mEmpty;
}

TNArray<CString> CAudioTrackMediaInfo::getChannelLayoutNames(UInt8 channelCount, bool includeUnspecifiedOrder) {
	TNArray<CString> names;
	// For example, a count of 2 gives the four stereo rows, and a count of 3 without unspecified
	// order gives the five named 3-channel rows.
	for (const SChannelLayout& layout : kChannelLayouts)
		if ((getChannelCount(layout.mChannels) == channelCount) &&
		    (includeUnspecifiedOrder || !layout.mUnspecifiedOrder))
			names.add(CString(layout.mName));
	return names;
}

UInt16 CAudioTrackMediaInfo::getChannelsForChannelLayoutName(const CString& name) {
	for (const SChannelLayout& layout : kChannelLayouts)
		if (name == CString(layout.mName))
			return layout.mChannels;
	// kChannelsUnchanged doubles as the "not found" result, which getChannelsFromString tests for.
	return kChannelsUnchanged;
}

UInt8 CAudioTrackMediaInfo::getBitDepthFromString(const CString& text) {
	return sHoldsUnchanged(text) ? kBitDepthUnchanged : sGetByteFromString(text);
}

Float32 CAudioTrackMediaInfo::getSampleRateFromString(const CString& text) {
	// The text is read in kHz, so "44.1" gives 44100.
	return sHoldsUnchanged(text) ? kSampleRateUnchanged : Float32(text.getFloat64() * 1000.0);
}

UInt16 CAudioTrackMediaInfo::getChannelsFromString(const CString& text) {
	if (sHoldsUnchanged(text))
		return kChannelsUnchanged;
	// Full layout names are tried first, then short texts, then a plain number. "Stereo" matches
	// the first stereo row, 0x0002, and "3" matches the unspecified-order row 0x0003 before the
	// numeric fallback is reached.
	UInt16 channels = getChannelsForChannelLayoutName(text);
	if (channels != kChannelsUnchanged)
		return channels;
	CString trimmed = text.getTrimmed();
	for (const SChannelLayout& layout : kChannelLayouts)
		if (trimmed == CString(layout.mShortText))
			return layout.mChannels;
	// Any other text is read as a bare count with no variant; for example "12" gives 12.
	return sGetByteFromString(text);
}

CString CAudioTrackMediaInfo::getLevelPercentString(Float32 level, Float32 fullScale) {
	if (level == kLevelNotAnalysed)
		return CString("Unknown");
	return CString(getLevelPercent(level, fullScale), 0, 1) + CString("%");
}

CString CAudioTrackMediaInfo::getLevelDecibelString(Float32 level, Float32 fullScale) {
	if (level == kLevelNotAnalysed)
		return CString("Unknown");
	// log10 of zero would give negative infinity, so silence gets its own text, which
	// getLevelFromString recognises.
	if (level == 0.0f)
		return CString("-∞dB");
	// For example, a level of 0.5 against full scale 1 is about -6.0 dB.
	return CString(amplitudeToDecibels(level, fullScale), 0, 1) + CString("dB");
}

Float32 CAudioTrackMediaInfo::getLevelFromString(const CString& text, Float32 fullScale) {
	CString uppercase = text.getUppercase();
	// Compared in uppercase so that "Unknown" as produced by the string functions, or any other
	// case, reads back as not analysed.
	if (uppercase.contains(CString("UNKNOWN")))
		return kLevelNotAnalysed;
	// The text of silence holds no number; read as decibels it would be
	// taken for 0 dB, full scale.
	if (uppercase.contains(CString("-∞")))
		return 0.0f;
	Float32 number = uppercase.getFloat32();
	// A percent sign selects the linear scale, so "50%" gives 0.5 of full scale; any other number
	// is taken as decibels, so "-6" gives about 0.501.
	if (uppercase.contains(CString("%")))
		return getLevelFromPercent(number, fullScale);
	return decibelsToAmplitude(number, fullScale);
}

Float32 CAudioTrackMediaInfo::getLevelPercent(Float32 level, Float32 fullScale) {
	return level / fullScale * 100.0f;
}

Float32 CAudioTrackMediaInfo::getLevelFromPercent(Float32 percent, Float32 fullScale) {
	return fullScale * (percent / 100.0f);
}

Float32 CAudioTrackMediaInfo::amplitudeToDecibels(Float32 value, Float32 reference) {
	// For example, a value of 0.5 against reference 1 gives 20 × log10(0.5), about -6.02.
	return 20.0f * std::log10(value / reference);
}

Float32 CAudioTrackMediaInfo::decibelsToAmplitude(Float32 decibels, Float32 reference) {
	// The inverse of amplitudeToDecibels: 0 dB gives the reference, and -20 dB gives one tenth of
	// it.
	return reference * std::pow(10.0f, decibels / 20.0f);
}

Float32 CAudioTrackMediaInfo::calculateSampleRate(Float32 sampleRateSetting, Float32 sourceSampleRate) {
	// Widened to Float64 so the pull ratios lose less precision before the result is narrowed
	// again.
	Float64 source = sourceSampleRate;
	if (sampleRateSetting == kSampleRateUnchanged)
		return sourceSampleRate;
	if (sampleRateSetting == kSampleRatePullDown1041)
		return Float32(source * 1000.0 / 1041.666);
	// For example, 48000 pulled down by 1001 gives about 47952.05, and pulled down by 1041.666
	// gives about 46080.
	if (sampleRateSetting == kSampleRatePullDown1001)
		return Float32(source * 1000.0 / 1001.0);
	if (sampleRateSetting == kSampleRatePullUp1041)
		return Float32(source * 1041.666 / 1000.0);
	if (sampleRateSetting == kSampleRatePullUp1001)
		return Float32(source * 1001.0 / 1000.0);
	// An explicit rate, and any other special value, is returned unchanged as the result.
	return sampleRateSetting;
}

bool CAudioTrackMediaInfo::hasSamePCMFormat(const CAudioTrackMediaInfo& other) const {
	const CAudioTrackMediaInfoInternals& a = *mInternals;
	const CAudioTrackMediaInfoInternals& b = *other.mInternals;

	bool same = false;
	// Only matching PCM codecs can be the same; every later test can only turn a true result
	// false.
	if (((a.mCodecTypeID == kCodecTypeIDFloatPCM) || (a.mCodecTypeID == kCodecTypeIDPCM)) &&
	    (b.mCodecTypeID == a.mCodecTypeID)) {
		bool sameSettings = getCodecSettings() == other.getCodecSettings();
		bool sameBitDepth =
		    (a.mBitDepth == b.mBitDepth) || (a.mBitDepth == kBitDepthAny) || (b.mBitDepth == kBitDepthAny);
		bool sameSampleRate =
		    (a.mSampleRate == b.mSampleRate) || sIsAnySampleRate(a.mSampleRate) || sIsAnySampleRate(b.mSampleRate);
		if (sameSettings && sameBitDepth && sameSampleRate)
			same = (getChannelCount(a.mChannels) == getChannelCount(b.mChannels)) || (a.mChannels == kChannelsAny) ||
			       (b.mChannels == kChannelsAny);
	}
	// Byte order is compared unless both depths are 8-bit or kBitDepthAny, where it has no effect.
	if (!(sIsByteOrderFree(a.mBitDepth) && sIsByteOrderFree(b.mBitDepth)))
		same = same && (getDataIsBigEndian() == other.getDataIsBigEndian());
	// Interleaving matters only when both sides have at least two channels and neither is the
	// kChannelsAny wildcard.
	if ((a.mChannels != kChannelsAny) && (b.mChannels != kChannelsAny) && (getChannelCount() >= 2) &&
	    (other.getChannelCount() >= 2))
		same = same && (getDataIsInterleaved() == other.getDataIsInterleaved());
	// Offset binary is compared only between two 8-bit formats, the only depth at which
	// getDataIsOffsetBinary can be true.
	if ((a.mBitDepth == 8) && (b.mBitDepth == 8))
		same = same && (getDataIsOffsetBinary() == other.getDataIsOffsetBinary());
	return same;
}
