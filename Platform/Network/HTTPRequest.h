// Platform::HTTPRequest: one HTTP or HTTPS request over libcurl, performed on
// the calling thread. The answer's body goes to the caller's receiver as it
// arrives; redirects are not followed; credentials go to libcurl only and are
// never part of a text this class hands out.
#pragma once

#include "NetworkResult.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

class HTTPRequest {
public:
	enum class Method { kGet, kPost, kPut };
	enum class AuthenticationScheme { kBasic, kDigest, kAny };

	// Bytes of the answer's body as they arrive; false refuses them and ends
	// the transfer (kRefused).
	using ReceiveProc = std::function<bool(const char* bytes, std::size_t length)>;
	// Asked often while the transfer runs; true ends it (kCancelled).
	using CancelProc = std::function<bool()>;

	// The URL must be absolute ("http://" or "https://"; other schemes fail).
	HTTPRequest(std::string url, Method method);
	~HTTPRequest();
	HTTPRequest(const HTTPRequest&) = delete;
	HTTPRequest& operator=(const HTTPRequest&) = delete;

	const std::string& getURL() const noexcept;
	// Adds or replaces one request header field.
	void setHeaderField(const std::string& name, const std::string& value);
	// The body sent by POST and PUT.
	void setBody(std::string body);
	// Used from the next perform on.
	void setCredentials(AuthenticationScheme scheme, const std::string& user, const std::string& password,
	                    bool forProxy);
	// Seconds without a connection or without any byte moving after which
	// the transfer ends as timed out.
	void setTimeout(double seconds);
	// Seconds the whole request may take, however slowly bytes keep coming;
	// past it the transfer ends as timed out. 0 (the default): no limit.
	void setDeadline(double seconds);

	// Sends the request and receives the answer. May be called again; each
	// call forgets the previous answer first.
	NetworkResult perform(const ReceiveProc& receive, const CancelProc& cancel);

	// The last answer (the final one when several came, as with a 100
	// Continue): 0 and empty before any.
	long getStatusCode() const noexcept;
	// "HTTP/1.1 200 OK", without the line end.
	const std::string& getStatusLine() const noexcept;
	// The field's value (the name compared without case); empty when absent.
	std::string getHeaderField(const std::string& name) const;
	bool hasResponse() const noexcept;

private:
	struct Internals;
	std::unique_ptr<Internals> mInternals;
};

} // namespace Platform
