/*
 * Keeps either a bundle reference or a dlopen handle behind a private record. The destructor
 * closes a held handle with dlclose before deleting the record, which releases the bundle
 * reference.
 */
#include "CDynLib.h"

#include <dlfcn.h>

struct CDynLibInternals {
	Platform::Ref<const Platform::Bundle> mBundle;
	void* mHandle = nullptr;
};

CDynLib::CDynLib(Platform::Ref<const Platform::Bundle> bundle) : mInternals(new CDynLibInternals) {
	mInternals->mBundle = std::move(bundle);
}

CDynLib::CDynLib(void* handle) : mInternals(new CDynLibInternals) {
	mInternals->mHandle = handle;
}

CDynLib::~CDynLib() {
	if (mInternals->mHandle != nullptr)
		dlclose(mInternals->mHandle);
	delete mInternals;
}

const Platform::Bundle* CDynLib::getBundle() const {
	return mInternals->mBundle.get();
}

void* CDynLib::getHandle() const {
	return mInternals->mHandle;
}
