/*
 * Runs one HTTP GET, POST or PUT as a CThreadX task over Platform::HTTPRequest. sInitialise
 * completes the address, keeps the options, and creates the request only for methods up to PUT;
 * the header, credential and timeout setters act on that request before the run. After the
 * start-lock handshake, doWork prepares what is sent (a file's contents or the caller's data) or,
 * for a GET, where the answer goes: a temporary file beside the target file, or the caller's data,
 * emptied first. Received bytes pass through receive, which stores them and posts progress.
 * finishDownload puts a completed download in place of the target only for a 2xx answer with a
 * body. Failures are reported unless the task is quiet, and every run ends with endWork.
 */
#include "CHTTPRequestThread.h"

#include "CDictionaryX.h"
#include "CErrors.h"
#include "CFileX.h"
#include "CNetworkStreamFactory.h"
#include "CURLX.h"
#include "HTTPRequest.h"

#include <cerrno>
#include <memory>
#include <mutex>
#include <random>
#include <string>

namespace {

// Stored as the status code after a timeout, when the server gave none.
constexpr UInt32 kRequestTimeoutStatusCode = 408;

std::string sUTF8(const CString& string) {
	return string.getCString(CString::kEncodingUTF8).getChars();
}

CString sString(const std::string& utf8) {
	return CString(utf8.c_str(), SInt32(utf8.size()), CString::kEncodingUTF8);
}

CString sCompleteAddress(const CString& address) {
	if (address.hasPrefix(CString("http://")) || address.hasPrefix(CString("https://")))
		return address;
	return CString("http://") + address;
}

// A new name beside the destination for the download in progress.
CFileX* sNewTemporaryFile(const CFileX& destination) {
	static const char kHex[] = "0123456789abcdef";
	std::random_device device;
	std::string suffix;
	for (int i = 0; i < 12; i++)
		suffix += kHex[device() & 0x0F];
	CString folder = destination.getURL().getFilesystemURLByDeletingLastPathComponent().getFilesystemPath();
	if (!folder.hasSuffix(CString("/")))
		folder += CString("/");
	CString path =
	    folder + CString(".") + destination.getName() + CString("-") + sString(suffix) + CString(".download");
	return new CFileX(CURLX(path, false, CURLX::kPathStylePOSIX));
}

} // namespace

// mData and mFile belong to the caller and are never deleted here. They must outlive the task,
// since the worker writes through them.
struct CHTTPRequestThreadInternals {
	CHTTPRequestThread* mTask = nullptr;
	bool mRunning = true;
	CData* mData = nullptr;
	CData mResponse;
	std::unique_ptr<Platform::HTTPRequest> mRequest;
	CFileX* mFile = nullptr;
	// The download in progress of a GET into mFile; open while receiving.
	std::unique_ptr<CFileX> mTemporaryFile;
	UInt32 mMethod = CHTTPRequestThread::kMethodGet;
	CString mStatusText;
	CString mAddress;
	UInt32 mReceived = 0;
	UInt32 mOptions = 0;
	UInt32 mStatusCode = 0;
	UInt32 mExpected = 0;
	// Held by start until the start event is posted; the body waits for it.
	std::mutex mStartLock;

	// Quiet stops reports only; failure and progress events are still posted.
	bool isQuiet() const { return (mOptions & kNetworkStreamOptionQuiet) != 0; }

	void report(UInt64 error, const char* what, const char* function, UInt32 line) const {
		if (!isQuiet())
			sReportError(error, CString(what), __FILE__, function, line);
	}

