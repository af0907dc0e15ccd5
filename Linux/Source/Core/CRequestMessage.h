// CRequestMessage: one request handed from an `orvalis` process to the
// instance that already runs for the same user (CRequestChannel), as bytes.
// A request is one of three kinds:
//
//   open files            the paths and the modifier keys (Option, Command)
//                         that choose the action, as when files are opened
//                         through the desktop
//   initiate processing   a command ("Import", "Rapid Convert", "Rapid
//                         Convert Use Settings", "Rapid Convert With
//                         Options"), an optional parameter string, optional
//                         parameter data (a property-list dictionary of
//                         processing settings) and the paths
//   activate              nothing: the running instance is asked to show
//                         itself
//
// The bytes, little-endian:
//
//   "OVRQ"   UInt32 version (1)   UInt32 kind (1, 2, 3)   UInt32 modifier flags
//   UInt32 n + n bytes            the command (UTF-8)
//   UInt32 presence               bit 0: parameter string, bit 1: parameter data
//   [UInt32 n + n bytes]          the parameter string (UTF-8)
//   [UInt32 n + n bytes]          the parameter data
//   UInt32 count, then count times UInt32 n + n bytes: absolute paths (UTF-8)
//
// The bytes come from another process, so the reader trusts nothing: every
// length is bounded, texts must be UTF-8 without NUL, paths absolute, the
// parameter data a property-list dictionary, the flags only Option and
// Command, and nothing may follow the last path.
#pragma once

#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

#include <optional>
#include <string>
#include <vector>

struct SRequestMessage {
	enum EKind : UInt32 { kKindOpenFiles = 1, kKindInitiateProcessing = 2, kKindActivate = 3 };

	// The modifier keys of an open-files request (the platform's flags).
	static constexpr UInt32 kOptionKeyFlag = 0x80000;
	static constexpr UInt32 kCommandKeyFlag = 0x100000;

	EKind mKind = kKindActivate;
	UInt32 mModifierFlags = 0;
	CString mCommand;
	std::optional<CString> mParameterString;
	std::optional<CData> mParameterData;
	std::vector<CString> mPaths;
};

class CRequestMessage {
public:
	static constexpr UInt32 kVersion = 1;
	// Bounds of what a reader accepts.
	static constexpr UInt32 kMaxMessageSize = 16 * 1024 * 1024;
	static constexpr UInt32 kMaxCommandSize = 256;
	static constexpr UInt32 kMaxParameterStringSize = 64 * 1024;
	static constexpr UInt32 kMaxParameterDataSize = 1024 * 1024;
	static constexpr UInt32 kMaxPathCount = 100000;
	static constexpr UInt32 kMaxPathSize = 4096;

	// The bytes of the request.
	static CData write(const SRequestMessage& message);
	// The request of the bytes, or nothing with the reason in outReason
	// ("the message ends inside a path", ...).
	static std::optional<SRequestMessage> read(const CData& data, std::string& outReason);

	// Whether the data is a property-list dictionary (XML or binary) of at
	// most kMaxParameterDataSize bytes; the reason otherwise.
	static bool isSettingsDictionary(const CData& data, std::string& outReason);
};
