// CClipboard: bytes put on a system pasteboard under a type identifier, and
// read back from the first flavor that conforms to a type identifier. Type
// identifiers are MIME types on this system ("text/plain"); conformance
// follows the MIME type hierarchy ("text/x-csrc" conforms to "text/plain").
// The clipboard is reached through the installed CClipboardProvider.
#pragma once

#include "CClipboardProvider.h"
#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CClipboard {
public:
	// 0 on success. kClipboardNoProviderError without a provider, the
	// provider's errors (no display, unknown pasteboard, not the main thread,
	// 'OSSt' -25135 when the clipboard could not be taken over); each is
	// reported.
	[[nodiscard]] static UInt64 putDataOnClipboard(const CData& data, const CString& typeIdentifier,
	                                               const CString& pasteboardName = mGeneralClipboardName);
	// The bytes of the first flavor, item by item, that conforms to the type
	// identifier; empty data when none does (not reported) or on a failure
	// (reported).
	static CData getClipboardDataForUTI(const CString& typeIdentifier,
	                                    const CString& pasteboardName = mGeneralClipboardName);

	// Registers the texts of the 'Clip' errors; called at start-up.
	static void registerErrorDescriptions();

	// The name of the ordinary clipboard.
	static const CString mGeneralClipboardName;
};
