#pragma once

// Parameter values as text for CLAP hosts, exactly as the VST 3 build shows them: the texts
// come from the very parameter objects the VST 3 controller registers
// (vst3/controller/parameterfactory.cpp, built from the same table), so the two formats
// cannot disagree. Main thread only (the objects are made when the plug-in is created).

#include "../parameters/parametertable.h"

#include <array>
#include <cstdint>

namespace Steinberg {
namespace Vst {
class Parameter;
}
} // namespace Steinberg

namespace BrakCompressorProVST {
namespace Clap {

class ParameterTexts
{
public:
	ParameterTexts ();
	~ParameterTexts ();
	ParameterTexts (const ParameterTexts&) = delete;
	ParameterTexts& operator= (const ParameterTexts&) = delete;

	// The text of a plain value (held to the range; a list index or a switch taken as the
	// core takes it: the nearest entry, on above one half). False for NaN or a buffer too
	// small for the text and its terminating zero.
	bool toText (const ParameterSpec& spec, double plain, char* out, uint32_t capacity) const;

	// A text as the VST 3 build reads it back, as a plain value: a list's entry, "On" or
	// "Off" (or a number) for a switch, a number held to the range otherwise. Stepped
	// parameters give whole numbers. False when the text means nothing.
	bool fromText (const ParameterSpec& spec, const char* text, double& plain) const;

private:
	Steinberg::Vst::Parameter* parameterOf (const ParameterSpec& spec) const;
	std::array<Steinberg::Vst::Parameter*, kParameterCount> parameters {};
};

} // namespace Clap
} // namespace BrakCompressorProVST
