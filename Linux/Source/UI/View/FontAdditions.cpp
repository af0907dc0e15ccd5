#include "FontAdditions.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

QFont boldFont(const QFont& font) {
	QFont bold = font;
	bold.setWeight(QFont::Bold);
	return bold;
}

bool familyHasItalicFace(const QFont& font) {
	QString family = QFontInfo(font).family();
	for (const QString& style : QFontDatabase::styles(family)) {
		// QFontDatabase::italic answers for italic faces only, not oblique.
		if (QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal)
			return true;
	}
	return false;
}

QFont italicFont(const QFont& font) {
	if (font.style() != QFont::StyleNormal)
		return font;
	QFont converted = font;
	if (familyHasItalicFace(font)) {
		converted.setStyle(QFont::StyleItalic);
		return converted;
	}
	// The family has no slanted face: the font engine slants the upright one.
	converted.setStyle(QFont::StyleOblique);
	return converted;
}
