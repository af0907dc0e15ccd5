// Base templates of the shared internals records behind value types. The
// count is atomic: texts and data cross threads (the log, playback).
#pragma once

#include "PlatformDefinitions.h"

#include <atomic>

template <typename T>
class TReferenceCountable {
public:
	TReferenceCountable() = default;
	// A copy is a new record: it starts with its own count of 1.
	TReferenceCountable(const TReferenceCountable&) : mReferenceCount(1) {}
	TReferenceCountable& operator=(const TReferenceCountable&) = delete;
	virtual ~TReferenceCountable() = default;

	// One more holder; returns the record for convenience.
	T* addReference() {
		mReferenceCount.fetch_add(1, std::memory_order_relaxed);
		return static_cast<T*>(this);
	}
	// One holder less; the last one destroys the record.
	void removeReference() {
		if (mReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
			delete this;
	}
	UInt32 getReferenceCount() const { return mReferenceCount.load(std::memory_order_acquire); }

private:
	std::atomic<UInt32> mReferenceCount{1};
};

template <typename T>
class TCopyOnWriteReferenceCountable : public TReferenceCountable<T> {
public:
	// The record to change: this one when it is not shared, else a private copy
	// (made by T's copy constructor) that replaces this holder's share.
	T* prepareForWrite() {
		if (this->getReferenceCount() <= 1)
			return static_cast<T*>(this);
		T* copy = new T(*static_cast<T*>(this));
		this->removeReference();
		return copy;
	}
};
