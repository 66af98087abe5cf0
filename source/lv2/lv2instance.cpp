#include "lv2instance.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace BrakCompressorProVST {
namespace Lv2 {

namespace {

uint32_t bitsOf (float value)
{
	uint32_t bits = 0;
	std::memcpy (&bits, &value, sizeof bits);
	return bits;
}

// The core counts samples in int32; a longer run goes in parts of this many.
constexpr uint32_t kLongestPart = uint32_t (std::numeric_limits<int32_t>::max ());

} // namespace

Instance::Instance (double sampleRate)
{
	processor.setSampleRate (sampleRate);
	for (size_t m = 0; m < kMeterOutputs.size (); ++m)
		for (int32_t i = kSettingCount; i < kParameterCount; ++i)
			if (kParameterTable[size_t (i)].id == kMeterOutputs[m].id)
				meterPorts[m] = {&kParameterTable[size_t (i)], portOfTableIndex (i),
				                 kMeterOutputs[m].value};
}

void Instance::connectPort (uint32_t port, void* data) noexcept
{
	if (port < kPortCount)
		ports[port] = static_cast<float*> (data);
}

void Instance::activate () { processor.activate (); }

void Instance::run (uint32_t frames) noexcept
{
	takeSettings ();

	const float* inputs[2] = {ports[kAudioInLeft], ports[kAudioInRight]};
	float* outputs[2] = {ports[kAudioOutLeft], ports[kAudioOutRight]};
	const bool audioConnected = inputs[0] && inputs[1] && outputs[0] && outputs[1];

	uint32_t done = 0;
	do
	{
		// A host that connects one buffer to both inputs and one to both outputs gets the
		// mono path: the stereo chain on two identical signals.
		AudioBlock block;
		block.inputs = inputs;
		block.outputs = outputs;
		block.channels = audioConnected ? 2 : 0;
		block.frames = int32_t (std::min (frames - done, kLongestPart));
		MeterValues meters;
		if (processor.process (block, meters) != BlockOutcome::skipped)
			writeMeters (meters);
		done += uint32_t (block.frames);
		if (audioConnected)
			for (int c = 0; c < 2; ++c)
			{
				inputs[c] += block.frames;
				outputs[c] += block.frames;
			}
	} while (done < frames);

	if (!audioConnected)
		silenceOutputs (frames);
}

void Instance::takeSettings () noexcept
{
	for (int32_t i = 0; i < kSettingCount; ++i)
	{
		const float* port = ports[portOfTableIndex (i)];
		if (!port)
			continue;
		const float value = *port;
		const uint32_t bits = bitsOf (value);
		if (taken[i] && takenBits[i] == bits)
			continue;
		taken[i] = true;
		takenBits[i] = bits;
		const ParameterSpec& spec = kParameterTable[size_t (i)];
		processor.setPlainValue (spec.id, spec.isBypass ? bypassFromEnabled (value) : value);
	}
}

void Instance::writeMeters (const MeterValues& meters) noexcept
{
	for (const MeterPort& meter : meterPorts)
	{
		// the meter's plain value: decibels of reduction, the others 0 to 1
		if (meter.spec != nullptr)
			if (float* port = ports[meter.port])
				*port = float (normalizedToPlain (*meter.spec, double (meters.*meter.value)));
	}
}

void Instance::silenceOutputs (uint32_t frames) noexcept
{
	for (uint32_t port : {kAudioOutLeft, kAudioOutRight})
		if (float* out = ports[port])
			std::fill (out, out + frames, 0.f);
}

} // namespace Lv2
} // namespace BrakCompressorProVST
