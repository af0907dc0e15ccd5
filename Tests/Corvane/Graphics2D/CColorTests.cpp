/*
 * Checks CColor, which keeps red, green, blue, hue, saturation, value and alpha side by side:
 * conversion between RGB and HSV in both directions, hexadecimal text, constructors from bytes,
 * sums and transforms, the description text, equality over all seven components, named colours,
 * and the dictionary form. Each construction path fills one triple from the other, while the
 * dictionary form restores all seven as stored, without recomputing.
 */
#include "CColor.h"
#include "CDictionary.h"
#include "CString.h"
#include "SGraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CColorTests {

namespace {

// Float arithmetic leaves small differences; hue, which scales to 360, is compared at 1e-4
// instead.
constexpr Float32 kTolerance = 1e-5f;

struct SRGBA {
	Float32 mRed;
	Float32 mGreen;
	Float32 mBlue;
	Float32 mAlpha;
};

// Compares the RGBA components only; HSV is checked apart where it matters.
void sExpectRGBA(const CColor& color, const SRGBA& expected) {
	EXPECT_NEAR(color.getRed(), expected.mRed, kTolerance);
	EXPECT_NEAR(color.getGreen(), expected.mGreen, kTolerance);
	EXPECT_NEAR(color.getBlue(), expected.mBlue, kTolerance);
	EXPECT_NEAR(color.getAlpha(), expected.mAlpha, kTolerance);
}

} // namespace

TEST(CColor, FreshColorIsNotTheSharedBlack) {
	CColor color;
	// A default colour has saturation 1 while mBlack has 0, so equals, which compares every
	// component, tells them apart.
	EXPECT_EQ(color.getSaturation(), 1.0f);
	EXPECT_EQ(color.getAlpha(), 1.0f);
	EXPECT_EQ(CColor::mBlack.getSaturation(), 0.0f);
	EXPECT_FALSE(color.equals(CColor::mBlack));
	EXPECT_TRUE(CColor::mBlack.equals(*CColor::lookupNamedColor(CString("black"))));
}

