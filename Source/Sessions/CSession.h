// CSession: the document base of a window: the document's file, whether it
// needs saving, the listener that receives the document's events (the
// window), and the extra top-level keys of the document that the subclass
// does not read itself (the window's view state, and keys of a read document
// that are kept so that a save writes them back).
//
// Main thread only.
#pragma once

#include "CDictionaryX.h"
#include "CEventHandler.h"
#include "CFileX.h"
#include "PlatformDefinitions.h"

class CEvent;
class CSessionInternals;

class CSession : public CEventHandler {
public:
	// The needs-save event: 'Cust' 'Ses1' with parameter 'Ses1' (UInt32
	// 'magn', the new flag, 0 or 1).
	static constexpr OSType kNeedsSaveChangedEventKind = sFourCharCode("Ses1");
	static constexpr OSType kNeedsSaveParameter = sFourCharCode("Ses1");

	// A session without a document: its file is the no-file placeholder
	// (CFileX::getTemporaryFile, which never exists).
	CSession();
	// A session of the document; an existing file is opened for reading.
	explicit CSession(const CFileX& file);
	CSession(const CSession&) = delete;
	CSession& operator=(const CSession&) = delete;
	~CSession() override;

	UInt64 handleEvent(CEvent* event) override = 0;
	// The handler (not owned, may be null) that receives 'Ses1' and the
	// events the subclass forwards.
	virtual void setListener(CEventHandler* listener);
	CEventHandler* getListener() const;
	// The same as setListener.
	void setEventTarget(CEventHandler* eventTarget) { setListener(eventTarget); }

	// Reads the document from the file. Error values as the subclass says.
	[[nodiscard]] virtual UInt64 readFromFile() = 0;
	// Writes the document to the file. Error values as the subclass says.
	[[nodiscard]] virtual UInt64 writeToFile() = 0;
	virtual CString getDefaultFileExtension() const = 0;
	// The file's name without its extension when the file exists, else
	// "Untitled".
	virtual CString getDisplayName() const;
	// The file's name when it exists, else "Untitled." and the default
	// extension.
	CString getFileName() const;
	// The names the interface uses for the three above.
	CString getName() const { return getDisplayName(); }
	CString getSaveName() const { return getFileName(); }
	CString getFileExtension() const { return getDefaultFileExtension(); }

	bool needsSave() const;
	// Stores the flag; with a listener, sends it 'Ses1' (unforced).
	void setNeedsSave(bool needsSave);

	const CFileX& getFile() const;
	// Closes the current file when it exists, then takes the new one and,
	// when it exists, opens it for reading (saving under another name).
	void setFile(const CFileX& file);

	// The extra document keys, in place.
	CDictionaryX& getDocumentState();
	const CDictionaryX& getDocumentState() const;
	// Merges the window's view state into the extra document keys: its keys
	// replace those of the same name, and keys that the window does not know
	// (kept from a document of a newer version) stay and are saved again.
	void setDocumentState(const CDictionaryX& documentState);
	// The window's view of the extra keys: read back as they are; set as a
	// whole, so that keys the window did not hand in are gone (a document the
	// window saves holds its own keys only).
	const CDictionaryX& getViewState() const { return getDocumentState(); }
	void setViewState(const CDictionaryX& viewState);

private:
	CSessionInternals* mInternals;
};
