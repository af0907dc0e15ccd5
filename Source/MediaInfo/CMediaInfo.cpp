/*
 * Implements CMediaInfo by keeping its duration and bit rate in a separately allocated internals
 * object, next to the metadata values held by the base class. The dictionary constructor and
 * getInfo carry both values through the document form, and operator= and copy duplicate them. The
 * static helpers turn a bit rate into display text and read such text back.
 */
#include "CMediaInfo.h"

#include "CArchiveDocument.h"

class CMediaInfoInternals {
public:
	CTimeInfo mDuration{0.0f};
	UInt32 mBitRate = 0;
};

namespace {

const CString kBitRateKey("bitRate");
const CString kDurationKey("duration");

constexpr UInt32 kKibi = 1024;
constexpr UInt32 kMebi = 1024 * 1024;

} // namespace

const CString CMediaInfo::mMetaDataKey("metaData");

CMediaInfo::CMediaInfo() : mInternals(new CMediaInfoInternals) {}

// The legacy key is passed as both the outer and the inner key of the metadata values.
CMediaInfo::CMediaInfo(const CDictionaryX& info)
    : CMetadataObject(info, mMetaDataKey, mMetaDataKey), mInternals(new CMediaInfoInternals) {
	mInternals->mBitRate = info.getUInt32(kBitRateKey, 0);
	mInternals->mDuration = CTimeInfo(info.getDictionary(kDurationKey));
}

CMediaInfo::~CMediaInfo() {
	delete mInternals;
}

CMediaInfo& CMediaInfo::operator=(const CMediaInfo& other) {
	if (this == &other)
		return *this;
	mInternals->mBitRate = other.mInternals->mBitRate;
	mInternals->mDuration = other.mInternals->mDuration;
	copyFrom(other);
	return *this;
}

OSType CMediaInfo::getTypeID() const {
	return kTypeIDMediaInfo;
}

CMetadataValueProvider* CMediaInfo::copy() const {
	// The copy constructor is deleted, so the copy is default-constructed and then filled by
	// assignment.
	CMediaInfo* mediaInfo = new CMediaInfo;
	*mediaInfo = *this;
	return mediaInfo;
}

CDictionaryX CMediaInfo::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = CMetadataObject::getInfo(document);
	info.set(kBitRateKey, mInternals->mBitRate);
	info.set(kDurationKey, mInternals->mDuration.getAsDictionaryX());
	return info;
}

bool CMediaInfo::isEqual(const CMediaInfo& other) const {
	return (mInternals->mBitRate == other.mInternals->mBitRate) &&
	       (mInternals->mDuration == other.mInternals->mDuration) && CMetadataObject::isEqual(other);
}

UInt32 CMediaInfo::getBitRate() const {
	return mInternals->mBitRate;
}

CTimeInfo& CMediaInfo::getDuration() {
	return mInternals->mDuration;
}

void CMediaInfo::setBitRate(UInt32 bitRate) {
	mInternals->mBitRate = bitRate;
}

CString CMediaInfo::getBitRateString(bool withUnits) const {
	return getBitRateString(getBitRate(), withUnits);
}

CString CMediaInfo::getBitRateString(UInt32 bitRate, bool withUnits) {
	if (!withUnits)
		return CString(bitRate);
	// For example, 1024 gives "1024 bps", and 128000 gives 128000 / 1024, shown as "125.00 Kibps".
	if (bitRate <= kKibi)
		return CString(bitRate) + CString(" bps");
	if (bitRate <= kMebi)
		return CString(Float64(bitRate) / Float64(kKibi), 0, 2) + CString(" Kibps");

	// Large rates go through single precision, two divisions by 1024.
	Float32 mebibits = Float32(bitRate) / Float32(kKibi) / Float32(kKibi);
	// For example, 2000000 / 1024 / 1024 is about 1.907 before it is formatted with two decimals.
	return CString(mebibits, 0, 2) + CString(" Mibps");
}

UInt32 CMediaInfo::getBitRateFromString(const CString& text) {
	CString uppercase = text.getUppercase();
	Float64 value = uppercase.getFloat64();
	// Mega units are tested first, and "MIBPS" needs its own test because it does not contain
	// "MBPS". For example, "125.00 Kibps" reads 125.0, which becomes 125 * 1024 = 128000.
	if (uppercase.contains(CString("MBPS")) || uppercase.contains(CString("MIBPS")))
		value *= Float64(kMebi);
	else if (uppercase.contains(CString("KBPS")) || uppercase.contains(CString("KIBPS")))
		value *= Float64(kKibi);

	// Typed text may hold anything: keep the conversion defined.
	if (!(value > 0.0))
		return 0;
	// The test above is written as !(value > 0.0) so that NaN, negative values and zero all give
	// 0. With this ceiling, every value that reaches the cast lies within the UInt32 range.
	if (value >= 4294967295.0)
		return 0xFFFFFFFF;
	return UInt32(value);
}
