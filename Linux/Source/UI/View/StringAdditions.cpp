/*
 * Implements the text utilities on a few private helpers. sIntegerValue and sDoubleValue read
 * leading numbers, sCount turns computed doubles into bounded counts, sTwoDigits pads the time
 * fields, and sDelimitedComponents and sGeometryPieces split texts. The time and time-code
 * functions build on sCount and sTwoDigits, and the parsers build on the number readers. The path
 * functions rest on pathComponents and pathWithComponents, which undo each other. The only shared
 * state is the static regular expression and the C library's random seed.
 */
#include "StringAdditions.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

// The leading whole number of a text, as the platform's integer value reads
// it: white space skipped, an optional sign, then digits; 0 without any.
// Values past the range saturate.
std::int64_t sIntegerValue(const QString& text) {
	// Saturation test: before value * 10 + digit, value must not exceed (max - digit) / 10. So
	// "99999999999999999999" gives the largest 64-bit value, or the smallest when it has a leading
	// minus.
	qsizetype i = 0;
	while ((i < text.size()) && text.at(i).isSpace())
		i++;
	bool negative = false;
	if ((i < text.size()) && ((text.at(i) == u'-') || (text.at(i) == u'+'))) {
		negative = text.at(i) == u'-';
		i++;
	}
	std::int64_t value = 0;
	for (; (i < text.size()) && (text.at(i) >= u'0') && (text.at(i) <= u'9'); i++) {
		int digit = text.at(i).unicode() - u'0';
		if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
			return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
		value = value * 10 + digit;
	}
	return negative ? -value : value;
}

// The leading decimal number of a text (white space skipped, "." as the
// decimal point whatever the locale); 0 without one.
double sDoubleValue(const QString& text) {
	static const QRegularExpression kNumber(
	    QStringLiteral("^\\s*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)"));
	QRegularExpressionMatch match = kNumber.match(text);
	if (!match.hasMatch())
		return 0.0;
	bool ok = false;
	double value = match.captured(1).toDouble(&ok);
	// Values out of range, such as "1e999", read as 0 instead of infinity.
	return (ok && std::isfinite(value)) ? value : 0.0;
}

double sRoundHalfAwayFromZero(double value) {
	return std::round(value);
}

// A whole count from a computed value: negative and not-a-number give 0, and
// values past the range are held at its end instead of overflowing.
std::uint64_t sCount(double value) {
	// Values at or above 9.2e18 are held at that value. The negated comparison also sends
	// not-a-number to 0.
	constexpr double kLargest = 9.2e18;
	if (!(value > 0.0))
		return 0;
	return (value < kLargest) ? std::uint64_t(value) : std::uint64_t(kLargest);
}

QStringList sDelimitedComponents(const QString& text, QChar separator) {
	QStringList fields;
	QString field;
	bool quoted = false;
	for (QChar character : text) {
		// A quote only toggles the state and is never copied, so a,"b,c" gives the fields a and
		// b,c.
		if (character == u'"') {
			quoted = !quoted;
		} else if ((character == separator) && !quoted) {
			// A lone space becomes an empty field; the final field, appended after the loop, is
			// kept as it is.
			fields.append((field == QStringLiteral(" ")) ? QString() : field);
			field.clear();
			quoted = false;
		} else {
			field.append(character);
		}
	}
	fields.append(field);
	return fields;
}

QStringList sGeometryPieces(const QString& text) {
	QStringList pieces;
	QString piece;
	for (QChar character : text) {
		// Braces and commas each end a piece. So "{1,2}" gives four pieces with the numbers at 1
		// and 2, and "{{1,2},{3,4}}" gives ten pieces with the numbers at 2, 3, 6 and 7.
		if ((character == u'{') || (character == u'}') || (character == u',')) {
			pieces.append(piece);
			piece.clear();
		} else {
			piece.append(character);
		}
	}
	pieces.append(piece);
	return pieces;
}

double sFloatValue(const QString& text) {
	// The value is narrowed through float, so the parsed geometry has 32-bit precision.
	return double(float(sDoubleValue(text)));
}

