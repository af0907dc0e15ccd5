// The callback stream of CAudioCodec over glibc's cookie streams.
#include "CAudioCodec.h"

#include "CAudioData.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

std::FILE* CAudioCodec::openCallbackStream() {
	// The procs are lambdas of this member function, so that they reach the
	// protected callers of the callbacks; the cookie is the codec.
	cookie_io_functions_t functions{};
	functions.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
		auto* codec = static_cast<CAudioCodec*>(cookie);
		UInt32 byteCount = UInt32(std::min<size_t>(size, std::numeric_limits<UInt32>::max()));
		CAudioData audioData(buffer, byteCount, 0, 0, 0);
		UInt64 error = codec->callRead(audioData);
		if (error == kEndOfDataError)
			return 0;
		if (error != 0) {
			errno = EIO;
			return -1;
		}
		return ssize_t(audioData.getUsedByteCount());
	};
	functions.write = [](void* cookie, const char* buffer, size_t size) -> ssize_t {
		auto* codec = static_cast<CAudioCodec*>(cookie);
		UInt32 byteCount = UInt32(std::min<size_t>(size, std::numeric_limits<UInt32>::max()));
		// The buffer is only read by the write callback.
		CAudioData audioData(const_cast<char*>(buffer), byteCount, byteCount, 0, 0);
		if (codec->callWrite(audioData) != 0) {
			errno = EIO;
			return 0;
		}
		return ssize_t(byteCount);
	};
	functions.seek = [](void* cookie, off64_t* offset, int whence) -> int {
		auto* codec = static_cast<CAudioCodec*>(cookie);
		SInt32 callbackWhence = kSetPosFromStart;
		if (whence == SEEK_CUR)
			callbackWhence = kSetPosFromCurrent;
		else if (whence == SEEK_END)
			callbackWhence = kSetPosFromEnd;
		if (codec->callSetPos(callbackWhence, SInt64(*offset)) != 0) {
			errno = EIO;
			return -1;
		}
		*offset = off64_t(codec->callGetPos());
		return 0;
	};
	functions.close = [](void*) -> int { return 0; };
	return fopencookie(this, "r+", functions);
}