	// Bytes of the answer as they arrive: one burst, then its progress event.
	bool receive(const char* bytes, std::size_t length) {
		// Returning false makes perform give up on the transfer. This check runs at each burst.
		if (mTask->shouldStop()) {
			mRunning = false;
			return false;
		}
		// Read once, only for a 200 answer, and clamped to 32 bits. For example, "1048576" gives
		// 1048576. A field that does not parse gives 0 and is tried again at the next burst.
		if (mExpected == 0 && mRequest->getStatusCode() == 200) {
			std::string field = mRequest->getHeaderField("Content-Length");
			if (!field.empty())
				mExpected =
				    UInt32(std::min<unsigned long long>(std::strtoull(field.c_str(), nullptr, 10), 0xFFFFFFFFull));
		}
		// A POST or PUT answer goes to mResponse. A GET goes to the temporary file or to the
		// caller's data; a GET with neither only counts the bytes.
		if (mMethod != CHTTPRequestThread::kMethodGet)
			mResponse.appendBytes(bytes, UInt32(length));
		else if (mTemporaryFile) {
			UInt64 error = mTemporaryFile->write(bytes, length);
			if (error != 0) {
				// This path reports and posts the failure itself. doWork's kRefused branch counts
				// on that and does not post again.
				report(error, "appending bytes to file", "sHTTPRequestThreadCallback", __LINE__);
				sPostNetworkStreamFailureEvent(*mTask);
				mRunning = false;
				return false;
			}
		} else if (mData != nullptr)
			mData->appendBytes(bytes, UInt32(length));
		mReceived += UInt32(length);
		// Progress is received over expected. For example, 300 of 1200 bytes gives 0.25, and an
		// unknown length stays at 0.
		Float32 progress = (mExpected > 0) ? Float32(mReceived) / Float32(mExpected) : 0.0f;
		sPostNetworkStreamProgressEvent(*mTask, mStatusText, progress);
		return true;
	}

	// Drops the download in progress; the destination is not touched.
	void discardTemporaryFile() {
		if (!mTemporaryFile)
			return;
		if (mTemporaryFile->isOpen())
			(void)mTemporaryFile->close();
		if (mTemporaryFile->exists())
			(void)mTemporaryFile->remove();
		mTemporaryFile.reset();
	}

	// The end of a completed GET into a file: the download replaces the
	// destination only when it is a successful answer with a body.
	void finishDownload() {
		// The file is closed first so every byte is on disk before the target is replaced.
		UInt64 error = mTemporaryFile->close();
		if (error != 0) {
			report(error, "closing file", "sHTTPRequestThreadCallback", __LINE__);
			sPostNetworkStreamFailureEvent(*mTask);
			discardTemporaryFile();
			return;
		}
		bool successful = mStatusCode >= 200 && mStatusCode < 300;
		// A 404 error page or a 204 answer is dropped without a failure event, and the target
		// keeps its old contents.
		if (mReceived == 0 || !successful) {
			discardTemporaryFile();
			return;
		}
		error = mFile->replaceContentsWith(*mTemporaryFile);
		if (error != 0) {
			report(error, "replacing file with download", "sHTTPRequestThreadCallback", __LINE__);
			sPostNetworkStreamFailureEvent(*mTask);
			discardTemporaryFile();
			return;
		}
		// The file is already closed, so dropping the object does not remove anything.
		mTemporaryFile.reset();
	}
};

namespace {

void sInitialise(CHTTPRequestThread& task, CHTTPRequestThreadInternals& internals, const CString& address,
                 UInt32 method, UInt32 options, const CString& statusText) {
	internals.mTask = &task;
	internals.mMethod = method;
	internals.mOptions = options;
	internals.mStatusText = statusText.getLength() > 0 ? statusText : CString("Downloading...");
	internals.mAddress = sCompleteAddress(address);
	// Methods above PUT leave mRequest null. Any value up to kMethodPut that is not GET or POST is
	// sent as PUT.
	if (method <= CHTTPRequestThread::kMethodPut)
		internals.mRequest = std::make_unique<Platform::HTTPRequest>(
		    sUTF8(internals.mAddress), method == CHTTPRequestThread::kMethodGet ? Platform::HTTPRequest::Method::kGet
		                               : method == CHTTPRequestThread::kMethodPost
		                                   ? Platform::HTTPRequest::Method::kPost
		                                   : Platform::HTTPRequest::Method::kPut);
}

} // namespace

// The data is not owned and may be sent or receive the answer, depending on the method.
CHTTPRequestThread::CHTTPRequestThread(const CString& address, UInt32 method, CData* data, UInt32 options,
                                       CEventHandler* eventTarget, const CString& statusText)
    : CThreadX(CString("HTTP Download"), options & ~UInt32(kOptionStartNow), eventTarget),
      mInternals(new CHTTPRequestThreadInternals) {
	sInitialise(*this, *mInternals, address, method, options, statusText);
	mInternals->mData = data;
	if ((options & kOptionStartNow) != 0)
		(void)start();
}

