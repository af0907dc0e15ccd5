/*
 * Keeps a movie pointer and a pause flag in a private record and answers the movie-player calls
 * without driving any movie. Setup stores the movie, and every later operation first checks that
 * one was stored; without it, the check asserts and the call returns kNilValueError or does
 * nothing. Priming the playback head arms a one-shot timer; the record is the timer's event
 * handler and stops the timer when its event arrives. The pipeline calls (reading audio or video
 * and stepping) return kUnimplementedError.
 */
#include "CQuicktimeMoviePlayerOutputUnit.h"

#include "CErrors.h"
#include "CEvent.h"
#include "CEventHandler.h"
#include "CLogFile.h"
#include "COneShotTimer.h"
#include "CString.h"

#include <limits>

namespace {

// The length of the preview a primed move plays.
constexpr Float64 kPreviewSeconds = 0.1;

} // namespace

class CQuicktimeMoviePlayerOutputUnitInternals : public CEventHandler {
public:
	CQuicktimeMoviePlayerOutputUnitInternals()
	    : mTimer(this, nullptr, false, kPreviewSeconds, std::numeric_limits<Float64>::infinity()) {}

	// The preview timer: a paused movie stops again after its preview.
	UInt64 handleEvent(CEvent* event) override {
		// Only the one-shot timer's custom event is handled here; a null event or any other event
		// gets kEventNotHandledError.
		if ((event == nullptr) || (event->getID() != sMakeEventID(kEventClassCustom, kOneShotTimerEventKind)))
			return kEventNotHandledError;
		mTimer.stop();
		return 0;
	}

	// 1 after startPlaying(true) or pause, 0 after startPlaying(false) or resume; isPaused reads
	// it without checking for a movie.
	SInt32 mPaused = 0;
	// Set only by setup and not owned; it stays null until then, which makes CheckMovie fail.
	SPlayerMovie* mMovie = nullptr;
	COneShotTimer mTimer;
};

// Whether the unit has a movie; the internal check fails without one.
#define CheckMovie(operation)                                                                                          \
	((mInternals->mMovie == nullptr) ? (sAssertionFailed(kNilValueError, __FILE__, operation, __LINE__), false) : true)

// The record is made here and deleted only by the destructor, and every method dereferences
// mInternals unchecked, so it must live as long as the unit.
CQuicktimeMoviePlayerOutputUnit::CQuicktimeMoviePlayerOutputUnit()
    : COutputUnitMPU(0, 0, 0, 0), mInternals(new CQuicktimeMoviePlayerOutputUnitInternals) {}

CQuicktimeMoviePlayerOutputUnit::~CQuicktimeMoviePlayerOutputUnit() {
	delete mInternals;
}

UInt64 CQuicktimeMoviePlayerOutputUnit::setup(SPlayerMovie* movie, bool) {
	if (movie == nullptr) {
		sAssertionFailed(kNilValueError, __FILE__, "setup", __LINE__);
		return kNilValueError;
	}
	mInternals->mMovie = movie;
	return 0;
}

UInt64 CQuicktimeMoviePlayerOutputUnit::startPlaying(bool startPaused) {
	if (!CheckMovie("startPlaying"))
		return kNilValueError;
	mInternals->mPaused = startPaused ? 1 : 0;
	return 0;
}

UInt64 CQuicktimeMoviePlayerOutputUnit::continuePlaying(CTimeInfo& time) {
	if (!CheckMovie("continuePlaying"))
		return kNilValueError;
	// The movie reports neither a rate nor a position here.
	time.setFrameRate(0.0f);
	time.setFrameCount(0);
	return 0;
}

void CQuicktimeMoviePlayerOutputUnit::pause() {
	if (CheckMovie("pause"))
		mInternals->mPaused = 1;
}

void CQuicktimeMoviePlayerOutputUnit::resume() {
	if (CheckMovie("resume"))
		mInternals->mPaused = 0;
}

UInt64 CQuicktimeMoviePlayerOutputUnit::setPlaybackHead(const CTimeInfo&, bool prime) {
	if (!CheckMovie("setPlaybackHead"))
		return kNilValueError;
	if (prime) {
		// Each prime sets the delay back to kPreviewSeconds (0.1 s) before starting the timer;
		// handleEvent stops it when it fires. The requested time itself is not used.
		mInternals->mTimer.setFireDelay(kPreviewSeconds);
		mInternals->mTimer.start();
	}
	return 0;
}

// The gain is ignored; only the movie check runs, so a call before setup still asserts.
void CQuicktimeMoviePlayerOutputUnit::setGain(Float32) {
	(void)CheckMovie("setGain");
}

bool CQuicktimeMoviePlayerOutputUnit::isPaused() const {
	return mInternals->mPaused != 0;
}

void CQuicktimeMoviePlayerOutputUnit::logInstance(OSType, UInt32, UInt32 indent) {
	logIndentedLine(indent, CString("Quicktime Movie Player Output Unit"));
}

void CQuicktimeMoviePlayerOutputUnit::logPipelines() {
	COutputUnitMPU::logPipelines();
	// logInstance ignores its kind and track, so this adds the single line "Quicktime Movie Player
	// Output Unit" at indent 1 after the base unit's logging.
	logInstance(kTrackKindVideo, 0, 1);
}

UInt64 CQuicktimeMoviePlayerOutputUnit::readAudioData(UInt32, CAudioDataArray*, SMPUReadInfo*, const SMPUReadRequest*) {
	return kUnimplementedError;
}

UInt64 CQuicktimeMoviePlayerOutputUnit::readVideoData(UInt32, CVideoData*, CTimeInfo*, const SMPUReadRequest*) {
	return kUnimplementedError;
}

UInt64 CQuicktimeMoviePlayerOutputUnit::processNextStep(SMPUReadInfo*, CTimeInfo*) {
	return kUnimplementedError;
}

// Deletes nothing; mInternals is freed only by the destructor.
void CQuicktimeMoviePlayerOutputUnit::release() {}

void CQuicktimeMoviePlayerOutputUnit::resetInstance() {}
