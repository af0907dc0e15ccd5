/*
 * Keeps an event's class, kind and keyed parameters behind a private internals struct, and passes
 * each send or post through a per-object throttle. A send calls the handler directly. A post
 * copies the event into a record holding the target's address and live serial, then either hands
 * it to the main loop or, in queued mode, stores it for processPostedEvents. Delivery reaches the
 * handler only when its live serial still matches. Parameters are held by pointer, so a string
 * parameter's text keeps the address its bytes record.
 */
#include "CEvent.h"

#include "CErrors.h"
#include "CEventHandler.h"
#include "CString.h"
#include "MainLoop.h"
#include "SDateTime.h"

#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct SEventParameter {
	// Set for a string parameter: the bytes then hold this copy's address.
	std::unique_ptr<CString> mStringValue;
	UInt32 mKey = 0;
	UInt32 mType = 0;
	std::vector<UInt8> mBytes;

	SEventParameter() = default;
	// A string parameter's copy owns a text of its own.
	SEventParameter(const SEventParameter& other) : mKey(other.mKey), mType(other.mType), mBytes(other.mBytes) {
		// Without this, the copy's bytes would still hold the other parameter's text address;
		// setString makes a new text and overwrites the copied bytes with its address.
		if (other.mStringValue)
			setString(*other.mStringValue);
	}

	void setString(const CString& string) {
		mStringValue = std::make_unique<CString>(string);
		const CString* address = mStringValue.get();
		mType = kEventParameterTypePointer;
		// The bytes are the pointer itself, sizeof(const CString*) long, so getObjectParameter's
		// type and size check matches them.
		mBytes.resize(sizeof(address));
		std::memcpy(mBytes.data(), &address, sizeof(address));
	}
};

// A posted event on its way: the copy and its target, known by address and
// serial, so that a new handler at the same address is not mistaken for it.
struct CPostedEvent {
	std::unique_ptr<CEvent> mEvent;
	CEventHandler* mTarget = nullptr;
	UInt64 mTargetSerial = 0;

	void deliver() const {
		// A serial of 0 means the handler was not live when posted; a different live serial means
		// another handler now lives at that address; either way delivery is skipped.
		if (mTarget != nullptr && mTargetSerial != 0 && CEventHandler::getLiveSerial(mTarget) == mTargetSerial)
			mTarget->handleEvent(mEvent.get());
	}
};

// The queued posting mode (SEventInfo records). Nothing in the program
// switches to it; the timer mode is the default.
std::mutex sPostingMutex;
UInt32 sPostingMode = 1;
std::vector<std::unique_ptr<CPostedEvent>>& sQueuedEvents() {
	static auto* sQueue = new std::vector<std::unique_ptr<CPostedEvent>>();
	return *sQueue;
}

} // namespace

struct CEventInternals {
	// With any finite minimum interval, this makes the first send or post pass the throttle.
	Float64 mLastSendTime = -std::numeric_limits<Float64>::infinity();
	Float64 mMinimumInterval = 0.0;
	UInt32 mClass = kEventClassCustom;
	UInt32 mKind = 0;
	// Held by pointer: a string parameter's text must not move while the
	// event lives.
	std::vector<std::unique_ptr<SEventParameter>> mParameters;

	SEventParameter* find(UInt32 key) {
		for (const auto& parameter : mParameters)
			if (parameter->mKey == key)
				return parameter.get();
		return nullptr;
	}
	SEventParameter& findOrAppend(UInt32 key) {
		if (SEventParameter* parameter = find(key))
			return *parameter;
		mParameters.push_back(std::make_unique<SEventParameter>());
		mParameters.back()->mKey = key;
		return *mParameters.back();
	}
	// Type and size must both match exactly: a 4-byte 'magn' value asked for with size 8 gives
	// null.
	const SEventParameter* findMatching(UInt32 key, UInt32 type, UInt32 size) {
		const SEventParameter* parameter = find(key);
		return (parameter != nullptr && parameter->mType == type && parameter->mBytes.size() == size) ? parameter
		                                                                                              : nullptr;
	}
};

void CEvent::registerErrorTexts() {
	static std::once_flag sOnce;
	// call_once registers the texts a single time even when the first events are built on several
	// threads at once.
	std::call_once(sOnce, [] {
		sRegisterErrorDescription(kEventParameterError, CString("Can't Get Event Parameter Error"));
		sRegisterErrorDescription(kEventSetParameterError, CString("Can't Set Event Parameter Error"));
		sRegisterErrorDescription(kEventTargetNilError, CString("Event Target is NULL Error"));
		sRegisterErrorDescription(kEventTargetNotRegisteredError, CString("Event Target is not registered Error"));
	});
}

CEvent::CEvent(UInt32 kind) : CEvent(kEventClassCustom, kind) {}

CEvent::CEvent(UInt32 eventClass, UInt32 kind) : mInternals(new CEventInternals) {
	registerErrorTexts();
	mInternals->mClass = eventClass;
	mInternals->mKind = kind;
}

CEvent::CEvent(const CEvent& other) : CEvent(other.mInternals->mClass, other.mInternals->mKind, other) {}

CEvent::CEvent(const CEvent& other, UInt32 kind) : CEvent(other.mInternals->mClass, kind, other) {}

