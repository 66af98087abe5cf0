#pragma once

#include "compressorcore.h"
#include "drivesection.h"
#include "settings.h"

#include <cstdint>

namespace BrakCompressorProVST {

// What one processed block reports for the meters.
struct BlockMeters
{
	float inputPeakL = 0.f;  // after input gain
	float inputPeakR = 0.f;
	float outputPeakL = 0.f; // as written to the output buffer
	float outputPeakR = 0.f;
	float driveDepth = 0.f;  // largest drive stage depth of the block
	float gainReductionDb = 0.f; // envelope after the block's last sample
};

// The processor's signal path for non-bypassed blocks, free of any SDK type so that it
// can be built and tested on its own. The processor adapts host buffers to it.
class SignalChain
{
public:
	// Main thread, never while processing.
	void setSampleRate (double fs) { sampleRate = fs; }
	double getSampleRate () const { return sampleRate; }
	void updateEnvelopeCoefficients (int32_t attRelIndex);
	void reset (); // activation: clears every envelope, filter, history and tracker

	// Active half-band stages of all three oversamplers; safe to call from the main
	// thread while the audio thread processes (a state restore does).
	void setOversampleStages (int32_t stages) { drive.setOversampleStages (stages); }
	int32_t getOversampleStages () const { return drive.getOversampleStages (); }
	void clearOversamplerHistories () { drive.clearOversamplerHistories (); }

	// One block. In a mono block the left and right pointers are the same buffer: the
	// chain then runs on two identical signals and the right result is written last.
	void process (const Settings& settings, const float* inL, const float* inR, float* outL,
	              float* outR, int32_t numSamples, BlockMeters& meters) noexcept;

	const CompressorCore& getCompressor () const { return compressor; }
	const DriveSection& getDrive () const { return drive; }

private:
	void processRuns (const float* inL, const float* inR, float* outL, float* outR,
	                  int32_t numSamples, BlockMeters& meters) noexcept;

	double sampleRate = 44100.0;
	CompressorCore compressor;
	DriveSection drive;
	// work space of processRuns: the runs in flight
	static constexpr int32_t kRunsInFlight = 3;
	CompressorCore::Run runs[kRunsInFlight];
};

} // namespace BrakCompressorProVST
