// HVStringsTable: the texts of one class, read from its strings table
// "<Class>.strings" among the program's resources (":/Strings/"). The file
// is UTF-8 in the form
//     /* comment */ "key" = "value";   // comment
// with \" \\ \n and \t escapes inside the quotes. A missing key shows the
// key itself, so a missing text is visible but never empty.
#pragma once

#include <QHash>
#include <QString>

class HVStringsTable {
public:
	HVStringsTable() = default;

	// The table of the class, read once and kept; an empty table when the
	// resource is missing or unreadable (with a warning).
	static const HVStringsTable& get(const QString& className);
	// Parses the text of a table. Entries up to the first malformed one are
	// kept; *errorOffset (when given) receives the character offset of that
	// entry, or -1 when the whole text was read.
	static HVStringsTable parse(const QString& text, qsizetype* errorOffset = nullptr);

	// The value of the key, or the key when the table lacks it.
	QString localizedString(const QString& key) const;
	bool contains(const QString& key) const { return mStrings.contains(key); }
	qsizetype count() const { return mStrings.size(); }

private:
	QHash<QString, QString> mStrings;
};
