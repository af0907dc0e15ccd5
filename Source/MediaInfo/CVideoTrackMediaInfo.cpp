/*
 * Holds a video track's codec type, codec settings, frame rate and frame size, plus a pointer to a
 * parent media info that it does not delete. The dictionary constructor loads these fields and
 * converts 16.16 fixed-point frame sizes; getInfo writes them back under the same keys. copy()
 * creates an object with no parent and fills it with operator=, which copies every field except
 * the parent. isEqual checks the video format first, then the base. Static helpers turn sizes and
 * rates into text and back, with empty text standing for kNoValue.
 */
#include "CVideoTrackMediaInfo.h"

#include "CArchiveDocument.h"

#include <cmath>

class CVideoTrackMediaInfoInternals {
public:
	// The parent is only stored. The destructor deletes the internals object, but never the
	// parent.
	explicit CVideoTrackMediaInfoInternals(CMediaInfo* parentMediaInfo) : mParentMediaInfo(parentMediaInfo) {}

	// Empty data stands for no settings.
	CData mCodecSettings;
	// operator= does not copy this pointer, so an assigned object keeps its own parent, and a copy
	// made by copy() has none.
	CMediaInfo* mParentMediaInfo;
	Float32 mFrameWidth = 0.0f;
	Float32 mFrameHeight = 0.0f;
	// Starts as kNoValue, the same default the loader uses, so an unknown rate shows as empty
	// text.
	Float32 mFramerate = CVideoTrackMediaInfo::kNoValue;
	OSType mCodecTypeID = 0;
};

namespace {

const CString kCodecTypeIDKey("codecTypeID");
const CString kCodecSettingsKey("codecSettings");
const CString kFramerateKey("framerate");
const CString kFrameWidthKey("frameWidth");
const CString kFrameHeightKey("frameHeight");

// Older writers stored frame sizes as 16.16 fixed point: a value whose whole
// part has its low 16 bits clear is such a value and becomes pixels (a real
// width of a multiple of 65536 pixels does not occur). Values that do not fit
// a 64-bit integer, and NaN, are left as they are.
Float32 sFixedPointToPixels(Float32 value) {
	// Written as a negated less-than so that NaN fails the test and is returned unchanged. The
	// limit keeps the SInt64 conversion within range.
	if (!(std::fabs(value) < 9.2e18f))
		return value;
	SInt64 whole = SInt64(value);
	// For example, 1280 pixels stored as 83886080 (1280 × 65536) has its low 16 bits clear and
	// becomes 1280. A value of 1920 has nonzero low bits and is kept as it is. A value of 0 stays
	// 0.
	if ((whole & 0xFFFF) != 0)
		return value;
	return value * (1.0f / 65536.0f);
}

// kNoValue gives empty text. With units, only exactly 1 takes the singular "pixel"; every other
// value gets "pixels".
CString sGetDimensionString(Float32 value, bool withUnits) {
	if (value == CVideoTrackMediaInfo::kNoValue)
		return CString::mEmpty;
	CString text(value, 0, 0);
	if (withUnits)
		text += (value == 1.0f) ? CString(" pixel") : CString(" pixels");
	return text;
}

// Empty text gives kNoValue; any other text gives whatever getFloat32 reads from it.
Float32 sGetValueFromString(const CString& text) {
	return (text.getLength() == 0) ? CVideoTrackMediaInfo::kNoValue : text.getFloat32();
}

} // namespace

CVideoTrackMediaInfo::CVideoTrackMediaInfo(CMediaInfo* parentMediaInfo)
    : mInternals(new CVideoTrackMediaInfoInternals(parentMediaInfo)) {}

