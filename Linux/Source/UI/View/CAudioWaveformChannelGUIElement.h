// CAudioWaveformChannelGUIElement: one channel of one audio track as the
// waveform view draws it. Laid out, in element coordinates (y downwards):
//
//     +------+--------------------------------------+
//     | scale|  waveform area: the picture, the     |
//     | 44 pt|  fades, loops, markers and regions,  |
//     |      |  the selection and the play head     |
//     +------+--------------------------------------+
//            |  time ruler, 9 pt                    |
//            +--------------------------------------+
//
// The picture is a CAudioWaveformBitmap over the track's overview (or an edit
// file's samples), remade when the area changes size and when the waveform
// colour changes. Every colour comes from the colour group 'PAEW' of the
// colour registry handed to setupColorGroup (a colour the current set lacks
// is clear); before that call the element draws with the colours of the
// group's first factory set, so it shows even without a registry.
//
// Besides drawing, the element answers the view's geometric questions: which
// part of which fade, loop, marker or region lies under a point, which sample
// lies under a column (with snapping to the items' edges), and at which
// column a sample is drawn. Main thread only.
#pragma once

#include "CGUIElement.h"
#include "CString.h"
#include "PlatformDefinitions.h"

#include <QRectF>

class CAudioDisplaySettings;
class CAudioTrackMediaInfo;
class CAudioWaveformBitmap;
class CAudioWaveformChannelGUIElementInternals;
class CColor;
class CColorRegistry;
class CColorSet;
class CEditMediaFile;
class CFade;
class CLoop;
class CMarker;
class CMediaFileMetadata;
class CRegion;
class CTimeInfo;

class CAudioWaveformChannelGUIElement : public CGUIElement {
public:
	// The parts of an item that hitTest finds.
	enum : SInt32 {
		kPartNone = 0,
		kPartTab = 1,
		kPartStartEdge = 2,
		kPartEndEdge = 3,
	};
	// Options.
	enum : UInt32 {
		// Shade what lies outside the display settings' view window.
		kOptionShadeOutsideViewWindow = 1 << 0,
	};

	static constexpr OSType kColorGroupID = sFourCharCode("PAEW");
	static constexpr OSType kBackgroundColorID = sFourCharCode("Back");
	static constexpr OSType kFadeColorID = sFourCharCode("Fade");
	static constexpr OSType kFadeLineColorID = sFourCharCode("FadL");
	static constexpr OSType kFadeNameColorID = sFourCharCode("FadN");
	static constexpr OSType kGridColorID = sFourCharCode("Grid");
	static constexpr OSType kLegendColorID = sFourCharCode("Lege");
	static constexpr OSType kLoopColorID = sFourCharCode("Loop");
	static constexpr OSType kLoopLineColorID = sFourCharCode("LooL");
	static constexpr OSType kLoopNameColorID = sFourCharCode("LooN");
	static constexpr OSType kMarkerColorID = sFourCharCode("Mark");
	static constexpr OSType kMarkerNameColorID = sFourCharCode("MarN");
	static constexpr OSType kPlayHeadColorID = sFourCharCode("Play");
	static constexpr OSType kRegionColorID = sFourCharCode("Regn");
	static constexpr OSType kRegionLineColorID = sFourCharCode("RegL");
	static constexpr OSType kRegionNameColorID = sFourCharCode("RegN");
	static constexpr OSType kSelectionColorID = sFourCharCode("Sele");
	static constexpr OSType kViewWindowColorID = sFourCharCode("View");
	static constexpr OSType kWaveformColorID = sFourCharCode("Wave");

	// The scale strip on the left and the ruler strip at the bottom.
	static constexpr Float64 kLegendWidth = 44.0;
	static constexpr Float64 kRulerHeight = 9.0;

	// Keeps the registry (not owned; it must outlive every element, or be
	// replaced by another call, null included) for every element, adds the
	// group 'PAEW' with its 18 colours to it, and stores the colours of the
	// first, second and third factory look into the three sets.
	static void setupColorGroup(CColorRegistry* colorRegistry, UInt32 listingOrder, CColorSet& firstColorSet,
	                            CColorSet& secondColorSet, CColorSet& thirdColorSet);
	static CColorRegistry* getColorRegistry();
	// The colour of the group 'PAEW' in the registry's current set (clear
	// when the set lacks it); without a registry the first factory colour.
	static CColor getColor(OSType colorID);

