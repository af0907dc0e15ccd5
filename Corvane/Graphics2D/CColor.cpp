/*
 * Holds a colour as red, green and blue, the matching hue, saturation and value, and alpha, all in
 * one heap-allocated internals object that each CColor owns. Constructors and transforms set one
 * of the two models, then call updateHSVFromRGB or updateRGBFromHSV to derive the other, so the
 * two stay in step. The dictionary constructor is the exception: it takes all seven values as
 * stored. Named colours come from a table built on the first lookup, with "clear" placed ahead of
 * the CSS keywords.
 */
#include "CColor.h"

#include "CDictionary.h"
#include "CLogFile.h"
#include "CString.h"

#include <cmath>
#include <vector>

class CColorInternals {
public:
	Float32 mRed = 0.0f;
	Float32 mGreen = 0.0f;
	Float32 mBlue = 0.0f;
	// Degrees.
	Float32 mHue = 0.0f;
	// A default-constructed colour is black with alpha 1. Its two models agree, because a value of
	// 0 makes every RGB component 0.
	Float32 mSaturation = 1.0f;
	Float32 mValue = 0.0f;
	Float32 mAlpha = 1.0f;

	void updateHSVFromRGB();
	void updateRGBFromHSV();
};

void CColorInternals::updateHSVFromRGB() {
	Float32 max = (mRed > mGreen) ? mRed : mGreen;
	max = (max > mBlue) ? max : mBlue;
	Float32 min = (mRed < mGreen) ? mRed : mGreen;
	min = (min < mBlue) ? min : mBlue;
	// The value is the largest component.
	mValue = max;
	// Equal components, black included, are a grey: hue and saturation become 0 and the division
	// by delta is avoided.
	if (min == max) {
		mHue = 0.0f;
		mSaturation = 0.0f;
		return;
	}

	Float32 delta = max - min;
	mSaturation = delta / max;
	Float32 h;
	// Example: r 1, g 0.5, b 0 gives max 1, min 0, delta 1, saturation 1 and h 0.5, so a hue of
	// 30°. r 1, g 0, b 0.5 gives h −0.5, a hue of −30°, which is raised to 330°.
	if (mRed == max)
		h = (mGreen - mBlue) / delta;
	else if (mGreen == max)
		h = (mBlue - mRed) / delta + 2.0f;
	else
		h = (mRed - mGreen) / delta + 4.0f;
	mHue = h * 60.0f;
	if (mHue < 0.0f)
		mHue += 360.0f;
}

void CColorInternals::updateRGBFromHSV() {
	// Zero saturation gives a grey of the value; the hue is kept but plays no part.
	if (mSaturation == 0.0f) {
		mRed = mGreen = mBlue = mValue;
		return;
	}

	Float32 h = mHue / 60.0f;
	// A hue of exactly 360 would give sector 6, so it is folded to 0, which is red.
	if (h == 6.0f)
		h = 0.0f;
	// Example: hue 30°, saturation 1 and value 1 give h 0.5, sector 0, f 0.5, p 0, q 0.5 and t
	// 0.5. The result is r 1, g 0.5, b 0, the same colour that gives 30° in updateHSVFromRGB.
	Float32 i = std::floor(h);
	Float32 f = h - i;
	Float32 p = (1.0f - mSaturation) * mValue;
	Float32 q = (1.0f - mSaturation * f) * mValue;
	Float32 t = (1.0f - (1.0f - f) * mSaturation) * mValue;
	// Compared as floating point so that a hue far outside 0 to 360 (or a NaN)
	// takes the last case instead of overflowing an integer.
	if (i == 0.0f) {
		mRed = mValue, mGreen = t, mBlue = p;
	} else if (i == 1.0f) {
		mRed = q, mGreen = mValue, mBlue = p;
	} else if (i == 2.0f) {
		mRed = p, mGreen = mValue, mBlue = t;
	} else if (i == 3.0f) {
		mRed = p, mGreen = q, mBlue = mValue;
	} else if (i == 4.0f) {
		mRed = t, mGreen = p, mBlue = mValue;
	} else {
		mRed = mValue, mGreen = p, mBlue = q;
	}
}

