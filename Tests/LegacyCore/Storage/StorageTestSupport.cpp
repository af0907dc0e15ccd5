/*
 * Counts internal checks and error reports for tests, and builds read-only container views. Both
 * counters are process-wide atomics. While a CCheckCatcher is alive, it routes SIGABRT to a
 * counting handler, resets the check count and takes the current error count as its baseline. The
 * read-only implementations forward reads to a platform-backed store and wrap nested arrays or
 * dictionaries in further read-only views.
 */
#include "StorageTestSupport.h"

#include "CLogFile.h"
#include "CString.h"
#include "Values.h"

#include <atomic>

namespace {

std::atomic<int> sCheckCount{0};
std::atomic<int> sErrorCount{0};

void sCountCheck(int) {
	sCheckCount++;
}

void sCountError(const CString&, void*) {
	sErrorCount++;
}

} // namespace

CCheckCatcher::CCheckCatcher() : mPreviousHandler(std::signal(SIGABRT, sCountCheck)), mFirstErrorCount(0) {
	// Added only by the first catcher, so later ones do not register a second counter that would
	// count each report twice.
	static bool sErrorProcAdded = false;
	if (!sErrorProcAdded) {
		sAddErrorProc(sCountError, nullptr);
		sErrorProcAdded = true;
	}
	sCheckCount = 0;
	mFirstErrorCount = sErrorCount;
}

CCheckCatcher::~CCheckCatcher() {
	std::signal(SIGABRT, mPreviousHandler);
}

int CCheckCatcher::getCheckCount() const {
	return sCheckCount;
}

// The internal check reports too; only reports of their own are counted.
int CCheckCatcher::getErrorCount() const {
	// Error reports are never reset, hence the baseline. With a baseline of 3, then 6 reports and
	// 1 check, the result is 6 - 3 - 1 = 2.
	return sErrorCount - mFirstErrorCount - sCheckCount;
}

CReadOnlyDictionaryImplementation::CReadOnlyDictionaryImplementation(const CDictionaryX& contents)
    : mStore(std::make_shared<CDictionaryCFImplementation>(contents.getCFDictionaryRef(), true)) {}

CArrayX CReadOnlyDictionaryImplementation::getArray(const CString& key) const {
	return sMakeReadOnlyArray(mStore->getArray(key));
}

CDictionaryX CReadOnlyDictionaryImplementation::getDictionary(const CString& key) const {
	return sMakeReadOnlyDictionary(mStore->getDictionary(key));
}

CDictionaryImplementation* CReadOnlyDictionaryImplementation::copy() const {
	return new CReadOnlyDictionaryImplementation(*this);
}

CReadOnlyArrayImplementation::CReadOnlyArrayImplementation(const CArrayX& contents) {
	// Built in the body and not in the initializer list. mElementType is declared after mStore, so
	// otherwise its default would be applied after the store got its address, overwriting anything
	// written through it.
	mStore = std::make_shared<CArrayCFImplementation>(contents.getCFArrayRef(), &mElementType, true);
}

CArrayX CReadOnlyArrayImplementation::getArrayAtIndex(UInt32 index) const {
	return sMakeReadOnlyArray(mStore->getArrayAtIndex(index));
}

CDictionaryX CReadOnlyArrayImplementation::getDictionaryAtIndex(UInt32 index) const {
	return sMakeReadOnlyDictionary(mStore->getDictionaryAtIndex(index));
}

CDictionaryX sMakeReadOnlyDictionary(const CDictionaryX& contents) {
	return CDictionaryX(new CReadOnlyDictionaryImplementation(contents));
}

CArrayX sMakeReadOnlyArray(const CArrayX& contents) {
	CReadOnlyArrayImplementation* implementation = new CReadOnlyArrayImplementation(contents);
	return CArrayX(implementation, implementation->getElementType());
}
