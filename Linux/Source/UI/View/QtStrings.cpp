#include "QtStrings.h"

#include <QByteArray>
#include <QTextDocument>

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;
constexpr char16_t kReplacementCharacter = 0xFFFD;

// LRE, RLE, PDF, LRO, RLO, and LRI, RLI, FSI, PDI.
bool sIsBidiControl(char32_t character) {
	return ((character >= 0x202A) && (character <= 0x202E)) || ((character >= 0x2066) && (character <= 0x2069));
}

// LRM, RLM and ALM: invisible, but they set the direction of what is near.
bool sIsDirectionMark(char32_t character) {
	return (character == 0x200E) || (character == 0x200F) || (character == 0x061C);
}

bool sIsShownAsReplacement(char32_t character) {
	if ((character == u'\t') || (character == u'\n'))
		return false;
	return (character < 0x20) || ((character >= 0x7F) && (character <= 0x9F)) || (character == 0x2028) ||
	       (character == 0x2029);
}

bool sIsRightToLeft(char32_t character) {
	QChar::Direction direction = QChar::direction(character);
	return (direction == QChar::DirR) || (direction == QChar::DirAL);
}

} // namespace

QString sQString(const CString& text) {
	return QString::fromUtf8(text.getCString(CString::kEncodingUTF8).getChars());
}

CString sCString(const QString& text) {
	QByteArray bytes = text.toUtf8();
	return bytes.isEmpty() ? CString() : CString(bytes.constData(), SInt32(bytes.size()), CString::kEncodingUTF8);
}

QString sIsolatedText(const QString& outsideText) {
	QString shown;
	shown.reserve(outsideText.size() + 2);
	bool changed = false;
	bool isolate = false;
	for (char32_t character : outsideText.toUcs4()) {
		if (sIsBidiControl(character)) {
			changed = true;
			isolate = true;
		} else if (sIsShownAsReplacement(character)) {
			changed = true;
			shown.append(QChar(kReplacementCharacter));
		} else {
			isolate = isolate || sIsDirectionMark(character) || sIsRightToLeft(character);
			if (QChar::requiresSurrogates(character)) {
				shown.append(QChar(QChar::highSurrogate(character)));
				shown.append(QChar(QChar::lowSurrogate(character)));
			} else {
				shown.append(QChar(char16_t(character)));
			}
		}
	}
	if (isolate)
		return QChar(kFirstStrongIsolate) + shown + QChar(kPopDirectionalIsolate);
	return changed ? shown : outsideText;
}

QString sPlainToolTip(const QString& text) {
	if (text.isEmpty())
		return text;
	// Escaped and marked as rich text, so it shows as it is.
	return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
