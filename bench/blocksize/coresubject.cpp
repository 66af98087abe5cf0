/*
 * Reads and applies every setting once, before the core is activated, so that a timed call only
 * wraps the caller's buffers in an AudioBlock and processes them.
 */
#include "coresubject.h"

#include "parameters/parametertext.h"

#include <stdexcept>

namespace BrakCompressorProVST {
namespace Bench {

CoreSubject::CoreSubject (double sampleRate, const std::vector<const char*>& settings)
{
	core.setSampleRate (sampleRate);
	for (const char* text : settings)
	{
		std::string error;
		const auto setting = readSettingText (text, error);
		if (!setting)
			throw std::runtime_error (error);
		core.setPlainValue (setting->spec->id, setting->plain);
	}
	core.activate ();
}

void CoreSubject::run (const float* inL, const float* inR, float* outL, float* outR,
                       int32_t frames) noexcept
{
	// The block points into these two local arrays, so it is good for this call only.
	const float* inputs[2] = {inL, inR};
	float* outputs[2] = {outL, outR};
	AudioBlock block;
	block.inputs = inputs;
	block.outputs = outputs;
	block.channels = 2;
	block.frames = frames;
	core.process (block, meters);
}

} // namespace Bench
} // namespace BrakCompressorProVST
