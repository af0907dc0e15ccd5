#include "QtStrings.h"

#include <QByteArray>

QString sQString(const CString& text) {
	return QString::fromUtf8(text.getCString(CString::kEncodingUTF8).getChars());
}

CString sCString(const QString& text) {
	QByteArray bytes = text.toUtf8();
	return bytes.isEmpty() ? CString() : CString(bytes.constData(), SInt32(bytes.size()), CString::kEncodingUTF8);
}
