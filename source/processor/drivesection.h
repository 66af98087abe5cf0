#pragma once

#include "settings.h"

#include <atomic>
#include <cstdint>

namespace BrakCompressorProVST {

// Overdrive, distortion and fuzz above the drive-filter crossover, each through its own
// oversampler. No SDK types: built and tested on its own.
class DriveSection
{
public:
	DriveSection ();

	void reset (); // filter states and oversampler histories
	void prepareBlock (const Settings& settings, double sampleRate);

	// True when at least one stage is switched on for this block; otherwise the section
	// is skipped and none of its state moves.
	bool isActive () const { return active; }
	void processSample (float& yL, float& yR, float peak) noexcept;
	float getBlockDepth () const { return blockDepth; } // largest stage depth of the block

	// Active half-band stages of all three oversamplers. A state restore writes this from
	// the main thread while the audio thread may be processing.
	void setOversampleStages (int32_t stages);
	int32_t getOversampleStages () const;
	void clearOversamplerHistories ();

private:
	bool active = false;
	float blockDepth = 0.f;
	std::atomic<int32_t> oversampleStages {2};
};

} // namespace BrakCompressorProVST
