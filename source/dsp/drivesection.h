#pragma once

#include "derivedvalue.h"
#include "halfbandoversampler.h"
#include "settings.h"

#include <cstdint>

namespace BrakCompressorProVST {

// Overdrive, distortion and fuzz above the drive-filter crossover, each through its own
// oversampler. No SDK types: built and tested on its own.
//
// Per block: prepareBlock(). Then, only while isActive(), the samples in order through
// processBlock() in runs of any length or processSample() one at a time (the same
// result). After the block: getBlockDepth() for the drive meter.
class DriveSection
{
public:
	DriveSection ();

	void reset (); // filter states and oversampler histories
	void prepareBlock (const Settings& settings, double sampleRate);

	// True when at least one stage is switched on for this block; otherwise the section
	// is skipped and none of its state moves.
	bool isActive () const { return overdriveOn || distortionOn || fuzzOn; }
	// The pair after saturation and the sample's peak after input gain (level weight and
	// fuzz gate); returns the new pair in place.
	void processSample (float& yL, float& yR, float peak) noexcept
	{
		processBlock (&yL, &yR, &peak, 1);
	}
	// A run of such pairs in place. Each stage takes the whole run at once (the stages
	// only feed forward, so this gives the same as one sample after the other) and calls
	// its oversampler once for all the samples that it shapes.
	void processBlock (float* yL, float* yR, const float* peak, int32_t count) noexcept;
	float getBlockDepth () const { return blockDepth; } // largest stage depth of the block

	// Active half-band stages of all three oversamplers. A state restore writes this from
	// the main thread while the audio thread may be processing; each oversampler holds it
	// as an atomic.
	void setOversampleStages (int32_t stages);
	int32_t getOversampleStages () const { return overdriveOversampler.getActiveStages (); }
	void clearOversamplerHistories ();

	// For inspection by tests.
	const HalfBandOversampler& getOverdriveOversampler () const { return overdriveOversampler; }
	const HalfBandOversampler& getDistortionOversampler () const { return distortionOversampler; }
	const HalfBandOversampler& getFuzzOversampler () const { return fuzzOversampler; }

	// Below this depth a stage does not shape (its oversampler is not called), which keeps
	// quiet passages and zero amounts cheap.
	static constexpr float kMinShapingDepth = 0.0005f;

	static constexpr int32_t kChunk = 128; // samples per pass through the stages

private:
	void processChunk (float* yL, float* yR, const float* peak, int32_t count) noexcept;

	// per-block values
	bool overdriveOn = false;
	bool distortionOn = false;
	bool fuzzOn = false;
	float driveCoeff = 0.f;      // a_d, both poles of the crossover low-pass
	float overdriveToneCoeff = 0.f; // a_o, 2200 Hz
	float distortionToneCoeff = 0.f; // a_t, 1800 Hz
	float overdriveAmount = 0.f;
	float distortionAmount = 0.f;
	float fuzzAmount = 0.f;
	float blockDepth = 0.f;
	// the coefficients made with std::exp, kept while the filter setting and the rate stand
	DerivedValue<float, double, double> driveCoeffOf;
	DerivedValue<float, double> overdriveToneCoeffOf;
	DerivedValue<float, double> distortionToneCoeffOf;

	// signal state
	float driveLow1L = 0.f, driveLow1R = 0.f;
	float driveLow2L = 0.f, driveLow2R = 0.f;
	float overdriveToneL = 0.f, overdriveToneR = 0.f;
	float distortionToneL = 0.f, distortionToneR = 0.f;
	HalfBandOversampler overdriveOversampler;
	HalfBandOversampler distortionOversampler;
	HalfBandOversampler fuzzOversampler;
};

} // namespace BrakCompressorProVST
