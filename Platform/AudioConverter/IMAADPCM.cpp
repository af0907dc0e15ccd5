/*
 * Moves one channel of IMA ADPCM between 16-bit samples and 4-bit codes. The channel state is a
 * predictor and an index into the step table. encode quantises the difference from the predictor
 * against the current step. It then runs expand on its own code, so the encoder's state moves
 * exactly as a decoder's would. Both directions clamp the predictor to 16 bits and the index to
 * the table.
 */
#include "IMAADPCM.h"

#include <algorithm>
#include <iterator>

namespace Platform {

namespace {

constexpr int kStepTable[] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767,
};
// Ties the table's length to kMaxStepIndex, so any index clamped to 0 to kMaxStepIndex stays
// within it.
static_assert(std::size(kStepTable) == IMAADPCMChannel::kMaxStepIndex + 1);

// Step index change by code; the sign bit (8) does not matter.
constexpr int kIndexTable[] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

constexpr unsigned kSignBit = 8;

} // namespace

int IMAADPCMChannel::expand(unsigned code) {
	int step = kStepTable[mStepIndex];
	// An eighth of the step is always added. With step 16 and code 5, the difference is 2 + 16 + 4
	// = 22, and the index moves up by kIndexTable[5] = 4.
	int difference = step >> 3;
	if ((code & 4) != 0)
		difference += step;
	if ((code & 2) != 0)
		difference += step >> 1;
	if ((code & 1) != 0)
		difference += step >> 2;
	int next = ((code & kSignBit) != 0) ? mPredictor - difference : mPredictor + difference;
	// Keeps the predictor within signed 16 bits.
	mPredictor = std::clamp(next, -32768, 32767);
	// Keeps the index within the table for the next lookup.
	mStepIndex = std::clamp(mStepIndex + kIndexTable[code], 0, kMaxStepIndex);
	return mPredictor;
}

unsigned IMAADPCMChannel::encode(int sample) {
	int step = kStepTable[mStepIndex];
	int delta = sample - mPredictor;
	// A delta of 0 gives code 0, which still moves the predictor up by step >> 3.
	unsigned code = 0;
	if (delta < 0) {
		code = kSignBit;
		delta = -delta;
	}
	// Compares the delta against the step, then half of it, then a quarter. With predictor 0, step
	// 16 and sample 30, this sets bits 4, 2 and 1 and gives code 7; expand then yields 2 + 16 + 8
	// + 4 = 30.
	for (unsigned bit = 4; bit != 0; bit >>= 1) {
		if (delta >= step) {
			code |= bit;
			delta -= step;
		}
		step >>= 1;
	}
	// The predictor becomes the reconstructed value, not the sample, which keeps it equal to a
	// decoder's.
	expand(code);
	return code;
}

} // namespace Platform
