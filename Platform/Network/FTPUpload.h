// Platform::FTPUpload: stores one block of bytes at an FTP address over
// libcurl, on the calling thread. The user name and password go to libcurl
// only and are never part of a text this class hands out.
#pragma once

#include "NetworkResult.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace Platform {

class FTPUpload {
public:
	// Called after each burst the connection took, with the bytes written
	// so far.
	using ProgressProc = std::function<void(std::size_t written)>;
	// Asked often while the transfer runs; true ends it (kCancelled).
	using CancelProc = std::function<bool()>;

	// The URL must begin with "ftp://".
	explicit FTPUpload(std::string url);
	~FTPUpload();
	FTPUpload(const FTPUpload&) = delete;
	FTPUpload& operator=(const FTPUpload&) = delete;

	// Empty texts leave libcurl's defaults (anonymous login).
	void setCredentials(const std::string& user, const std::string& password);
	void setTimeout(double seconds);

	// Uploads the body; completes once the last byte is stored.
	NetworkResult perform(const std::string& body, const ProgressProc& progress, const CancelProc& cancel);

private:
	struct Internals;
	std::unique_ptr<Internals> mInternals;
};

} // namespace Platform
