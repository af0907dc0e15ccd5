// A guard for tests of code that must never open a FIFO for reading in a
// blocking way: such an opening would hang the test for good.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// Makes sure a test that wrongly opens a FIFO for reading still ends: when
// the seconds pass before the watchdog is stopped, it keeps opening the FIFO
// for writing, which releases a reader blocked in open, and marks itself as
// fired.
class SFifoWatchdog {
public:
	SFifoWatchdog(const std::string& fifoPath, int seconds)
	    : mThread([this, fifoPath, seconds] {
		      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
		      while (!mStopped && (std::chrono::steady_clock::now() < deadline))
			      std::this_thread::sleep_for(std::chrono::milliseconds(20));
		      while (!mStopped) {
			      mFired = true;
			      int descriptor = ::open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK);
			      if (descriptor >= 0)
				      ::close(descriptor);
			      std::this_thread::sleep_for(std::chrono::milliseconds(20));
		      }
	      }) {}
	~SFifoWatchdog() { stop(); }
	SFifoWatchdog(const SFifoWatchdog&) = delete;
	SFifoWatchdog& operator=(const SFifoWatchdog&) = delete;

	void stop() {
		mStopped = true;
		if (mThread.joinable())
			mThread.join();
	}
	bool hasFired() const { return mFired; }

private:
	std::atomic<bool> mStopped = false;
	std::atomic<bool> mFired = false;
	std::thread mThread;
};