namespace {

struct SNamedColor {
	const char* mKeyword;
	UInt8 mRed;
	UInt8 mGreen;
	UInt8 mBlue;
};

// The extended colour keywords of CSS Color Module Level 3, as sRGB bytes.
const SNamedColor kCSSColors[] = {
    {"aliceblue", 240, 248, 255},
    {"antiquewhite", 250, 235, 215},
    {"aqua", 0, 255, 255},
    {"aquamarine", 127, 255, 212},
    {"azure", 240, 255, 255},
    {"beige", 245, 245, 220},
    {"bisque", 255, 228, 196},
    {"black", 0, 0, 0},
    {"blanchedalmond", 255, 235, 205},
    {"blue", 0, 0, 255},
    {"blueviolet", 138, 43, 226},
    {"brown", 165, 42, 42},
    {"burlywood", 222, 184, 135},
    {"cadetblue", 95, 158, 160},
    {"chartreuse", 127, 255, 0},
    {"chocolate", 210, 105, 30},
    {"coral", 255, 127, 80},
    {"cornflowerblue", 100, 149, 237},
    {"cornsilk", 255, 248, 220},
    {"crimson", 220, 20, 60},
    {"cyan", 0, 255, 255},
    {"darkblue", 0, 0, 139},
    {"darkcyan", 0, 139, 139},
    {"darkgoldenrod", 184, 134, 11},
    {"darkgray", 169, 169, 169},
    {"darkgreen", 0, 100, 0},
    {"darkgrey", 169, 169, 169},
    {"darkkhaki", 189, 183, 107},
    {"darkmagenta", 139, 0, 139},
    {"darkolivegreen", 85, 107, 47},
    {"darkorange", 255, 140, 0},
    {"darkorchid", 153, 50, 204},
    {"darkred", 139, 0, 0},
    {"darksalmon", 233, 150, 122},
    {"darkseagreen", 143, 188, 143},
    {"darkslateblue", 72, 61, 139},
    {"darkslategray", 47, 79, 79},
    {"darkslategrey", 47, 79, 79},
    {"darkturquoise", 0, 206, 209},
    {"darkviolet", 148, 0, 211},
    {"deeppink", 255, 20, 147},
    {"deepskyblue", 0, 191, 255},
    {"dimgray", 105, 105, 105},
    {"dimgrey", 105, 105, 105},
    {"dodgerblue", 30, 144, 255},
    {"firebrick", 178, 34, 34},
    {"floralwhite", 255, 250, 240},
    {"forestgreen", 34, 139, 34},
    {"fuchsia", 255, 0, 255},
    {"gainsboro", 220, 220, 220},
    {"ghostwhite", 248, 248, 255},
    {"gold", 255, 215, 0},
    {"goldenrod", 218, 165, 32},
    {"gray", 128, 128, 128},
    {"grey", 128, 128, 128},
    {"green", 0, 128, 0},
    {"greenyellow", 173, 255, 47},
    {"honeydew", 240, 255, 240},
    {"hotpink", 255, 105, 180},
    {"indianred", 205, 92, 92},
    {"indigo", 75, 0, 130},
    {"ivory", 255, 255, 240},
    {"khaki", 240, 230, 140},
    {"lavender", 230, 230, 250},
    {"lavenderblush", 255, 240, 245},
    {"lawngreen", 124, 252, 0},
    {"lemonchiffon", 255, 250, 205},
    {"lightblue", 173, 216, 230},
    {"lightcoral", 240, 128, 128},
    {"lightcyan", 224, 255, 255},
    {"lightgoldenrodyellow", 250, 250, 210},
    {"lightgray", 211, 211, 211},
    {"lightgreen", 144, 238, 144},
    {"lightgrey", 211, 211, 211},
    {"lightpink", 255, 182, 193},
    {"lightsalmon", 255, 160, 122},
    {"lightseagreen", 32, 178, 170},
    {"lightskyblue", 135, 206, 250},
    {"lightslategray", 119, 136, 153},
    {"lightslategrey", 119, 136, 153},
    {"lightsteelblue", 176, 196, 222},
    {"lightyellow", 255, 255, 224},
    {"lime", 0, 255, 0},
    {"limegreen", 50, 205, 50},
    {"linen", 250, 240, 230},
    {"magenta", 255, 0, 255},
    {"maroon", 128, 0, 0},
    {"mediumaquamarine", 102, 205, 170},
    {"mediumblue", 0, 0, 205},
    {"mediumorchid", 186, 85, 211},
    {"mediumpurple", 147, 112, 219},
    {"mediumseagreen", 60, 179, 113},
    {"mediumslateblue", 123, 104, 238},
    {"mediumspringgreen", 0, 250, 154},
    {"mediumturquoise", 72, 209, 204},
    {"mediumvioletred", 199, 21, 133},
    {"midnightblue", 25, 25, 112},
    {"mintcream", 245, 255, 250},
    {"mistyrose", 255, 228, 225},
    {"moccasin", 255, 228, 181},
    {"navajowhite", 255, 222, 173},
    {"navy", 0, 0, 128},
    {"oldlace", 253, 245, 230},
    {"olive", 128, 128, 0},
    {"olivedrab", 107, 142, 35},
    {"orange", 255, 165, 0},
    {"orangered", 255, 69, 0},
    {"orchid", 218, 112, 214},
    {"palegoldenrod", 238, 232, 170},
    {"palegreen", 152, 251, 152},
    {"paleturquoise", 175, 238, 238},
    {"palevioletred", 219, 112, 147},
    {"papayawhip", 255, 239, 213},
    {"peachpuff", 255, 218, 185},
    {"peru", 205, 133, 63},
    {"pink", 255, 192, 203},
    {"plum", 221, 160, 221},
    {"powderblue", 176, 224, 230},
    {"purple", 128, 0, 128},
    {"red", 255, 0, 0},
    {"rosybrown", 188, 143, 143},
    {"royalblue", 65, 105, 225},
    {"saddlebrown", 139, 69, 19},
    {"salmon", 250, 128, 114},
    {"sandybrown", 244, 164, 96},
    {"seagreen", 46, 139, 87},
    {"seashell", 255, 245, 238},
    {"sienna", 160, 82, 45},
    {"silver", 192, 192, 192},
    {"skyblue", 135, 206, 235},
    {"slateblue", 106, 90, 205},
    {"slategray", 112, 128, 144},
    {"slategrey", 112, 128, 144},
    {"snow", 255, 250, 250},
    {"springgreen", 0, 255, 127},
    {"steelblue", 70, 130, 180},
    {"tan", 210, 180, 140},
    {"teal", 0, 128, 128},
    {"thistle", 216, 191, 216},
    {"tomato", 255, 99, 71},
    {"turquoise", 64, 224, 208},
    {"violet", 238, 130, 238},
    {"wheat", 245, 222, 179},
    {"white", 255, 255, 255},
    {"whitesmoke", 245, 245, 245},
    {"yellow", 255, 255, 0},
    {"yellowgreen", 154, 205, 50},
};
// Guards the table's length, so adding or removing an entry stops the build until the count is
// updated.
static_assert(sizeof(kCSSColors) / sizeof(kCSSColors[0]) == 147);

CColor sMakeClear() {
	// Opaque black whose alpha is then multiplied by the transform's alpha multiplier, set to 0;
	// the other transform fields keep their defaults.
	CColor color(true, 0.0f, 0.0f, 0.0f, 1.0f);
	SColorRGBATransform transform;
	transform.mAlphaMultiplier = 0.0f;

	return color.applyRGBATransform(transform);
}

struct SNamedColorEntry {
	CString mKeyword;
	CColor mColor;
};

// Keyword and colour of "clear" and every CSS keyword, in lookup order.
const std::vector<SNamedColorEntry>& sNamedColors() {
	// Built once, on the first lookup, as a function-local static. The vector and its colours then
	// live until the program ends, so lookupNamedColor can return pointers into it.
	static const std::vector<SNamedColorEntry> sEntries = [] {
		std::vector<SNamedColorEntry> entries;
		entries.reserve(1 + sizeof(kCSSColors) / sizeof(kCSSColors[0]));
		// "clear" comes first, so it is matched before any CSS keyword.
		entries.push_back({CString("clear"), sMakeClear()});
		// Each byte is divided by 255, so 240 gives about 0.941; the constructor derives the HSV
		// values.
		for (const SNamedColor& named : kCSSColors)
			entries.push_back(
			    {CString(named.mKeyword), CColor(false, Float32(named.mRed) / 255.0f, Float32(named.mGreen) / 255.0f,
			                                     Float32(named.mBlue) / 255.0f, 1.0f)});
		return entries;
	}();

	return sEntries;
}

// The dictionary keys, one per component in the order of the internals.
struct SColorKeys {
	CString mRed{"r"};
	CString mGreen{"g"};
	CString mBlue{"b"};
	CString mHue{"h"};
	CString mSaturation{"s"};
	CString mValue{"v"};
	CString mAlpha{"a"};
};

// A function-local static, so the keys are built on first use even when a colour is read or
// written during static initialisation.
const SColorKeys& sKeys() {
	static const SColorKeys sColorKeys;

	return sColorKeys;
}

// The component under the key, 0 when absent. Colour dictionaries come back
// from stored colour sets, so an item that is not a number is tolerated with
// a warning instead of failing the dictionary's internal check.
Float32 sReadComponent(const CDictionary& dictionary, const CString& key) {
	const SDictionaryItem* item = dictionary.getItem(key);
	// An absent key gives 0, so a dictionary missing "s" gives saturation 0 rather than the
	// default of 1.
	if (item == nullptr)
		return 0.0f;
	// Item types from kFloat32 through kUInt64 are accepted as numbers and read through
	// getFloat32.
	if ((item->mType < SDictionaryItem::kFloat32) || (item->mType > SDictionaryItem::kUInt64)) {
		sLogWarning(CString("CColor - the value of \"") + key + CString("\" is not a number (item type ") +
		            CString(UInt32(item->mType)) + CString("); 0 used"));
		return 0.0f;
	}

	return CDictionary::getFloat32(*item);
}

// One hexadecimal pair (or a single digit at the end), parsed as strtoul
// does: leading valid digits only, nothing valid gives 0.
Float32 sHexComponent(const CString& digits, UInt32 start) {
	// Example: "FF8000" at start 2 reads "80", which is 128, giving about 0.502. At the last index
	// of an odd-length string, the substring is a single digit.
	return Float32(digits.getSubstring(start, 2).getUInt8(16)) / 255.0f;
}

} // namespace

