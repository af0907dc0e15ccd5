/*
 * Holds the base codec's defaults and its calls to the procs a media file gives it. Both callback
 * records are stored as optionals, so a record that was never given differs from one given with
 * null procs. Set-position, get-position and read go through the decode record whenever one was
 * given, else through the encode record; write and metadata go only through the encode record. A
 * missing proc is reported through sMissingCallback and yields 0, an empty value or
 * kNilValueError, except the magic cookie and metadata procs, which quietly give empty values.
 * encode and finish share one running encode position, so finishEncode sees the frames of every
 * buffer encoded before it.
 */
#include "CAudioCodec.h"

#include "CAudioData.h"
#include "CErrors.h"

#include <optional>

class CAudioCodecInternals {
public:
	// Empty until setDecodeCallbacks; once given, it decides the routing of callSetPos, callGetPos
	// and callRead even when its own proc is null.
	std::optional<SAudioCodecDecodeCallbacks> mDecodeCallbacks;
	std::optional<SAudioCodecEncodeCallbacks> mEncodeCallbacks;
	// Starts at zero and only grows: each encode adds its buffer's frames, and finish hands the
	// total to finishEncode.
	CTimeInfo mEncodePosition{0.0f};
};

namespace {

// A proc the media file did not give: a programming error of the file, which
// must not take the process down while it plays or converts.
UInt64 sMissingCallback(const char* what) {
	// Reported, not thrown: a caller that returns an error value passes kNilValueError on, and the
	// others turn it into 0 or an empty value.
	CReportError(kNilValueError, CString("calling the codec's ") + CString(what) + CString(" callback"));
	return kNilValueError;
}

} // namespace

// mInternals is owned through a raw pointer and freed in the destructor; the header deletes
// copying, so no two codecs ever share or double-free it.
CAudioCodec::CAudioCodec() : mAudioTrackMediaInfo(nullptr), mInternals(new CAudioCodecInternals) {}

CAudioCodec::~CAudioCodec() {
	delete mInternals;
}

UInt64 CAudioCodec::prepareForDecode() {
	return 0;
}

TPtrArray<CAudioTrackMediaInfo*> CAudioCodec::getDecodingAudioTrackMediaInfos(const CAudioTrackMediaInfo&) {
	return TPtrArray<CAudioTrackMediaInfo*>(false);
}

void CAudioCodec::setDecodingAudioTrackMediaInfo(const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	mAudioTrackMediaInfo = audioTrackMediaInfo;
}

UInt64 CAudioCodec::getAudioTrackMediaInfo(CAudioTrackMediaInfo&, UInt32) {
	return kUnimplementedError;
}

UInt64 CAudioCodec::decode(CAudioData&, const SMediaReadRequest&) {
	return kUnimplementedError;
}

void CAudioCodec::setCodecSettings(const CData&) {}

UInt32 CAudioCodec::getEncodedPacketCount() const {
	return 0;
}

CData CAudioCodec::getMagicCookie() {
	return CData();
}

// Replaces any record given before. A codec given both records reads, seeks and reports positions
// through the decode record and writes through the encode record.
void CAudioCodec::setDecodeCallbacks(const SAudioCodecDecodeCallbacks& callbacks) {
	mInternals->mDecodeCallbacks = callbacks;
}

void CAudioCodec::setEncodeCallbacks(const SAudioCodecEncodeCallbacks& callbacks) {
	mInternals->mEncodeCallbacks = callbacks;
}

void CAudioCodec::setEncodingAudioTrackMediaInfo(const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	mAudioTrackMediaInfo = audioTrackMediaInfo;
}

// Example: at 44100 Hz, two buffers of 1024 frames leave the position at 2048 samples when the
// second reaches performEncode, so the position is always past the buffer being encoded.
UInt64 CAudioCodec::encode(const CAudioData& audioData, CTimeInfo& trackDuration) {
	CTimeInfo& position = mInternals->mEncodePosition;
	position.setSampleRate(mAudioTrackMediaInfo.getSampleRate(false));
	position.addSamples(SInt64(audioData.getFrameCount()));
	return performEncode(audioData, position, trackDuration);
}

UInt64 CAudioCodec::finish(CTimeInfo& trackDuration) {
	return finishEncode(mInternals->mEncodePosition, trackDuration);
}

UInt64 CAudioCodec::finishEncode(const CTimeInfo&, CTimeInfo&) {
	return 0;
}

