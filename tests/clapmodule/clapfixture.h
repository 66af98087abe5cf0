#pragma once

// The built CLAP module loaded through our CLAP host (tools/claphost) as hosts load it,
// and small helpers to run one instance: stereo buffers, settings by events, a test signal.

#include "claphost/clapinstance.h"
#include "claphost/clapmodule.h"
#include "parameters/parametertable.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Testing {

inline const std::string& clapModulePath ()
{
	static const std::string path = BRAK_CLAP_MODULE;
	return path;
}

// One module for the whole program, as a host keeps a module loaded.
inline const Host::ClapModule& clapModule ()
{
	static const Host::ClapModule module (clapModulePath ());
	return module;
}

// A signal with some level to compress and shape: a tone at 0.8 and its octave in the other
// channel, deterministic.
inline std::vector<float> testTone (size_t frames, int channel, double rate = 48000.0)
{
	std::vector<float> samples (frames);
	const double freq = channel == 0 ? 220.0 : 440.0;
	for (size_t i = 0; i < frames; ++i)
		samples[i] = float (0.8 * std::sin (2.0 * M_PI * freq * double (i) / rate));
	return samples;
}

// One instance with stereo buffers of `maxFrames`.
struct Runner
{
	explicit Runner (uint32_t maxFrames = 512, double rate = 48000.0)
	: instance (clapModule (), context), in (2, std::vector<float> (maxFrames)),
	  out (2, std::vector<float> (maxFrames))
	{
		if (!instance.activate (rate, 1, maxFrames))
			throw std::runtime_error ("the plug-in did not activate");
	}

	// One block of the first `frames` samples of `in` into `out`.
	clap_process_status run (uint32_t frames, const Host::InputEvents& events)
	{
		outEvents.events.clear ();
		const float* inPointers[2] = {in[0].data (), in[1].data ()};
		float* outPointers[2] = {out[0].data (), out[1].data ()};
		return instance.process (inPointers, outPointers, 2, frames, events, outEvents);
	}
	clap_process_status run (uint32_t frames)
	{
		Host::InputEvents none;
		return run (frames, none);
	}

	// A setting "Title=value" as an event at sample 0 of the next block.
	void set (Host::InputEvents& events, const std::string& setting) const
	{
		const Host::ParameterValue v = instance.parseSetting (setting);
		events.addValue (0, v.id, v.value);
	}

	Host::ClapHostContext context;
	Host::ClapInstance instance;
	std::vector<std::vector<float>> in, out;
	Host::OutputEvents outEvents;
};

inline bool allFinite (const std::vector<float>& samples, size_t count)
{
	for (size_t i = 0; i < count; ++i)
		if (!std::isfinite (samples[i]))
			return false;
	return true;
}

} // namespace Testing
} // namespace BrakCompressorProVST