const CColor CColor::mClear = sMakeClear();
const CColor CColor::mBlack(false, 0.0f, 0.0f, 0.0f, 1.0f);

CColor::CColor() : mInternals(new CColorInternals) {}

CColor::CColor(const CColor& other) : mInternals(new CColorInternals(*other.mInternals)) {}

// All seven values are stored as found and nothing is re-derived. RGB and HSV agree only if the
// dictionary came from getDictionary or otherwise holds matching values.
CColor::CColor(const CDictionary& dictionary) : mInternals(new CColorInternals) {
	const SColorKeys& keys = sKeys();
	mInternals->mRed = sReadComponent(dictionary, keys.mRed);
	mInternals->mGreen = sReadComponent(dictionary, keys.mGreen);
	mInternals->mBlue = sReadComponent(dictionary, keys.mBlue);
	mInternals->mHue = sReadComponent(dictionary, keys.mHue);
	mInternals->mSaturation = sReadComponent(dictionary, keys.mSaturation);
	mInternals->mValue = sReadComponent(dictionary, keys.mValue);
	mInternals->mAlpha = sReadComponent(dictionary, keys.mAlpha);
}

CColor::CColor(const CString& hexText) : mInternals(new CColorInternals) {
	// A leading # is optional.
	CString digits = hexText.hasPrefix(CString("#")) ? hexText.getSubstring(1) : hexText;
	UInt32 count = digits.getLength();
	// Example: "#F80" gives the digits F, 8 and 0, which become 255, 136 and 0 and are then
	// divided by 255.
	if (count == 3) {
		// Each digit doubled: F is FF.
		Float32* components[] = {&mInternals->mRed, &mInternals->mGreen, &mInternals->mBlue};
		for (UInt32 i = 0; i < 3; i++) {
			UInt32 digit = digits.getSubstring(i, 1).getUInt8(16);
			*components[i] = Float32(16 * digit + digit) / 255.0f;
		}
	} else if (count >= 6) {
		// Six or more digits are read in pairs. A seventh digit, or a pair at positions 6 and 7,
		// sets alpha; anything past the eighth digit is ignored. A length of 1, 2, 4 or 5 sets
		// nothing and gives opaque black.
		mInternals->mRed = sHexComponent(digits, 0);
		mInternals->mGreen = sHexComponent(digits, 2);
		mInternals->mBlue = sHexComponent(digits, 4);
		if (count >= 7)
			mInternals->mAlpha = sHexComponent(digits, 6);
	}
	// Derived last, from whatever RGB the branches above set.
	mInternals->updateHSVFromRGB();
}

