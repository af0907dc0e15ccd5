#include "CThread.h"

#include "CErrors.h"
#include "CString.h"

#include <string>

namespace {

// Linux keeps at most 15 bytes of a thread's name (16 with the NUL) and
// refuses longer ones outright.
constexpr size_t kMaxThreadNameBytes = 15;

// What the new thread needs, owned by the thread itself: the CThread may be
// destroyed before the thread gets to read its record.
struct SThreadStart {
	CThreadProc mThreadProc;
	void* mUserData;
	std::string mName;
	CThread* mThread;
};

std::string sGetPlatformThreadName(const CString& name) {
	std::string bytes(name.getCString(CString::kEncodingUTF8).getChars());
	if (bytes.size() <= kMaxThreadNameBytes)
		return bytes;

	// Cut before a continuation byte would split a character.
	size_t length = kMaxThreadNameBytes;
	while ((length > 0) && ((UInt8(bytes[length]) & 0xC0) == 0x80))
		length--;

	return bytes.substr(0, length);
}

void* sThreadEntry(void* argument) {
	SThreadStart* start = static_cast<SThreadStart*>(argument);
	pthread_setname_np(pthread_self(), start->mName.c_str());
	start->mThreadProc(*start->mThread, start->mUserData);
	delete start;

	return nullptr;
}

} // namespace

struct CThreadInternals {
	CThreadInternals(CThreadProc threadProc, void* userData, const CString& name, CThread* thread)
	    : mThreadProc(threadProc), mUserData(userData), mName(name), mThread(thread) {}

	CThreadProc mThreadProc;
	void* mUserData;
	CString mName;
	CThread* mThread;
	pthread_t mPlatformHandle{};
};

CThread::CThread(CThreadProc threadProc, void* userData, const CString& name)
    : mInternals(new CThreadInternals(threadProc, userData, name, this)) {
	pthread_attr_t attributes;
	int result = pthread_attr_init(&attributes);
	if (result != 0) {
		CReportError(sMakePOSIXError(result), "initing pthread attrs");
		sAssertionFailed(kAssertFailedError, __FILE__, __func__, __LINE__);
		return;
	}

	// The thread still starts without the detached state; it then keeps its
	// few resources after it ends, which beats not running the proc.
	result = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
	if (result != 0)
		CReportError(sMakePOSIXError(result), "setting pthread detached state");

	SThreadStart* start = new SThreadStart{threadProc, userData, sGetPlatformThreadName(name), this};
	result = pthread_create(&mInternals->mPlatformHandle, &attributes, sThreadEntry, start);
	pthread_attr_destroy(&attributes);
	if (result != 0) {
		delete start;
		CReportError(sMakePOSIXError(result), "creating pthread");
	}
}

CThread::~CThread() {
	delete mInternals;
}

pthread_t CThread::getPlatformHandle() const {
	return mInternals->mPlatformHandle;
}

pthread_t CThread::getCurrentPlatformHandle() {
	return pthread_self();
}

void CThread::setCurrentThreadName(const CString& name) {
	pthread_setname_np(pthread_self(), sGetPlatformThreadName(name).c_str());
}
