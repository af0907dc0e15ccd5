// Additions to fonts: the bold and the italic variant of a font, for cells
// that show some values in bold or italic.
#pragma once

#include <QFont>

// The font with the bold weight.
QFont boldFont(const QFont& font);
// The font itself when it is already italic or oblique; the italic variant
// when its family has an italic or oblique face; otherwise the same face at
// the same size, drawn slanted (an oblique made from the upright face).
QFont italicFont(const QFont& font);
// Whether the font's family has a face that is italic or oblique.
bool familyHasItalicFace(const QFont& font);
