/*
 * Checks the byte stream that T2DPath builds and how it is walked. Each element is a 4-byte type
 * word followed by its Float32 payload: 0 move, 1 line, 2 quad, 3 curve, 4 to 7 arcs.
 * iterate(false) dispatches each complete element to the procs installed by setProcs, with
 * mUserData passed back. iterate(true) appends a transformed copy of the elements. The C2DPath
 * test overrides the per-type handlers to show how the base walk advances when a handler consumes
 * no payload.
 */
#include "T2DPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace T2DPathTests {

namespace {

// The elements a walk hands to the procs, as readable text.
struct SRecorder {
	std::vector<std::string> mElements;

	// Truncates each coordinate to int, so only whole-number test points compare exactly.
	static std::string sPoint(const T2DPoint<Float32>& point) {
		return std::to_string(int(point.mX)) + "," + std::to_string(int(point.mY));
	}

	// Each lambda casts userData back to the recorder set in mUserData; none captures, so they
	// convert to plain function pointers.
	static T2DPath<Float32>::Procs sProcs(SRecorder* recorder) {
		T2DPath<Float32>::Procs procs;
		procs.mMoveToProc = [](void* userData, const T2DPoint<Float32>& point) {
			static_cast<SRecorder*>(userData)->mElements.push_back("move " + sPoint(point));
		};
		procs.mLineToProc = [](void* userData, const T2DPoint<Float32>& point) {
			static_cast<SRecorder*>(userData)->mElements.push_back("line " + sPoint(point));
		};
		procs.mQuadCurveToProc = [](void* userData, const T2DPoint<Float32>& control, const T2DPoint<Float32>& point) {
			static_cast<SRecorder*>(userData)->mElements.push_back("quad " + sPoint(control) + " " + sPoint(point));
		};
		procs.mCurveToProc = [](void* userData, const T2DPoint<Float32>& control1, const T2DPoint<Float32>& control2,
		                        const T2DPoint<Float32>& point) {
			static_cast<SRecorder*>(userData)->mElements.push_back("curve " + sPoint(control1) + " " +
			                                                       sPoint(control2) + " " + sPoint(point));
		};
		procs.mArcToProc = [](void* userData, bool isLargeArc, bool isSweep, const T2DPoint<Float32>& point,
		                      Float32 radiusX, Float32 radiusY, Float32 rotation) {
			// Rotation is cut to four characters: std::to_string(0.5f) gives "0.500000", which is
			// recorded as "0.50".
			static_cast<SRecorder*>(userData)->mElements.push_back(
			    std::string("arc ") + (isLargeArc ? "L" : "l") + (isSweep ? "S" : "s") + " " + sPoint(point) + " " +
			    std::to_string(int(radiusX)) + "," + std::to_string(int(radiusY)) + " " +
			    std::to_string(rotation).substr(0, 4));
		};
		procs.mUserData = recorder;
		return procs;
	}
};

// Any trailing bytes short of a whole word are dropped.
std::vector<UInt32> sWords(const CData& data) {
	std::vector<UInt32> words(data.getLength() / 4);
	std::memcpy(words.data(), data.getBytes(), words.size() * 4);
	return words;
}

// Compares floats by bit pattern, so a stream word can be matched exactly against the float
// written into it.
UInt32 sFloatBits(Float32 value) {
	UInt32 bits;
	std::memcpy(&bits, &value, 4);
	return bits;
}

} // namespace

TEST(T2DPath, ElementStreamOfAMoveAndALine) {
	T2DPath<Float32> path({0.0f, 0.0f});
	path.lineTo({1.0f, 1.0f});
	EXPECT_EQ(path.getCurrentPoint(), (T2DPoint<Float32>{1.0f, 1.0f}));

	// 24 bytes in all: type 0 and (0, 0), type 1 and (1, 1); the element data
	// leaves out the first type.
	CData data = path.getElementData();
	// 24 bytes minus the 4-byte type of the leading move gives 20.
	EXPECT_EQ(data.getLength(), 20u);
	EXPECT_EQ(sWords(data),
	          (std::vector<UInt32>{sFloatBits(0.0f), sFloatBits(0.0f), 1, sFloatBits(1.0f), sFloatBits(1.0f)}));
	EXPECT_EQ(C2DPath().getElementData().getLength(), 0u);
}

