// The text utilities: delimited fields, times and time codes, hexadecimal,
// currency, the e-mail check, paths, numbers at the end of names, word
// wrapping, vertical alignment and the texts of points, sizes and
// rectangles.
#include "StringAdditions.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace StringAdditionsTests {

namespace {

// Converts to std::string so that EXPECT_EQ can compare against std::vector<std::string>
// expectations and print both sides readably when they differ.
std::vector<std::string> sStrings(const QStringList& list) {
	std::vector<std::string> strings;
	for (const QString& text : list)
		strings.push_back(text.toStdString());
	return strings;
}

// The test font: one upright face, so widths are the same on every machine.
QFont sTestFont(int pointSize) {
	// The font is added once per process through the static, but EXPECT_GE runs on every call, so
	// each test that asks for the font reports a failed load.
	static const int sFontID =
	    QFontDatabase::addApplicationFont(QString::fromStdString(sTestFixturePath("Fonts", "UprightOnly.ttf")));
	EXPECT_GE(sFontID, 0) << "the test font could not be loaded";
	QFont font(QStringLiteral("Orvalis Upright Only"));
	font.setPointSize(pointSize);
	return font;
}

// Each case runs twice: once as comma-separated text, and once with every comma turned into a tab
// in both the text and the expected fields. For example, "a,\"b,c\", ,d" becomes "a\t\"b\tc\"\t
// \td", and the quoted "b\tc" must survive as one field.
TEST(StringAdditionsTests, DelimitedFieldsDropQuotesAndKeepQuotedSeparators) {
	struct SCase {
		const char* mName;
		const char* mText;
		std::vector<std::string> mFields;
	};
	// A field holding only spaces comes back unchanged, whatever its position. Empty text still
	// yields one empty field, not none.
	static const SCase kCases[] = {
	    {"quoted separator and a lone space", "a,\"b,c\", ,d", {"a", "b,c", "", "d"}},
	    {"ends in a separator", "a,", {"a", ""}},
	    {"empty text", "", {""}},
	    {"doubled quote inside quotes", "\"x\"\"y\",z", {"xy", "z"}},
	    {"a last lone space stays", "a, ", {"a", " "}},
	    {"two spaces are kept", "a,  ,b", {"a", "  ", "b"}},
	    {"an unclosed quote takes the rest", "\"a,b", {"a,b"}},
	};
	// Only the case name is traced, so a failure in the tab pass shows the same name as the comma
	// pass.
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		QString text = QString::fromUtf8(testCase.mText);
		EXPECT_EQ(sStrings(csvComponents(text)), testCase.mFields);
		// The same with tabs: quoted tabs stay in their field.
		QString tabbed = text;
		tabbed.replace(u',', u'\t');
		std::vector<std::string> tabbedFields;
		// field is taken by value so that the replacement changes a copy and leaves kCases intact.
		for (std::string field : testCase.mFields) {
			std::replace(field.begin(), field.end(), ',', '\t');
			tabbedFields.push_back(field);
		}
		EXPECT_EQ(sStrings(tabDelimitedComponents(tabbed)), tabbedFields);
	}
	// A comma is an ordinary character between tabs.
	EXPECT_EQ(sStrings(tabDelimitedComponents("a,b\tc")), (std::vector<std::string>{"a,b", "c"}));
}

