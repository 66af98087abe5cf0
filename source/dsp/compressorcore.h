#pragma once

#include "derivedvalue.h"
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

// Where the slow level trackers start and restart on activation.
constexpr float kTrackerRestDb = -80.f;

// Input gain, stereo-linked peak compressor with gain-reduction-driven saturation, and
// the output stage with automatic make-up. No SDK types: built and tested on its own.
//
// Per block: prepareBlock(). Then the samples in runs of up to kRun, each run through
// these steps in order: beginRun() (usable input, input level, input gain, detector
// level), the detection recursions (input tracker, gain computer, envelope), applyGain()
// (gain, saturation depth), the band-split recursion, saturate(), the drive section if a
// stage is on, measureOutput() (output level), the output recursion (output tracker,
// make-up), applyOutputGain(). compressRun() and outputRun() take one run through the
// steps before and after the drive section.
//
// Only the recursions carry anything from one sample to the next. They run as short
// scalar loops, runRecursions() taking the three of three different runs side by side;
// the logarithms, powers and tangents go in vector passes over the run around them, with
// the fast log10 and 10^x of fastdecibels.h and the tangent of fasttanh.h. The same
// arithmetic serves every path, so switching a drive stage on changes nothing in the
// compressor's rounding.
class CompressorCore
{
public:
	// One run of samples on its way through the steps. left and right: the raw input
	// pair going in (anything above 1e30 in magnitude, infinities and NaN count as
	// silence), the pair after saturation after saturate(), the output pair after
	// applyOutputGain(). Every buffer may be written up to the next multiple of 8 beyond
	// count.
	static constexpr int32_t kRun = 128;
	struct Run
	{
		alignas (16) float left[kRun];
		alignas (16) float right[kRun];
		alignas (16) float peak[kRun]; // max(|xL|, |xR|) after input gain
		alignas (16) float inputLevelDb[kRun]; // raw input level, then the input tracker
		alignas (16) float level[kRun]; // target reduction; output level, then the output tracker
		alignas (16) float depth[kRun]; // envelope, then saturation depth
		alignas (16) float lowL[kRun]; // band-split states
		alignas (16) float lowR[kRun];
		int32_t count = 0; // 1 to kRun
	};

	// Envelope and level-tracker coefficients for a character and sample rate. Called on
	// the main thread (sample rate, state restore) and on the audio thread (an "Att/Rel"
	// change); the coefficients are atomics that the next prepareBlock() picks up.
	void updateEnvelopeCoefficients (int32_t attRelIndex, double sampleRate);
	void reset (); // activation: envelope and band-split states to 0, trackers to rest
	void prepareBlock (const Settings& settings, double sampleRate);

	// The steps of a run, in the order above. The input and output meter peaks (after
	// input gain, and as written) are raised to the run's.
	void beginRun (Run& run, float& inputPeakL, float& inputPeakR) noexcept;
	// The same with the raw input read from sourceL and sourceR (count samples each, left
	// as they are) instead of the run's own buffers.
	void beginRun (Run& run, const float* sourceL, const float* sourceR, float& inputPeakL,
	               float& inputPeakR) noexcept;
	// The detection recursions of `detected` (after beginRun), the band split of `gained`
	// (after applyGain) and the output recursion of `measured` (after measureOutput); each
	// may be null. The runs' samples must reach each recursion in order.
	void runRecursions (Run* detected, Run* gained, Run* measured) noexcept;
	void applyGain (Run& run) noexcept;
	void saturate (Run& run) noexcept;
	void measureOutput (Run& run) noexcept;
	void applyOutputGain (Run& run, float& outputPeakL, float& outputPeakR) noexcept;
	// The same with the output written to outL and outR (count samples each; left first,
	// so where both are one buffer the right output stays) instead of the run's buffers.
	void applyOutputGain (Run& run, float* outL, float* outR, float& outputPeakL,
	                      float& outputPeakR) noexcept;

	// One run through the steps up to saturation, and from the output level on.
	void compressRun (Run& run, float& inputPeakL, float& inputPeakR) noexcept;
	void outputRun (Run& run, float& outputPeakL, float& outputPeakR) noexcept;

	float getGainReductionDb () const { return gainReductionDb; }
	float getInputLevelDb () const { return inputLevelDb; }
	float getOutputLevelDb () const { return outputLevelDb; }
	float getAttackCoeff () const { return attackCoeff.load (std::memory_order_relaxed); }
	float getReleaseCoeff () const { return releaseCoeff.load (std::memory_order_relaxed); }
	float getLevelCoeff () const { return levelCoeff.load (std::memory_order_relaxed); }

private:
	bool saturationRuns () const noexcept; // "Saturation" deep enough for the stage to run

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
	// The block values made with a library function, kept while their inputs stand still
	// (at blocks of 32 samples the functions cost as much as a few samples).
	DerivedValue<float, double> inputGainOf;
	DerivedValue<float, float> outputGainOf;
	DerivedValue<float, double> splitCoeffOf;

	// Signal state.
	float gainReductionDb = 0.f; // smoothed reduction, never negative
	float satLowL = 0.f;
	float satLowR = 0.f;
	float inputLevelDb = kTrackerRestDb;
	float outputLevelDb = kTrackerRestDb;
};

} // namespace BrakCompressorProVST
