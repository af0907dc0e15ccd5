/*
 * Serves the legacy clipboard calls through Qt's system clipboard. putData, getTypes and getData
 * each call open first. open refuses any name but the general clipboard, a process without a
 * QGuiApplication, the offscreen and minimal platforms, and a thread other than the application's,
 * so Qt's clipboard is never touched in those cases. Strings pass between CString and QString as
 * UTF-16 code units without conversion. Type identifiers are used directly as MIME format names,
 * and conformance is decided by Qt's MIME database.
 */
#include "CQtClipboardProvider.h"

#include "CClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QThread>

namespace {

// QChar has the same 16-bit layout as a UTF-16 unit, so the units are reinterpreted in place; the
// length counts code units.
QString sQString(const CString& string) {
	const std::u16string& units = string.getUnits();
	return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
}

CString sCString(const QString& string) {
	return CString(reinterpret_cast<const UInt16*>(string.utf16()), UInt32(string.size()), CString::kEncodingUTF16);
}

} // namespace

// The function-local static is built only on the first call; later calls install the same object
// again.
void CQtClipboardProvider::install() {
	static CQtClipboardProvider sClipboard;
	sSetClipboardProvider(&sClipboard);
}

UInt64 CQtClipboardProvider::open(const CString& pasteboardName) {
	if (pasteboardName != CClipboard::mGeneralClipboardName)
		return kClipboardUnknownPasteboardError;
	// Without an application object there is no connection to a display;
	// the offscreen and minimal platforms keep a clipboard of this process
	// only, which is not the system's.
	QGuiApplication* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
	if (application == nullptr)
		return kClipboardNoDisplayError;
	QString platform = QGuiApplication::platformName();
	if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
		return kClipboardNoDisplayError;
	if (QThread::currentThread() != application->thread())
		return kClipboardWrongThreadError;
	return 0;
}

UInt64 CQtClipboardProvider::putData(const CString& pasteboardName, const CString& typeIdentifier, const CData& data) {
	UInt64 error = open(pasteboardName);
	if (error != 0)
		return error;
	QClipboard* clipboard = QGuiApplication::clipboard();
	// A single format in a new QMimeData, so the clipboard's whole content becomes one flavor.
	auto* mimeData = new QMimeData;
	mimeData->setData(sQString(typeIdentifier),
	                  QByteArray(reinterpret_cast<const char*>(data.getBytes()), qsizetype(data.getLength())));
	// The clipboard takes the data over.
	clipboard->setMimeData(mimeData, QClipboard::Clipboard);
	// X11 tells whether the selection became ours; a display that gave it to
	// another client at once did not take the data.
	if (QGuiApplication::platformName() == QLatin1String("xcb") && !clipboard->ownsClipboard())
		return sMakeOSStatusError(-25135);
	return 0;
}

UInt64 CQtClipboardProvider::getTypes(const CString& pasteboardName, TNArray<CString>& types) {
	UInt64 error = open(pasteboardName);
	if (error != 0)
		return error;
	const QMimeData* mimeData = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
	// An empty clipboard is no error: nothing is added to the list.
	if (mimeData == nullptr)
		return 0;
	for (const QString& format : mimeData->formats())
		types.add(sCString(format));
	return 0;
}

UInt64 CQtClipboardProvider::getData(const CString& pasteboardName, const CString& typeIdentifier, CData& data) {
	UInt64 error = open(pasteboardName);
	if (error != 0)
		return error;
	const QMimeData* mimeData = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
	// Gives empty data rather than a failure; a format the clipboard lacks also gives empty bytes
	// from QMimeData::data.
	if (mimeData == nullptr) {
		data = CData();
		return 0;
	}
	QByteArray bytes = mimeData->data(sQString(typeIdentifier));
	data = CData(bytes.constData(), UInt32(bytes.size()));
	return 0;
}

bool CQtClipboardProvider::conformsTo(const CString& typeIdentifier, const CString& supertypeIdentifier) {
	QString type = sQString(typeIdentifier);
	QString supertype = sQString(supertypeIdentifier);
	// Equal names conform even when the database does not know the type, for example "text/plain"
	// against "TEXT/PLAIN".
	if (type.compare(supertype, Qt::CaseInsensitive) == 0)
		return true;
	QMimeType mimeType = QMimeDatabase().mimeTypeForName(type);
	return mimeType.isValid() && mimeType.inherits(supertype);
}