UInt64 CAudioCodec::getDecodeCallbackSize() const {
	// A missing proc gives 0, which callers cannot tell apart from encoded data of zero bytes.
	if (!mInternals->mDecodeCallbacks || (mInternals->mDecodeCallbacks->mGetSizeProc == nullptr)) {
		(void)sMissingCallback("get size");
		return 0;
	}
	return mInternals->mDecodeCallbacks->mGetSizeProc(mInternals->mDecodeCallbacks->mUserData);
}

CData CAudioCodec::getDecodeCallbackMagicCookie() const {
	// A file that stores no codec configuration need not give the proc.
	if (!mInternals->mDecodeCallbacks || (mInternals->mDecodeCallbacks->mGetMagicCookieProc == nullptr))
		return CData();
	return mInternals->mDecodeCallbacks->mGetMagicCookieProc(mInternals->mDecodeCallbacks->mUserData);
}

TNArray<SAudioPacketLocationInfo> CAudioCodec::getDecodeCallbackPacketLocations() const {
	if (!mInternals->mDecodeCallbacks || (mInternals->mDecodeCallbacks->mGetPacketLocationsProc == nullptr)) {
		(void)sMissingCallback("get packet locations");
		return TNArray<SAudioPacketLocationInfo>();
	}
	return mInternals->mDecodeCallbacks->mGetPacketLocationsProc(mInternals->mDecodeCallbacks->mUserData);
}

UInt64 CAudioCodec::callSetPos(SInt32 whence, SInt64 offset) const {
	// When a decode record exists its null proc is reported; the encode record is not tried in its
	// place.
	if (mInternals->mDecodeCallbacks) {
		if (mInternals->mDecodeCallbacks->mSetPosProc == nullptr)
			return sMissingCallback("set position");
		return mInternals->mDecodeCallbacks->mSetPosProc(mInternals->mDecodeCallbacks->mUserData, whence, offset);
	}
	if (!mInternals->mEncodeCallbacks || (mInternals->mEncodeCallbacks->mSetPosProc == nullptr))
		return sMissingCallback("set position");
	return mInternals->mEncodeCallbacks->mSetPosProc(mInternals->mEncodeCallbacks->mUserData, whence, offset);
}

UInt64 CAudioCodec::callGetPos() const {
	// The encode record's GetPosProc is an alias of this type, so either record's proc fits this
	// variable.
	SAudioCodecDecodeCallbacks::GetPosProc proc = nullptr;
	void* userData = nullptr;
	if (mInternals->mDecodeCallbacks) {
		proc = mInternals->mDecodeCallbacks->mGetPosProc;
		userData = mInternals->mDecodeCallbacks->mUserData;
	} else if (mInternals->mEncodeCallbacks) {
		proc = mInternals->mEncodeCallbacks->mGetPosProc;
		userData = mInternals->mEncodeCallbacks->mUserData;
	}
	if (proc == nullptr) {
		(void)sMissingCallback("get position");
		// 0 is also a real position at the start of the data; only the report tells the two apart.
		return 0;
	}
	return proc(userData);
}

UInt64 CAudioCodec::callRead(CAudioData& audioData) const {
	if (mInternals->mDecodeCallbacks) {
		if (mInternals->mDecodeCallbacks->mReadProc == nullptr)
			return sMissingCallback("read");
		return mInternals->mDecodeCallbacks->mReadProc(mInternals->mDecodeCallbacks->mUserData, audioData);
	}
	if (!mInternals->mEncodeCallbacks || (mInternals->mEncodeCallbacks->mReadProc == nullptr))
		return sMissingCallback("read");
	return mInternals->mEncodeCallbacks->mReadProc(mInternals->mEncodeCallbacks->mUserData, audioData);
}

UInt64 CAudioCodec::callWrite(const CAudioData& audioData) const {
	// Only the encode record can write, so a decoding codec's callback stream reports a missing
	// proc on every write.
	if (!mInternals->mEncodeCallbacks || (mInternals->mEncodeCallbacks->mWriteProc == nullptr))
		return sMissingCallback("write");
	return mInternals->mEncodeCallbacks->mWriteProc(mInternals->mEncodeCallbacks->mUserData, audioData);
}

CString CAudioCodec::callGetMetadataString(OSType itemID) const {
	// A file that writes no metadata need not give the proc.
	if (!mInternals->mEncodeCallbacks || (mInternals->mEncodeCallbacks->mGetMetadataStringProc == nullptr))
		return CString();
	return mInternals->mEncodeCallbacks->mGetMetadataStringProc(mInternals->mEncodeCallbacks->mUserData, itemID);
}
