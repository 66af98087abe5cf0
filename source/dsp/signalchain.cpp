#include "signalchain.h"

#include <algorithm>
#include <cmath>

namespace BrakCompressorProVST {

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

// The block goes in runs of CompressorCore::kRun samples, each through the compressor's
// steps up to saturation, the drive section when a stage is on, and the output steps.
// Three runs are in flight at once, one step apart: while the newest run goes through
// the detection recursions, the one before goes through the band split and the one before
// that through the output recursion, all three in one loop (runRecursions), which keeps
// the processor busy where one recursion alone would leave it waiting. Each recursion
// still sees the samples in order, and nothing later feeds back into an earlier step (the
// make-up of a sample reads the input tracker as it stood after that sample, which the run
// keeps for it), so the result is the same as one sample after the other and independent
// of the block length. Every input sample of a run is read before any output of the
// block's later runs is written, and a run's output is written after its input was read,
// so in-place buffers are fine; the left outputs of a run are written before the right
// ones, so that in a mono block (one buffer) the right result stays, as it does sample by
// sample.
void SignalChain::processRuns (const float* inL, const float* inR, float* outL, float* outR,
                               int32_t numSamples, BlockMeters& meters) noexcept
{
	constexpr int32_t kRun = CompressorCore::kRun;
	static_assert (kRunsInFlight == 3, "one run per step: detection, band split, output");
	const int32_t runCount = (numSamples + kRun - 1) / kRun;
	const bool driving = drive.isActive ();
	auto inFlight = [&] (int32_t index) -> CompressorCore::Run* {
		return index >= 0 && index < runCount ? &runs[index % kRunsInFlight] : nullptr;
	};
	float peakL = 0.f;
	float peakR = 0.f;
	for (int32_t t = 0; t < runCount + kRunsInFlight - 1; ++t)
	{
		CompressorCore::Run* detected = inFlight (t);
		CompressorCore::Run* gained = inFlight (t - 1);
		CompressorCore::Run* measured = inFlight (t - 2);
		if (detected != nullptr)
		{
			const int32_t start = t * kRun;
			const int32_t n = std::min (kRun, numSamples - start);
			detected->count = n;
			compressor.beginRun (*detected, inL + start, inR + start, meters.inputPeakL,
			                     meters.inputPeakR);
		}
		compressor.runRecursions (detected, gained, measured);
		if (detected != nullptr)
			compressor.applyGain (*detected);
		if (gained != nullptr)
		{
			compressor.saturate (*gained);
			if (driving)
				drive.processBlock (gained->left, gained->right, gained->peak, gained->count);
			compressor.measureOutput (*gained);
		}
		if (measured != nullptr)
		{
			const int32_t start = (t - 2) * kRun;
			compressor.applyOutputGain (*measured, outL + start, outR + start, peakL, peakR);
		}
	}
	// the output meters read the buffers as written: in mono both hold the right result
	meters.outputPeakL = outL == outR ? peakR : peakL;
	meters.outputPeakR = peakR;
}

} // namespace BrakCompressorProVST
