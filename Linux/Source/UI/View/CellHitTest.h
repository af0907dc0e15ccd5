// What a point of a list cell hits, as the cells of the program answer it: a
// combination of these bits, none of them for a point outside the cell's
// text when the cell is editable.
#pragma once

#include "PlatformDefinitions.h"

constexpr UInt32 kCellHitNone = 0;
constexpr UInt32 kCellHitContentArea = 1;
constexpr UInt32 kCellHitEditableTextArea = 2;
// A part of the cell (its button) that tracks the mouse itself.
constexpr UInt32 kCellHitTrackableArea = 4;
