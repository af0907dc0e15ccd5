// What the two network stream tasks (CHTTPRequestThread and
// CFTPUploadStreamThread) share: their options, events and event posting.
//
// Events, posted through CThreadX::postEvent (only with the report option and
// a target; 'CThr' points to the task):
//   'Str1' on start:          'StSt' "Connecting...", 'ShwP' 0
//   'Str1' after each burst:  'StSt' the status text, 'ShwP' 1, 'Prg%' the
//                             fraction done (0 while the size is unknown)
//   'Str2' when the transfer fails
// No event ever carries an address, a user name or a password.
#pragma once

#include "PlatformDefinitions.h"

class CString;
class CThreadX;

constexpr OSType kNetworkStreamProgressEventKind = sFourCharCode("Str1");
constexpr OSType kNetworkStreamFailureEventKind = sFourCharCode("Str2");
constexpr OSType kNetworkStreamShowProgressParameter = sFourCharCode("ShwP"); // UInt32, 'magn'

// Options of the network tasks, beside CThreadX's.
enum : UInt32 {
	kNetworkStreamOptionQuiet = 0x10,   // failures are not reported
	kNetworkStreamOptionDiscard = 0x20, // a failed download empties the caller's buffer
};

void sPostNetworkStreamStartEvent(CThreadX& task);
void sPostNetworkStreamProgressEvent(CThreadX& task, const CString& status, Float32 progress);
void sPostNetworkStreamFailureEvent(CThreadX& task);
