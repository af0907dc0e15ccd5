// Text utilities: word wrapping, path components, delimited fields,
// hexadecimal, times and time codes, currency, an e-mail check, and the texts
// of points, sizes and rectangles. None of them keeps state; each returns a
// new value and never fails (bad input gives the documented default).
#pragma once

#include <QByteArray>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextOption>

#include <cstdint>

class QPainter;

// Lines of the text split at single spaces: a word goes on the current line
// while the line's width in the font stays within the limit (the first
// width for the first line, the other for every later one); a word wider
// than the limit forms a line of its own.
QStringList stringsWrappedForFont(const QString& text, const QFont& font, double firstLineWidth,
                                  double followingLineWidths);
// The components with the separator between them; "" for none.
QString stringWithComponentsConcatenatedWithString(const QStringList& components, const QString& separator);

// The path's components: "/" first for an absolute path, then the names
// between the slashes (empty names and a trailing slash dropped).
QStringList pathComponents(const QString& path);
// The components joined with "/"; a leading "/" component makes the path
// absolute.
QString pathWithComponents(const QStringList& components);
// The first component; "" for a text without components.
QString firstPathComponent(const QString& path);
// The path without its first component (an absolute path loses its "/" and
// becomes relative); "" for a text without components.
QString stringByDeletingFirstPathComponent(const QString& path);
// When the text starts with the prefix (a plain text test), its components
// less as many leading ones as the prefix has; otherwise the text.
QString stringByDeletingFirstPathComponents(const QString& path, const QString& prefix);
// Whether the path's first components equal the given ones; yes for none.
bool startsWithPathComponents(const QString& path, const QStringList& components);

// "<width> x <height>", each truncated to a whole number.
QString stringWithSize(const QSizeF& size);
// A new random identifier: upper-case hexadecimal in groups 8-4-4-4-12.
QString stringForNewUUID();
// The text with its trailing decimal number increased by the value ("a9" and
// 1 give "a10"; without trailing digits the value is appended; leading zeros
// of the number are lost).
QString stringByAddingValue(const QString& text, long value);

// Yes for "<anything>@<label>.<label>…" with no empty label; with check mode
// 1 the last label must also be a known top-level domain or two characters
// long.
bool isValidEmailAddress(const QString& text, unsigned checkMode);
// Fields split at "," (or the tab): double quotes switch quoting on and off
// and are dropped, a separator inside quotes belongs to the field, and a
// field that is one space alone (except the last) reads as "".
QStringList csvComponents(const QString& text);
QStringList tabDelimitedComponents(const QString& text);

// The value of the leading hexadecimal digits, 0-9 and upper-case A-F only;
// 0 when there are none.
std::uint64_t valueAsHexString(const QString& text);
// The value in lower-case hexadecimal, at least six digits; the count is
// not used.
QString hexStringForValueDigitCount(std::uint64_t value, unsigned digitCount);
// Characters drawn from the alphabet with the C library's random(), seeded
// with the current time in seconds. With an empty alphabet: "".
QString randomCharactersOfLengthUsingCharactersFromString(unsigned length, const QString& alphabet);

// A time in seconds as text: format 1 "hh:mm:ss.ss", 2 "hh:mm:ss" (seconds
// rounded, so 59.6 s shows as 60), 4 a time code at 24 frames per second;
// any other format "". Hours do not wrap.
QString stringWithTimeFormat(double seconds, unsigned format);
// "h:m:s" as seconds (the last part may have decimals); 0 unless there are
// exactly three parts.
double seconds(const QString& text);
// "hh:mm:ss:ff" of a frame count; hours do not wrap.
QString timecodeStringForFrameCountFps(std::uint64_t frameCount, double fps);
// "hh:mm:ss:ff" of a time; the day wraps and the frame field is rounded, so
// it can equal fps.
QString timecodeStringForTimeIntervalFps(double seconds, double fps);
QString timecodeStringForTimeIntervalFpsDelimiter(double seconds, double fps, const QString& delimiter);
// A time code "h:m:s:f" as a frame count or as seconds; 0 unless there are
// exactly four parts.
std::uint64_t frameCountFromTimeCodeWithFPS(const QString& text, double fps);
double timeIntervalFromTimeCodeWithFPS(const QString& text, double fps);

// "$12.05" (or "12.05" without the sign) of a value in cents.
QString currencyStringWithValueInCentsAddDollarsign(std::uint64_t cents, bool addDollarSign);
// A price as cents, with or without one leading "$": "12" gives 1200; the
// part after the "." is read as a whole number modulo 100, so "1.05" and
// "1.5" both give 105; more than one "." gives 0.
std::int64_t currencyValueInCents(const QString& text);

// Draws the text in the rectangle (top-left origin) with the font and pen
// of the painter: alignment 1 centres a line of the given height
// vertically, 2 puts it at the bottom, any other value at the top.
void drawInRectVerticalTextAlignment(QPainter& painter, const QString& text, const QRectF& rect,
                                     int verticalTextAlignment, double lineHeight);

// "{x,y}", "{w,h}" and "{{x,y},{w,h}}" with six decimals.
QString stringFromPoint(const QPointF& point);
QString stringFromSize(const QSizeF& size);
QString stringFromRect(const QRectF& rect);
// The reverse, read as 32-bit floats; the zero point, size or rectangle when
// the text does not have that shape.
QPointF pointFromString(const QString& text);
QSizeF sizeFromString(const QString& text);
QRectF rectFromString(const QString& text);
