#include "CPreferences.h"

#include "CErrors.h"
#include "CLogFile.h"
#include "CPlatformValues.h"
#include "CReportCapture.h"
#include "MainLoop.h"
#include "Preferences.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>

using Platform::Ref;

namespace {

struct SState {
	std::mutex mMutex;
	CString mFallbackApplicationID;
	// Stored values already warned about (key and value object, held so that
	// its address stays its own), so that reading a bad value again and again
	// cannot flood the log.
	std::map<std::pair<std::string, const void*>, Ref<const Platform::Object>> mWarnedValues;
};

SState& sState() {
	static SState* sInstance = new SState;
	return *sInstance;
}

std::atomic<SInt32> sBatchCount{0};
// Set while writes made during a turn of the main loop wait for the
// synchronisation posted to run after that turn.
std::atomic<bool> sSynchronizeQueued{false};

void sForwardPlatformWarning(const std::string& message) {
	sLogWarning(CString(message.c_str()));
}

void sSetUp() {
	static std::once_flag sOnce;
	std::call_once(sOnce, [] { Platform::Preferences::setWarningProc(sForwardPlatformWarning); });
}

std::u16string sKey(const SPref& pref) {
	return Platform::fromUTF8(pref.mKeyString);
}

const char* sKindName(Platform::ValueKind kind) {
	switch (kind) {
	case Platform::ValueKind::kBoolean:
		return "a boolean";
	case Platform::ValueKind::kNumber:
		return "a number";
	case Platform::ValueKind::kText:
		return "a text";
	case Platform::ValueKind::kData:
		return "data";
	case Platform::ValueKind::kDate:
		return "a date";
	case Platform::ValueKind::kArray:
		return "an array";
	case Platform::ValueKind::kDictionary:
		return "a dictionary";
	default:
		return "an unknown value";
	}
}

void sWarnWrongType(const SPref& pref, const Platform::Object& value, const char* expected) {
	{
		std::lock_guard<std::mutex> lock(sState().mMutex);
		auto key = std::make_pair(std::string(pref.mKeyString), static_cast<const void*>(&value));
		if (!sState().mWarnedValues.emplace(key, Ref<const Platform::Object>::retain(&value)).second)
			return;
	}
	// A user can do nothing about it but live with the default, and a
	// program start may read many such values: the line is for the log, not
	// for an alert each (the capture keeps the interface's procs from
	// showing it; nobody reads what it gathers).
	CReportCapture logOnly;
	sLogWarning(CString::format("CPreferences - the stored value of \"%s\" is %s, expected %s; using the default",
	                            pref.mKeyString, sKindName(Platform::getValueKind(&value)), expected));
}

CString sFallbackApplicationID() {
	std::lock_guard<std::mutex> lock(sState().mMutex);
	return sState().mFallbackApplicationID;
}

UInt64 sSynchronize() {
	// This writes whatever is pending, the queued writes included.
	sSynchronizeQueued = false;
	std::string error;
	int errorNumber = 0;
	if (Platform::Preferences::synchronize(u"", &error, &errorNumber))
		return 0;
	UInt64 errorValue = (errorNumber != 0) ? sMakePOSIXError(errorNumber) : kParamError;
	CReportError(errorValue, CString("synchronizing preferences (") + CString(error.c_str()) + CString(")"));
	sLogError(CString::mSpaceX4 + CString("File: ") + CString(Platform::Preferences::getDomainFilePath(u"").c_str()));
	return errorValue;
}

void sSynchronizeQueuedWrites() {
	// An open batch writes them at its end.
	if (sSynchronizeQueued.exchange(false) && (sBatchCount.load() == 0))
		(void)sSynchronize();
}

// What waits when the process ends: the writes left for after the current
// turn, and those of a batch that is still open (its end will never come).
UInt64 sSynchronizeWaitingWrites() {
	bool queued = sSynchronizeQueued.exchange(false);
	return (queued || (sBatchCount.load() > 0)) ? sSynchronize() : 0;
}

void sSynchronizeAtExit() {
	(void)sSynchronizeWaitingWrites();
}

// Writes made in one turn of the main loop (a user's drag, a window being
// laid out, several settings changed by one action) are written together
// once the turn is over, instead of rewriting the whole file for each.
void sQueueSynchronize() {
	if (sSynchronizeQueued.exchange(true))
		return;
	// Registered when first needed, so that it runs before the static objects
	// made until then (the log among them) are destroyed.
	static std::once_flag sOnce;
	std::call_once(sOnce, [] { std::atexit(sSynchronizeAtExit); });
	Platform::MainLoop::post(sSynchronizeQueuedWrites);
}

UInt64 sWrite(const SPref& pref, Ref<const Platform::Object> value, bool synchronizeNow) {
	if (pref.mKeyString == nullptr)
		return 0;
	sSetUp();
	std::string error;
	bool changed = false;
	if (!Platform::Preferences::setValue(sKey(pref), std::move(value), u"", &error, &changed)) {
		CReportErrorMessage(CString(error.c_str()), CString::format("storing preference \"%s\"", pref.mKeyString));
		return kParamError;
	}
	// A value stored already leaves nothing to synchronise.
	if (!changed)
		return 0;
	if (synchronizeNow)
		return sSynchronize();
	if (sBatchCount.load() > 0)
		return 0;
	if (Platform::MainLoop::isInsideTurn()) {
		sQueueSynchronize();
		return 0;
	}
	return sSynchronize();
}

// Typed reads: the stored object when it is of the kind, else null (with a
// warning for a wrong kind).
template <typename T>
const T* sAs(const SPref& pref, const Ref<const Platform::Object>& value, const T* (*view)(const Platform::Object*),
             const char* expected) {
	if (!value)
		return nullptr;
	const T* typed = view(value.get());
	if (typed == nullptr)
		sWarnWrongType(pref, *value, expected);
	return typed;
}

} // namespace

