// process driven by a script: a sample rate, optionally a stored record of arbitrary bytes
// restored first, then blocks, each optionally preceded by a restore (a plausible record,
// 64 arbitrary bytes or a record of any length), with arbitrary parameter changes (any
// identifier, several points, normalised values in range or any bit pattern: NaN,
// infinities, huge and negative values), an arbitrary length up to the set-up maximum
// and samples that include NaN, infinities, denormals and the float extremes. The
// processed output must stay finite, bypass must hand the input through, the oversamplers
// must run the stage count the settings say, and process must not allocate.
#include "fuzzstreams.h"

#include "parameters/parametertable.h"
#include "dsp/oversampling.h"
#include "vst3/processor/processor.h"
#include "vst3/processor/staterecordstream.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/parameterchanges.h"

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace BrakCompressorProVST;

namespace {

constexpr int32 kMaxBlock = 1024;
constexpr double kSampleRates[] = {22050.0, 44100.0, 48000.0, 96000.0, 192000.0};

// Counted through the sanitizer's allocation hook (the fuzzing build always has one), so
// operator new and every malloc variant are seen without replacing the allocator.
std::atomic<bool> counting {false};
std::atomic<size_t> allocations {0};

void onMalloc (const volatile void*, size_t)
{
	if (counting.load (std::memory_order_relaxed))
		allocations.fetch_add (1, std::memory_order_relaxed);
}
void onFree (const volatile void*) {}

float specialSample (uint8_t which)
{
	constexpr float table[] = {
	    0.f,
	    -0.f,
	    std::numeric_limits<float>::quiet_NaN (),
	    -std::numeric_limits<float>::quiet_NaN (),
	    std::numeric_limits<float>::infinity (),
	    -std::numeric_limits<float>::infinity (),
	    std::numeric_limits<float>::denorm_min (),
	    -1e-40f, // denormal
	    std::numeric_limits<float>::min (),
	    std::numeric_limits<float>::max (),
	    std::numeric_limits<float>::lowest (),
	    1.f,
	    -1.f,
	    0.5f,
	    1e10f,
	    -3e38f,
	};
	return table[which % (sizeof table / sizeof table[0])];
}

// One block's samples for one channel, chosen by a mode byte.
void fillChannel (Fuzzing::ByteReader& in, float* samples, int32 n)
{
	const uint8_t mode = in.byte ();
	switch (mode % 4)
	{
		case 0: // one value throughout
		{
			const float v = specialSample (in.byte ());
			for (int32 i = 0; i < n; ++i)
				samples[i] = v;
			break;
		}
		case 1: // a sine with special values sprinkled in
		{
			const float level = specialSample (in.byte ());
			const uint8_t every = static_cast<uint8_t> (in.byte () | 1);
			const float odd = specialSample (in.byte ());
			for (int32 i = 0; i < n; ++i)
				samples[i] = (i % every == every - 1) ? odd
				                                      : level * std::sin (0.05f * static_cast<float> (i));
			break;
		}
		case 2: // raw bit patterns, repeated when the input runs short
		{
			const int32 count = 1 + in.byte () % 16;
			float pattern[16];
			for (int32 k = 0; k < count; ++k)
				pattern[k] = in.rawFloat ();
			for (int32 i = 0; i < n; ++i)
				samples[i] = pattern[i % count];
			break;
		}
		default: // silence
			std::memset (samples, 0, sizeof (float) * static_cast<size_t> (n));
			break;
	}
}

// A normalised value as a host might send it, or as a broken one might.
double pointValue (Fuzzing::ByteReader& in)
{
	constexpr double specials[] = {
	    std::numeric_limits<double>::quiet_NaN (),
	    -std::numeric_limits<double>::quiet_NaN (),
	    std::numeric_limits<double>::infinity (),
	    -std::numeric_limits<double>::infinity (),
	    1e300,
	    -1e300,
	    -5.0,
	    7.0,
	    -0.0,
	    std::numeric_limits<double>::denorm_min (),
	    std::numeric_limits<double>::max (),
	    1.0 + std::numeric_limits<double>::epsilon (),
	    -std::numeric_limits<double>::epsilon (),
	    2147483648.0, // one past what an int32 holds
	};
	switch (in.byte () % 4)
	{
		case 0:
		case 1: return in.u16 () / 65535.0;
		case 2: return specials[in.byte () % (sizeof specials / sizeof specials[0])];
		default: // any bit pattern of a double
		{
			const uint64_t bits = in.u32 () | (static_cast<uint64_t> (in.u32 ()) << 32);
			double v;
			std::memcpy (&v, &bits, sizeof v);
			return v;
		}
	}
}

// A state record to restore between blocks, written into `record`; its length.
size_t makeRecord (Fuzzing::ByteReader& in, const std::vector<uint8_t>& defaults,
                   uint8_t (&record)[96])
{
	switch (in.byte () % 3)
	{
		case 0: // plausible: every field near its range (indices a little past their lists)
		{
			const size_t length = std::min (defaults.size (), sizeof record);
			std::memcpy (record, defaults.data (), length);
			for (size_t field = 0; field + 4 <= length; field += 4)
			{
				const uint8_t v = in.byte ();
				int32_t asInt = v % 12;
				float asFloat = static_cast<float> (v) * (100.f / 255.f) - 50.f;
				// the index and switch fields are integers, the rest floats
				namespace O = StateOffset;
				const int32_t at = static_cast<int32_t> (field);
				const bool isInt = at == O::ratioIndex || at == O::attRelIndex ||
				                   at == O::autoMakeup || at == O::bypass || at == O::overdriveOn ||
				                   at == O::distortionOn || at == O::fuzzOn ||
				                   at == O::oversampleIndex;
				std::memcpy (record + field, isInt ? static_cast<const void*> (&asInt)
				                                   : static_cast<const void*> (&asFloat),
				             4);
			}
			return length;
		}
		case 1: // a whole record of arbitrary bytes
			for (size_t i = 0; i < 64; ++i)
				record[i] = in.byte ();
			return 64;
		default: // any length, short ones refused, long ones read in part
		{
			const size_t length = in.byte () % (sizeof record + 1);
			for (size_t i = 0; i < length; ++i)
				record[i] = in.byte ();
			return length;
		}
	}
}

struct Plugin
{
	Plugin ()
	{
		if (__sanitizer_install_malloc_and_free_hooks (onMalloc, onFree) == 0)
			std::abort ();
		if (processor->initialize (&host) != kResultOk)
			std::abort ();
		auto stream = owned (new ResizableMemoryIBStream);
		processor->getState (stream);
		defaults.assign (static_cast<const uint8_t*> (stream->getData ()),
		                 static_cast<const uint8_t*> (stream->getData ()) + stream->getCursor ());
		for (auto& channel : inputs)
			channel.resize (kMaxBlock);
		for (auto& channel : outputs)
			channel.resize (kMaxBlock);
	}

