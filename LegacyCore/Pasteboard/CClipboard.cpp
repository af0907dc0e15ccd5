/*
 * Front end of the clipboard. Each call fetches the installed provider and opens the named
 * pasteboard before acting, and it reports every failure with the step it happened in.
 */
#include "CClipboard.h"

#include "CErrors.h"

const CString CClipboard::mGeneralClipboardName("com.apple.pasteboard.clipboard");

UInt64 CClipboard::putDataOnClipboard(const CData& data, const CString& typeIdentifier, const CString& pasteboardName) {
	CClipboardProvider* provider = sGetClipboardProvider();
	// A missing provider is handled like a failed open, so both cases share one report and a null
	// provider is never called.
	UInt64 error = (provider != nullptr) ? provider->open(pasteboardName) : kClipboardNoProviderError;
	if (error != 0) {
		CReportError(error, CString("creating pasteboard reference"));
		return error;
	}
	error = provider->putData(pasteboardName, typeIdentifier, data);
	if (error != 0)
		CReportError(error, CString("putting data onto pasteboard"));
	return error;
}

CData CClipboard::getClipboardDataForUTI(const CString& typeIdentifier, const CString& pasteboardName) {
	CClipboardProvider* provider = sGetClipboardProvider();
	UInt64 error = (provider != nullptr) ? provider->open(pasteboardName) : kClipboardNoProviderError;
	if (error != 0) {
		CReportError(error, CString("creating pasteboard reference"));
		return CData();
	}
	TNArray<CString> types;
	error = provider->getTypes(pasteboardName, types);
	if (error != 0) {
		CReportError(error, CString("getting item flavor array"));
		return CData();
	}
	// Types are tried in the pasteboard's order, and the first conforming one wins; with
	// ["image/png", "text/x-csrc"] and "text/plain" asked for, the PNG is skipped and the C source
	// bytes are returned.
	for (UInt32 i = 0; i < types.getCount(); i++) {
		if (!provider->conformsTo(types[i], typeIdentifier))
			continue;
		CData data;
		error = provider->getData(pasteboardName, types[i], data);
		if (error != 0) {
			CReportError(error, CString("getting flavor data"));
			return CData();
		}
		return data;
	}
	// Finding no conforming flavor is not a failure and is not reported.
	return CData();
}

void CClipboard::registerErrorDescriptions() {
	sRegisterErrorDescription(kClipboardNoProviderError, CString("No clipboard: no clipboard provider is installed"));
	sRegisterErrorDescription(kClipboardNoDisplayError, CString("No clipboard: no display is available"));
	sRegisterErrorDescription(kClipboardUnknownPasteboardError, CString("No such pasteboard"));
	sRegisterErrorDescription(kClipboardWrongThreadError, CString("The clipboard is used off the main thread"));
}