TEST(StringAdditionsTests, TimesAndTimeCodes) {
	struct SCase {
		const char* mName;
		QString mResult;
		const char* mExpected;
	};
	// Not static, because each mResult is computed by a call when the array is built. Worked
	// example for the first case: 3661 s is 1 h 1 min 1 s, and 0.5 s at 25 fps is 12.5 frames,
	// which is rounded to 13.
	const SCase kCases[] = {
	    {"12.5 frames round up", timecodeStringForTimeIntervalFps(3661.5, 25.0), "01:01:01:13"},
	    {"the day wraps", timecodeStringForTimeIntervalFps(86401.0, 25.0), "00:00:01:00"},
	    {"the frame field can equal fps", timecodeStringForTimeIntervalFps(0.99, 25.0), "00:00:00:25"},
	    {"own delimiter", timecodeStringForTimeIntervalFpsDelimiter(3723.0, 30.0, "."), "01.02.03.00"},
	    {"format 1", stringWithTimeFormat(3725.5, 1), "01:02:05.50"},
	    {"format 2 rounds 59.6 to 60", stringWithTimeFormat(59.6, 2), "00:00:60"},
	    {"format 2, hours do not wrap", stringWithTimeFormat(90000.0, 2), "25:00:00"},
	    {"format 3 is none", stringWithTimeFormat(12.0, 3), ""},
	    {"format 4 at 24 fps", stringWithTimeFormat(1.5, 4), "00:00:01:12"},
	    {"format 0 is none", stringWithTimeFormat(12.0, 0), ""},
	    {"frame count", timecodeStringForFrameCountFps(3661 * 25 + 13, 25.0), "01:01:01:13"},
	    {"frame count, hours do not wrap", timecodeStringForFrameCountFps(100ULL * 3600 * 24, 24.0), "100:00:00:00"},
	};
	// The results already exist when this loop starts, so SCOPED_TRACE only labels the comparison
	// and not the call.
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(testCase.mResult.toStdString(), testCase.mExpected);
	}

	// Values no time code can hold give zeros or the largest count, never an
	// overflow.
	EXPECT_EQ(timecodeStringForFrameCountFps(100, 0.0), "00:00:00:00");
	// A negative interval is clamped to zero rather than shown with a sign.
	EXPECT_EQ(timecodeStringForTimeIntervalFps(-5.0, 25.0), "00:00:00:00");
	EXPECT_EQ(timecodeStringForTimeIntervalFps(0.5, 1e300), "00:00:00:9200000000000000000");
	// A negative hour field gives no frames.
	EXPECT_EQ(frameCountFromTimeCodeWithFPS("-1:00:00:00", 25.0), 0u);
	// Zero fps yields 0.0 instead of a division by zero.
	EXPECT_DOUBLE_EQ(timeIntervalFromTimeCodeWithFPS("00:00:01:12", 0.0), 0.0);

	// seconds() needs exactly three colon-separated fields: 1 h + 2 min + 3.5 s = 3723.5. Two
	// fields or four fields give 0.0.
	EXPECT_DOUBLE_EQ(seconds("01:02:03.5"), 3723.5);
	EXPECT_DOUBLE_EQ(seconds("1:2"), 0.0);
	EXPECT_DOUBLE_EQ(seconds("1:2:3:4"), 0.0);
	// Reading a time code back inverts the frame-count case above: (3661 × 25) + 13 frames.
	EXPECT_EQ(frameCountFromTimeCodeWithFPS("01:01:01:13", 25.0), 3661u * 25u + 13u);
	// A frame count or an interval from a time code needs all four fields. Three fields give zero.
	EXPECT_EQ(frameCountFromTimeCodeWithFPS("01:01:01", 25.0), 0u);
	// 1 s plus 12 frames at 24 fps, that is 1 + 12/24 = 1.5 s.
	EXPECT_DOUBLE_EQ(timeIntervalFromTimeCodeWithFPS("00:00:01:12", 24.0), 1.5);
	EXPECT_DOUBLE_EQ(timeIntervalFromTimeCodeWithFPS("00:01:12", 24.0), 0.0);
}

// Reading stops at the first character that is not 0–9 or A–F. "1Fz" gives 0x1F = 31, and "12G4"
// gives 0x12 = 18. Lower-case "ff" is not read at all, so it gives 0.
TEST(StringAdditionsTests, HexadecimalReadsUpperCaseDigitsOnlyAndWritesSixDigitsAtLeast) {
	struct SCase {
		const char* mText;
		std::uint64_t mValue;
	};
	static const SCase kCases[] = {{"1Fz", 31},   {"ff", 0},    {"", 0},
	                               {"00FF", 255}, {"12G4", 18}, {"DEADBEEF", 0xDEADBEEF}};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mText);
		EXPECT_EQ(valueAsHexString(testCase.mText), testCase.mValue);
	}
	// Writing uses lower-case digits and pads to six digits even when fewer are asked for. A value
	// with more digits is written in full.
	EXPECT_EQ(hexStringForValueDigitCount(255, 2), "0000ff");
	EXPECT_EQ(hexStringForValueDigitCount(0x1234567, 0), "1234567");
}

TEST(StringAdditionsTests, CurrencyInCents) {
	EXPECT_EQ(currencyStringWithValueInCentsAddDollarsign(105, true), "$1.05");
	EXPECT_EQ(currencyStringWithValueInCentsAddDollarsign(123456, false), "1234.56");
	EXPECT_EQ(currencyStringWithValueInCentsAddDollarsign(7, false), "0.07");
	struct SCase {
		const char* mText;
		std::int64_t mCents;
	};
	static const SCase kCases[] = {{"$1.05", 105}, {"1.5", 105}, {"12", 1200},  {"$0.99", 99},
	                               {"1.2.3", 0},   {"", 0},      {"3.250", 350}};
	// Text with two points, and empty text, both give 0 cents.
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mText);
		EXPECT_EQ(currencyValueInCents(testCase.mText), testCase.mCents);
	}
}

