// What the HTTP and FTP transfers share on top of libcurl.
#pragma once

#include "NetworkResult.h"

#include <curl/curl.h>

#include <string>

namespace Platform {

// A new easy handle with the settings every transfer here uses (no signals,
// no redirects, only the given protocols), or null. Initialises libcurl once.
CURL* sMakeCurlHandle(const char* protocols, double timeoutSeconds);
// The result of a finished curl_easy_perform.
NetworkResult sMakeNetworkResult(CURL* handle, CURLcode code, bool cancelled, bool refused, const char* errorBuffer);
// Seconds a transfer waits for a connection or for the next byte.
constexpr double kDefaultNetworkTimeout = 60.0;

} // namespace Platform
