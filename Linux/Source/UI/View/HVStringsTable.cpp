/*
 * Reads a class's strings table once from the resources, parses it entry by entry with a cursor
 * and keeps the pairs in a hash; later calls for the same class get the kept table. Parsing stops
 * at the first malformed entry or unclosed comment and reports where it stopped. Lookups fall back
 * to the key.
 */
#include "HVStringsTable.h"

#include "CLogFile.h"
#include "CString.h"

#include <QFile>

#include <map>

namespace {

// A cursor over the table's text.
struct SReader {
	// Refers to the caller's text, which must outlive the cursor.
	const QString& mText;
	qsizetype mPosition = 0;

	bool atEnd() const { return mPosition >= mText.size(); }
	QChar peek(qsizetype ahead = 0) const {
		// Past the end it gives a null character, which no expected character matches, so reads
		// fail there instead of running over.
		return (mPosition + ahead < mText.size()) ? mText[mPosition + ahead] : QChar();
	}

	// Whitespace and comments; false for a comment left open.
	bool skipSpace() {
		while (!atEnd()) {
			QChar c = peek();
			if (c.isSpace()) {
				mPosition++;
			} else if ((c == QLatin1Char('/')) && (peek(1) == QLatin1Char('*'))) {
				qsizetype end = mText.indexOf(QLatin1String("*/"), mPosition + 2);
				if (end < 0)
					return false;
				mPosition = end + 2;
			} else if ((c == QLatin1Char('/')) && (peek(1) == QLatin1Char('/'))) {
				// A line comment stops at the newline, which the next round skips as space.
				while (!atEnd() && (peek() != QLatin1Char('\n')))
					mPosition++;
			} else {
				break;
			}
		}
		return true;
	}

	// Example: "a\"b" reads as a"b; \n and \t become newline and tab, and any other escaped
	// character stands for itself. False for an unclosed string or a backslash at the end.
	bool readQuoted(QString& value) {
		if (peek() != QLatin1Char('"'))
			return false;
		mPosition++;
		value.clear();
		while (!atEnd()) {
			QChar c = peek();
			mPosition++;
			if (c == QLatin1Char('"'))
				return true;
			if (c != QLatin1Char('\\')) {
				value += c;
				continue;
			}
			if (atEnd())
				return false;
			QChar escaped = peek();
			mPosition++;
			if (escaped == QLatin1Char('n'))
				value += QLatin1Char('\n');
			else if (escaped == QLatin1Char('t'))
				value += QLatin1Char('\t');
			else
				value += escaped;
		}
		return false;
	}

	bool expect(char character) {
		if (peek() != QLatin1Char(character))
			return false;
		mPosition++;
		return true;
	}
};

} // namespace

// Example: for "a" = "1"; "b" = 2; the pair a is kept and the offset is 11, where the second entry
// starts.
HVStringsTable HVStringsTable::parse(const QString& text, qsizetype* errorOffset) {
	HVStringsTable table;
	SReader reader{text};
	if (errorOffset != nullptr)
		*errorOffset = -1;
	while (true) {
		if (!reader.skipSpace()) {
			// A comment left open.
			if (errorOffset != nullptr)
				*errorOffset = reader.mPosition;
			break;
		}
		if (reader.atEnd())
			break;
		qsizetype entryStart = reader.mPosition;
		QString key;
		QString value;
		bool good = reader.readQuoted(key) && reader.skipSpace() && reader.expect('=') && reader.skipSpace() &&
		            reader.readQuoted(value) && reader.skipSpace() && reader.expect(';');
		if (!good) {
			if (errorOffset != nullptr)
				*errorOffset = entryStart;
			break;
		}
		// A repeated key keeps its last value.
		table.mStrings.insert(key, value);
	}
	return table;
}

const HVStringsTable& HVStringsTable::get(const QString& className) {
	// Tables stay for the program's lifetime; map nodes never move, so returned references stay
	// valid.
	static std::map<QString, HVStringsTable> sTables;
	auto found = sTables.find(className);
	if (found != sTables.end())
		return found->second;

	QString path = QStringLiteral(":/Strings/") + className + QStringLiteral(".strings");
	QFile file(path);
	HVStringsTable table;
	if (!file.open(QIODevice::ReadOnly)) {
		sLogWarning(CString("HVStringsTable - no strings table ") + CString(path.toUtf8().constData()) +
		            CString("; keys are shown"));
	} else {
		qsizetype errorOffset = -1;
		table = parse(QString::fromUtf8(file.readAll()), &errorOffset);
		if (errorOffset >= 0)
			sLogWarning(CString("HVStringsTable - ") + CString(path.toUtf8().constData()) +
			            CString(": malformed entry at character ") + CString(UInt64(errorOffset)) +
			            CString("; the entries after it are ignored"));
	}
	// The empty table of a missing resource is kept too, so its warning appears once.
	return sTables.emplace(className, table).first->second;
}

QString HVStringsTable::localizedString(const QString& key) const {
	auto found = mStrings.constFind(key);
	return (found != mStrings.constEnd()) ? found.value() : key;
}
