/*
 * Uploads one block of bytes to an FTP address as a CThreadX task. Each constructor fills the
 * internals record through sInitialise and captures the body: bytes, a dictionary's binary
 * property list, or a file read at once. It takes the body's length as the expected total, and
 * only then starts the task if kOptionStartNow was asked. start holds mStartLock while it starts
 * the thread and posts the start event, and doWork takes the same lock first, so every later event
 * follows the start event. doWork passes the body to Platform::FTPUpload with progress and cancel
 * callbacks and posts a failure event when the body could not be made or the transfer neither
 * completes nor is cancelled.
 */
#include "CFTPUploadStreamThread.h"

#include "CDictionaryX.h"
#include "CErrors.h"
#include "CFileX.h"
#include "CNetworkStreamFactory.h"
#include "FTPUpload.h"

#include <atomic>
#include <mutex>
#include <string>

namespace {

// The platform transfer takes UTF-8 std::strings.
std::string sUTF8(const CString& string) {
	return string.getCString(CString::kEncodingUTF8).getChars();
}

} // namespace

// State shared by the task's methods and the worker thread. mRunning is cleared by endWork and
// read by the cancel callback. mWritten is atomic because the worker writes it while
// getWrittenByteCount may read it from another thread.
struct CFTPUploadStreamThreadInternals {
	CFTPUploadStreamThread* mTask = nullptr;
	bool mRunning = true;
	CData mBody;
	// Why the body could not be made, 0 when it was.
	UInt64 mBodyError = 0;
	CString mPassword;
	CString mStatusText;
	CString mAddress;
	CString mUserName;
	std::atomic<UInt32> mWritten = 0;
	UInt32 mExpected = 0;
	// Read only when doWork builds the upload, so setTimeout must come before the run it should
	// affect.
	Float64 mTimeout = 60.0;
	// Held by start until the start event is posted; the body waits for it.
	std::mutex mStartLock;
};

namespace {

void sInitialise(CFTPUploadStreamThread& task, CFTPUploadStreamThreadInternals& internals, const CString& address,
                 const CString& userName, const CString& password, const CString& statusText) {
	internals.mTask = &task;
	internals.mAddress = address.hasPrefix(CString("ftp://")) ? address : CString("ftp://") + address;
	internals.mUserName = userName;
	internals.mPassword = password;
	internals.mStatusText = statusText.getLength() > 0 ? statusText : CString("Uploading...");
}

} // namespace

// kOptionStartNow is masked from the base, which then cannot start before the body is set; start
// is called at the end of the constructor instead.
CFTPUploadStreamThread::CFTPUploadStreamThread(const CString& address, const CString& userName, const CString& password,
                                               const CData& body, UInt32 options, CEventHandler* eventTarget,
                                               const CString& statusText)
    : CThreadX(CString("FTP Upload"), options & ~UInt32(kOptionStartNow), eventTarget),
      mInternals(new CFTPUploadStreamThreadInternals) {
	sInitialise(*this, *mInternals, address, userName, password, statusText);
	mInternals->mBody = body;
	mInternals->mExpected = body.getLength();
	if ((options & kOptionStartNow) != 0)
		(void)start();
}

CFTPUploadStreamThread::CFTPUploadStreamThread(const CString& address, const CString& userName, const CString& password,
                                               const CDictionaryX& body, UInt32 options, CEventHandler* eventTarget,
                                               const CString& statusText)
    : CThreadX(CString("FTP Upload"), options & ~UInt32(kOptionStartNow), eventTarget),
      mInternals(new CFTPUploadStreamThreadInternals) {
	sInitialise(*this, *mInternals, address, userName, password, statusText);
	// The dictionary's own binary property list. It is never empty (even an
	// empty dictionary has its header and trailer) unless it cannot be
	// written.
	mInternals->mBody = body.getAsBinaryPropertyList(0);
	// An empty list means the dictionary could not be written. doWork then posts a failure without
	// connecting.
	if (mInternals->mBody.getLength() == 0) {
		mInternals->mBodyError = kParamError;
		CReportError(kParamError, CString("writing dictionary for FTP upload"));
	}
	mInternals->mExpected = mInternals->mBody.getLength();
	if ((options & kOptionStartNow) != 0)
		(void)start();
}