CColor::CColor(bool isHSV, Float32 component1, Float32 component2, Float32 component3, Float32 alpha)
    : mInternals(new CColorInternals) {
	// Alpha is stored as given in either model, with no clamping.
	mInternals->mAlpha = alpha;
	if (isHSV) {
		mInternals->mHue = component1;
		mInternals->mSaturation = component2;
		mInternals->mValue = component3;
		mInternals->updateRGBFromHSV();
	} else {
		mInternals->mRed = component1;
		mInternals->mGreen = component2;
		mInternals->mBlue = component3;
		mInternals->updateHSVFromRGB();
	}
}

// Each byte is divided by 255, the hue included.
CColor::CColor(bool isHSV, UInt8 component1, UInt8 component2, UInt8 component3, UInt8 alpha)
    : CColor(isHSV, Float32(component1) / 255.0f, Float32(component2) / 255.0f, Float32(component3) / 255.0f,
             Float32(alpha) / 255.0f) {}

CColor::CColor(const CColor& color1, const CColor& color2) : mInternals(new CColorInternals) {
	// Components and alpha are added without clamping, so two alphas of 0.6 give 1.2.
	mInternals->mRed = color1.mInternals->mRed + color2.mInternals->mRed;
	mInternals->mGreen = color1.mInternals->mGreen + color2.mInternals->mGreen;
	mInternals->mBlue = color1.mInternals->mBlue + color2.mInternals->mBlue;
	mInternals->mAlpha = color1.mInternals->mAlpha + color2.mInternals->mAlpha;
	mInternals->updateHSVFromRGB();
}

