// CQtClipboardProvider: the system clipboard over Qt's QClipboard, installed
// as the legacy core's clipboard provider. It needs a QGuiApplication on a real
// display (X11 or Wayland) and the GUI thread; otherwise its calls fail with
// kClipboardNoDisplayError or kClipboardWrongThreadError. Only the general
// clipboard is served.
#pragma once

#include "CClipboardProvider.h"

class CQtClipboardProvider final : public CClipboardProvider {
public:
	// Installs the one shared instance as the clipboard provider; it lives
	// until the process ends. Any time, also before the application object.
	static void install();

	UInt64 open(const CString& pasteboardName) override;
	UInt64 putData(const CString& pasteboardName, const CString& typeIdentifier, const CData& data) override;
	UInt64 getTypes(const CString& pasteboardName, TNArray<CString>& types) override;
	UInt64 getData(const CString& pasteboardName, const CString& typeIdentifier, CData& data) override;
	bool conformsTo(const CString& typeIdentifier, const CString& supertypeIdentifier) override;
};
