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
// Per block: prepareBlock(). Then the samples in runs of up to kRun: compressRun() (input
// tracking and gain, detection, envelope, gain, saturation), the drive section if it is
// on, outputRun() (output tracking, make-up, output gain). The same arithmetic serves
// every path, so switching a drive stage on changes nothing in the compressor's rounding.
//
// Only the recursions (the two level trackers, the envelope and the band split) carry
// anything from one sample to the next; they run as short scalar loops, and the
// logarithms, powers and tangents go in vector passes over the run around them, with the
// fast log10 and 10^x of fastdecibels.h and the tangent of fasttanh.h.
class CompressorCore
{
public:
	// One run of samples between the compressor's two halves. left and right: the usable
	// raw input pair (finite, at most 1e30 in magnitude) going in, the pair after
	// saturation after compressRun, the output pair after outputRun.
	static constexpr int32_t kRun = 64;
	struct Run
	{
		alignas (16) float left[kRun];
		alignas (16) float right[kRun];
		alignas (16) float peak[kRun]; // max(|xL|, |xR|) after input gain
		alignas (16) float inputLevelDb[kRun]; // the input tracker after each sample
		int32_t count = 0; // 1 to kRun
	};

	// Envelope and level-tracker coefficients for a character and sample rate. Called on
	// the main thread (sample rate, state restore) and on the audio thread (an "Att/Rel"
	// change); the coefficients are atomics that the next prepareBlock() picks up.
	void updateEnvelopeCoefficients (int32_t attRelIndex, double sampleRate);
	void reset (); // activation: envelope and band-split states to 0, trackers to rest
	void prepareBlock (const Settings& settings, double sampleRate);

	// Input level tracking on the raw pair, input gain, detection, gain computer,
	// envelope, gain and saturation. The input meter peaks (after input gain) are raised
	// to the run's.
	void compressRun (Run& run, float& inputPeakL, float& inputPeakR) noexcept;
	// Output level tracking, make-up and output gain.
	void outputRun (Run& run) noexcept;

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
