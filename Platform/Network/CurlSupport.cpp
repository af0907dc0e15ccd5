/*
 * Builds the libcurl easy handles that the transfers share and turns a finished perform into a
 * NetworkResult, choosing cancellation, refusal, time-out or other failure in that order.
 */
#include "CurlSupport.h"

#include <cerrno>
#include <cmath>
#include <mutex>

namespace Platform {

CURL* sMakeCurlHandle(const char* protocols, double timeoutSeconds) {
	static std::once_flag sOnce;
	std::call_once(sOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

	CURL* handle = curl_easy_init();
	if (handle == nullptr)
		return nullptr;
	// Transfers run on worker threads: no SIGALRM-based resolver time-outs.
	curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
	curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
	curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
	// The time-out in whole milliseconds, at least 1: 60 seconds gives 60000, and 0 or less gives
	// 1.
	long milliseconds = long(std::lround(std::max(timeoutSeconds, 0.001) * 1000.0));
	curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, milliseconds);
	// A stalled transfer (under one byte a second for the time-out) ends as
	// timed out; a slow but moving one goes on.
	curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
	// Whole seconds, at least one: 0.4 rounds to 0 and becomes 1.
	curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, std::max(1L, long(std::lround(timeoutSeconds))));
	return handle;
}

NetworkResult sMakeNetworkResult(CURL* handle, CURLcode code, bool cancelled, bool refused, const char* errorBuffer) {
	NetworkResult result;
	if (code == CURLE_OK)
		return result;
	// libcurl's detailed message when it wrote one, else its generic text for the code.
	result.mErrorText = (errorBuffer != nullptr && *errorBuffer != 0) ? errorBuffer : curl_easy_strerror(code);
	if (cancelled) {
		result.mOutcome = NetworkResult::Outcome::kCancelled;
		result.mErrorCode = ECANCELED;
	} else if (refused) {
		result.mOutcome = NetworkResult::Outcome::kRefused;
		result.mErrorCode = EIO;
	} else if (code == CURLE_OPERATION_TIMEDOUT) {
		result.mOutcome = NetworkResult::Outcome::kTimedOut;
		result.mErrorCode = ETIMEDOUT;
	} else {
		result.mOutcome = NetworkResult::Outcome::kFailed;
		long osError = 0;
		curl_easy_getinfo(handle, CURLINFO_OS_ERRNO, &osError);
		// The system error when libcurl recorded one, else the negated CURLcode, so the two kinds
		// can be told apart by sign.
		result.mErrorCode = osError != 0 ? int(osError) : -int(code);
	}
	return result;
}

} // namespace Platform
