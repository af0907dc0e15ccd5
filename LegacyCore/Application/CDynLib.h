// CDynLib: one loaded code library, either a bundle (its executable loaded on
// first symbol lookup) or a shared library opened with dlopen. Exactly one of
// the two is held. Destroying it releases the bundle or closes the library.
#pragma once

#include "Bundle.h"
#include "PlatformDefinitions.h"

struct CDynLibInternals;

class CDynLib {
public:
	// Takes a reference on the bundle.
	explicit CDynLib(Platform::Ref<const Platform::Bundle> bundle);
	// Takes over a handle from dlopen.
	explicit CDynLib(void* handle);
	~CDynLib();
	CDynLib(const CDynLib&) = delete;
	CDynLib& operator=(const CDynLib&) = delete;

	// Null for a library.
	const Platform::Bundle* getBundle() const;
	// Null for a bundle.
	void* getHandle() const;

private:
	CDynLibInternals* mInternals;
};
