// A named, detached thread that runs one proc.
#pragma once

#include "PlatformDefinitions.h"

#include <pthread.h>

class CString;
class CThread;
struct CThreadInternals;

// Runs on the new thread with the CThread that started it and the user data.
using CThreadProc = void (*)(CThread& thread, void* userData);

class CThread {
public:
	// Starts the thread at once. The name is what process tools show (on Linux
	// the first 15 bytes of its UTF-8 form, cut at a character boundary).
	// Failures are reported to the log as 'Posx' errors; when the thread cannot
	// be created the object exists without one and the proc never runs.
	CThread(CThreadProc threadProc, void* userData, const CString& name);
	// Neither waits for nor stops the thread. The caller keeps the user data
	// (and this object, if the proc uses it) alive while the proc may use it.
	~CThread();
	CThread(const CThread&) = delete;
	CThread& operator=(const CThread&) = delete;

	// The handle of this object's thread (undefined when creation failed).
	pthread_t getPlatformHandle() const;
	// The handle of the calling thread.
	static pthread_t getCurrentPlatformHandle();
	// Names the calling thread as far as the platform keeps names (15 bytes
	// here, never cutting a character in two).
	static void setCurrentThreadName(const CString& name);

private:
	CThreadInternals* mInternals;
};
