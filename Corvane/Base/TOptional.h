// An optional value. Reading an absent value is a programming error: it fails
// the internal check and gives a default-made value.
#pragma once

#include "CErrors.h"

#include <optional>
#include <utility>

template <typename T>
class TOptional {
public:
	TOptional() = default;
	TOptional(const T& value) : mValue(value) {}
	TOptional(T&& value) : mValue(std::move(value)) {}
	TOptional(std::nullopt_t) {}

	bool hasValue() const { return mValue.has_value(); }
	const T& getValue() const {
		if (!mValue.has_value()) {
			sAssertionFailed(kAssertFailedError, __FILE__, __func__, __LINE__);
			static const T sDefault{};
			return sDefault;
		}
		return *mValue;
	}
	T getValue(const T& defaultValue) const { return mValue.has_value() ? *mValue : defaultValue; }
	const T& operator*() const { return getValue(); }
	const T* operator->() const { return &getValue(); }

	bool operator==(const TOptional& other) const = default;

private:
	std::optional<T> mValue;
};