// Mode 1 rejects the ".xyz" ending that mode 0 accepts. Both modes reject an empty domain label,
// as in "..com" or "@.com".
TEST(StringAdditionsTests, EmailCheck) {
	struct SCase {
		const char* mAddress;
		unsigned mMode;
		bool mValid;
	};
	static const SCase kCases[] = {
	    {"someone@example.de", 1, true},   {"someone@example.com", 1, true},   {"someone@mail.example.museum", 1, true},
	    {"someone@example.xyz", 1, false}, {"someone@example..com", 1, false}, {"someone@example", 1, false},
	    {"example.com", 1, false},         {"someone@example.xyz", 0, true},   {"someone@example..com", 0, false},
	    {"someone@.com", 0, false},        {"@example.com", 0, true},          {"a@b@example.org", 1, true},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(std::string(testCase.mAddress) + " mode " + std::to_string(testCase.mMode));
		EXPECT_EQ(isValidEmailAddress(testCase.mAddress, testCase.mMode), testCase.mValid);
	}
}

// A leading slash counts as a component of its own, "/". Deleting that component leaves the
// relative remainder.
TEST(StringAdditionsTests, PathComponents) {
	EXPECT_EQ(firstPathComponent("/a/b"), "/");
	EXPECT_EQ(firstPathComponent("a/b"), "a");
	EXPECT_EQ(firstPathComponent(""), "");
	EXPECT_EQ(stringByDeletingFirstPathComponent("/a/b"), "a/b");
	EXPECT_EQ(stringByDeletingFirstPathComponent("a/b/c"), "b/c");
	EXPECT_EQ(stringByDeletingFirstPathComponent(""), "");
	EXPECT_EQ(stringByDeletingFirstPathComponents("/Volumes/Disk/x/y", "/Volumes/Disk"), "x/y");
	// A prefix that does not match component by component leaves the path unchanged.
	EXPECT_EQ(stringByDeletingFirstPathComponents("/Volumes/Other/x", "/Volumes/Disk"), "/Volumes/Other/x");
	EXPECT_TRUE(startsWithPathComponents("/a/b/c", {"/", "a"}));
	// An empty list of components is a prefix of any path.
	EXPECT_TRUE(startsWithPathComponents("/a/b/c", {}));
	EXPECT_FALSE(startsWithPathComponents("/a/b/c", {"/", "b"}));
	EXPECT_FALSE(startsWithPathComponents("/a", {"/", "a", "b"}));
	EXPECT_EQ(stringWithComponentsConcatenatedWithString({}, ", "), "");
	EXPECT_EQ(stringWithComponentsConcatenatedWithString({"a", "b", "c"}, ", "), "a, b, c");
}

TEST(StringAdditionsTests, SmallTexts) {
	struct SCase {
		const char* mText;
		long mValue;
		const char* mExpected;
	};
	// Only a number at the end of the text is changed. "x007" + 1 gives "x8", so leading zeros are
	// lost. Text without a number gets the value appended.
	static const SCase kCases[] = {
	    {"Take 9", 1, "Take 10"}, {"abc", 5, "abc5"}, {"x007", 1, "x8"}, {"12", -2, "10"}, {"", 3, "3"}};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mText);
		EXPECT_EQ(stringByAddingValue(testCase.mText, testCase.mValue), testCase.mExpected);
	}
	// The fractions are cut off, not rounded: 12.9 gives 12.
	EXPECT_EQ(stringWithSize(QSizeF(12.9, 3.2)), "12 x 3");

	// Expects upper-case hexadecimal digits in 8-4-4-4-12 groups. The second call must differ from
	// the first.
	static const QRegularExpression kUUID(
	    QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
	QString first = stringForNewUUID();
	EXPECT_TRUE(kUUID.match(first).hasMatch()) << first.toStdString();
	EXPECT_NE(first, stringForNewUUID());

	QString random = randomCharactersOfLengthUsingCharactersFromString(16, "ab");
	EXPECT_EQ(random.size(), 16);
	EXPECT_TRUE(QRegularExpression("^[ab]+$").match(random).hasMatch()) << random.toStdString();
	// An empty alphabet gives an empty string, whatever length is asked for.
	EXPECT_EQ(randomCharactersOfLengthUsingCharactersFromString(5, ""), "");
}