// Each parameter goes through SEventParameter's copy constructor, so string parameters get texts
// of their own.
CEvent::CEvent(UInt32 eventClass, UInt32 kind, const CEvent& other) : CEvent(eventClass, kind) {
	for (const auto& parameter : other.mInternals->mParameters)
		mInternals->mParameters.push_back(std::make_unique<SEventParameter>(*parameter));
}

CEvent::~CEvent() {
	delete mInternals;
}

UInt64 CEvent::getID() const {
	return sMakeEventID(mInternals->mClass, mInternals->mKind);
}

UInt32 CEvent::getKind() const {
	return mInternals->mKind;
}

void CEvent::setMinimumInterval(Float64 seconds) {
	mInternals->mMinimumInterval = seconds;
}

bool CEvent::hasParameter(UInt32 key) const {
	return mInternals->find(key) != nullptr;
}

UInt32 CEvent::getParameterSize(UInt32 key) const {
	const SEventParameter* parameter = mInternals->find(key);
	return (parameter != nullptr) ? UInt32(parameter->mBytes.size()) : 0;
}

void CEvent::getParameter(UInt32 key, UInt32 type, UInt32 size, void* destination) const {
	const SEventParameter* parameter = mInternals->findMatching(key, type, size);
	if (parameter == nullptr) {
		CReportError(kEventParameterError, CString("getting event parameter"));
		return;
	}
	std::memcpy(destination, parameter->mBytes.data(), size);
}

UInt64 CEvent::getParameter(UInt32 key, UInt32 type, UInt32 size) const {
	UInt64 value = 0;
	// A larger size could not fit the result, so it is reported and gives 0 even if a parameter
	// matches.
	if (size > sizeof(value)) {
		CReportError(kEventParameterError, CString("getting event parameter"));
		return 0;
	}
	// The value's bytes fill the result from its first byte, as a value of
	// their own size would lie in memory; the rest stays 0.
	getParameter(key, type, size, &value);
	return value;
}

void* CEvent::getObjectParameter(UInt32 key) const {
	void* pointer = nullptr;
	// Only a parameter of type 'ObjP' and pointer size matches; setObjectParameter and
	// setStringParameter both store that form.
	getParameter(key, kEventParameterTypePointer, sizeof(pointer), &pointer);
	return pointer;
}

void CEvent::setParameter(UInt32 key, UInt32 type, UInt32 size, const void* bytes) {
	SEventParameter& parameter = mInternals->findOrAppend(key);
	// Dropping the string copy turns a former string parameter into plain bytes; the text its old
	// bytes pointed to is freed.
	parameter.mStringValue.reset();
	parameter.mType = type;
	const auto* first = static_cast<const UInt8*>(bytes);
	parameter.mBytes.assign(first, first + size);
}

void CEvent::setObjectParameter(UInt32 key, const void* pointer) {
	setParameter(key, kEventParameterTypePointer, sizeof(pointer), &pointer);
}

void CEvent::setStringParameter(UInt32 key, const CString& string) {
	mInternals->findOrAppend(key).setString(string);
}

bool CEvent::passThrottle(UInt32 flags) {
	// The test is strict. With a minimum interval of 0.5 and the last send at 10.0, a call at 10.3
	// is dropped (10.3 > 10.5 fails) and one at 10.6 passes. With an interval of 0, a second call
	// at the same clock reading is dropped. kFlagForce skips the test but still records the time.
	if ((flags & kFlagForce) == 0 && !(sGetCurrentTime() > mInternals->mLastSendTime + mInternals->mMinimumInterval))
		return false;
	mInternals->mLastSendTime = sGetCurrentTime();
	return true;
}

void CEvent::send(CEventHandler* handler, UInt32 flags) {
	if (!passThrottle(flags))
		return;
	handler->handleEvent(this);
}

void CEvent::post(CEventHandler* handler, UInt32 flags) {
	if (!passThrottle(flags))
		return;
	auto record = std::make_unique<CPostedEvent>();
	// The copy lets the caller change or destroy its event right after posting, and it starts with
	// a fresh throttle.
	record->mEvent = std::make_unique<CEvent>(*this);
	record->mTarget = handler;
	// Read at post time: a handler that is not live now gives 0, and delivery is then skipped.
	record->mTargetSerial = CEventHandler::getLiveSerial(handler);

	{
		std::lock_guard<std::mutex> guard(sPostingMutex);
		// The mode is read under the same lock that setPostingMode takes. The main-loop post
		// itself happens after the lock is released.
		if (sPostingMode != 1) {
			sQueuedEvents().push_back(std::move(record));
			return;
		}
	}
	// The record is freed with the posted proc, whether delivered or not.
	std::shared_ptr<CPostedEvent> posted(std::move(record));
	Platform::MainLoop::post([posted] { posted->deliver(); });
}

void CEvent::setPostingMode(UInt32 mode) {
	std::lock_guard<std::mutex> guard(sPostingMutex);
	sPostingMode = mode;
}

void CEvent::processPostedEvents() {
	std::vector<std::unique_ptr<CPostedEvent>> events;
	{
		std::lock_guard<std::mutex> guard(sPostingMutex);
		// Handlers run after the lock is released, so one that posts again does not block on
		// sPostingMutex; its new records wait for the next call.
		events.swap(sQueuedEvents());
	}
	for (const auto& event : events)
		event->deliver();
}
