// CFade: one fade of a media file's time-based metadata, a plain record. A
// fade has one of six shapes, named by its type: the curve (0, 1 or 2) plus
// 0x10000 for a fade-out. Fades apply to the channels set in the bitmap.
//
//     index  type     direction  curve
//     0      0x00000  in         "Logarithmic 1"   log10(1 + 9t)
//     1      0x00001  in         "Linear"          t
//     2      0x00002  in         "Logarithmic 2"   1 - log10(10 - 9t)
//     3      0x10000  out        "Logarithmic 1"   log10(10 - 9t)
//     4      0x10001  out        "Linear"          1 - t
//     5      0x10002  out        "Logarithmic 2"   1 - log10(1 + 9t)
//
// (t: the position within the fade from 0 to 1.) The table order is the order
// of the fade-type menus.
#pragma once

#include "CDictionaryX.h"
#include "CString.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"
#include "T2DPath.h"
#include "TOptional.h"

class CArchiveDocument;

class CFade {
public:
	enum : UInt32 {
		kTypeFadeInLogarithmic1 = 0x00000,
		kTypeFadeInLinear = 0x00001,
		kTypeFadeInLogarithmic2 = 0x00002,
		kTypeFadeOutLogarithmic1 = 0x10000,
		kTypeFadeOutLinear = 0x10001,
		kTypeFadeOutLogarithmic2 = 0x10002,

		kTypeFadeOutFlag = 0x10000,
	};

	// A "Logarithmic 1" fade-in at 0 seconds lasting 0 seconds, no channels.
	CFade();
	// From the dictionary form; absent keys read as a linear fade-in at 0
	// seconds lasting 0 seconds on no channels.
	explicit CFade(const CDictionaryX& info);
	CFade(const CFade& other) = default;
	CFade& operator=(const CFade& other) = default;
	~CFade();

	CDictionaryX getInfo(const CArchiveDocument& document) const;

	bool isFadeIn() const;
	// The display name and times in the time format of CTimeInfo:
	// "Fade In - Linear (Start: 0:00:01.00, Dur: 0:00:02.00)".
	CString getDescription(UInt32 timeFormat) const;

	// Multiplies frameCount frames of samplesPerFrame samples, the first of
	// them at bufferStart samples, by the fade's gain where they overlap the
	// fade. Types outside the table change nothing.
	void applyFade(Float32* samples, SInt64 frameCount, SInt64 bufferStart, UInt16 samplesPerFrame) const;
	// The shape as points (x, 1 - gain) in the unit square, x from 0 to 1.
	T2DPath<float> getFadeCurve() const;

	// The rows of the table above.
	static UInt32 getFadeInfoCount();
	// Fills the outputs given (null ones are skipped) from the row and
	// returns 0; an index past the last row fails the internal check and
	// returns 'Core' 'Parm'.
	static UInt64 getFadeInfoAtIndex(UInt32 index, bool* isFadeIn, UInt32* type, CString* curveName,
	                                 CString* displayName);
	// The row of a type; absent for a type outside the table.
	static TOptional<UInt32> getFadeInfoIndexForType(UInt32 type);

	UInt32 mType = kTypeFadeInLogarithmic1;
	CTimeInfo mStartTime{0.0f};
	CTimeInfo mDuration{0.0f};
	// Bit n stands for channel n.
	UInt64 mChannelBitmap = 0;
	UInt16 mChannelCount = 0;
};
