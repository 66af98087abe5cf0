#include "signalchain.h"

#include <algorithm>
#include <cmath>

namespace BrakCompressorProVST {

namespace {

// A host may hand over NaN, infinity or finite garbage near the float maximum. Taken as
// they are, one infinite sample drives the gain-reduction envelope to infinity, a NaN
// poisons every filter state until the next activation, and a run of samples near the
// maximum overflows the drive section's crossover to infinity, which then stays NaN.
// Counted as silence, the output stays finite and recovers with the input. The bound,
// +600 dBFS, is far above any signal yet leaves room for every gain in the chain.
constexpr float kLargestSample = 1e30f;

// NaN fails the comparison, so it counts as silence too.
inline float usableOrSilence (float u) noexcept
{
	return std::fabs (u) <= kLargestSample ? u : 0.f;
}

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

	processRuns (inL, inR, outL, outR, numSamples, meters);

	meters.driveDepth = drive.getBlockDepth ();
	meters.gainReductionDb = compressor.getGainReductionDb ();
}

// The block goes in runs: the compressor up to saturation for the run, the drive section
// over the run when a stage is on, then the output stage for the run. Nothing later feeds
// back into an earlier step (the make-up of a sample reads the input tracker as it stood
// after that sample, which the run keeps for it), so the result is the same as one sample
// after the other. Every input sample of a run is read before its output is written, so
// in-place buffers are fine; the left outputs of a run are written before the right ones,
// so that in a mono block (one buffer) the right result stays, as it does sample by
// sample.
void SignalChain::processRuns (const float* inL, const float* inR, float* outL, float* outR,
                               int32_t numSamples, BlockMeters& meters) noexcept
{
	constexpr int32_t kRun = CompressorCore::kRun;
	static_assert (kRun <= DriveSection::kChunk, "a run goes through the drive in one chunk");
	const bool driving = drive.isActive ();
	for (int32_t start = 0; start < numSamples; start += kRun)
	{
		const int32_t n = std::min (kRun, numSamples - start);
		run.count = n;
		for (int32_t k = 0; k < n; ++k)
		{
			run.left[k] = usableOrSilence (inL[start + k]);
			run.right[k] = usableOrSilence (inR[start + k]);
		}

		compressor.compressRun (run, meters.inputPeakL, meters.inputPeakR);
		if (driving)
			drive.processBlock (run.left, run.right, run.peak, n);
		compressor.outputRun (run);

		for (int32_t k = 0; k < n; ++k)
			outL[start + k] = run.left[k];
		for (int32_t k = 0; k < n; ++k)
			outR[start + k] = run.right[k];
		// output peaks as written: in mono both read the same buffer
		for (int32_t k = 0; k < n; ++k)
		{
			meters.outputPeakL = std::max (meters.outputPeakL, std::fabs (outL[start + k]));
			meters.outputPeakR = std::max (meters.outputPeakR, std::fabs (outR[start + k]));
		}
	}
}

} // namespace BrakCompressorProVST
