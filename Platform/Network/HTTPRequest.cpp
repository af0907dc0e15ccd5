/*
 * Runs one HTTP or HTTPS request over a libcurl easy handle made for each perform, pinned to
 * HTTP/1.1 without redirects. The setters fill Internals, which persists between performs. Each
 * perform resets the answer, points Internals at the caller's receive and cancel procs and
 * installs four callbacks: sHeader parses status lines and fields, sWrite passes body bytes to the
 * receive proc, sRead feeds the request body for POST and PUT, and sProgress polls the cancel
 * proc. The status code, status line and response fields stay readable until the next perform.
 */
#include "HTTPRequest.h"

#include "CurlSupport.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Strips spaces, tabs and line ends at both ends; an all-blank text gives the empty string.
std::string sTrimmed(std::string text) {
	std::size_t start = text.find_first_not_of(" \t\r\n");
	if (start == std::string::npos)
		return {};
	std::size_t end = text.find_last_not_of(" \t\r\n");
	return text.substr(start, end - start + 1);
}

} // namespace

struct HTTPRequest::Internals {
	std::string mURL;
	Method mMethod = Method::kGet;
	std::vector<std::pair<std::string, std::string>> mRequestFields;
	std::string mBody;
	std::size_t mBodyPosition = 0;
	bool mHasCredentials = false;
	AuthenticationScheme mScheme = AuthenticationScheme::kAny;
	std::string mUser;
	std::string mPassword;
	bool mForProxy = false;
	double mTimeout = kDefaultNetworkTimeout;
	// Zero or less sets no limit on the whole transfer; only the connection and stall time-outs
	// apply.
	double mDeadline = 0.0;

	// The answer.
	bool mHasResponse = false;
	long mStatusCode = 0;
	std::string mStatusLine;
	std::vector<std::pair<std::string, std::string>> mResponseFields;

	// One perform.
	const ReceiveProc* mReceive = nullptr;
	const CancelProc* mCancel = nullptr;
	bool mCancelled = false;
	bool mRefused = false;

	static std::size_t sHeader(char* bytes, std::size_t size, std::size_t count, void* userData) {
		Internals& self = *static_cast<Internals*>(userData);
		std::string line(bytes, size * count);
		std::string trimmed = sTrimmed(line);
		if (trimmed.rfind("HTTP/", 0) == 0) {
			// A new answer begins (after a 100 Continue or an
			// authentication round): forget the fields of the one before.
			self.mHasResponse = true;
			self.mStatusLine = trimmed;
			self.mResponseFields.clear();
			std::size_t space = trimmed.find(' ');
			// The number after the first space: "HTTP/1.1 404 Not Found" gives 404, and a status
			// line without a space gives 0.
			self.mStatusCode = space != std::string::npos ? std::strtol(trimmed.c_str() + space + 1, nullptr, 10) : 0;
		} else {
			std::size_t colon = trimmed.find(':');
			// Lines without a colon, such as the blank line ending the header block, are skipped;
			// names and values are trimmed, so "Content-Type:  text/html" stores "text/html".
			if (colon != std::string::npos)
				self.mResponseFields.emplace_back(sTrimmed(trimmed.substr(0, colon)),
				                                  sTrimmed(trimmed.substr(colon + 1)));
		}
		// Returning the full length tells libcurl that every header byte was taken.
		return size * count;
	}

	static std::size_t sWrite(char* bytes, std::size_t size, std::size_t count, void* userData) {
		Internals& self = *static_cast<Internals*>(userData);
		std::size_t length = size * count;
		if (self.mReceive != nullptr && *self.mReceive && !(*self.mReceive)(bytes, length)) {
			self.mRefused = true;
			// Any return other than the length aborts the transfer, so refusing a zero-length
			// chunk returns 1 to still differ from it.
			return length == 0 ? 1 : 0;
		}
		return length;
	}

	static std::size_t sRead(char* buffer, std::size_t size, std::size_t count, void* userData) {
		Internals& self = *static_cast<Internals*>(userData);
		// Copies from the body position onward; once the body is used up the copy is empty and the
		// 0 returned ends the upload.
		std::size_t length = std::min(size * count, self.mBody.size() - self.mBodyPosition);
		self.mBody.copy(buffer, length, self.mBodyPosition);
		self.mBodyPosition += length;
		return length;
	}

	static int sProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
		Internals& self = *static_cast<Internals*>(userData);
		// An empty cancel proc never cancels; a nonzero return aborts the transfer and mCancelled
		// makes the result kCancelled.
		if (self.mCancel != nullptr && *self.mCancel && (*self.mCancel)()) {
			self.mCancelled = true;
			return 1;
		}
		return 0;
	}
};

HTTPRequest::HTTPRequest(std::string url, Method method) : mInternals(std::make_unique<Internals>()) {
	mInternals->mURL = std::move(url);
	mInternals->mMethod = method;
}

HTTPRequest::~HTTPRequest() = default;

const std::string& HTTPRequest::getURL() const noexcept {
	return mInternals->mURL;
}

void HTTPRequest::setHeaderField(const std::string& name, const std::string& value) {
	// Names match regardless of case, so setting "content-type" after "Content-Type" replaces the
	// value and keeps the first spelling.
	for (auto& field : mInternals->mRequestFields)
		if (strcasecmp(field.first.c_str(), name.c_str()) == 0) {
			field.second = value;
			return;
		}
	mInternals->mRequestFields.emplace_back(name, value);
}