CVideoTrackMediaInfo::CVideoTrackMediaInfo(CMediaInfo* parentMediaInfo, const CDictionaryX& info)
    : CMediaInfo(info), mInternals(new CVideoTrackMediaInfoInternals(parentMediaInfo)) {
	// Keys that are missing fall back to 0 for the codec type and frame sizes and to kNoValue for
	// the rate.
	mInternals->mCodecTypeID = info.getUInt32(kCodecTypeIDKey, 0);
	mInternals->mCodecSettings = info.getData(kCodecSettingsKey);
	mInternals->mFramerate = info.getFloat32(kFramerateKey, kNoValue);
	// The conversion happens only on load. getInfo writes pixels back, and pixel values with
	// nonzero low 16 bits, or 0, come through a reload unchanged.
	mInternals->mFrameWidth = sFixedPointToPixels(info.getFloat32(kFrameWidthKey, 0.0f));
	mInternals->mFrameHeight = sFixedPointToPixels(info.getFloat32(kFrameHeightKey, 0.0f));
}

CVideoTrackMediaInfo::~CVideoTrackMediaInfo() {
	delete mInternals;
}

// Copies the track fields first, then the base. The parent pointer is left as it is.
CVideoTrackMediaInfo& CVideoTrackMediaInfo::operator=(const CVideoTrackMediaInfo& other) {
	if (this == &other)
		return *this;
	mInternals->mCodecTypeID = other.mInternals->mCodecTypeID;
	mInternals->mFramerate = other.mInternals->mFramerate;
	mInternals->mFrameWidth = other.mInternals->mFrameWidth;
	mInternals->mFrameHeight = other.mInternals->mFrameHeight;
	mInternals->mCodecSettings = other.mInternals->mCodecSettings;
	CMediaInfo::operator=(other);
	return *this;
}

OSType CVideoTrackMediaInfo::getTypeID() const {
	return kTypeIDVideoTrackMediaInfo;
}

CMetadataValueProvider* CVideoTrackMediaInfo::copy() const {
	// The new object starts with a null parent and is then filled by operator=. The object is
	// returned through the base pointer type.
	CVideoTrackMediaInfo* videoTrackMediaInfo = new CVideoTrackMediaInfo(nullptr);
	*videoTrackMediaInfo = *this;
	return videoTrackMediaInfo;
}

CDictionaryX CVideoTrackMediaInfo::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = CMediaInfo::getInfo(document);
	info.set(kCodecTypeIDKey, UInt32(mInternals->mCodecTypeID));
	// Settings are written only when present, matching the rule that empty data means no settings.
	if (mInternals->mCodecSettings.getLength() > 0)
		info.set(kCodecSettingsKey, mInternals->mCodecSettings);
	// The rate is written even when it is kNoValue, so a reload brings back the same no-value
	// state.
	info.set(kFramerateKey, mInternals->mFramerate);
	info.set(kFrameWidthKey, mInternals->mFrameWidth);
	info.set(kFrameHeightKey, mInternals->mFrameHeight);
	return info;
}

CMediaInfo* CVideoTrackMediaInfo::getParentMediaInfo() const {
	return mInternals->mParentMediaInfo;
}

bool CVideoTrackMediaInfo::isEqual(const CVideoTrackMediaInfo& other) const {
	// The format comparison runs first and short-circuits, so the base comparison runs only when
	// the formats match.
	return hasSameVideoFormat(other) && CMediaInfo::isEqual(other);
}

bool CVideoTrackMediaInfo::hasSameVideoFormat(const CVideoTrackMediaInfo& other) const {
	// Compares the raw Float32 fields and the settings data; the parent pointer is not part of the
	// comparison.
	return (mInternals->mCodecTypeID == other.mInternals->mCodecTypeID) &&
	       (mInternals->mFramerate == other.mInternals->mFramerate) &&
	       (mInternals->mFrameWidth == other.mInternals->mFrameWidth) &&
	       (mInternals->mFrameHeight == other.mInternals->mFrameHeight) &&
	       (mInternals->mCodecSettings == other.mInternals->mCodecSettings);
}

OSType CVideoTrackMediaInfo::getCodecTypeID() const {
	return mInternals->mCodecTypeID;
}

void CVideoTrackMediaInfo::setCodecTypeID(OSType codecTypeID) {
	mInternals->mCodecTypeID = codecTypeID;
}

