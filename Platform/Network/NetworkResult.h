// How a network transfer of Platform/Network ended.
#pragma once

#include <string>

namespace Platform {

struct NetworkResult {
	enum class Outcome {
		kCompleted, // the transfer ran to its end (any HTTP status)
		kFailed,    // connection, protocol or I/O failure
		kTimedOut,  // no connection or no bytes within the time-out
		kCancelled, // the caller's cancel check asked to stop
		kRefused,   // the caller's receiver refused bytes
	};

	Outcome mOutcome = Outcome::kCompleted;
	// The system's errno for the failure when there is one (ETIMEDOUT for a
	// time-out), else the negated libcurl code; 0 when completed.
	int mErrorCode = 0;
	// libcurl's message, for the log; it never holds the credentials.
	std::string mErrorText;

	bool isCompleted() const noexcept { return mOutcome == Outcome::kCompleted; }
};

} // namespace Platform
