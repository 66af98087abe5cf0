#pragma once

#include "simd4.h"

#include <cstdint>

namespace BrakCompressorProVST {

// One branch of the 15-tap half-band filter: the even branch holds h[0], h[2], ..., h[14]
// (8 taps), the odd branch h[1], h[3], ..., h[13] (7 taps), newest-sample tap first.
struct PolyphaseBranch
{
	float coeffs[8] {};
	int32_t tapCount = 0;
};

// Both branches of one half-band filter with their per-channel histories.
//
// The two branches always step together: the interpolator feeds both the same sample, the
// decimator feeds the odd branch one sample and the even branch the next, once per output.
// So each time step is kept as one row of four lanes [channel 0 first input, channel 0
// second input, channel 1 first, channel 1 second]: the interpolator's rows are [x, x] per
// channel, the decimator's [A[j], A[j+1]]. The history holds the 7 rows before the next
// input, oldest first.
struct HalfBandFilter
{
	PolyphaseBranch evenBranch;
	PolyphaseBranch oddBranch;
	simd::f4 history[7] {};
	// What the run kernels multiply by: the even branch's taps, newest first, and the odd
	// branch's centre tap, its only one that is not zero (a half-band filter's odd taps
	// vanish but for the centre). The interpolator's include its factor 2.
	float runTaps[8] {};
	float runCentre = 0.f;
};

// One factor-2 step: interpolator on the way up, decimator on the way down.
struct OversamplerStage
{
	HalfBandFilter upFilter;
	HalfBandFilter downFilter;
};

} // namespace BrakCompressorProVST