QString sTwoDigits(std::uint64_t value) {
	// At least two digits, zero-filled: 5 gives "05", while 125 stays "125".
	return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QStringList stringsWrappedForFont(const QString& text, const QFont& font, double firstLineWidth,
                                  double followingLineWidths) {
	QFontMetricsF metrics(font);
	// Splitting always yields at least one word (an empty text gives one empty word), so first()
	// has an element.
	QStringList words = text.split(u' ');
	QStringList lines;
	QString line = words.first();
	qsizetype i = 1;
	while (i < words.size()) {
		const QString& word = words.at(i);
		QString previousLine = line;
		// With a first width of 100, "aa bb" joins the line only if its advance is at most 100.
		// Otherwise "aa" is closed as a line and "bb" is tried again against the following width.
		QString candidate = line.isEmpty() ? word : line + u' ' + word;
		double limit = lines.isEmpty() ? firstLineWidth : followingLineWidths;
		if (metrics.horizontalAdvance(candidate) <= limit) {
			line = candidate;
			i++;
		} else if (!previousLine.isEmpty()) {
			// The word goes to the next line and is measured there again.
			lines.append(previousLine);
			line.clear();
		} else {
			// Too wide alone: the word forms a line of its own.
			lines.append(candidate);
			line.clear();
			i++;
		}
	}
	// An over-wide last word has been emitted already; no empty line follows
	// it.
	if (!line.isEmpty() || lines.isEmpty())
		lines.append(line);
	return lines;
}

QString stringWithComponentsConcatenatedWithString(const QStringList& components, const QString& separator) {
	return components.join(separator);
}

QStringList pathComponents(const QString& path) {
	QStringList components;
	// "/a//b/" gives "/", "a" and "b".
	if (path.startsWith(u'/'))
		components.append(QStringLiteral("/"));
	for (const QString& name : path.split(u'/', Qt::SkipEmptyParts))
		components.append(name);
	return components;
}

QString pathWithComponents(const QStringList& components) {
	QString path;
	for (const QString& component : components) {
		// A "/" component counts only at the start and later ones are skipped, so "/", "a", "b"
		// join to "/a/b" without doubled slashes.
		if (component == QStringLiteral("/")) {
			if (path.isEmpty())
				path = component;
			continue;
		}
		if (!path.isEmpty() && !path.endsWith(u'/'))
			path.append(u'/');
		path.append(component);
	}
	return path;
}

QString firstPathComponent(const QString& path) {
	QStringList components = pathComponents(path);
	return components.isEmpty() ? QString() : components.first();
}

QString stringByDeletingFirstPathComponent(const QString& path) {
	QStringList components = pathComponents(path);
	if (components.isEmpty())
		return QString();
	components.removeFirst();
	return pathWithComponents(components);
}

QString stringByDeletingFirstPathComponents(const QString& path, const QString& prefix) {
	if (!path.startsWith(prefix))
		return path;
	// The prefix's component count decides how many components to drop: "/usr/lib" with the prefix
	// "/usr" drops "/" and "usr", leaving "lib".
	QStringList components = pathComponents(path);
	qsizetype count = pathComponents(prefix).size();
	return pathWithComponents(components.mid(count));
}

bool startsWithPathComponents(const QString& path, const QStringList& components) {
	QStringList ownComponents = pathComponents(path);
	// A path with fewer components than the list cannot match, and an empty list matches every
	// path.
	if (ownComponents.size() < components.size())
		return false;
	for (qsizetype i = 0; i < components.size(); i++) {
		if (ownComponents.at(i) != components.at(i))
			return false;
	}
	return true;
}

QString stringWithSize(const QSizeF& size) {
	// Each side is cast to unsigned, so 12.9 by 3.2 gives "12 x 3".
	return QStringLiteral("%1 x %2").arg(unsigned(size.width())).arg(unsigned(size.height()));
}

QString stringForNewUUID() {
	return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString stringByAddingValue(const QString& text, long value) {
	qsizetype start = text.size();
	// Walks back over the trailing ASCII digits: "file007" plus 1 gives "file8", and "a" plus 5
	// reads the empty number as 0, giving "a5".
	while ((start > 0) && (text.at(start - 1) >= u'0') && (text.at(start - 1) <= u'9'))
		start--;
	std::int64_t number = sIntegerValue(text.mid(start));
	return text.left(start) + QString::number(qlonglong(number + value));
}

bool isValidEmailAddress(const QString& text, unsigned checkMode) {
	static const QStringList kTopLevelDomains = {"aero", "asia", "biz", "cat",  "com", "coop",  "edu",
	                                             "gov",  "info", "int", "jobs", "mil", "mobi",  "museum",
	                                             "name", "net",  "org", "pro",  "tel", "travel"};
	QStringList parts = text.split(u'@');
	if (parts.size() < 2)
		return false;
	QStringList labels = parts.last().split(u'.');
	if (labels.size() < 2)
		return false;
	for (const QString& label : labels) {
		if (label.isEmpty())
			return false;
	}
	if (checkMode == 1) {
		const QString& last = labels.last();
		return (last.size() == 2) || kTopLevelDomains.contains(last);
	}
	return true;
}

QStringList csvComponents(const QString& text) {
	return sDelimitedComponents(text, u',');
}

QStringList tabDelimitedComponents(const QString& text) {
	return sDelimitedComponents(text, u'\t');
}

std::uint64_t valueAsHexString(const QString& text) {
	std::uint64_t value = 0;
	for (QChar character : text) {
		// Lower-case letters end the scan like any other character: "1Fz" gives 31, and "ff" gives
		// 0.
		unsigned digit = 0;
		if ((character >= u'0') && (character <= u'9'))
			digit = character.unicode() - u'0';
		else if ((character >= u'A') && (character <= u'F'))
			digit = character.unicode() - u'A' + 10;
		else
			break;
		value = value * 16 + digit;
	}
	return value;
}

QString hexStringForValueDigitCount(std::uint64_t value, unsigned) {
	// The field is six wide with zero fill: 255 gives "0000ff", and wider values keep all their
	// digits.
	return QStringLiteral("%1").arg(qulonglong(value), 6, 16, QLatin1Char('0'));
}

QString randomCharactersOfLengthUsingCharactersFromString(unsigned length, const QString& alphabet) {
	if (alphabet.isEmpty())
		return QString();
	::srandom(unsigned(std::time(nullptr)));
	QString result;
	for (unsigned i = 0; i < length; i++)
		result.append(alphabet.at(qsizetype(::random() % alphabet.size())));
	return result;
}

QString stringWithTimeFormat(double seconds, unsigned format) {
	// 3725.5 s gives 62 minutes, that is 1 hour and 2 minutes, with 5.5 seconds left. Format 1
	// gives "01:02:05.50" and format 2 gives "01:02:06".
	std::uint64_t totalMinutes = sCount(seconds / 60.0);
	std::uint64_t hours = totalMinutes / 60;
	std::uint64_t minutes = totalMinutes % 60;
	double secondsInMinute = seconds - double(totalMinutes) * 60.0;
	switch (format) {
	case 1:
		return QStringLiteral("%1:%2:%3")
		    .arg(sTwoDigits(hours), sTwoDigits(minutes))
		    .arg(secondsInMinute, 5, 'f', 2, QLatin1Char('0'));
	case 2:
		return QStringLiteral("%1:%2:%3")
		    .arg(sTwoDigits(hours), sTwoDigits(minutes))
		    .arg(sRoundHalfAwayFromZero(secondsInMinute), 2, 'f', 0, QLatin1Char('0'));
	case 4:
		return timecodeStringForTimeIntervalFps(seconds, 24.0);
	default:
		return QString();
	}
}

double seconds(const QString& text) {
	QStringList parts = text.split(u':');
	if (parts.size() != 3)
		return 0.0;
	// Hours and minutes are read as whole numbers and seconds with decimals: "1:02:03.5" gives
	// 3723.5.
	return double(sIntegerValue(parts.at(0))) * 3600.0 + double(sIntegerValue(parts.at(1))) * 60.0 +
	       sDoubleValue(parts.at(2));
}

QString timecodeStringForFrameCountFps(std::uint64_t frameCount, double fps) {
	// A rate that is not positive, or not a number, falls back to zero frames at 1 fps, giving
	// "00:00:00:00".
	if (!(fps > 0.0))
		return timecodeStringForFrameCountFps(0, 1.0);
	std::uint64_t wholeSeconds = sCount(double(frameCount) / fps);
	// 100 frames at 24 fps give 4 whole seconds and 96 frames, leaving 4: "00:00:04:04". The min
	// keeps the subtraction from going below zero.
	std::uint64_t wholeSecondFrames = std::min(frameCount, sCount(double(wholeSeconds) * fps));
	std::uint64_t frames = frameCount - wholeSecondFrames;
	return QStringLiteral("%1:%2:%3:%4")
	    .arg(sTwoDigits(wholeSeconds / 3600), sTwoDigits((wholeSeconds / 60) % 60), sTwoDigits(wholeSeconds % 60),
	         sTwoDigits(frames));
}

QString timecodeStringForTimeIntervalFps(double seconds, double fps) {
	return timecodeStringForTimeIntervalFpsDelimiter(seconds, fps, QStringLiteral(":"));
}

QString timecodeStringForTimeIntervalFpsDelimiter(double seconds, double fps, const QString& delimiter) {
	if (!std::isfinite(seconds) || (seconds < 0.0))
		seconds = 0.0;
	double whole = std::floor(seconds);
	// 90061.5 s at 24 fps: 90061 wraps to 3661, which gives "01:01:01", and 0.5 × 24 rounds to
	// frame 12.
	std::uint64_t daySeconds = std::uint64_t(std::fmod(whole, 86400.0));
	std::uint64_t frames = sCount(sRoundHalfAwayFromZero((seconds - whole) * fps));
	return sTwoDigits(daySeconds / 3600) + delimiter + sTwoDigits((daySeconds / 60) % 60) + delimiter +
	       sTwoDigits(daySeconds % 60) + delimiter + sTwoDigits(frames);
}

std::uint64_t frameCountFromTimeCodeWithFPS(const QString& text, double fps) {
	QStringList parts = text.split(u':');
	if (parts.size() != 4)
		return 0;
	double secondsValue = double(sIntegerValue(parts.at(0))) * 3600.0 + double(sIntegerValue(parts.at(1))) * 60.0 +
	                      double(sIntegerValue(parts.at(2)));
	// Whole seconds times the rate, truncated, plus the frame field: "00:00:02:05" at 24 fps gives
	// 53.
	return sCount(std::trunc(secondsValue * fps) + double(sIntegerValue(parts.at(3))));
}

double timeIntervalFromTimeCodeWithFPS(const QString& text, double fps) {
	QStringList parts = text.split(u':');
	// The rate test keeps the frame division from dividing by zero.
	if ((parts.size() != 4) || !(fps > 0.0))
		return 0.0;
	return double(sIntegerValue(parts.at(0))) * 3600.0 + double(sIntegerValue(parts.at(1))) * 60.0 +
	       double(sIntegerValue(parts.at(2))) + double(sIntegerValue(parts.at(3))) / fps;
}

QString currencyStringWithValueInCentsAddDollarsign(std::uint64_t cents, bool addDollarSign) {
	// 1205 cents gives "12.05"; the cents field is zero-filled to two digits.
	QString text =
	    QStringLiteral("%1.%2").arg(qulonglong(cents / 100)).arg(unsigned(cents % 100), 2, 10, QLatin1Char('0'));
	return addDollarSign ? QStringLiteral("$") + text : text;
}

std::int64_t currencyValueInCents(const QString& text) {
	QString amount = text.startsWith(u'$') ? text.mid(1) : text;
	QStringList parts = amount.split(u'.');
	if (parts.size() == 1)
		return sIntegerValue(parts.at(0)) * 100;
	if (parts.size() == 2)
		return sIntegerValue(parts.at(0)) * 100 + sIntegerValue(parts.at(1)) % 100;
	return 0;
}

void drawInRectVerticalTextAlignment(QPainter& painter, const QString& text, const QRectF& rect,
                                     int verticalTextAlignment, double lineHeight) {
	QRectF target = rect;
	if (verticalTextAlignment == 1)
		target.translate(0.0, (rect.height() - lineHeight) / 2.0);
	else if (verticalTextAlignment == 2)
		target.translate(0.0, rect.height() - lineHeight);
	painter.drawText(target, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), text);
}

QString stringFromPoint(const QPointF& point) {
	// (1, 2.5) gives "{1.000000,2.500000}".
	return QStringLiteral("{%1,%2}").arg(point.x(), 0, 'f', 6).arg(point.y(), 0, 'f', 6);
}

QString stringFromSize(const QSizeF& size) {
	return QStringLiteral("{%1,%2}").arg(size.width(), 0, 'f', 6).arg(size.height(), 0, 'f', 6);
}

QString stringFromRect(const QRectF& rect) {
	return QStringLiteral("{{%1,%2},{%3,%4}}")
	    .arg(rect.x(), 0, 'f', 6)
	    .arg(rect.y(), 0, 'f', 6)
	    .arg(rect.width(), 0, 'f', 6)
	    .arg(rect.height(), 0, 'f', 6);
}

QPointF pointFromString(const QString& text) {
	QStringList pieces = sGeometryPieces(text);
	// Exactly four pieces mark the "{x,y}" shape; any other text gives the zero point.
	if (pieces.size() != 4)
		return QPointF();
	return QPointF(sFloatValue(pieces.at(1)), sFloatValue(pieces.at(2)));
}

QSizeF sizeFromString(const QString& text) {
	QStringList pieces = sGeometryPieces(text);
	if (pieces.size() != 4)
		return QSizeF(0.0, 0.0);
	return QSizeF(sFloatValue(pieces.at(1)), sFloatValue(pieces.at(2)));
}

QRectF rectFromString(const QString& text) {
	QStringList pieces = sGeometryPieces(text);
	// Only the ten-piece shape is read: the origin comes from pieces 2 and 3 and the size from
	// pieces 6 and 7.
	if (pieces.size() != 10)
		return QRectF();
	return QRectF(sFloatValue(pieces.at(2)), sFloatValue(pieces.at(3)), sFloatValue(pieces.at(6)),
	              sFloatValue(pieces.at(7)));
}
