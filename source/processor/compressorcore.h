#pragma once

#include "settings.h"

#include <cstdint>

namespace BrakCompressorProVST {

// Input gain, stereo-linked peak compressor with gain-reduction-driven saturation, and
// the output stage with automatic make-up. No SDK types: built and tested on its own.
//
// Per block: prepareBlock(). Per sample, in this order: inputStage(), compress(), (the
// drive section), outputStage().
class CompressorCore
{
public:
	struct Input
	{
		float xL; // after input gain
		float xR;
		float peak; // max(|xL|, |xR|), also used by the drive section
	};

	// Envelope and level-tracker coefficients for a character and sample rate.
	void updateEnvelopeCoefficients (int32_t attRelIndex, double sampleRate);
	void reset ();
	void prepareBlock (const Settings& settings, double sampleRate);

	Input inputStage (float uL, float uR) noexcept;
	// Detection, gain computer, envelope, gain and saturation: x pair in, y pair out.
	void compress (float& yL, float& yR, float peak) noexcept;
	// Output level tracking, make-up and output gain.
	void outputStage (float& yL, float& yR) noexcept;

	float getGainReductionDb () const { return gainReductionDb; }

private:
	float gainReductionDb = 0.f;
};

} // namespace BrakCompressorProVST