// The file is not owned. A GET replaces its contents; other methods send its contents.
CHTTPRequestThread::CHTTPRequestThread(const CString& address, UInt32 method, CFileX* file, UInt32 options,
                                       CEventHandler* eventTarget, const CString& statusText)
    : CThreadX(CString("HTTP Request"), options & ~UInt32(kOptionStartNow), eventTarget),
      mInternals(new CHTTPRequestThreadInternals) {
	sInitialise(*this, *mInternals, address, method, options, statusText);
	mInternals->mFile = file;
	if ((options & kOptionStartNow) != 0)
		(void)start();
}

CHTTPRequestThread::~CHTTPRequestThread() {
	// The body uses the record: it must have returned before the record goes.
	stop();
	// Runs after the worker has stopped, so a partial download left behind is removed.
	mInternals->discardTemporaryFile();
	delete mInternals;
}

UInt64 CHTTPRequestThread::start() {
	// Only a task that started announces itself. The body waits until the
	// start event is posted, so a listener never sees "Connecting..." after
	// progress.
	std::lock_guard<std::mutex> lock(mInternals->mStartLock);
	UInt64 error = CThreadX::start();
	if (error == 0)
		sPostNetworkStreamStartEvent(*this);
	return error;
}

void CHTTPRequestThread::endWork() {
	// Cleared first, so the cancel callback ends any transfer still running.
	mInternals->mRunning = false;
	// A co-operative task would send the request again at every step.
	if ((getOptions() & kOptionCooperative) != 0)
		stop();
}

UInt64 CHTTPRequestThread::doWork() {
	CHTTPRequestThreadInternals& internals = *mInternals;
	{ std::lock_guard<std::mutex> started(internals.mStartLock); }
	internals.mRunning = true;
	// Reset on every run, so a task run again reports fresh counts.
	internals.mReceived = 0;
	internals.mStatusCode = 0;
	// Only POST and PUT store their answer in mResponse.
	if (internals.mMethod != kMethodGet)
		internals.mResponse = CData();

	if (!internals.mRequest) {
		// A method above PUT has no request to send: like a stream that does
		// not open, it ends as a failure event.
		internals.report(kParamError, "HTTP request", __func__, __LINE__);
		sPostNetworkStreamFailureEvent(*this);
		endWork();
		return 0;
	}

	// The body to send, or the place that receives.
	internals.mExpected = 0;
	// For POST and PUT, the file takes precedence over the data; with neither, an empty body is
	// sent.
	if (internals.mMethod != kMethodGet) {
		CData body;
		if (internals.mFile != nullptr) {
			UInt64 error = internals.mFile->readContents(body);
			if (error != 0) {
				internals.report(error, "opening file for HTTP request", __func__, __LINE__);
				sPostNetworkStreamFailureEvent(*this);
				endWork();
				return 0;
			}
		} else if (internals.mData != nullptr)
			body = *internals.mData;
		internals.mRequest->setBody(std::string(reinterpret_cast<const char*>(body.getBytes()), body.getLength()));
		internals.mExpected = body.getLength();
	} else if (internals.mFile != nullptr) {
		// Removes any download left by an earlier run before a new name is made.
		internals.discardTemporaryFile();
		internals.mTemporaryFile.reset(sNewTemporaryFile(*internals.mFile));
		// Mode 5: the download is removed should it be abandoned open.
		UInt64 error = internals.mTemporaryFile->open(5);
		if (error != 0) {
			internals.mTemporaryFile.reset();
			internals.report(error, "opening file for HTTP request", __func__, __LINE__);
			sPostNetworkStreamFailureEvent(*this);
			endWork();
			return 0;
		}
	} else if (internals.mData != nullptr)
		internals.mData->setLength(0);

	Platform::NetworkResult result = internals.mRequest->perform(
	    [&internals](const char* bytes, std::size_t length) { return internals.receive(bytes, length); },
	    [this, &internals] { return shouldStop() || !internals.mRunning; });
	// Taken whatever the outcome; a timeout overwrites it with 408 below.
	internals.mStatusCode = UInt32(internals.mRequest->getStatusCode());

	switch (result.mOutcome) {
	case Platform::NetworkResult::Outcome::kCompleted:
		// Only a GET into a file has a temporary file to finish.
		if (internals.mTemporaryFile)
			internals.finishDownload();
		break;
	case Platform::NetworkResult::Outcome::kCancelled:
	case Platform::NetworkResult::Outcome::kRefused:
		// Stopped, or the receiver already reported and posted.
		internals.discardTemporaryFile();
		break;
	case Platform::NetworkResult::Outcome::kFailed:
	case Platform::NetworkResult::Outcome::kTimedOut: {
		internals.discardTemporaryFile();
		// Only with kNetworkStreamOptionDiscard is the part of a failed GET already received
		// dropped; otherwise the caller keeps it.
		if (internals.mMethod == kMethodGet && internals.mData != nullptr &&
		    (internals.mOptions & kNetworkStreamOptionDiscard) != 0)
			internals.mData->setLength(0);
		if (result.mOutcome == Platform::NetworkResult::Outcome::kTimedOut)
			internals.mStatusCode = kRequestTimeoutStatusCode;
		internals.report(sMakeError(kCoreFoundationErrorDomain, SInt32(result.mErrorCode)), "HTTP request",
		                 "sHTTPRequestThreadCallback", __LINE__);
		sPostNetworkStreamFailureEvent(*this);
		break;
	}
	}
	endWork();
	return 0;
}