CData CVideoTrackMediaInfo::getCodecSettings() const {
	// Returns the shared empty data when there are no settings.
	return (mInternals->mCodecSettings.getLength() > 0) ? mInternals->mCodecSettings : CData::mEmpty;
}

void CVideoTrackMediaInfo::setCodecSettings(const CData& codecSettings) {
	// Empty input is stored as a fresh empty CData, keeping the rule that empty data means no
	// settings.
	mInternals->mCodecSettings = (codecSettings.getLength() > 0) ? codecSettings : CData();
}

Float32 CVideoTrackMediaInfo::getFrameWidth() const {
	return mInternals->mFrameWidth;
}

Float32 CVideoTrackMediaInfo::getFrameHeight() const {
	return mInternals->mFrameHeight;
}

// The sizes are stored exactly as given; only the dictionary constructor applies the fixed-point
// conversion.
void CVideoTrackMediaInfo::setFrameSize(Float32 frameWidth, Float32 frameHeight) {
	mInternals->mFrameWidth = frameWidth;
	mInternals->mFrameHeight = frameHeight;
}

Float32 CVideoTrackMediaInfo::getFramerate() const {
	return mInternals->mFramerate;
}

void CVideoTrackMediaInfo::setFramerate(Float32 framerate) {
	mInternals->mFramerate = framerate;
}

CString CVideoTrackMediaInfo::getFrameWidthString(bool withUnits) const {
	return getFrameWidthString(mInternals->mFrameWidth, withUnits);
}

CString CVideoTrackMediaInfo::getFrameHeightString(bool withUnits) const {
	return getFrameHeightString(mInternals->mFrameHeight, withUnits);
}

CString CVideoTrackMediaInfo::getFrameSizeString(bool withUnits) const {
	return getFrameSizeString(mInternals->mFrameWidth, mInternals->mFrameHeight, withUnits);
}

CString CVideoTrackMediaInfo::getFramerateString(bool withUnits) const {
	return getFramerateString(mInternals->mFramerate, withUnits);
}

CString CVideoTrackMediaInfo::getFrameWidthString(Float32 frameWidth, bool withUnits) {
	return sGetDimensionString(frameWidth, withUnits);
}

CString CVideoTrackMediaInfo::getFrameHeightString(Float32 frameHeight, bool withUnits) {
	return sGetDimensionString(frameHeight, withUnits);
}

// Both sizes must be known for any text to appear. With units the result reads, for example, "1920
// x 1080 pixels", always in the plural.
CString CVideoTrackMediaInfo::getFrameSizeString(Float32 frameWidth, Float32 frameHeight, bool withUnits) {
	if ((frameWidth == kNoValue) || (frameHeight == kNoValue))
		return CString::mEmpty;
	CString text = CString(frameWidth, 0, 0) + CString(" x ") + CString(frameHeight, 0, 0);
	if (withUnits)
		text += CString(" pixels");
	return text;
}

CString CVideoTrackMediaInfo::getFramerateString(Float32 framerate, bool withUnits) {
	if (framerate == kNoValue)
		return CString::mEmpty;
	// Whole rates use 0 for the last argument and any other rate uses 2: 25 gives "25", and 29.97
	// is formatted with 2 as the last argument.
	CString text(framerate, 0, (std::trunc(framerate) == framerate) ? 0 : 2);
	if (withUnits)
		text += CString(" fps");
	return text;
}

// Width, height and rate all parse through sGetValueFromString, so empty text gives kNoValue for
// each of them.
Float32 CVideoTrackMediaInfo::getFrameWidthFromString(const CString& text) {
	return sGetValueFromString(text);
}

Float32 CVideoTrackMediaInfo::getFrameHeightFromString(const CString& text) {
	return sGetValueFromString(text);
}

Float32 CVideoTrackMediaInfo::getFramerateFromString(const CString& text) {
	return sGetValueFromString(text);
}