	HostApplication host;
	IPtr<BrakCompressorProProcessor> processor = owned (new BrakCompressorProProcessor);
	std::vector<uint8_t> defaults;
	std::vector<float> inputs[2];
	std::vector<float> outputs[2];
	std::vector<float> inputCopy[2] = {std::vector<float> (kMaxBlock), std::vector<float> (kMaxBlock)};
};

[[noreturn]] void fail (const char* what, int32 block, int32 channel, int32 sample,
                        const Settings& s)
{
	std::fprintf (stderr, "process fuzz: %s (block %d, channel %d, sample %d)\n", what, block,
	              channel, sample);
	std::fprintf (stderr,
	              "  settings: input %g dB, threshold %g dB, ratio %d, att/rel %d, makeup %d, "
	              "output %g dB, saturation %g%%, bypass %d, overdrive %d/%g%%, distortion %d/%g%%, "
	              "fuzz %d/%g%%, drive filter %g Hz, oversample %d\n",
	              s.inputGainDb, s.thresholdDb, s.ratioIndex, s.attRelIndex, s.autoMakeup,
	              s.outputGainDb, s.saturationPercent, s.bypass, s.overdriveOn, s.overdrivePercent,
	              s.distortionOn, s.distortionPercent, s.fuzzOn, s.fuzzPercent, s.driveFilterHz,
	              s.oversampleIndex);
	std::abort ();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	static Plugin plugin;
	auto& p = *plugin.processor;
	Fuzzing::ByteReader in (data, size);

	// The same start every run: default settings, a fresh set-up at a chosen rate.
	Fuzzing::InputStream defaults (plugin.defaults.data (), plugin.defaults.size ());
	p.setState (&defaults);
	// the low bits choose the sample rate, the top bit a stored record of 64 bytes
	const uint8_t start = in.byte ();
	if (start & 0x80)
	{
		uint8_t record[64];
		for (auto& b : record)
			b = in.byte ();
		Fuzzing::InputStream stored (record, sizeof record);
		p.setState (&stored);
	}
	p.setActive (false);
	ProcessSetup setup {kRealtime, kSample32, kMaxBlock,
	                    kSampleRates[start % (sizeof kSampleRates / sizeof kSampleRates[0])]};
	p.setupProcessing (setup);
	p.setActive (true);

	// Made before the blocks: a host's containers are its own allocations, not ours.
	ParameterChanges changes (kParameterCount + 4);
	ParameterChanges meters (kParameterCount);

	for (int32 block = 0; block < 64 && !in.empty (); ++block)
	{
		const int32 n = in.u16 () % (kMaxBlock + 1);
		const uint8_t layout = in.byte ();
		const int32 channels = (layout & 1) ? 1 : 2;
		const bool inPlace = (layout & 2) != 0;
		if (layout & 4)
		{
			// a project load between blocks (on this thread: the race itself has its own test)
			uint8_t record[96];
			const size_t length = makeRecord (in, plugin.defaults, record);
			Fuzzing::InputStream stored (record, length);
			p.setState (&stored);
		}

		changes.clearQueue ();
		const int32 queues = in.byte () % 8;
		for (int32 q = 0; q < queues; ++q)
		{
			const uint8_t which = in.byte ();
			// mostly our own identifiers (settings and meters), sometimes a stranger
			const ParamID id = which < 240 ? kParameterTable[which % kParameterCount].id
			                               : static_cast<ParamID> (in.u32 ());
			int32 index = 0;
			IParamValueQueue* queue = changes.addParameterData (id, index);
			if (!queue)
				continue;
			const int32 points = 1 + in.byte () % 4;
			for (int32 k = 0; k < points; ++k)
			{
				const int32 offset = n > 0 ? in.u16 () % n : 0;
				const double value = pointValue (in);
				int32 pointIndex = 0;
				queue->addPoint (offset, value, pointIndex);
			}
		}

		for (int32 c = 0; c < channels; ++c)
		{
			fillChannel (in, plugin.inputs[c].data (), n);
			std::memcpy (plugin.inputCopy[c].data (), plugin.inputs[c].data (),
			             sizeof (float) * static_cast<size_t> (n));
		}
		float* inPointers[2] = {plugin.inputs[0].data (), plugin.inputs[1].data ()};
		float* outPointers[2] = {inPlace ? inPointers[0] : plugin.outputs[0].data (),
		                         inPlace ? inPointers[1] : plugin.outputs[1].data ()};
		AudioBusBuffers inBus {};
		inBus.numChannels = channels;
		inBus.channelBuffers32 = inPointers;
		AudioBusBuffers outBus {};
		outBus.numChannels = channels;
		outBus.channelBuffers32 = outPointers;
		meters.clearQueue ();
		ProcessData processData {};
		processData.processMode = kRealtime;
		processData.symbolicSampleSize = kSample32;
		processData.numSamples = n;
		processData.numInputs = 1;
		processData.numOutputs = 1;
		processData.inputs = &inBus;
		processData.outputs = &outBus;
		processData.inputParameterChanges = &changes;
		processData.outputParameterChanges = &meters;

		allocations.store (0);
		counting.store (true);
		p.process (processData);
		counting.store (false);
		if (allocations.load () != 0)
			fail ("process allocated", block, -1, -1, p.currentSettings ());

		const Settings settings = p.currentSettings ();
		if (p.signalChain ().getOversampleStages () != stagesForOversampleIndex (settings.oversampleIndex))
			fail ("oversampling stages differ from the setting", block, -1, -1, settings);
		const bool bypassed = settings.bypass;
		for (int32 c = 0; c < channels; ++c)
		{
			const float* out = outPointers[c];
			const float* original = plugin.inputCopy[c].data ();
			for (int32 i = 0; i < n; ++i)
			{
				if (bypassed)
				{
					// bypass hands the input through bit for bit, whatever it holds
					if (std::memcmp (&out[i], &original[i], sizeof (float)) != 0)
						fail ("bypass changed a sample", block, c, i, settings);
				}
				else if (!std::isfinite (out[i]))
					fail ("output not finite", block, c, i, settings);
			}
		}
	}
	return 0;
}