void HTTPRequest::setBody(std::string body) {
	mInternals->mBody = std::move(body);
}

void HTTPRequest::setCredentials(AuthenticationScheme scheme, const std::string& user, const std::string& password,
                                 bool forProxy) {
	mInternals->mHasCredentials = true;
	mInternals->mScheme = scheme;
	mInternals->mUser = user;
	mInternals->mPassword = password;
	mInternals->mForProxy = forProxy;
}

void HTTPRequest::setTimeout(double seconds) {
	mInternals->mTimeout = seconds;
}

void HTTPRequest::setDeadline(double seconds) {
	mInternals->mDeadline = seconds;
}

NetworkResult HTTPRequest::perform(const ReceiveProc& receive, const CancelProc& cancel) {
	Internals& internals = *mInternals;
	internals.mHasResponse = false;
	internals.mStatusCode = 0;
	internals.mStatusLine.clear();
	internals.mResponseFields.clear();
	internals.mReceive = &receive;
	internals.mCancel = &cancel;
	internals.mCancelled = false;
	internals.mRefused = false;
	// Reset so that a repeated perform sends the body again from its start.
	internals.mBodyPosition = 0;

	CURL* handle = sMakeCurlHandle("http,https", internals.mTimeout);
	if (handle == nullptr) {
		NetworkResult result;
		result.mOutcome = NetworkResult::Outcome::kFailed;
		result.mErrorCode = -int(CURLE_FAILED_INIT);
		result.mErrorText = "could not make a transfer";
		return result;
	}
	char errorBuffer[CURL_ERROR_SIZE] = {};
	curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
	if (internals.mDeadline > 0.0)
		curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, std::max(1L, long(std::lround(internals.mDeadline * 1000.0))));
	curl_easy_setopt(handle, CURLOPT_URL, internals.mURL.c_str());
	curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
	switch (internals.mMethod) {
	case Method::kGet:
		curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
		break;
	case Method::kPost:
		curl_easy_setopt(handle, CURLOPT_POST, 1L);
		// POST and PUT both stream mBody through sRead, with its size declared up front.
		curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(internals.mBody.size()));
		curl_easy_setopt(handle, CURLOPT_READFUNCTION, &Internals::sRead);
		curl_easy_setopt(handle, CURLOPT_READDATA, &internals);
		break;
	case Method::kPut:
		curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
		curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(internals.mBody.size()));
		curl_easy_setopt(handle, CURLOPT_READFUNCTION, &Internals::sRead);
		curl_easy_setopt(handle, CURLOPT_READDATA, &internals);
		break;
	}
	curl_slist* fields = nullptr;
	for (const auto& field : internals.mRequestFields)
		fields = curl_slist_append(fields, (field.first + ": " + field.second).c_str());
	if (fields != nullptr)
		curl_easy_setopt(handle, CURLOPT_HTTPHEADER, fields);
	if (internals.mHasCredentials) {
		// kBasic and kDigest each allow one scheme; any other value lets libcurl pick from the
		// schemes the server offers.
		long schemes = internals.mScheme == AuthenticationScheme::kBasic    ? long(CURLAUTH_BASIC)
		               : internals.mScheme == AuthenticationScheme::kDigest ? long(CURLAUTH_DIGEST)
		                                                                    : long(CURLAUTH_ANY);
		// Proxy credentials go to the proxy options and leave the server's own authentication
		// unset.
		if (internals.mForProxy) {
			curl_easy_setopt(handle, CURLOPT_PROXYAUTH, schemes);
			curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, internals.mUser.c_str());
			curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, internals.mPassword.c_str());
		} else {
			curl_easy_setopt(handle, CURLOPT_HTTPAUTH, schemes);
			curl_easy_setopt(handle, CURLOPT_USERNAME, internals.mUser.c_str());
			curl_easy_setopt(handle, CURLOPT_PASSWORD, internals.mPassword.c_str());
		}
	}
	curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Internals::sHeader);
	curl_easy_setopt(handle, CURLOPT_HEADERDATA, &internals);
	curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Internals::sWrite);
	curl_easy_setopt(handle, CURLOPT_WRITEDATA, &internals);
	curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
	curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Internals::sProgress);
	curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &internals);

	CURLcode code = curl_easy_perform(handle);
	// Cancellation is checked before refusal, so a cancel that arrives during a refused write
	// reports kCancelled.
	NetworkResult result = sMakeNetworkResult(handle, code, internals.mCancelled, internals.mRefused, errorBuffer);
	curl_easy_cleanup(handle);
	// The field list is freed only after the handle is cleaned up, because libcurl uses it
	// throughout the transfer.
	curl_slist_free_all(fields);
	internals.mReceive = nullptr;
	internals.mCancel = nullptr;
	return result;
}

long HTTPRequest::getStatusCode() const noexcept {
	return mInternals->mStatusCode;
}

const std::string& HTTPRequest::getStatusLine() const noexcept {
	return mInternals->mStatusLine;
}

std::string HTTPRequest::getHeaderField(const std::string& name) const {
	for (const auto& field : mInternals->mResponseFields)
		if (strcasecmp(field.first.c_str(), name.c_str()) == 0)
			return field.second;
	// An absent field gives the empty string, the same as a field that is present with an empty
	// value.
	return {};
}

bool HTTPRequest::hasResponse() const noexcept {
	return mInternals->mHasResponse;
}

} // namespace Platform