	// Over the track's overview (all channels in one). The track, settings and
	// metadata are not owned and must outlive the element. Width and height
	// are the element's in points; scale is pixels per point.
	CAudioWaveformChannelGUIElement(CAudioTrackMediaInfo* audioTrackMediaInfo, CAudioDisplaySettings* displaySettings,
	                                CMediaFileMetadata* mediaFileMetadata, UInt32 options, Float64 width,
	                                Float64 height, Float64 scale);
	// Over the edit file's samples of the channel (-1: all channels mixed).
	CAudioWaveformChannelGUIElement(CEditMediaFile* editMediaFile, CAudioDisplaySettings* displaySettings,
	                                CMediaFileMetadata* mediaFileMetadata, SInt16 channel, UInt32 options,
	                                Float64 width, Float64 height, Float64 scale);
	~CAudioWaveformChannelGUIElement() override;

	// Handles nothing: kEventNotHandledError.
	UInt64 handleEvent(CEvent* event) override;
	void draw(QPainter& painter, const QRectF& elementRect) override;
	// The area's size plus the scale and ruler strips.
	void getSize(Float64& width, Float64& height) const override;
	// Grows the area and remakes the picture (keeping the displayed range).
	void resizeBy(Float64 deltaWidth, Float64 deltaHeight) override;

	// The displayed range; times are counted in samples at the source's rate.
	void setDisplayRange(const CTimeInfo& startTime, const CTimeInfo& duration);
	void samplesAdded(const CTimeInfo& changedStart, const CTimeInfo& changedDuration, const CTimeInfo& newStart,
	                  const CTimeInfo& newDuration);
	void samplesRemoved(const CTimeInfo& changedStart, const CTimeInfo& changedDuration, const CTimeInfo& newStart,
	                    const CTimeInfo& newDuration);
	void samplesChanged(const CTimeInfo& changedStart, const CTimeInfo& changedDuration);
	void setVerticalZoom(Float32 verticalZoom);

	SInt16 getChannel() const;
	// Element coordinates: (44, 0, width − 44, height − 9).
	QRectF getAreaRect() const;
	// The column of the sample in element coordinates.
	Float32 getXForSample(UInt64 sample) const;
	// The part under the point (element coordinates) and, through the one
	// matching out-argument, its item; the other out-arguments are set to
	// null.
	SInt32 hitTest(const QPointF& point, CFade*& outFade, CLoop*& outLoop, CMarker*& outMarker,
	               CRegion*& outRegion) const;
	// The sample under the column x (element coordinates); with snap, the
	// nearest item edge within 4 columns when grid snapping is on, skipping
	// the item being dragged.
	UInt64 getSnappedSampleAtX(Float32 x, bool snap, const CFade* ignoreFade, const CLoop* ignoreLoop,
	                           const CMarker* ignoreMarker, const CRegion* ignoreRegion) const;

	// The source's sample rate and duration in samples.
	Float32 getSampleRate() const;
	UInt64 getDurationSampleCount() const;
	// A time as samples at the source's rate.
	UInt64 getSampleCount(const CTimeInfo& time) const;
	const CAudioWaveformBitmap& getBitmap() const;

	// How many labels the scale shows for an area height (at least 3).
	static UInt32 getScaleLabelCount(Float64 areaHeight);
	// The ruler's tick interval in seconds when 7 points cover the seconds.
	static Float64 getRulerTickInterval(Float64 secondsPerSevenPoints);
	// The text of a scale label for the value (full scale 1) in the vertical
	// units (0 decibels, 1 percent, 2 plain value).
	static CString getScaleLabel(Float32 value, SInt32 verticalUnits);

private:
	friend class CAudioWaveformChannelGUIElementInternals;

	void makeBitmap();
	void drawItem(QPainter& painter, const QRectF& area, Float64 x, Float64 width, const CString& name,
	              const CColor& fillColor, const CColor& lineColor, const CColor& textColor, bool isMarker);
	void columnRange(UInt64 start, UInt64 end, Float64 areaX, Float64& outX, Float64& outWidth) const;

	CAudioWaveformChannelGUIElementInternals* mInternals;
};