TEST(StringAdditionsTests, PointSizeAndRectangleTexts) {
	// Each coordinate is written with six decimals, and a rectangle nests its point and its size
	// in braces.
	EXPECT_EQ(stringFromPoint(QPointF(1.5, -2.0)), "{1.500000,-2.000000}");
	EXPECT_EQ(stringFromSize(QSizeF(3.0, 4.25)), "{3.000000,4.250000}");
	EXPECT_EQ(stringFromRect(QRectF(1.0, 2.0, 3.0, 4.0)), "{{1.000000,2.000000},{3.000000,4.000000}}");
	EXPECT_EQ(pointFromString(stringFromPoint(QPointF(1.5, -2.0))), QPointF(1.5, -2.0));
	EXPECT_EQ(sizeFromString("{3,4.25}"), QSizeF(3.0, 4.25));
	EXPECT_EQ(rectFromString("{{1,2},{3,4}}"), QRectF(1.0, 2.0, 3.0, 4.0));
	// Read as 32-bit floats.
	EXPECT_EQ(pointFromString("{0.1,0}").x(), double(0.1f));
	// Another shape gives zero.
	EXPECT_EQ(pointFromString("{1,2,3}"), QPointF());
	// The outer braces are required, and a rectangle needs both nested pairs.
	EXPECT_EQ(sizeFromString("1,2"), QSizeF(0.0, 0.0));
	EXPECT_EQ(rectFromString("{1,2}"), QRectF());
	EXPECT_EQ(pointFromString("{x,y}"), QPointF());
}

// Every limit is measured with the same font as the wrapping, so "exactly as wide" is an exact
// equality. A line as wide as its limit still fits. The first width limits only the first line,
// and the following width limits all later lines. A word wider than its limit is never split; it
// gets a line of its own.
TEST(StringAdditionsTests, WordWrappingFillsEachLineUpToItsWidth) {
	QFont font = sTestFont(12);
	QFontMetricsF metrics(font);
	auto width = [&metrics](const char* text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };
	struct SCase {
		const char* mName;
		const char* mText;
		double mFirstWidth;
		double mFollowingWidths;
		std::vector<std::string> mLines;
	};
	const SCase kCases[] = {
	    {"a line exactly as wide as the limit", "aa bb cc", width("aa bb"), width("aa bb"), {"aa bb", "cc"}},
	    {"first and following widths", "aa bb cc", width("aa"), width("bb cc"), {"aa", "bb cc"}},
	    {"a wide word forms a line of its own",
	     "a verylongword b",
	     width("a b"),
	     width("a b"),
	     {"a", "verylongword", "b"}},
	    {"a wide last word", "a verylongword", width("a b"), width("a b"), {"a", "verylongword"}},
	    {"a single word however wide", "verylongword", 1.0, 1.0, {"verylongword"}},
	    {"empty text", "", 10.0, 10.0, {""}},
	    {"everything fits", "aa bb cc", 1000.0, 1.0, {"aa bb cc"}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(
		    sStrings(stringsWrappedForFont(testCase.mText, font, testCase.mFirstWidth, testCase.mFollowingWidths)),
		    testCase.mLines);
	}
}

// The first row with ink of the picture.
int sFirstInkRow(const QImage& image) {
	for (int y = 0; y < image.height(); y++) {
		for (int x = 0; x < image.width(); x++) {
			if (qGray(image.pixel(x, y)) < 128)
				return y;
		}
	}
	return -1;
}

// Shifts are measured from the first case, alignment 0, whose row becomes topRow. With a 100-high
// rectangle and 20-high lines, centring moves the line down by (100 − 20) / 2 = 40, and bottom
// alignment moves it down by 80. Alignment 3 draws like alignment 0.
TEST(StringAdditionsTests, VerticalAlignmentMovesTheLineWithinTheRectangle) {
	struct SCase {
		int mAlignment;
		int mShift;
	};
	// A 100 high rectangle with 20 high lines.
	static const SCase kCases[] = {{0, 0}, {1, 40}, {2, 80}, {3, 0}};
	int topRow = -1;
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mAlignment);
		// A new white image for each case, so that each search finds only this case's ink.
		QImage image(120, 140, QImage::Format_RGB32);
		image.fill(Qt::white);
		QPainter painter(&image);
		painter.setFont(sTestFont(12));
		painter.setPen(Qt::black);
		drawInRectVerticalTextAlignment(painter, "Hi", QRectF(10.0, 10.0, 100.0, 100.0), testCase.mAlignment, 20.0);
		painter.end();
		int row = sFirstInkRow(image);
		// The rectangle starts at y = 10, so ink above it would mean the text was drawn outside
		// the rectangle.
		ASSERT_GE(row, 10);
		if (topRow < 0)
			topRow = row;
		EXPECT_EQ(row - topRow, testCase.mShift);
	}
}

} // namespace
} // namespace StringAdditionsTests
