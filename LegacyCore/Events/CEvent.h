// CEvent: the small value by which engines, sessions, tasks and windows talk
// to their listeners: a class code, a kind code and typed parameters keyed by
// four-character codes. An event is sent (the receiver runs at once on the
// calling thread) or posted (a copy reaches the receiver later on the main
// thread, and only while the receiver lives). Both pass a throttle: a send or
// post less than the event object's minimum interval after the last one that
// went out is dropped.
#pragma once

#include "PlatformDefinitions.h"

class CEventHandler;
class CString;
struct CEventInternals;

// The 'EVNT' domain. Only kEventParameterError is raised.
constexpr OSType kEventErrorDomain = sFourCharCode("EVNT");
constexpr UInt64 kEventParameterError = sMakeError(kEventErrorDomain, SInt32(1));
constexpr UInt64 kEventSetParameterError = sMakeError(kEventErrorDomain, SInt32(2));
constexpr UInt64 kEventTargetNilError = sMakeError(kEventErrorDomain, SInt32(3));
constexpr UInt64 kEventTargetNotRegisteredError = sMakeError(kEventErrorDomain, SInt32(4));

// What a handler returns for an event it does not handle.
constexpr UInt64 kEventNotHandledError = sMakeError(sFourCharCode("CEvt"), SInt32(1));

// The class of the program's own events.
constexpr OSType kEventClassCustom = sFourCharCode("Cust");

// Parameter type codes.
constexpr OSType kEventParameterTypePointer = sFourCharCode("ObjP"); // 8 bytes
constexpr OSType kEventParameterTypeFloat32 = sFourCharCode("sing"); // 4 bytes
constexpr OSType kEventParameterTypeUInt32 = sFourCharCode("magn");  // 4 bytes

// The 64-bit id of a class and kind: class << 32 | kind.
constexpr UInt64 sMakeEventID(OSType eventClass, OSType kind) {
	return (UInt64(eventClass) << 32) | UInt64(kind);
}

class CEvent {
public:
	// Flags of send and post.
	enum : UInt32 {
		kFlagForce = 1, // past the throttle
	};

	explicit CEvent(UInt32 kind);
	CEvent(UInt32 eventClass, UInt32 kind);
	// Deep copies of the parameters; the throttle state is not copied.
	CEvent(const CEvent& other);
	CEvent(const CEvent& other, UInt32 kind);
	CEvent(UInt32 eventClass, UInt32 kind, const CEvent& other);
	~CEvent();
	CEvent& operator=(const CEvent&) = delete;

	UInt64 getID() const;
	UInt32 getKind() const;
	void setMinimumInterval(Float64 seconds);

	bool hasParameter(UInt32 key) const;
	// 0 when absent.
	UInt32 getParameterSize(UInt32 key) const;
	// Copies the value of the parameter whose key, type and size all match.
	// Otherwise reports kEventParameterError and leaves the destination as it
	// was.
	void getParameter(UInt32 key, UInt32 type, UInt32 size, void* destination) const;
	// The same for values of up to 8 bytes; 0 when no parameter matches.
	UInt64 getParameter(UInt32 key, UInt32 type, UInt32 size) const;
	// The pointer stored under the key (type 'ObjP'); null, after the same
	// report, when absent. A string parameter gives a const CString* that lives
	// as long as this event.
	void* getObjectParameter(UInt32 key) const;

	// Replaces the parameter with the key, or appends it; the bytes are copied.
	void setParameter(UInt32 key, UInt32 type, UInt32 size, const void* bytes);
	void setObjectParameter(UInt32 key, const void* pointer);
	// A parameter of type 'ObjP' that owns a copy of the text.
	void setStringParameter(UInt32 key, const CString& string);

	// The handler's handleEvent on the calling thread, after the throttle. The
	// handler must be live; its result is not passed back.
	void send(CEventHandler* handler, UInt32 flags = 0);
	// After the throttle, a copy of this event reaches the handler's
	// handleEvent on the main thread at a later turn of the main loop, if that
	// handler still lives then. Any thread.
	void post(CEventHandler* handler, UInt32 flags = 0);

	// The posting mode: 1 (the default) posts through main-loop timers; any
	// other value queues posted events until processPostedEvents is called.
	static void setPostingMode(UInt32 mode);
	static void processPostedEvents();

	// Registers the 'EVNT' texts once per process (done by the first event,
	// handler or handler list).
	static void registerErrorTexts();

private:
	bool passThrottle(UInt32 flags);

	CEventInternals* mInternals;
};
