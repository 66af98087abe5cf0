#include "signalchain.h"

#include <algorithm>
#include <cmath>

namespace BrakCompressorProVST {

namespace {

// A host may hand over NaN or infinity. Taken as they are, one infinite sample drives the
// gain-reduction envelope to infinity and a NaN poisons every filter state until the next
// activation; counted as silence, the output stays finite and recovers with the input.
inline float finiteOrSilence (float u) noexcept { return std::isfinite (u) ? u : 0.f; }

} // namespace

void SignalChain::updateEnvelopeCoefficients (int32_t attRelIndex)
{
	compressor.updateEnvelopeCoefficients (attRelIndex, sampleRate);
}

void SignalChain::reset ()
{
	compressor.reset ();
	drive.reset ();
}

void SignalChain::process (const Settings& settings, const float* inL, const float* inR,
                           float* outL, float* outR, int32_t numSamples,
                           BlockMeters& meters) noexcept
{
	meters = BlockMeters {};
	compressor.prepareBlock (settings, sampleRate);
	drive.prepareBlock (settings, sampleRate);

	for (int32_t i = 0; i < numSamples; ++i)
	{
		// input level tracking and input gain
		const CompressorCore::Input x =
		    compressor.inputStage (finiteOrSilence (inL[i]), finiteOrSilence (inR[i]));
		meters.inputPeakL = std::max (meters.inputPeakL, std::fabs (x.xL));
		meters.inputPeakR = std::max (meters.inputPeakR, std::fabs (x.xR));

		// detection, gain reduction, saturation
		float yL = x.xL;
		float yR = x.xR;
		compressor.compress (yL, yR, x.peak);

		// drive stages above the crossover
		if (drive.isActive ())
			drive.processSample (yL, yR, x.peak);

		// make-up and output gain; left first so that in mono the right result stays
		compressor.outputStage (yL, yR);
		outL[i] = yL;
		outR[i] = yR;

		// output peaks as written: in mono both read the same buffer
		meters.outputPeakL = std::max (meters.outputPeakL, std::fabs (outL[i]));
		meters.outputPeakR = std::max (meters.outputPeakR, std::fabs (outR[i]));
	}

	meters.driveDepth = drive.getBlockDepth ();
	meters.gainReductionDb = compressor.getGainReductionDb ();
}

} // namespace BrakCompressorProVST