// Copies the colour first, then applies the transform to the copy.
CColor::CColor(const CColor& color, const SColorRGBATransform& transform) : CColor(color) {
	applyRGBATransform(transform);
}

CColor::CColor(const CColor& color, const SColorHSVATransform& transform) : CColor(color) {
	applyHSVATransform(transform);
}

CColor::~CColor() {
	delete mInternals;
}

CColor& CColor::operator=(const CColor& other) {
	// Copies the values into this colour's own internals; each CColor keeps its own allocation.
	if (this != &other)
		*mInternals = *other.mInternals;

	return *this;
}

Float32 CColor::getRed() const {
	return mInternals->mRed;
}
Float32 CColor::getGreen() const {
	return mInternals->mGreen;
}
Float32 CColor::getBlue() const {
	return mInternals->mBlue;
}
Float32 CColor::getHue() const {
	return mInternals->mHue;
}
Float32 CColor::getSaturation() const {
	return mInternals->mSaturation;
}
Float32 CColor::getValue() const {
	return mInternals->mValue;
}
Float32 CColor::getAlpha() const {
	return mInternals->mAlpha;
}

CDictionary CColor::getDictionary() const {
	const SColorKeys& keys = sKeys();
	CDictionary dictionary;
	// All seven values are written so that the dictionary constructor can restore them exactly.
	dictionary.set(keys.mRed, mInternals->mRed);
	dictionary.set(keys.mGreen, mInternals->mGreen);
	dictionary.set(keys.mBlue, mInternals->mBlue);
	dictionary.set(keys.mHue, mInternals->mHue);
	dictionary.set(keys.mSaturation, mInternals->mSaturation);
	dictionary.set(keys.mValue, mInternals->mValue);
	dictionary.set(keys.mAlpha, mInternals->mAlpha);

	return dictionary;
}

