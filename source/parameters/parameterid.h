#pragma once

#include <cstdint>

namespace BrakCompressorProVST {

// Parameter identifiers as the host sees them. They are stored in projects and must
// never change; the gaps (108 between bypass and the drive switches, 121 last) are
// historical and kept.
enum ParameterId : uint32_t
{
	kParamInputGain = 100,
	kParamThreshold = 101,
	kParamRatio = 102,
	kParamAttRel = 103,
	kParamAutoMakeup = 104,
	kParamOutputGain = 105,
	kParamSaturation = 106,
	kParamBypass = 107,
	kParamGainReduction = 108,
	kParamOverdriveOn = 109,
	kParamOverdrive = 110,
	kParamDistortionOn = 111,
	kParamDistortion = 112,
	kParamFuzzOn = 113,
	kParamFuzz = 114,
	kParamDriveFilter = 115,
	kParamDriveMeter = 116,
	kParamInputLevelL = 117,
	kParamOutputLevelL = 118,
	kParamInputLevelR = 119,
	kParamOutputLevelR = 120,
	kParamOversample = 121,
};

} // namespace BrakCompressorProVST
