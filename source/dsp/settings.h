#pragma once

#include <cstdint>

namespace BrakCompressorProVST {

// The sixteen user settings in plain units, as one block uses them.
struct Settings
{
	double inputGainDb = 0.0;
	double thresholdDb = -20.0;
	int32_t ratioIndex = 2; // "2:1"
	int32_t attRelIndex = 0; // "LA-2A"
	bool autoMakeup = false;
	double outputGainDb = 0.0;
	double saturationPercent = 25.0;
	bool bypass = false;
	bool overdriveOn = false;
	double overdrivePercent = 50.0;
	bool distortionOn = false;
	double distortionPercent = 50.0;
	bool fuzzOn = false;
	double fuzzPercent = 50.0;
	double driveFilterHz = 80.0;
	int32_t oversampleIndex = 1; // "4X"
};

} // namespace BrakCompressorProVST
