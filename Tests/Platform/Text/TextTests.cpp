// Texts to and from bytes in the encodings that go through a converter
// (ASCII, Mac Roman, ISO Latin 1, UTF-8): ASCII characters read and write as
// themselves in every one of them, each thread opens one converter per
// encoding and keeps it, and a conversion that fails leaves nothing behind
// for the next one.
#include "Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace TextTests {
namespace {

struct SEncodingCase {
	const char* mName;
	TextEncoding mEncoding;
	// One character outside ASCII, as bytes in the encoding and as a unit;
	// ASCII has none, and stands for it with the loss byte when writing.
	std::string mBytes;
	std::u16string mUnits;
};

const SEncodingCase kEncodingCases[] = {
    {"ASCII", TextEncoding::kASCII, "?", u"\u00E4"},
    {"Mac Roman", TextEncoding::kMacRoman, "\x8A", u"\u00E4"},
    {"ISO Latin 1", TextEncoding::kISOLatin1, "\xE4", u"\u00E4"},
    {"UTF-8", TextEncoding::kUTF8, "\xC3\xA4", u"\u00E4"},
};

bool sIsASCIIEncoding(const SEncodingCase& testCase) {
	return testCase.mEncoding == TextEncoding::kASCII;
}

std::optional<std::u16string> sDecode(const std::string& bytes, TextEncoding encoding) {
	return decodeText(bytes.data(), bytes.size(), encoding);
}

// Runs work on a thread of its own and answers the converters it opened.
template <typename TWork>
std::size_t sConverterOpensOnAFreshThread(TWork&& work) {
	std::size_t opens = 0;
	std::thread thread([&] {
		std::size_t before = getThreadTextConverterOpenCount();
		work();
		opens = getThreadTextConverterOpenCount() - before;
	});
	thread.join();
	return opens;
}

} // namespace

// Texts of ASCII characters alone are converted without a converter; each
// of them must come out as the converter gives it beside a character that
// does need one.
TEST(Text, EveryASCIICharacterReadsAndWritesAsItselfInEveryEncoding) {
	for (const SEncodingCase& testCase : kEncodingCases) {
		SCOPED_TRACE(testCase.mName);
		for (int byte = 0; byte < 0x80; byte++) {
			SCOPED_TRACE(byte);
			std::string alone(1, char(byte));
			std::u16string unit(1, char16_t(byte));
			EXPECT_EQ(sDecode(alone, testCase.mEncoding), unit);
			EXPECT_EQ(encodeText(unit, testCase.mEncoding, 0, false), alone);
			// Through the converter: the character beside one outside ASCII.
			EXPECT_EQ(encodeText(testCase.mUnits + unit, testCase.mEncoding, '?', false), testCase.mBytes + alone);
			if (!sIsASCIIEncoding(testCase)) {
				EXPECT_EQ(sDecode(testCase.mBytes + alone, testCase.mEncoding), testCase.mUnits + unit);
			}
		}
		EXPECT_EQ(sDecode("", testCase.mEncoding), u"");
		EXPECT_EQ(encodeText(u"", testCase.mEncoding, 0, false), "");
	}
}

// Each conversion used to open a converter of its own and close it again,
// which cost more than converting the short texts of a document (a tree of
// hundreds of libraries converts thousands): a thread now opens one per
// encoding, the first time it needs it, and keeps it.
TEST(Text, AThreadOpensOneConverterPerEncodingAndKeepsIt) {
	std::size_t opens = sConverterOpensOnAFreshThread([] {
		for (int round = 0; round < 500; round++) {
			for (const SEncodingCase& testCase : kEncodingCases) {
				std::u16string name = u"Library " + std::u16string(1, char16_t(u'A' + round % 26));
				EXPECT_EQ(sDecode("Library", testCase.mEncoding), u"Library");
				EXPECT_EQ(encodeText(name, testCase.mEncoding, 0, false).size(), name.size());
			}
		}
	});
	EXPECT_EQ(opens, 0u) << "texts of ASCII characters alone";

	opens = sConverterOpensOnAFreshThread([] {
		for (int round = 0; round < 500; round++) {
			for (const SEncodingCase& testCase : kEncodingCases) {
				EXPECT_EQ(encodeText(u"M" + testCase.mUnits + u"sik", testCase.mEncoding, '?', false),
				          "M" + testCase.mBytes + "sik");
				if (!sIsASCIIEncoding(testCase)) {
					EXPECT_EQ(sDecode("M" + testCase.mBytes + "sik", testCase.mEncoding),
					          u"M" + testCase.mUnits + u"sik");
				}
			}
		}
	});
	EXPECT_EQ(opens, std::size(kEncodingCases)) << "texts with a character outside ASCII";
}

