#pragma once

// Shared helpers of the bundle tests: they load the built Brakmoor2_3.vst3 through our
// host code, exactly as a host would, and drive its processor block by block.
#include "hostlib/module.h"
#include "hostlib/offlineprocessor.h"
#include "hostlib/plugininstance.h"

#include "../../source/parameters/parameterid.h"

#include "public.sdk/source/vst/utility/memoryibstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace BrakCompressorProVST {
namespace BundleTesting {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Host::OfflineProcessor;
using Host::ParameterPoint;
using Host::PluginInstance;
using Host::ProcessSettings;

inline std::shared_ptr<Host::Module> loadBundle ()
{
	return Host::Module::load (BRAK_BUNDLE_DIR);
}

// A deterministic test signal well inside full scale: two sines per channel, different on
// each channel so that channel mix-ups show.
inline void fillSignal (float* samples, int32 count, int32 channel, int64_t startFrame = 0)
{
	for (int32 i = 0; i < count; ++i)
	{
		const double t = double (startFrame + i) / 48000.0;
		samples[i] = float (0.4 * std::sin (2.0 * M_PI * (220.0 + 110.0 * channel) * t) +
		                    0.2 * std::sin (2.0 * M_PI * 3100.0 * t + channel));
	}
}

inline std::vector<float> copyOf (const float* samples, int32 count)
{
	return std::vector<float> (samples, samples + count);
}

// Settings under which the processor leaves the signal as it is: ratio 1:1, no
// saturation, every drive stage off, no make-up, both gains at 0 dB.
inline std::vector<ParameterPoint> neutralSettings ()
{
	return {
	    {kParamInputGain, 0.5, 0},  {kParamRatio, 0.0, 0},        {kParamAutoMakeup, 0.0, 0},
	    {kParamOutputGain, 0.5, 0}, {kParamSaturation, 0.0, 0},   {kParamBypass, 0.0, 0},
	    {kParamOverdriveOn, 0.0, 0}, {kParamDistortionOn, 0.0, 0}, {kParamFuzzOn, 0.0, 0},
	};
}

// The processor's 64-byte state record, when it writes one.
struct StateRecord
{
	std::vector<uint8_t> bytes;

	float floatAt (size_t offset) const
	{
		uint32_t bits = 0;
		for (size_t i = 0; i < 4; ++i)
			bits |= uint32_t (bytes[offset + i]) << (8 * i);
		float value;
		std::memcpy (&value, &bits, sizeof value);
		return value;
	}
	int32_t intAt (size_t offset) const
	{
		uint32_t bits = 0;
		for (size_t i = 0; i < 4; ++i)
			bits |= uint32_t (bytes[offset + i]) << (8 * i);
		return int32_t (bits);
	}
};

inline std::optional<StateRecord> readState (IComponent& component)
{
	ResizableMemoryIBStream stream;
	if (component.getState (&stream) != kResultOk)
		return std::nullopt;
	StateRecord record;
	const auto* data = static_cast<const uint8_t*> (stream.getData ());
	record.bytes.assign (data, data + stream.getCursor ());
	if (record.bytes.size () != 64)
		return std::nullopt;
	return record;
}

// One plug-in instance with a running offline processor.
struct RunningPlugin
{
	explicit RunningPlugin (int32 channels = 2, int32 maxBlock = 256)
	: module (loadBundle ()), plugin (module), processor (plugin, {48000.0, maxBlock, channels})
	{
	}

	// Fills the inputs with the test signal, applies points, runs numSamples.
	tresult run (int32 numSamples, const std::vector<ParameterPoint>& points = {})
	{
		for (int32 c = 0; c < processor.inputChannels (); ++c)
			fillSignal (processor.inputChannel (c), numSamples, c, frame);
		for (const auto& p : points)
			processor.addChange (p);
		frame += numSamples;
		return processor.processBlock (numSamples);
	}

	std::shared_ptr<Host::Module> module;
	PluginInstance plugin;
	OfflineProcessor processor;
	int64_t frame {0};
};

} // namespace BundleTesting
} // namespace BrakCompressorProVST
