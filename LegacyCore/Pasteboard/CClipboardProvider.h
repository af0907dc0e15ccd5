// CClipboardProvider: the seam through which the engine, which never links
// the interface toolkit, reaches the system clipboard. The interface layer
// installs a provider at start-up (CQtClipboardProvider of Pasteboard-Qt);
// without one, every clipboard call fails with kClipboardNoProviderError.
#pragma once

#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

// The domain of the clipboard's own failures; platform statuses travel as
// 'OSSt' values.
constexpr OSType kClipboardErrorDomain = sFourCharCode("Clip");
constexpr UInt64 kClipboardNoProviderError = sMakeError(kClipboardErrorDomain, SInt32(1));
constexpr UInt64 kClipboardNoDisplayError = sMakeError(kClipboardErrorDomain, SInt32(2));
constexpr UInt64 kClipboardUnknownPasteboardError = sMakeError(kClipboardErrorDomain, SInt32(3));
constexpr UInt64 kClipboardWrongThreadError = sMakeError(kClipboardErrorDomain, SInt32(4));

class CClipboardProvider {
public:
	virtual ~CClipboardProvider() = default;

	// 0 when the named pasteboard can be used now; kClipboardNoDisplayError,
	// kClipboardUnknownPasteboardError or kClipboardWrongThreadError
	// otherwise.
	[[nodiscard]] virtual UInt64 open(const CString& pasteboardName) = 0;
	// Replaces the pasteboard's content by one item of one flavor. 'OSSt'
	// -25135 when the program could not take the pasteboard over.
	[[nodiscard]] virtual UInt64 putData(const CString& pasteboardName, const CString& typeIdentifier,
	                                     const CData& data) = 0;
	// The type identifiers (MIME types) of the flavors on the pasteboard, in
	// its order.
	[[nodiscard]] virtual UInt64 getTypes(const CString& pasteboardName, TNArray<CString>& types) = 0;
	// The bytes of one flavor.
	[[nodiscard]] virtual UInt64 getData(const CString& pasteboardName, const CString& typeIdentifier, CData& data) = 0;
	// The type is the supertype or one of its subtypes.
	virtual bool conformsTo(const CString& typeIdentifier, const CString& supertypeIdentifier) = 0;
};

// Installs the provider (not owned; null removes it). Any thread.
void sSetClipboardProvider(CClipboardProvider* provider);
CClipboardProvider* sGetClipboardProvider();