CFTPUploadStreamThread::CFTPUploadStreamThread(const CString& address, const CString& userName, const CString& password,
                                               const CFileX& body, UInt32 options, CEventHandler* eventTarget,
                                               const CString& statusText)
    : CThreadX(CString("FTP Upload"), options & ~UInt32(kOptionStartNow), eventTarget),
      mInternals(new CFTPUploadStreamThreadInternals) {
	sInitialise(*this, *mInternals, address, userName, password, statusText);
	// CFileX reports its own failures, naming the file.
	mInternals->mBodyError = body.readContents(mInternals->mBody);
	mInternals->mExpected = mInternals->mBody.getLength();
	if ((options & kOptionStartNow) != 0)
		(void)start();
}

CFTPUploadStreamThread::~CFTPUploadStreamThread() {
	// The worker uses the record, so it must have stopped before the record is deleted.
	stop();
	delete mInternals;
}

UInt64 CFTPUploadStreamThread::start() {
	// Only a task that started announces itself. The body waits until the
	// start event is posted, so a listener never sees "Connecting..." after
	// progress.
	std::lock_guard<std::mutex> lock(mInternals->mStartLock);
	UInt64 error = CThreadX::start();
	if (error == 0)
		sPostNetworkStreamStartEvent(*this);
	return error;
}

UInt64 CFTPUploadStreamThread::doWork() {
	CFTPUploadStreamThreadInternals& internals = *mInternals;
	{ std::lock_guard<std::mutex> started(internals.mStartLock); }
	// Both are reset so that a task run again starts from a clean count and is not seen as ended.
	internals.mRunning = true;
	internals.mWritten = 0;
	if (internals.mBodyError != 0) {
		// Uploading nothing in place of an unreadable file would look like
		// success.
		sPostNetworkStreamFailureEvent(*this);
		endWork();
		return 0;
	}

	Platform::FTPUpload upload(sUTF8(internals.mAddress));
	upload.setCredentials(sUTF8(internals.mUserName), sUTF8(internals.mPassword));
	upload.setTimeout(internals.mTimeout);
	// The copy uses the byte length, so zero bytes in the body are kept.
	std::string body(reinterpret_cast<const char*>(internals.mBody.getBytes()), internals.mBody.getLength());
	Platform::NetworkResult result = upload.perform(
	    body,
	    [this, &internals](std::size_t written) {
		    // Progress is written over expected. For example, 512 of 2048 bytes gives 0.25, and an
		    // empty body gives 1.0 instead of dividing by zero.
		    internals.mWritten = UInt32(written);
		    Float32 progress = (internals.mExpected > 0) ? Float32(written) / Float32(internals.mExpected) : 1.0f;
		    sPostNetworkStreamProgressEvent(*this, internals.mStatusText, progress);
	    },
	    [this, &internals] { return shouldStop() || !internals.mRunning; });

	// A cancelled transfer posts nothing. Every other outcome that is not completion is reported
	// with its code in the CoreFoundation domain and posted as a failure.
	if (result.mOutcome != Platform::NetworkResult::Outcome::kCompleted &&
	    result.mOutcome != Platform::NetworkResult::Outcome::kCancelled) {
		sReportError(sMakeError(kCoreFoundationErrorDomain, SInt32(result.mErrorCode)), CString("uploading FTP"),
		             __FILE__, "sFTPUploadThreadCallback", __LINE__);
		sPostNetworkStreamFailureEvent(*this);
	}
	endWork();
	return 0;
}

void CFTPUploadStreamThread::endWork() {
	// Cleared first, so a cancel check that is still running sees the task as over.
	mInternals->mRunning = false;
	// A co-operative task would upload again at every step.
	if ((getOptions() & kOptionCooperative) != 0)
		stop();
}

void CFTPUploadStreamThread::setTimeout(Float64 seconds) {
	// Stored for the next doWork; an upload already running keeps its timeout.
	mInternals->mTimeout = seconds;
}

UInt32 CFTPUploadStreamThread::getWrittenByteCount() const {
	return mInternals->mWritten;
}