TEST(CColor, RGBToHSV) {
	struct SCase {
		const char* mName;
		Float32 mRed, mGreen, mBlue;
		Float32 mHue, mSaturation, mValue;
	};
	// For violet, max 1 (blue), min 0.25, delta 0.75: saturation 0.75 and hue 240 + 60 × (0.5 −
	// 0.25) / 0.75 = 260. Magenta takes the red branch, 60 × (0 − 1) = −60, plus 360 = 300. Red 2
	// gives value 2 and saturation 2 / 2 = 1.
	static const SCase kCases[] = {
	    {"grey has no hue or saturation", 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.5f},
	    {"red", 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},
	    {"blue", 0.0f, 0.0f, 1.0f, 240.0f, 1.0f, 1.0f},
	    {"magenta wraps through 360", 1.0f, 0.0f, 1.0f, 300.0f, 1.0f, 1.0f},
	    {"yellow ties go to red", 1.0f, 1.0f, 0.0f, 60.0f, 1.0f, 1.0f},
	    {"cyan ties go to green", 0.0f, 1.0f, 1.0f, 180.0f, 1.0f, 1.0f},
	    {"orange", 1.0f, 0.5f, 0.0f, 30.0f, 1.0f, 1.0f},
	    {"violet", 0.5f, 0.25f, 1.0f, 260.0f, 0.75f, 1.0f},
	    {"out of range is not clamped", 2.0f, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CColor color(false, testCase.mRed, testCase.mGreen, testCase.mBlue, 0.25f);
		EXPECT_NEAR(color.getHue(), testCase.mHue, 1e-4f);
		EXPECT_NEAR(color.getSaturation(), testCase.mSaturation, kTolerance);
		EXPECT_NEAR(color.getValue(), testCase.mValue, kTolerance);
		sExpectRGBA(color, {testCase.mRed, testCase.mGreen, testCase.mBlue, 0.25f});
	}
}

TEST(CColor, HSVToRGB) {
	struct SCase {
		const char* mName;
		Float32 mHue, mSaturation, mValue;
		Float32 mRed, mGreen, mBlue;
	};
	// Hue 270 lies halfway through 240–300, so at value 0.5 red climbs to 0.25 while blue stays
	// 0.5.
	static const SCase kCases[] = {
	    {"red", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},
	    {"hue 360 is hue 0", 360.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},
	    {"orange", 30.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.0f},
	    {"green", 120.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
	    {"sector 2", 150.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.5f},
	    {"light blue", 240.0f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f},
	    {"sector 4", 270.0f, 1.0f, 0.5f, 0.25f, 0.0f, 0.5f},
	    {"magenta", 300.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f},
	    {"no saturation is grey", 123.0f, 0.0f, 0.25f, 0.25f, 0.25f, 0.25f},
	    {"a negative hue takes the last sector", -60.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f},
	    {"a hue above 360 takes the last sector", 420.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// true selects the HSV form: the given HSV is kept exactly and RGB is derived; −60 and 420
		// both fall in the magenta sector.
		CColor color(true, testCase.mHue, testCase.mSaturation, testCase.mValue, 0.5f);
		sExpectRGBA(color, {testCase.mRed, testCase.mGreen, testCase.mBlue, 0.5f});
		EXPECT_EQ(color.getHue(), testCase.mHue);
		EXPECT_EQ(color.getSaturation(), testCase.mSaturation);
		EXPECT_EQ(color.getValue(), testCase.mValue);
	}
}

TEST(CColor, HexadecimalText) {
	struct SCase {
		const char* mText;
		SRGBA mExpected;
	};
	// Three digits double each one, a → 0xaa = 170; with seven, the last single digit is alpha 7 /
	// 255; with ten, the digits past eight are ignored; a pair holding G reads red 0.
	static const SCase kCases[] = {
	    {"#FFF", {1.0f, 1.0f, 1.0f, 1.0f}},
	    {"FFF", {1.0f, 1.0f, 1.0f, 1.0f}},
	    {"#a5c", {170.0f / 255, 85.0f / 255, 204.0f / 255, 1.0f}},
	    {"#80FF0040", {128.0f / 255, 1.0f, 0.0f, 64.0f / 255}},
	    {"#ff8000", {1.0f, 128.0f / 255, 0.0f, 1.0f}},
	    {"#GG0000", {0.0f, 0.0f, 0.0f, 1.0f}},
	    {"#0G8000", {0.0f, 128.0f / 255, 0.0f, 1.0f}},
	    {"1234567", {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 7.0f / 255}},
	    {"#11223344FF", {0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 0x44 / 255.0f}},
	    // Lengths without a meaning give opaque black.
	    {"", {0.0f, 0.0f, 0.0f, 1.0f}},
	    {"#", {0.0f, 0.0f, 0.0f, 1.0f}},
	    {"#FF", {0.0f, 0.0f, 0.0f, 1.0f}},
	    {"#FFFFF", {0.0f, 0.0f, 0.0f, 1.0f}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mText);
		CColor color{CString(testCase.mText)};
		sExpectRGBA(color, testCase.mExpected);
		// HSV is computed from the parsed RGB.
		CColor fromRGB(false, color.getRed(), color.getGreen(), color.getBlue(), color.getAlpha());
		EXPECT_TRUE(color.equals(fromRGB));
	}
}

TEST(CColor, ByteAndCombiningConstructors) {
	// Bytes divide by 255: 51 → 0.2, and hue is 60 × 0.2 / 1 = 12.
	CColor bytes(false, UInt8(255), UInt8(51), UInt8(0), UInt8(128));
	sExpectRGBA(bytes, {1.0f, 0.2f, 0.0f, 128.0f / 255});
	EXPECT_NEAR(bytes.getHue(), 12.0f, 1e-4f);

	// Sums are not clamped.
	CColor sum(bytes, CColor(false, 0.5f, 0.5f, 0.5f, 1.0f));
	sExpectRGBA(sum, {1.5f, 0.7f, 0.5f, 1.0f + 128.0f / 255});
	EXPECT_NEAR(sum.getValue(), 1.5f, kTolerance);

	// Each channel is value × its first-four factor plus its last-four offset: green 0.5 × 1 + 0.1
	// = 0.6, blue 0.25 × 2 + 0.25 = 0.75, alpha 0.5 × 0 + 1 = 1; hue is 240 + 60 × (0.5 − 0.6) /
	// 0.25 = 216.
	SColorRGBATransform rgba{0.5f, 1.0f, 2.0f, 0.0f, 0.0f, 0.1f, 0.25f, 1.0f};
	CColor transformed(CColor(false, 1.0f, 0.5f, 0.25f, 0.5f), rgba);
	sExpectRGBA(transformed, {0.5f, 0.6f, 0.75f, 1.0f});
	EXPECT_NEAR(transformed.getHue(), 216.0f, 1e-3f);

	// Hue 0 × 1 + 120 = 120 and value 1 × 0.5 = 0.5 give green 0.5.
	SColorHSVATransform hsva{1.0f, 1.0f, 0.5f, 1.0f, 120.0f, 0.0f, 0.0f, 0.0f};
	CColor red(false, 1.0f, 0.0f, 0.0f, 1.0f);
	CColor shifted(red, hsva);
	EXPECT_EQ(shifted.getHue(), 120.0f);
	sExpectRGBA(shifted, {0.0f, 0.5f, 0.0f, 1.0f});
	EXPECT_TRUE(red.applyHSVATransform(hsva).equals(shifted));
}

TEST(CColor, DescriptionUsesThreeDecimals) {
	CColor color(false, 0.5f, 0.25f, 1.0f, 1.0f);
	EXPECT_STREQ(color.getDescription().getCString(),
	             "r: 0.500, g: 0.250, b: 1.000, h: 260.000, s: 0.750, v: 1.000, a: 1.000");
}

TEST(CColor, EqualityComparesAllSevenComponents) {
	CColor color(false, 0.5f, 0.25f, 1.0f, 1.0f);
	CColor copy(color);
	EXPECT_TRUE(color.equals(copy));
	copy = CColor(false, 0.5f, 0.25f, 1.0f, 0.99f);
	EXPECT_FALSE(color.equals(copy));
	const CColor& alias = copy;
	copy = alias;
	EXPECT_FALSE(color.equals(copy));

	Float32 nan = std::numeric_limits<Float32>::quiet_NaN();
	CColor withNaN(false, 0.0f, 0.0f, 0.0f, nan);
	// NaN never equals itself, so a colour holding one does not equal its own copy.
	EXPECT_FALSE(withNaN.equals(CColor(withNaN)));
}

TEST(CColor, NamedColors) {
	// Lookup ignores case and returns the same shared instance, as the pointer comparison shows.
	const CColor* aliceBlue = CColor::lookupNamedColor(CString("AliceBlue"));
	ASSERT_NE(aliceBlue, nullptr);
	sExpectRGBA(*aliceBlue, {240.0f / 255, 248.0f / 255, 1.0f, 1.0f});
	EXPECT_EQ(CColor::lookupNamedColor(CString("aliceblue")), aliceBlue);

	const CColor* coral = CColor::lookupNamedColor(CString("coral"));
	ASSERT_NE(coral, nullptr);
	EXPECT_TRUE(coral->equals(CColor(false, 1.0f, 127.0f / 255, 80.0f / 255, 1.0f)));

	// Both spellings of the grey names.
	const CColor* gray = CColor::lookupNamedColor(CString("darkslategray"));
	const CColor* grey = CColor::lookupNamedColor(CString("DarkSlateGrey"));
	ASSERT_NE(gray, nullptr);
	ASSERT_NE(grey, nullptr);
	EXPECT_TRUE(gray->equals(*grey));

	const CColor* clear = CColor::lookupNamedColor(CString("clear"));
	ASSERT_NE(clear, nullptr);
	EXPECT_TRUE(clear->equals(CColor::mClear));
	for (Float32 component : {clear->getRed(), clear->getGreen(), clear->getBlue(), clear->getHue(),
	                          clear->getSaturation(), clear->getValue(), clear->getAlpha()})
		EXPECT_EQ(component, 0.0f);

	// A trailing space, the empty name and names absent from the table all give nullptr.
	for (const char* unknown : {"transparent", "", "red ", "rebeccapurple"}) {
		SCOPED_TRACE(unknown);
		EXPECT_EQ(CColor::lookupNamedColor(CString(unknown)), nullptr);
	}
}

TEST(CColor, DictionaryFormRestoresAllSevenComponents) {
	// Components that RGB to HSV would not give back, to show that nothing
	// is recomputed on the way back.
	CColor color(false, 0.25f, 1.5f, -0.125f, 0.75f);
	SColorHSVATransform shift{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
	CDictionary dictionary = color.getDictionary();
	EXPECT_EQ(dictionary.getCount(), 7u);
	const SDictionaryItem* item = dictionary.getItem(CString("h"));
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(item->mType, SDictionaryItem::kFloat32);
	EXPECT_TRUE(CColor(dictionary).equals(color));

	// Setting "v" leaves green at 1.5, so RGB and HSV no longer agree, and even an HSVA transform
	// with factors 1 and offsets 0 gives a colour that differs.
	dictionary.set(CString("v"), 0.5f);
	CColor edited(dictionary);
	EXPECT_EQ(edited.getValue(), 0.5f);
	EXPECT_EQ(edited.getGreen(), 1.5f);
	EXPECT_FALSE(edited.equals(CColor(edited, shift)));

	// Only "r", "g", "b": hue, saturation, value and alpha read as 0.
	CDictionary rgb;
	rgb.set(CString("r"), 1.0f).set(CString("g"), 0.5f).set(CString("b"), 0.25f);
	CColor partial(rgb);
	EXPECT_EQ(partial.getRed(), 1.0f);
	EXPECT_EQ(partial.getBlue(), 0.25f);
	// Missing keys read as 0.
	for (Float32 component : {partial.getHue(), partial.getSaturation(), partial.getValue(), partial.getAlpha()})
		EXPECT_EQ(component, 0.0f);
}

TEST(CColor, DictionaryItemsThatAreNotNumbersReadAsZeroWithAWarning) {
	CDictionary dictionary = CColor(false, 1.0f, 1.0f, 1.0f, 1.0f).getDictionary();
	dictionary.set(CString("g"), CString("1.0"));
	dictionary.set(CString("a"), true);
	dictionary.set(CString("b"), UInt8(1));

	SInternalCheckCatcher catcher;
	// The string and the bool read as 0 with a warning, while UInt8 1 counts as a number and gives
	// blue 1; no check fails.
	CColor color(dictionary);
	EXPECT_EQ(catcher.getFailureCount(), 0);
	sExpectRGBA(color, {1.0f, 0.0f, 1.0f, 0.0f});
	EXPECT_NE(catcher.getWarnings().find("CColor - the value of \"g\" is not a number"), std::string::npos)
	    << catcher.getWarnings();
	EXPECT_NE(catcher.getWarnings().find("\"a\""), std::string::npos);
}
} // namespace CColorTests
