// CMPUSource: where one input track of a processing unit takes its data
// from: the upstream unit and the output track of that unit.
#pragma once

#include "PlatformDefinitions.h"

class CMPU;

class CMPUSource {
public:
	// The upstream unit, not owned; null while the input is unconnected.
	CMPU* mSourceUnit = nullptr;
	// The output track of the upstream unit that feeds the input.
	UInt32 mSourceTrack = 0;
};
