// CPreferences: the typed front of the per-application preferences. Every
// preference is declared once as a descriptor constant holding its key and,
// for scalar values, its default. Reads that find nothing in the
// application's own domain look in the fallback domain, then answer the
// default; a stored value of the wrong type also answers the default, with a
// warning. Writing a value that is stored already changes nothing and writes
// nothing. Every other write is synchronised to disk at once unless a batch is
// open (batches nest and the outermost end synchronises once), or unless it is
// made on the main thread during a turn of the main loop: all such writes of
// one turn are synchronised together right after the turn, and at the latest
// when the process exits.
#pragma once

#include "CData.h"
#include "CDictionary.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"
#include "Values.h"

// Descriptors. The key is a NUL-terminated UTF-8 text; a null key reads as
// nothing stored and writes nothing.
struct SPref {
	constexpr explicit SPref(const char* keyString) : mKeyString(keyString) {}

	const char* mKeyString;
};

struct SUInt32Pref : SPref {
	constexpr SUInt32Pref(const char* keyString, UInt32 defaultValue) : SPref(keyString), mDefaultValue(defaultValue) {}

	UInt32 mDefaultValue;
};

struct SSInt32Pref : SPref {
	constexpr SSInt32Pref(const char* keyString, SInt32 defaultValue) : SPref(keyString), mDefaultValue(defaultValue) {}

	SInt32 mDefaultValue;
};

struct SUInt64Pref : SPref {
	constexpr SUInt64Pref(const char* keyString, UInt64 defaultValue) : SPref(keyString), mDefaultValue(defaultValue) {}

	UInt64 mDefaultValue;
};

struct SFloat32Pref : SPref {
	constexpr SFloat32Pref(const char* keyString, Float32 defaultValue)
	    : SPref(keyString), mDefaultValue(defaultValue) {}

	Float32 mDefaultValue;
};

struct SFloat64Pref : SPref {
	constexpr SFloat64Pref(const char* keyString, Float64 defaultValue)
	    : SPref(keyString), mDefaultValue(defaultValue) {}

	Float64 mDefaultValue;
};

struct SStringPref : SPref {
	SStringPref(const char* keyString, const CString& defaultValue) : SPref(keyString), mDefaultValue(defaultValue) {}

	CString mDefaultValue;
};

class CPreferences {
public:
	CPreferences() = delete;

	// Reads. applicationID empty: the current application (what every caller
	// passes); otherwise that application's domain, synchronised first. None
	// fails: nothing stored, or a value of another type, gives the default
	// (the latter with a warning).
	static bool hasValue(const SPref& pref, const CString& applicationID = CString::mEmpty);
	// The stored integer's low 32 bits.
	static UInt32 getUInt32(const SUInt32Pref& pref, const CString& applicationID = CString::mEmpty);
	static UInt64 getUInt64(const SUInt64Pref& pref, const CString& applicationID = CString::mEmpty);
	static Float32 getFloat32(const SFloat32Pref& pref, const CString& applicationID = CString::mEmpty);
	static Float64 getFloat64(const SFloat64Pref& pref, const CString& applicationID = CString::mEmpty);
	static CString getString(const SStringPref& pref, const CString& applicationID = CString::mEmpty);
	// Default: the shared empty data.
	static CData getData(const SPref& pref, const CString& applicationID = CString::mEmpty);
	// Default: a new empty dictionary or array.
	static CDictionary getDictionary(const SPref& pref, const CString& applicationID = CString::mEmpty);
	static TNArray<CData> getDataArray(const SPref& pref, const CString& applicationID = CString::mEmpty);
	static TNArray<CDictionary> getDictionaryArray(const SPref& pref, const CString& applicationID = CString::mEmpty);
	// Each stored integer's low 32 bits.
	static TNumericArray<UInt32> getUInt32Array(const SPref& pref, const CString& applicationID = CString::mEmpty);

	// Writes into the current application's domain. Integers are stored as
	// signed 64-bit numbers (UInt32 zero-extended, SInt32 sign-extended,
	// UInt64 the same bits). Each returns 0, or the error value of a failed
	// synchronisation, which has already been reported (an error entry naming
	// the file); the value then stays readable in this process and is
	// written with the next synchronisation. A write left for after the
	// current turn of the main loop returns 0; a failure of that
	// synchronisation is reported when it runs.
	static UInt64 set(const SUInt32Pref& pref, UInt32 value);
	static UInt64 set(const SSInt32Pref& pref, SInt32 value);
	static UInt64 set(const SUInt64Pref& pref, UInt64 value);
	static UInt64 set(const SFloat32Pref& pref, Float32 value);
	static UInt64 set(const SFloat64Pref& pref, Float64 value);
	static UInt64 set(const SPref& pref, const CString& value);
	static UInt64 set(const SPref& pref, const CData& value);
	static UInt64 set(const SPref& pref, const CDictionary& value);
	static UInt64 set(const SPref& pref, const TArray<CData>& value);
	static UInt64 set(const SPref& pref, const TArray<CDictionary>& value);
	static UInt64 set(const SPref& pref, const TNumericArray<UInt32>& value);
	static UInt64 remove(const SPref& pref);

	// Batches: writes between the outermost begin and its end are synchronised
	// once, by that end (which returns the error value of that
	// synchronisation, already reported).
	static void beginBatch();
	static UInt64 endBatch();
	// Synchronises at once the writes left for after the current turn of the
	// main loop and those of a batch still open, if any: for a process about
	// to end other than by returning from main or calling exit (which
	// synchronise them themselves). Returns 0 or the error value of the
	// synchronisation, already reported.
	static UInt64 synchronizeQueuedWrites();
	// The second domain that reads fall back to; set once at start-up.
	static void setFallbackApplicationID(const CString& applicationID);

	// The platform layer's form, for the whole-container preferences of the
	// older containers: the stored value (the fallback domain consulted only
	// when useFallback is set), or null.
	static Platform::Ref<const Platform::Object> copyPlatformValue(const SPref& pref, const CString& applicationID,
	                                                               bool useFallback);
	// Stores the platform value (null removes the key); synchronizeNow writes
	// it at once even inside a batch. Returns as the setters do.
	static UInt64 setPlatformValue(const SPref& pref, const Platform::Object* value, bool synchronizeNow);
};