TEST(T2DPath, PayloadsAndArcTypes) {
	T2DPath<Float32> path({1.0f, 2.0f});
	path.quadCurveTo({3.0f, 4.0f}, {5.0f, 6.0f});
	path.curveTo({7.0f, 8.0f}, {9.0f, 10.0f}, {11.0f, 12.0f});
	path.arcTo(false, false, {13.0f, 14.0f}, 15.0f, 16.0f, 0.5f);
	path.arcTo(false, true, {1.0f, 1.0f}, 1.0f, 1.0f, 0.0f);
	path.arcTo(true, false, {2.0f, 2.0f}, 2.0f, 2.0f, 0.0f);
	path.arcTo(true, true, {3.0f, 3.0f}, 3.0f, 3.0f, 0.0f);
	EXPECT_EQ(path.getCurrentPoint(), (T2DPoint<Float32>{3.0f, 3.0f}));

	std::vector<UInt32> words = sWords(path.getElementData());
	// 2 words for the untyped move point, 5 for the quad (type and two points), 7 for the curve
	// (type and three points), and 6 for each arc (type, two radii, rotation, end point).
	ASSERT_EQ(words.size(), 2u + 5 + 7 + 4 * 6);
	EXPECT_EQ(words[2], 2u);
	EXPECT_EQ(words[3], sFloatBits(3.0f));
	EXPECT_EQ(words[6], sFloatBits(6.0f));
	EXPECT_EQ(words[7], 3u);
	EXPECT_EQ(words[13], sFloatBits(12.0f));
	// Arc payload: radius x, radius y, rotation, then the end point.
	EXPECT_EQ(std::vector<UInt32>(words.begin() + 14, words.begin() + 20),
	          (std::vector<UInt32>{4, sFloatBits(15.0f), sFloatBits(16.0f), sFloatBits(0.5f), sFloatBits(13.0f),
	                               sFloatBits(14.0f)}));
	// Large-arc set and sweep clear is type 6.
	EXPECT_EQ(words[20], 5u);
	// The arc type is 4 + 2 × large-arc + sweep: large-arc without sweep gives 4 + 2 + 0 = 6.
	EXPECT_EQ(words[26], 6u);
	EXPECT_EQ(words[32], 7u);

	SRecorder recorder;
	path.setProcs(SRecorder::sProcs(&recorder));
	path.iterate(false);
	EXPECT_EQ(recorder.mElements,
	          (std::vector<std::string>{"move 1,2", "quad 3,4 5,6", "curve 7,8 9,10 11,12", "arc ls 13,14 15,16 0.50",
	                                    "arc lS 1,1 1,1 0.00", "arc Ls 2,2 2,2 0.00", "arc LS 3,3 3,3 0.00"}));
}

TEST(T2DPath, TruncatedLastElementCallsNoProc) {
	T2DPath<Float32> path({1.0f, 1.0f});
	path.lineTo({2.0f, 2.0f});
	// A curve element whose payload holds only one of its three points.
	const Float32 kPartial[] = {5.0f, 5.0f};
	// The 8-byte payload holds one point where a curve needs 24 bytes, so the walk stops before
	// calling mCurveToProc.
	path.addCurveTo(CData(kPartial, sizeof(kPartial)));

	SRecorder recorder;
	path.setProcs(SRecorder::sProcs(&recorder));
	path.iterate(false);
	EXPECT_EQ(recorder.mElements, (std::vector<std::string>{"move 1,1", "line 2,2"}));
}

TEST(T2DPath, WalkWithTheFlagSetAppendsTransformedElements) {
	T2DPath<Float32> path({1.0f, 2.0f});
	path.lineTo({3.0f, 4.0f});
	path.arcTo(true, false, {5.0f, 6.0f}, 2.0f, 1.0f, 0.25f);
	// x' = 2x + 10, y' = −y: radii go through the linear part only.
	path.setTransform({2.0f, 0.0f, 0.0f, -1.0f, 10.0f, 0.0f});
	// The walk appends (12,-2), (16,-4) and (20,-6), and the current point follows the last of
	// these. The arc radii 2 and 1 scale through the linear part only, giving 4 and -1, while the
	// rotation stays 0.25.
	path.iterate(true);
	EXPECT_EQ(path.getCurrentPoint(), (T2DPoint<Float32>{20.0f, -6.0f}));

	SRecorder recorder;
	path.setProcs(SRecorder::sProcs(&recorder));
	path.iterate(false);
	EXPECT_EQ(recorder.mElements, (std::vector<std::string>{"move 1,2", "line 3,4", "arc Ls 5,6 2,1 0.25", "move 12,-2",
	                                                        "line 16,-4", "arc Ls 20,-6 4,-1 0.25"}));
}

TEST(C2DPath, BaseWalkStepsFourBytesAtATime) {
	// Counts handler calls the way the base handlers behave: nothing used.
	class CCountingPath : public C2DPath {
	public:
		std::vector<UInt32> mTypes;

	protected:
		// Returning 0 consumes no payload, so the walk moves on by just the type word.
		UInt32 handleMoveTo(bool, const CData&) override { return record(0); }
		UInt32 handleLineTo(bool, const CData&) override { return record(1); }
		UInt32 handleQuadCurveTo(bool, const CData&) override { return record(2); }
		UInt32 handleCurveTo(bool, const CData&) override { return record(3); }
		UInt32 handleArc00(bool, const CData&) override { return record(4); }
		UInt32 handleArc01(bool, const CData&) override { return record(5); }
		UInt32 handleArc10(bool, const CData&) override { return record(6); }
		UInt32 handleArc11(bool, const CData&) override { return record(7); }

	private:
		UInt32 record(UInt32 type) {
			mTypes.push_back(type);
			return 0;
		}
	};

	CCountingPath path;
	const UInt32 kPayload[] = {7, 99, 2};
	// Because no payload is consumed, 7 and 2 are read as types in turn. 99 matches no handler, so
	// nothing is recorded for it.
	path.addLineTo(CData(kPayload, sizeof(kPayload)));
	// Two trailing bytes are too few for another type.
	path.addMoveTo(CData(UInt32(2)));
	path.iterate(false);
	EXPECT_EQ(path.mTypes, (std::vector<UInt32>{1, 7, 2, 0}));

	// A plain path walks its stream without effect.
	C2DPath plain(path);
	// With the base handlers, the walk with the flag set leaves the copied stream unchanged.
	plain.iterate(true);
	EXPECT_EQ(plain.getElementData(), path.getElementData());
}
} // namespace T2DPathTests
