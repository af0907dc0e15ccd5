#include "CSession.h"

#include "CEvent.h"
#include "SSessionDocumentFile.h"

namespace {

// Keeps the document's file open for reading while the session has it, as a
// window keeps its document open. Only a regular file (reading the document
// tells the user why anything else is refused); one that a FIFO replaces
// meanwhile is refused by the opening itself, which never waits.
void sOpenForReading(CFileX& file) {
	if (file.exists() && SSessionDocumentFile::isRegularFile(file.getPath()))
		(void)file.openRegularFile(1);
}

} // namespace

class CSessionInternals {
public:
	explicit CSessionInternals(const CFileX& file) : mFile(file) {}

	bool mNeedsSave = false;
	CDictionaryX mDocumentState;
	CFileX mFile;
	CEventHandler* mListener = nullptr;
};

CSession::CSession() : mInternals(new CSessionInternals(CFileX::getTemporaryFile())) {}

CSession::CSession(const CFileX& file) : mInternals(new CSessionInternals(file)) {
	sOpenForReading(mInternals->mFile);
}

CSession::~CSession() {
	delete mInternals;
}

void CSession::setListener(CEventHandler* listener) {
	mInternals->mListener = listener;
}

CEventHandler* CSession::getListener() const {
	return mInternals->mListener;
}

CString CSession::getDisplayName() const {
	if (mInternals->mFile.exists())
		return mInternals->mFile.getNameWithoutExtension();
	return CString("Untitled");
}

CString CSession::getFileName() const {
	if (mInternals->mFile.exists())
		return mInternals->mFile.getName();
	return CString("Untitled.") + getDefaultFileExtension();
}

bool CSession::needsSave() const {
	return mInternals->mNeedsSave;
}

void CSession::setNeedsSave(bool needsSave) {
	mInternals->mNeedsSave = needsSave;
	if (mInternals->mListener == nullptr)
		return;
	CEvent event(kEventClassCustom, kNeedsSaveChangedEventKind);
	UInt32 value = needsSave ? 1 : 0;
	event.setParameter(kNeedsSaveParameter, kEventParameterTypeUInt32, sizeof(value), &value);
	event.send(mInternals->mListener);
}

const CFileX& CSession::getFile() const {
	return mInternals->mFile;
}

void CSession::setFile(const CFileX& file) {
	if (mInternals->mFile.exists())
		(void)mInternals->mFile.close();
	mInternals->mFile = file;
	sOpenForReading(mInternals->mFile);
}

CDictionaryX& CSession::getDocumentState() {
	return mInternals->mDocumentState;
}

const CDictionaryX& CSession::getDocumentState() const {
	return mInternals->mDocumentState;
}

void CSession::setDocumentState(const CDictionaryX& documentState) {
	mInternals->mDocumentState.addFrom(documentState);
}

void CSession::setViewState(const CDictionaryX& viewState) {
	mInternals->mDocumentState = viewState;
}