CString CColor::getDescription() const {
	return CString("r: ") + CString(mInternals->mRed, 5, 3) + CString(", g: ") + CString(mInternals->mGreen, 5, 3) +
	       CString(", b: ") + CString(mInternals->mBlue, 5, 3) + CString(", h: ") + CString(mInternals->mHue, 5, 3) +
	       CString(", s: ") + CString(mInternals->mSaturation, 5, 3) + CString(", v: ") +
	       CString(mInternals->mValue, 5, 3) + CString(", a: ") + CString(mInternals->mAlpha, 5, 3);
}

bool CColor::equals(const CEquatable& other) const {
	const CColor* color = dynamic_cast<const CColor*>(&other);
	if (color == nullptr)
		return false;

	const CColorInternals& a = *mInternals;
	const CColorInternals& b = *color->mInternals;
	// Compared exactly, component by component. A NaN component makes a colour unequal even to
	// itself, and any object that is not a CColor is unequal.
	return (a.mRed == b.mRed) && (a.mGreen == b.mGreen) && (a.mBlue == b.mBlue) && (a.mHue == b.mHue) &&
	       (a.mSaturation == b.mSaturation) && (a.mValue == b.mValue) && (a.mAlpha == b.mAlpha);
}

CColor& CColor::applyRGBATransform(const SColorRGBATransform& transform) {
	// Each channel is multiplied and then offset, after which HSV is re-derived from the new RGB.
	mInternals->mRed = mInternals->mRed * transform.mRedMultiplier + transform.mRedAddend;
	mInternals->mGreen = mInternals->mGreen * transform.mGreenMultiplier + transform.mGreenAddend;
	mInternals->mBlue = mInternals->mBlue * transform.mBlueMultiplier + transform.mBlueAddend;
	mInternals->mAlpha = mInternals->mAlpha * transform.mAlphaMultiplier + transform.mAlphaAddend;
	mInternals->updateHSVFromRGB();

	return *this;
}

CColor& CColor::applyHSVATransform(const SColorHSVATransform& transform) {
	// The hue is transformed in degrees and not wrapped: 420° gives sector 7, which
	// updateRGBFromHSV handles in its last case.
	mInternals->mHue = mInternals->mHue * transform.mHueMultiplier + transform.mHueAddend;
	mInternals->mSaturation = mInternals->mSaturation * transform.mSaturationMultiplier + transform.mSaturationAddend;
	mInternals->mValue = mInternals->mValue * transform.mValueMultiplier + transform.mValueAddend;
	mInternals->mAlpha = mInternals->mAlpha * transform.mAlphaMultiplier + transform.mAlphaAddend;
	mInternals->updateRGBFromHSV();

	return *this;
}

const CColor* CColor::lookupNamedColor(const CString& name) {
	// Lowered before comparing, so "AliceBlue" finds "aliceblue".
	CString lowercase = name.getLowercase();
	// A linear scan in table order in which the first matching keyword wins; the returned pointer
	// stays valid for the life of the program.
	for (const SNamedColorEntry& entry : sNamedColors())
		if (lowercase.equals(entry.mKeyword, CString::kCompareNonLiteral | CString::kCompareLocalized))
			return &entry.mColor;

	// No match gives nullptr.
	return nullptr;
}
