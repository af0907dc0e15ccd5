// A point of the 2D paths (Float32) and of the line renderer (Float64).
#pragma once

template <typename T>
struct T2DPoint {
	T mX = 0;
	T mY = 0;

	bool operator==(const T2DPoint&) const = default;
};
