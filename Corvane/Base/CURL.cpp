/*
 * Keeps a URL's text in a const, reference-counted record; copies share that record, and nothing
 * in this file changes the text after construction.
 */
#include "CURL.h"

#include "CString.h"
#include "TReferenceCountable.h"

class CURLInternals : public TReferenceCountable<CURLInternals> {
public:
	explicit CURLInternals(const CString& string) : mString(string) {}

	const CString mString;
};

CURL::CURL(const CString& string) : mInternals(new CURLInternals(string)) {}

CURL::CURL(const CURL& other) : mInternals(other.mInternals->addReference()) {}

CURL::~CURL() {
	mInternals->removeReference();
}

CURL& CURL::operator=(const CURL& other) {
	if (other.mInternals != mInternals) {
		// The new reference is taken before the old one is dropped.
		CURLInternals* internals = other.mInternals->addReference();
		mInternals->removeReference();
		mInternals = internals;
	}
	return *this;
}

CString CURL::getString() const {
	return mInternals->mString;
}
