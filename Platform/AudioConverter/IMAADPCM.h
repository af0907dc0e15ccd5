// IMAADPCMChannel: the state of one channel of IMA ADPCM (the predictor and
// the index into the step table) and the two directions of its 4-bit codes.
// Bit 3 of a code is the sign; bits 2 to 0 add the step, half the step and
// a quarter of it to an eighth of the step. Decoder and encoder move the
// state with the same arithmetic, so an encoder's state stays equal to that
// of a decoder that reads its codes.
#pragma once

namespace Platform {

struct IMAADPCMChannel {
	static constexpr int kMaxStepIndex = 88;

	// Expands one code and moves the state on; the new predictor (16 bits).
	int expand(unsigned code);
	// The code whose expansion comes nearest the 16-bit sample from below the
	// next step (the quantiser of the IMA recommendation); the state moves as
	// expand moves it.
	unsigned encode(int sample);

	int mPredictor = 0;
	// 0 to kMaxStepIndex.
	int mStepIndex = 0;
};

} // namespace Platform
