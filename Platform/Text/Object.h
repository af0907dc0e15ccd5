// Root of the platform layer's shared objects: texts here, property-list
// values in Platform/Values. An object is immutable once shared, carries an
// atomic reference count (objects cross threads: log lines, playback) and can
// describe itself for the "%@" conversion of the formatter.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace Platform {

class Object {
public:
	Object() = default;
	Object(const Object&) = delete;
	Object& operator=(const Object&) = delete;
	virtual ~Object() = default;

	void retain() const noexcept { mReferenceCount.fetch_add(1, std::memory_order_relaxed); }
	void release() const noexcept {
		if (mReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
			delete this;
	}
	std::uint32_t getReferenceCount() const noexcept { return mReferenceCount.load(std::memory_order_relaxed); }

	// The text that "%@" puts in place of this object.
	virtual std::u16string getDescription() const = 0;

private:
	mutable std::atomic<std::uint32_t> mReferenceCount{1};
};

// An owning reference to an Object: copying retains, destruction releases.
template <typename T>
class Ref {
public:
	Ref() = default;
	// Takes over a reference the caller already holds (a freshly made object).
	static Ref adopt(T* object) noexcept {
		Ref ref;
		ref.mObject = object;
		return ref;
	}
	// Adds a reference of its own.
	static Ref retain(T* object) noexcept {
		if (object != nullptr)
			object->retain();
		return adopt(object);
	}
	Ref(const Ref& other) noexcept : mObject(other.mObject) {
		if (mObject != nullptr)
			mObject->retain();
	}
	Ref(Ref&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
	template <typename U>
	Ref(const Ref<U>& other) noexcept : mObject(other.get()) {
		if (mObject != nullptr)
			mObject->retain();
	}
	~Ref() {
		if (mObject != nullptr)
			mObject->release();
	}
	Ref& operator=(Ref other) noexcept {
		std::swap(mObject, other.mObject);
		return *this;
	}

	T* get() const noexcept { return mObject; }
	T* operator->() const noexcept { return mObject; }
	T& operator*() const noexcept { return *mObject; }
	explicit operator bool() const noexcept { return mObject != nullptr; }

private:
	T* mObject = nullptr;
};

} // namespace Platform
