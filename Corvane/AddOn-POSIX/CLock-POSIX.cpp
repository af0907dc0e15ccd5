/*
 * Wraps pthread mutexes, read-write locks and condition variables behind CLock, CReadWriteLock and
 * CCondition. Each holds a heap-allocated internals struct that its constructor creates and
 * initializes with default attributes and its destructor destroys and frees. The int results are
 * pthread return codes, 0 on success.
 */
#include "CLock.h"

#include <pthread.h>

struct CLockInternals {
	pthread_mutex_t mMutex;
};

struct CReadWriteLockInternals {
	pthread_rwlock_t mLock;
};

struct CConditionInternals {
	pthread_cond_t mCondition;
	pthread_mutex_t mMutex;
};

CLock::CLock() : mInternals(new CLockInternals) {
	pthread_mutex_init(&mInternals->mMutex, nullptr);
}

CLock::~CLock() {
	pthread_mutex_destroy(&mInternals->mMutex);
	delete mInternals;
}

int CLock::lock() const {
	return pthread_mutex_lock(&mInternals->mMutex);
}

bool CLock::tryLock() const {
	// True only when the mutex was free and the caller now holds it. A held mutex gives false at
	// once instead of waiting.
	return pthread_mutex_trylock(&mInternals->mMutex) == 0;
}

int CLock::unlock() const {
	return pthread_mutex_unlock(&mInternals->mMutex);
}

CReadWriteLock::CReadWriteLock() : mInternals(new CReadWriteLockInternals) {
	pthread_rwlock_init(&mInternals->mLock, nullptr);
}

CReadWriteLock::~CReadWriteLock() {
	pthread_rwlock_destroy(&mInternals->mLock);
	delete mInternals;
}

int CReadWriteLock::readLock() const {
	return pthread_rwlock_rdlock(&mInternals->mLock);
}

int CReadWriteLock::writeLock() const {
	return pthread_rwlock_wrlock(&mInternals->mLock);
}

int CReadWriteLock::unlock() const {
	return pthread_rwlock_unlock(&mInternals->mLock);
}

CCondition::CCondition() : mInternals(new CConditionInternals) {
	pthread_cond_init(&mInternals->mCondition, nullptr);
	pthread_mutex_init(&mInternals->mMutex, nullptr);
}

CCondition::~CCondition() {
	pthread_cond_destroy(&mInternals->mCondition);
	pthread_mutex_destroy(&mInternals->mMutex);
	delete mInternals;
}

int CCondition::signal() const {
	return pthread_cond_signal(&mInternals->mCondition);
}

int CCondition::wait() const {
	pthread_mutex_lock(&mInternals->mMutex);
	// pthread_cond_wait releases the mutex while blocked and holds it again on return, before the
	// unlock below.
	int result = pthread_cond_wait(&mInternals->mCondition, &mInternals->mMutex);
	pthread_mutex_unlock(&mInternals->mMutex);

	return result;
}
