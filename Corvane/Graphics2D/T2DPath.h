// T2DPath<T>: a C2DPath of typed points. Payloads, all of type T:
//
//     move to, line to     end point                                  (x, y)
//     quadratic curve to   control point, end point
//     cubic curve to       control point 1, control point 2, end point
//     arc                  radius x, radius y, rotation (radians), end point
//
// The arc is the elliptical arc of SVG path data, its rotation in radians.
// Walked with the flag clear, the path calls the procs set on it; walked with
// the flag set, it appends every element again, transformed.
#pragma once

#include "C2DPath.h"
#include "T2DPoint.h"

#include <cstring>

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
template <typename T>
struct T2DAffineTransform {
	T mA = 1;
	T mB = 0;
	T mC = 0;
	T mD = 1;
	T mTX = 0;
	T mTY = 0;

	T2DPoint<T> apply(const T2DPoint<T>& point) const {
		return {mA * point.mX + mC * point.mY + mTX, mB * point.mX + mD * point.mY + mTY};
	}
	// A vector (no translation).
	T2DPoint<T> applyToVector(const T2DPoint<T>& vector) const {
		return {mA * vector.mX + mC * vector.mY, mB * vector.mX + mD * vector.mY};
	}
};

template <typename T>
class T2DPath : public C2DPath {
public:
	// The element procs, each given the user data first. Any may be null.
	struct Procs {
		void (*mMoveToProc)(void* userData, const T2DPoint<T>& point) = nullptr;
		void (*mLineToProc)(void* userData, const T2DPoint<T>& point) = nullptr;
		void (*mQuadCurveToProc)(void* userData, const T2DPoint<T>& controlPoint, const T2DPoint<T>& point) = nullptr;
		void (*mCurveToProc)(void* userData, const T2DPoint<T>& controlPoint1, const T2DPoint<T>& controlPoint2,
		                     const T2DPoint<T>& point) = nullptr;
		void (*mArcToProc)(void* userData, bool isLargeArc, bool isSweep, const T2DPoint<T>& point, T radiusX,
		                   T radiusY, T rotation) = nullptr;
		void* mUserData = nullptr;
	};

	// An empty path, then a move to the point.
	explicit T2DPath(const T2DPoint<T>& point = T2DPoint<T>()) { moveTo(point); }

	void moveTo(const T2DPoint<T>& point) {
		addMoveTo(sPayload({point.mX, point.mY}));
		mCurrentPoint = point;
	}
	void lineTo(const T2DPoint<T>& point) {
		addLineTo(sPayload({point.mX, point.mY}));
		mCurrentPoint = point;
	}
	void quadCurveTo(const T2DPoint<T>& controlPoint, const T2DPoint<T>& point) {
		addQuadCurveTo(sPayload({controlPoint.mX, controlPoint.mY, point.mX, point.mY}));
		mCurrentPoint = point;
	}
	void curveTo(const T2DPoint<T>& controlPoint1, const T2DPoint<T>& controlPoint2, const T2DPoint<T>& point) {
		addCurveTo(
		    sPayload({controlPoint1.mX, controlPoint1.mY, controlPoint2.mX, controlPoint2.mY, point.mX, point.mY}));
		mCurrentPoint = point;
	}
	void arcTo(bool isLargeArc, bool isSweep, const T2DPoint<T>& point, T radiusX, T radiusY, T rotation) {
		CData payload = sPayload({radiusX, radiusY, rotation, point.mX, point.mY});
		if (isLargeArc)
			isSweep ? addArc11(payload) : addArc10(payload);
		else
			isSweep ? addArc01(payload) : addArc00(payload);
		mCurrentPoint = point;
	}

	// The end point of the last element added.
	const T2DPoint<T>& getCurrentPoint() const { return mCurrentPoint; }