// A kept converter is reset before each use and dropped when a conversion
// fails: the lead byte of a cut character, a stop at a character the
// encoding lacks or another loss byte must not reach the next conversion.
TEST(Text, AConversionThatFailedLeavesNothingForTheNext) {
	struct SStep {
		const char* mName;
		TextEncoding mEncoding;
		bool mDecodes;
		std::string mBytes;    // decoded, or expected from encoding
		std::u16string mUnits; // encoded, or expected from decoding
		std::uint8_t mLossByte;
		bool mSucceeds;
	};
	const SStep kSteps[] = {
	    {"a cut character", TextEncoding::kUTF8, true, "\xC3", u"", 0, false},
	    {"the rest of it alone", TextEncoding::kUTF8, true, "\xA4", u"", 0, false},
	    {"a whole character", TextEncoding::kUTF8, true, "\xC3\xA4", u"\u00E4", 0, true},
	    {"a byte that is no ASCII", TextEncoding::kASCII, true, "a\xE4", u"", 0, false},
	    {"ASCII after it", TextEncoding::kASCII, true, "ab", u"ab", 0, true},
	    {"a lost character replaced", TextEncoding::kISOLatin1, false, "\xE4?", u"\u00E4\u20AC", '?', true},
	    {"a lost character stops", TextEncoding::kISOLatin1, false, "\xE4", u"\u00E4\u20AC", 0, false},
	    {"another loss byte", TextEncoding::kISOLatin1, false, "\xE4*", u"\u00E4\u20AC", '*', true},
	    {"a character that is there", TextEncoding::kISOLatin1, false, "\xE4\xE9", u"\u00E4\u00E9", 0, true},
	};
	std::size_t opens = sConverterOpensOnAFreshThread([&] {
		for (const SStep& step : kSteps) {
			SCOPED_TRACE(step.mName);
			if (step.mDecodes) {
				std::optional<std::u16string> units = sDecode(step.mBytes, step.mEncoding);
				EXPECT_EQ(units.has_value(), step.mSucceeds);
				if (step.mSucceeds) {
					EXPECT_EQ(units, step.mUnits);
				}
				continue;
			}
			bool complete = false;
			EXPECT_EQ(encodeText(step.mUnits, step.mEncoding, step.mLossByte, false, &complete), step.mBytes);
			EXPECT_EQ(complete, step.mSucceeds);
		}
	});
	// A fresh converter after each failure: UTF-8 three times, ASCII once
	// (texts of ASCII characters need none), ISO Latin 1 twice.
	EXPECT_EQ(opens, 6u);
}

// Converters are not safe to share: threads converting side by side each
// open their own, and each gets its own texts back.
TEST(Text, ThreadsConvertingSideBySideKeepConvertersOfTheirOwn) {
	constexpr std::size_t kThreadCount = 4;
	std::vector<std::size_t> opens(kThreadCount, 0);
	std::vector<std::thread> threads;
	for (std::size_t t = 0; t < kThreadCount; t++) {
		threads.emplace_back([t, &opens] {
			std::size_t before = getThreadTextConverterOpenCount();
			for (int round = 0; round < 300; round++) {
				std::u16string units = u"\u00E4" + std::u16string(1, char16_t(u'a' + t)) + u"\u00E9";
				std::string bytes = encodeText(units, TextEncoding::kUTF8, 0, false);
				EXPECT_EQ(decodeText(bytes.data(), bytes.size(), TextEncoding::kUTF8), units);
				EXPECT_EQ(encodeText(units, TextEncoding::kMacRoman, 0, false),
				          "\x8A" + std::string(1, char('a' + t)) + "\x8E");
			}
			opens[t] = getThreadTextConverterOpenCount() - before;
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	for (std::size_t t = 0; t < kThreadCount; t++)
		EXPECT_EQ(opens[t], 2u) << "thread " << t;
}

} // namespace TextTests
} // namespace Platform