Ref<const Platform::Object> CPreferences::copyPlatformValue(const SPref& pref, const CString& applicationID,
                                                            bool useFallback) {
	if (pref.mKeyString == nullptr)
		return {};
	sSetUp();
	std::u16string key = sKey(pref);
	const std::u16string& domain = applicationID.getUnits();
	if (!domain.empty()) {
		// A read: a domain that cannot be synchronised reads as it is.
		[[maybe_unused]] bool synchronized = Platform::Preferences::synchronize(domain, nullptr, nullptr);
	}
	Ref<const Platform::Object> value = Platform::Preferences::copyValue(key, domain);
	if (!value && useFallback) {
		CString fallback = sFallbackApplicationID();
		if (!fallback.getUnits().empty())
			value = Platform::Preferences::copyValue(key, fallback.getUnits());
	}
	return value;
}

UInt64 CPreferences::setPlatformValue(const SPref& pref, const Platform::Object* value, bool synchronizeNow) {
	return sWrite(pref, Ref<const Platform::Object>::retain(value), synchronizeNow);
}

bool CPreferences::hasValue(const SPref& pref, const CString& applicationID) {
	return static_cast<bool>(copyPlatformValue(pref, applicationID, true));
}

UInt32 CPreferences::getUInt32(const SUInt32Pref& pref, const CString& applicationID) {
	Ref<const Platform::Object> value = copyPlatformValue(pref, applicationID, true);
	const Platform::Number* number = sAs(pref, value, Platform::asNumber, "a number");
	return (number != nullptr) ? UInt32(number->getSInt64()) : pref.mDefaultValue;
}

UInt64 CPreferences::getUInt64(const SUInt64Pref& pref, const CString& applicationID) {
	Ref<const Platform::Object> value = copyPlatformValue(pref, applicationID, true);
	const Platform::Number* number = sAs(pref, value, Platform::asNumber, "a number");
	return (number != nullptr) ? UInt64(number->getSInt64()) : pref.mDefaultValue;
}

Float32 CPreferences::getFloat32(const SFloat32Pref& pref, const CString& applicationID) {
	Ref<const Platform::Object> value = copyPlatformValue(pref, applicationID, true);
	const Platform::Number* number = sAs(pref, value, Platform::asNumber, "a number");
	return (number != nullptr) ? number->getFloat32() : pref.mDefaultValue;
}

Float64 CPreferences::getFloat64(const SFloat64Pref& pref, const CString& applicationID) {
	Ref<const Platform::Object> value = copyPlatformValue(pref, applicationID, true);
	const Platform::Number* number = sAs(pref, value, Platform::asNumber, "a number");
	return (number != nullptr) ? number->getFloat64() : pref.mDefaultValue;
}

CString CPreferences::getString(const SStringPref& pref, const CString& applicationID) {
	Ref<const Platform::Object> value = copyPlatformValue(pref, applicationID, true);
	const Platform::Text* text = sAs(pref, value, Platform::asText, "a text");
	return (text != nullptr) ? CString(Ref<const Platform::Text>::retain(text)) : pref.mDefaultValue;
}

CData CPreferences::getData(const SPref& pref, const CString& applicationID) {
	Ref<const Platform::Object> value = copyPlatformValue(pref, applicationID, true);
	const Platform::Data* data = sAs(pref, value, Platform::asData, "data");
	return (data != nullptr) ? sCreateData(*data) : CData::mEmpty;
}