	// Procs for walks with the flag clear.
	void setProcs(const Procs& procs) { mProcs = procs; }
	// The transform for walks with the flag set (the identity until set).
	void setTransform(const T2DAffineTransform<T>& transform) { mTransform = transform; }

protected:
	UInt32 handleMoveTo(bool flag, const CData& data) override {
		T values[2];
		if (!sRead(data, values))
			return sizeof(values);
		T2DPoint<T> point{values[0], values[1]};
		if (flag)
			moveTo(mTransform.apply(point));
		else if (mProcs.mMoveToProc != nullptr)
			mProcs.mMoveToProc(mProcs.mUserData, point);
		return sizeof(values);
	}
	UInt32 handleLineTo(bool flag, const CData& data) override {
		T values[2];
		if (!sRead(data, values))
			return sizeof(values);
		T2DPoint<T> point{values[0], values[1]};
		if (flag)
			lineTo(mTransform.apply(point));
		else if (mProcs.mLineToProc != nullptr)
			mProcs.mLineToProc(mProcs.mUserData, point);
		return sizeof(values);
	}
	UInt32 handleQuadCurveTo(bool flag, const CData& data) override {
		T values[4];
		if (!sRead(data, values))
			return sizeof(values);
		T2DPoint<T> controlPoint{values[0], values[1]};
		T2DPoint<T> point{values[2], values[3]};
		if (flag)
			quadCurveTo(mTransform.apply(controlPoint), mTransform.apply(point));
		else if (mProcs.mQuadCurveToProc != nullptr)
			mProcs.mQuadCurveToProc(mProcs.mUserData, controlPoint, point);
		return sizeof(values);
	}
	UInt32 handleCurveTo(bool flag, const CData& data) override {
		T values[6];
		if (!sRead(data, values))
			return sizeof(values);
		T2DPoint<T> controlPoint1{values[0], values[1]};
		T2DPoint<T> controlPoint2{values[2], values[3]};
		T2DPoint<T> point{values[4], values[5]};
		if (flag)
			curveTo(mTransform.apply(controlPoint1), mTransform.apply(controlPoint2), mTransform.apply(point));
		else if (mProcs.mCurveToProc != nullptr)
			mProcs.mCurveToProc(mProcs.mUserData, controlPoint1, controlPoint2, point);
		return sizeof(values);
	}
	UInt32 handleArc00(bool flag, const CData& data) override { return handleArc(flag, false, false, data); }
	UInt32 handleArc01(bool flag, const CData& data) override { return handleArc(flag, false, true, data); }
	UInt32 handleArc10(bool flag, const CData& data) override { return handleArc(flag, true, false, data); }
	UInt32 handleArc11(bool flag, const CData& data) override { return handleArc(flag, true, true, data); }

private:
	template <std::size_t N>
	static CData sPayload(const T (&values)[N]) {
		return CData(values, UInt32(sizeof(values)));
	}
	// False when fewer bytes remain than the element needs (a truncated
	// element at the end of the stream).
	template <std::size_t N>
	static bool sRead(const CData& data, T (&values)[N]) {
		if (data.getLength() < sizeof(values))
			return false;
		std::memcpy(values, data.getBytes(), sizeof(values));
		return true;
	}

	UInt32 handleArc(bool flag, bool isLargeArc, bool isSweep, const CData& data) {
		T values[5];
		if (!sRead(data, values))
			return sizeof(values);
		T2DPoint<T> point{values[3], values[4]};
		if (flag) {
			// The radii go through the linear part only; the rotation stays.
			T2DPoint<T> radii = mTransform.applyToVector({values[0], values[1]});
			arcTo(isLargeArc, isSweep, mTransform.apply(point), radii.mX, radii.mY, values[2]);
		} else if (mProcs.mArcToProc != nullptr)
			mProcs.mArcToProc(mProcs.mUserData, isLargeArc, isSweep, point, values[0], values[1], values[2]);
		return sizeof(values);
	}

	T2DPoint<T> mCurrentPoint;
	T2DAffineTransform<T> mTransform;
	Procs mProcs;
};
