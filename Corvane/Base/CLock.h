// Locks over POSIX threads: a mutex, a reader-writer lock and a condition
// variable that carries its own mutex. Objects are shared between threads and
// must outlive every thread that uses them; none is copied.
#pragma once

#include "PlatformDefinitions.h"

struct CLockInternals;
struct CReadWriteLockInternals;
struct CConditionInternals;

// A non-recursive mutex: a thread that locks it twice deadlocks. lock and
// unlock return the POSIX error number (0 for success).
class CLock {
public:
	CLock();
	~CLock();
	CLock(const CLock&) = delete;
	CLock& operator=(const CLock&) = delete;

	int lock() const;
	// True when the lock was free and is now held by the caller.
	bool tryLock() const;
	int unlock() const;

private:
	CLockInternals* mInternals;
};

// Many readers or one writer. A thread holding it for writing must not ask for
// reading. The operations return the POSIX error number (0 for success).
class CReadWriteLock {
public:
	CReadWriteLock();
	~CReadWriteLock();
	CReadWriteLock(const CReadWriteLock&) = delete;
	CReadWriteLock& operator=(const CReadWriteLock&) = delete;

	int readLock() const;
	int writeLock() const;
	// Ends either kind.
	int unlock() const;

private:
	CReadWriteLockInternals* mInternals;
};

// A condition variable with its own lock. A wake-up carries no state: a
// signal with no waiter is lost, and wait may return spuriously, so waiters
// loop on a flag of their own.
class CCondition {
public:
	CCondition();
	~CCondition();
	CCondition(const CCondition&) = delete;
	CCondition& operator=(const CCondition&) = delete;

	// Wakes at most one waiter; does not take the condition's lock.
	int signal() const;
	// Takes the condition's lock, waits for a signal and releases the lock.
	int wait() const;

private:
	CConditionInternals* mInternals;
};