CDictionary CPreferences::getDictionary(const SPref& pref, const CString& applicationID) {
	Ref<const Platform::Object> value = copyPlatformValue(pref, applicationID, true);
	const Platform::Dictionary* dictionary = sAs(pref, value, Platform::asDictionary, "a dictionary");
	return (dictionary != nullptr) ? sCreateDictionary(*dictionary) : CDictionary();
}

TNArray<CData> CPreferences::getDataArray(const SPref& pref, const CString& applicationID) {
	Ref<const Platform::Object> value = copyPlatformValue(pref, applicationID, true);
	const Platform::Array* array = sAs(pref, value, Platform::asArray, "an array");
	return (array != nullptr) ? sCreateDataArray(*array) : TNArray<CData>();
}

TNArray<CDictionary> CPreferences::getDictionaryArray(const SPref& pref, const CString& applicationID) {
	Ref<const Platform::Object> value = copyPlatformValue(pref, applicationID, true);
	const Platform::Array* array = sAs(pref, value, Platform::asArray, "an array");
	return (array != nullptr) ? sCreateDictionaryArray(*array) : TNArray<CDictionary>();
}

TNumericArray<UInt32> CPreferences::getUInt32Array(const SPref& pref, const CString& applicationID) {
	TNumericArray<UInt32> result;
	Ref<const Platform::Object> value = copyPlatformValue(pref, applicationID, true);
	const Platform::Array* array = sAs(pref, value, Platform::asArray, "an array");
	if (array == nullptr)
		return result;
	for (const Ref<const Platform::Object>& item : array->getItems()) {
		if (const Platform::Number* number = Platform::asNumber(item.get()))
			result.add(UInt32(number->getSInt64()));
		else
			sWarnWrongType(pref, *item, "a number as array element");
	}
	return result;
}

UInt64 CPreferences::set(const SUInt32Pref& pref, UInt32 value) {
	return sWrite(pref, Platform::Number::makeSInt64(SInt64(value)), false);
}

UInt64 CPreferences::set(const SSInt32Pref& pref, SInt32 value) {
	return sWrite(pref, Platform::Number::makeSInt64(SInt64(value)), false);
}

UInt64 CPreferences::set(const SUInt64Pref& pref, UInt64 value) {
	return sWrite(pref, Platform::Number::makeSInt64(SInt64(value)), false);
}

UInt64 CPreferences::set(const SFloat32Pref& pref, Float32 value) {
	return sWrite(pref, Platform::Number::makeFloat32(value), false);
}

UInt64 CPreferences::set(const SFloat64Pref& pref, Float64 value) {
	return sWrite(pref, Platform::Number::makeFloat64(value), false);
}

UInt64 CPreferences::set(const SPref& pref, const CString& value) {
	return sWrite(pref, sCreateCFString(value), false);
}

UInt64 CPreferences::set(const SPref& pref, const CData& value) {
	return sWrite(pref, sCreateCFData(value), false);
}

UInt64 CPreferences::set(const SPref& pref, const CDictionary& value) {
	return sWrite(pref, sCreateCFDictionary(value), false);
}

UInt64 CPreferences::set(const SPref& pref, const TArray<CData>& value) {
	return sWrite(pref, sCreateCFArray(value), false);
}

UInt64 CPreferences::set(const SPref& pref, const TArray<CDictionary>& value) {
	return sWrite(pref, sCreateCFArray(value), false);
}

UInt64 CPreferences::set(const SPref& pref, const TNumericArray<UInt32>& value) {
	return sWrite(pref, sCreateCFArray(value), false);
}

UInt64 CPreferences::remove(const SPref& pref) {
	return sWrite(pref, Ref<const Platform::Object>(), false);
}

void CPreferences::beginBatch() {
	sBatchCount++;
}

UInt64 CPreferences::endBatch() {
	SInt32 count = sBatchCount.load();
	if (AssertFailIf(count <= 0))
		return 0;
	sBatchCount--;
	return (count == 1) ? sSynchronize() : 0;
}

UInt64 CPreferences::synchronizeQueuedWrites() {
	// A signal can end the process while a batch is open (its handler runs
	// between two turns of a loop nested inside the batch), whose end then
	// never comes.
	return sSynchronizeWaitingWrites();
}

void CPreferences::setFallbackApplicationID(const CString& applicationID) {
	std::lock_guard<std::mutex> lock(sState().mMutex);
	sState().mFallbackApplicationID = applicationID;
}