void CHTTPRequestThread::setHeaderFieldValue(const CString& name, const CString& value) {
	// There is no request for a method above PUT, and then nothing is set.
	if (AssertFailIfNil(mInternals->mRequest.get()))
		return;
	mInternals->mRequest->setHeaderField(sUTF8(name), sUTF8(value));
}

void CHTTPRequestThread::setHeaderFieldValues(const CDictionaryX& fields) {
	// Sets each key's string value in turn, through the same check as a single field.
	TPtrArray<CString*> keys = fields.getKeys();
	for (CString* key : keys)
		setHeaderFieldValue(*key, fields.getString(*key));
}

// Basic and digest credentials are always accepted. Any other scheme is accepted only once the
// request has a response, such as an earlier challenge, and then lets the platform choose.
// Otherwise the call returns false.
bool CHTTPRequestThread::addCredentials(UInt32 scheme, const CString& user, const CString& password, bool forProxy) {
	if (mInternals->mRequest == nullptr)
		return false;
	Platform::HTTPRequest::AuthenticationScheme platformScheme;
	if (scheme == kAuthenticationSchemeBasic)
		platformScheme = Platform::HTTPRequest::AuthenticationScheme::kBasic;
	else if (scheme == kAuthenticationSchemeDigest)
		platformScheme = Platform::HTTPRequest::AuthenticationScheme::kDigest;
	else if (mInternals->mRequest->hasResponse())
		platformScheme = Platform::HTTPRequest::AuthenticationScheme::kAny;
	else
		return false;
	mInternals->mRequest->setCredentials(platformScheme, sUTF8(user), sUTF8(password), forProxy);
	return true;
}

void CHTTPRequestThread::setTimeout(Float64 seconds) {
	// Ignored when there is no request.
	if (mInternals->mRequest != nullptr)
		mInternals->mRequest->setTimeout(seconds);
}

CString CHTTPRequestThread::getAddress() const {
	return mInternals->mAddress;
}

UInt32 CHTTPRequestThread::getStatusCode() const {
	// 0 before the first run, and 408 after a timeout.
	return mInternals->mStatusCode;
}

CString CHTTPRequestThread::getStatusLine() const {
	if (mInternals->mRequest == nullptr)
		return CString::mEmpty;
	// The platform's text, converted from UTF-8.
	return sString(mInternals->mRequest->getStatusLine());
}

const CData& CHTTPRequestThread::getResponseBody() const {
	// The POST or PUT answer, emptied at the start of each such run. The reference stays valid
	// until the task is destroyed.
	return mInternals->mResponse;
}
