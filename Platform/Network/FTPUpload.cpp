/*
 * Uploads one string to an FTP address through a libcurl easy handle made fresh for each perform.
 * Internals keeps the address, credentials and time-out between calls. During a perform it also
 * points at the caller's body and procs, which sRead and sProgress use from inside
 * curl_easy_perform. Those pointers are cleared afterwards, so the callbacks only run while
 * perform is on the stack.
 */
#include "FTPUpload.h"

#include "CurlSupport.h"

#include <algorithm>

namespace Platform {

struct FTPUpload::Internals {
	std::string mURL;
	std::string mUser;
	std::string mPassword;
	double mTimeout = kDefaultNetworkTimeout;

	// One perform.
	const std::string* mBody = nullptr;
	std::size_t mWritten = 0;
	const ProgressProc* mProgress = nullptr;
	const CancelProc* mCancel = nullptr;
	bool mCancelled = false;

	// Hands libcurl the rest of the body from the written position; an empty
	// read tells it the upload is complete, so no empty burst is ever sent.
	static std::size_t sRead(char* buffer, std::size_t size, std::size_t count, void* userData) {
		Internals& self = *static_cast<Internals*>(userData);
		// size * count is the room libcurl offers, capped by what is left of the body: a 10-byte
		// body with 8 written gives 2.
		std::size_t length = std::min(size * count, self.mBody->size() - self.mWritten);
		if (length == 0)
			return 0;
		self.mBody->copy(buffer, length, self.mWritten);
		self.mWritten += length;
		if (self.mProgress != nullptr && *self.mProgress)
			(*self.mProgress)(self.mWritten);
		return length;
	}

	static int sProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
		Internals& self = *static_cast<Internals*>(userData);
		// An empty std::function counts as never cancelling.
		if (self.mCancel != nullptr && *self.mCancel && (*self.mCancel)()) {
			self.mCancelled = true;
			// A nonzero return aborts the transfer; mCancelled lets perform report kCancelled
			// rather than a plain failure.
			return 1;
		}
		return 0;
	}
};

FTPUpload::FTPUpload(std::string url) : mInternals(std::make_unique<Internals>()) {
	mInternals->mURL = std::move(url);
}

FTPUpload::~FTPUpload() = default;

void FTPUpload::setCredentials(const std::string& user, const std::string& password) {
	mInternals->mUser = user;
	mInternals->mPassword = password;
}

void FTPUpload::setTimeout(double seconds) {
	mInternals->mTimeout = seconds;
}

NetworkResult FTPUpload::perform(const std::string& body, const ProgressProc& progress, const CancelProc& cancel) {
	Internals& internals = *mInternals;
	internals.mBody = &body;
	internals.mWritten = 0;
	internals.mProgress = &progress;
	internals.mCancel = &cancel;
	internals.mCancelled = false;

	CURL* handle = sMakeCurlHandle("ftp", internals.mTimeout);
	if (handle == nullptr) {
		NetworkResult result;
		result.mOutcome = NetworkResult::Outcome::kFailed;
		result.mErrorCode = -int(CURLE_FAILED_INIT);
		result.mErrorText = "could not make a transfer";
		return result;
	}
	char errorBuffer[CURL_ERROR_SIZE] = {};
	curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
	curl_easy_setopt(handle, CURLOPT_URL, internals.mURL.c_str());
	curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
	// libcurl is told the upload size up front, matching the bytes sRead delivers.
	curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(body.size()));
	curl_easy_setopt(handle, CURLOPT_READFUNCTION, &Internals::sRead);
	curl_easy_setopt(handle, CURLOPT_READDATA, &internals);
	if (!internals.mUser.empty())
		curl_easy_setopt(handle, CURLOPT_USERNAME, internals.mUser.c_str());
	if (!internals.mPassword.empty())
		curl_easy_setopt(handle, CURLOPT_PASSWORD, internals.mPassword.c_str());
	// Progress callbacks are off by default in libcurl; without this the cancel proc would never
	// be asked.
	curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
	curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Internals::sProgress);
	curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &internals);

	CURLcode code = curl_easy_perform(handle);
	// Nothing here refuses data, so refused is always false for FTP.
	NetworkResult result = sMakeNetworkResult(handle, code, internals.mCancelled, false, errorBuffer);
	curl_easy_cleanup(handle);
	internals.mBody = nullptr;
	internals.mProgress = nullptr;
	internals.mCancel = nullptr;
	return result;
}

} // namespace Platform
