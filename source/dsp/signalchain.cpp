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

	if (!drive.isActive ())
		processCompressorOnly (inL, inR, outL, outR, numSamples, meters);
	else
		processWithDrive (inL, inR, outL, outR, numSamples, meters);

	meters.driveDepth = drive.getBlockDepth ();
	meters.gainReductionDb = compressor.getGainReductionDb ();
}

// Without drive stages the compressor works through runs of samples in stack buffers
// (see CompressorCore::processRun). Every input sample of a run is read before its output
// is written, so in-place buffers are fine; the left outputs of a run are written before
// the right ones, so that in a mono block (one buffer) the right result stays, as it does
// sample by sample.
void SignalChain::processCompressorOnly (const float* inL, const float* inR, float* outL,
                                         float* outR, int32_t numSamples,
                                         BlockMeters& meters) noexcept
{
	constexpr int32_t kRun = CompressorCore::kRun;
	alignas (16) float yL[kRun];
	alignas (16) float yR[kRun];
	for (int32_t start = 0; start < numSamples; start += kRun)
	{
		const int32_t n = std::min (kRun, numSamples - start);
		for (int32_t k = 0; k < n; ++k)
		{
			yL[k] = usableOrSilence (inL[start + k]);
			yR[k] = usableOrSilence (inR[start + k]);
		}
		for (int32_t k = n; k < ((n + 3) & ~3); ++k)
			yL[k] = yR[k] = 0.f;

		compressor.processRun (yL, yR, n, meters.inputPeakL, meters.inputPeakR);

		for (int32_t k = 0; k < n; ++k)
			outL[start + k] = yL[k];
		for (int32_t k = 0; k < n; ++k)
			outR[start + k] = yR[k];
		// output peaks as written: in mono both read the same buffer
		for (int32_t k = 0; k < n; ++k)
		{
			meters.outputPeakL = std::max (meters.outputPeakL, std::fabs (outL[start + k]));
			meters.outputPeakR = std::max (meters.outputPeakR, std::fabs (outR[start + k]));
		}
	}
}

// The drive stages run fastest on many samples at once (every filter of every stage then
// works through a whole run), so the block goes in runs: the compressor up to saturation
// for the run, the drive section over the run, then the output stage for the run. Nothing
// later feeds back into an earlier step, with one exception: the automatic make-up of a
// sample reads the input level tracker as it stands after that same sample. So the first
// pass applies only the input gain, and the tracker advances in the output pass, right
// before each sample's output stage. The result is the same as one sample after the
// other; every input sample of a run is read before its output is written, so in-place
// buffers are fine.
void SignalChain::processWithDrive (const float* inL, const float* inR, float* outL, float* outR,
                                    int32_t numSamples, BlockMeters& meters) noexcept
{
	constexpr int32_t kRun = DriveSection::kChunk;
	float yL[kRun];
	float yR[kRun];
	float peak[kRun];
	float uL[kRun]; // the run's input as the chain takes it, for both passes
	float uR[kRun];
	for (int32_t start = 0; start < numSamples; start += kRun)
	{
		const int32_t n = std::min (kRun, numSamples - start);
		for (int32_t k = 0; k < n; ++k)
		{
			const int32_t i = start + k;
			uL[k] = usableOrSilence (inL[i]);
			uR[k] = usableOrSilence (inR[i]);
			// input gain
			const CompressorCore::Input x = compressor.applyInputGain (uL[k], uR[k]);
			meters.inputPeakL = std::max (meters.inputPeakL, std::fabs (x.xL));
			meters.inputPeakR = std::max (meters.inputPeakR, std::fabs (x.xR));

			// detection, gain reduction, saturation
			yL[k] = x.xL;
			yR[k] = x.xR;
			peak[k] = x.peak;
			compressor.compress (yL[k], yR[k], x.peak);
		}

		// drive stages above the crossover
		drive.processBlock (yL, yR, peak, n);

		for (int32_t k = 0; k < n; ++k)
		{
			const int32_t i = start + k;
			// input level tracking of this sample, then make-up and output gain; left first
			// so that in mono the right result stays
			compressor.trackInputLevel (uL[k], uR[k]);
			compressor.outputStage (yL[k], yR[k]);
			outL[i] = yL[k];
			outR[i] = yR[k];

			// output peaks as written: in mono both read the same buffer
			meters.outputPeakL = std::max (meters.outputPeakL, std::fabs (outL[i]));
			meters.outputPeakR = std::max (meters.outputPeakR, std::fabs (outR[i]));
		}
	}
}

} // namespace BrakCompressorProVST
