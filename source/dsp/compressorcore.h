#pragma once

#include "settings.h"

#include <atomic>
#include <cstdint>

namespace BrakCompressorProVST {

// "Ratio" list entries as ratios; "Inf:1" is the finite ratio 1000, not a limiter.
constexpr int32_t kRatioCount = 11;
constexpr double ratioTable[kRatioCount] = {1.0, 1.5, 2.0, 3.0, 4.0, 6.0,
                                            8.0, 10.0, 15.0, 20.0, 1000.0};

// Attack times of "LA-2A" and "1176", then their release times, in milliseconds.
constexpr int32_t kAttRelCount = 2;
constexpr double attackReleaseTable[2 * kAttRelCount] = {10.0, 0.3, 500.0, 100.0};

// Level of a magnitude at or below kSilenceMagnitude: keeps the logarithms finite.
constexpr float kSilenceMagnitude = 1e-9f;
constexpr float kSilenceDb = -180.f;
// Where the slow level trackers start and restart on activation.
constexpr float kTrackerRestDb = -80.f;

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

	// Envelope and level-tracker coefficients for a character and sample rate. Called on
	// the main thread (sample rate, state restore) and on the audio thread (an "Att/Rel"
	// change); the coefficients are atomics that the next prepareBlock() picks up.
	void updateEnvelopeCoefficients (int32_t attRelIndex, double sampleRate);
	void reset (); // activation: envelope and band-split states to 0, trackers to rest
	void prepareBlock (const Settings& settings, double sampleRate);

	// Input level tracking on the raw pair, then the input gain.
	Input inputStage (float uL, float uR) noexcept
	{
		trackInputLevel (uL, uR);
		return applyInputGain (uL, uR);
	}
	// The two halves of inputStage, for callers that run the chain in passes over a run
	// of samples: the gain feeds the first pass, while the tracker must advance right
	// before each sample's output stage, whose make-up reads it.
	void trackInputLevel (float uL, float uR) noexcept;
	Input applyInputGain (float uL, float uR) const noexcept;
	// Detection, gain computer, envelope, gain and saturation: x pair in, y pair out.
	void compress (float& yL, float& yR, float peak) noexcept;
	// Output level tracking, make-up and output gain.
	void outputStage (float& yL, float& yR) noexcept;

	// The whole compressor (inputStage, compress, outputStage) over a run of n samples,
	// for blocks without drive stages: the logarithms, powers and tangents go in vector
	// passes over the run around the scalar recursions (trackers, envelope, band split),
	// with the fast log10 and 10^x of fastdecibels.h; everything else is rounded exactly
	// as the per-sample steps round it. Buffers hold kRun floats, aligned to 16 bytes: in,
	// the finite raw input pair, zero from n up to the next multiple of 4; out, the output
	// pair. The input meter peaks (after input gain) are raised to the run's.
	static constexpr int32_t kRun = 64;
	void processRun (float* yL, float* yR, int32_t n, float& inputPeakL,
	                 float& inputPeakR) noexcept;

	float getGainReductionDb () const { return gainReductionDb; }
	float getInputLevelDb () const { return inputLevelDb; }
	float getOutputLevelDb () const { return outputLevelDb; }
	float getAttackCoeff () const { return attackCoeff.load (std::memory_order_relaxed); }
	float getReleaseCoeff () const { return releaseCoeff.load (std::memory_order_relaxed); }
	float getLevelCoeff () const { return levelCoeff.load (std::memory_order_relaxed); }

private:
	// Designed coefficients; 0 until the first design, so that the envelope and the
	// trackers then follow their targets at once.
	std::atomic<float> attackCoeff {0.f};
	std::atomic<float> releaseCoeff {0.f};
	std::atomic<float> levelCoeff {0.f};

	// Everything the samples of one block share.
	struct Block
	{
		float inputGain = 1.f;
		float thresholdDb = -20.f;
		float ratioSlope = 0.5f; // 1 - 1/R
		float outputGainDb = 0.f;
		float outputGain = 1.f; // the whole output gain while make-up is off
		float saturationDepth = 0.25f;
		float splitCoeff = 0.f; // one-pole low-pass at 2500 Hz of the saturation split
		float attackCoeff = 0.f;
		float releaseCoeff = 0.f;
		float levelCoeff = 0.f;
		bool autoMakeup = false;
	};
	Block block;

	// Signal state.
	float gainReductionDb = 0.f; // smoothed reduction, never negative
	float satLowL = 0.f;
	float satLowR = 0.f;
	float inputLevelDb = kTrackerRestDb;
	float outputLevelDb = kTrackerRestDb;
};

} // namespace BrakCompressorProVST
