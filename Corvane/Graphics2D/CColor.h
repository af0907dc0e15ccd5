// CColor: the colour value of every drawing call. A colour holds both its RGB
// and its HSV form (plus alpha); whichever form it is given, the other is
// computed. No component is ever clamped: values outside 0 to 1 (or 0 to 360
// for the hue) are stored and converted as they are.
#pragma once

#include "CEquatable.h"
#include "PlatformDefinitions.h"

class CColorInternals;
class CDictionary;
class CString;

// Per channel: channel × multiplier + addend, in the order red, green, blue,
// alpha.
struct SColorRGBATransform {
	Float32 mRedMultiplier = 1.0f;
	Float32 mGreenMultiplier = 1.0f;
	Float32 mBlueMultiplier = 1.0f;
	Float32 mAlphaMultiplier = 1.0f;
	Float32 mRedAddend = 0.0f;
	Float32 mGreenAddend = 0.0f;
	Float32 mBlueAddend = 0.0f;
	Float32 mAlphaAddend = 0.0f;
};

// Per channel: channel × multiplier + addend, in the order hue (degrees),
// saturation, value, alpha.
struct SColorHSVATransform {
	Float32 mHueMultiplier = 1.0f;
	Float32 mSaturationMultiplier = 1.0f;
	Float32 mValueMultiplier = 1.0f;
	Float32 mAlphaMultiplier = 1.0f;
	Float32 mHueAddend = 0.0f;
	Float32 mSaturationAddend = 0.0f;
	Float32 mValueAddend = 0.0f;
	Float32 mAlphaAddend = 0.0f;
};

class CColor : public CEquatable {
public:
	// Opaque black, but with saturation 1 (unlike mBlack, whose saturation
	// comes from RGB to HSV and is 0).
	CColor();
	CColor(const CColor& other);
	// The seven components stored as read under "r", "g", "b", "h", "s", "v",
	// "a"; a missing one reads as 0 (so no "a" gives alpha 0). The two forms
	// are not recomputed from each other.
	explicit CColor(const CDictionary& dictionary);
	// "#RGB", "#RRGGBB" or "#RRGGBBAA", the "#" optional. Bad digits read as 0;
	// digits after the eighth are ignored; 7 digits take the last one alone as
	// alpha. Texts of 0, 1, 2, 4 or 5 digits give opaque black.
	explicit CColor(const CString& hexText);
	// isHSV false: red, green, blue; true: hue (degrees), saturation, value.
	CColor(bool isHSV, Float32 component1, Float32 component2, Float32 component3, Float32 alpha);
	// As the Float32 form with each byte divided by 255 first (the hue byte
	// too, so a hue byte only spans 0 to 1 degree).
	CColor(bool isHSV, UInt8 component1, UInt8 component2, UInt8 component3, UInt8 alpha);
	// Red, green, blue and alpha of both summed.
	CColor(const CColor& color1, const CColor& color2);
	CColor(const CColor& color, const SColorRGBATransform& transform);
	CColor(const CColor& color, const SColorHSVATransform& transform);
	~CColor() override;

	CColor& operator=(const CColor& other);

	Float32 getRed() const;
	Float32 getGreen() const;
	Float32 getBlue() const;
	// Degrees.
	Float32 getHue() const;
	Float32 getSaturation() const;
	Float32 getValue() const;
	Float32 getAlpha() const;

	// A new dictionary with the seven components as Float32 items.
	CDictionary getDictionary() const;
	// "r: 1.000, g: ..." with every component as "%5.3f".
	CString getDescription() const;

	// All seven components equal as Float32 (a NaN is never equal).
	bool equals(const CEquatable& other) const override;
	bool operator==(const CColor& other) const { return equals(other); }
	bool operator!=(const CColor& other) const { return !equals(other); }

	CColor& applyRGBATransform(const SColorRGBATransform& transform);
	CColor& applyHSVATransform(const SColorHSVATransform& transform);

	// The shared colour of the keyword ("clear" or a CSS colour keyword, in any
	// case), or null when no keyword matches. The colour lives until exit.
	static const CColor* lookupNamedColor(const CString& name);

	// All seven components 0.
	static const CColor mClear;
	static const CColor mBlack;

private:
	CColorInternals* mInternals;
};
