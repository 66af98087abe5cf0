#pragma once

// The processor driven in-process as a host drives it, block by block, with the output
// parameter changes that carry the meters read back.

#include "vst3/processor/processor.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/parameterchanges.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace BrakCompressorProVST {
namespace MeterTesting {

// One point as the processor wrote it.
struct Written
{
	Steinberg::Vst::ParamID id;
	Steinberg::int32 points;
	Steinberg::int32 offset;
	double value;
};

inline std::vector<Written> readBack (Steinberg::Vst::IParameterChanges& changes)
{
	std::vector<Written> out;
	for (Steinberg::int32 q = 0; q < changes.getParameterCount (); ++q)
	{
		Steinberg::Vst::IParamValueQueue* queue = changes.getParameterData (q);
		Written w {queue->getParameterId (), queue->getPointCount (), -1, -1.0};
		queue->getPoint (0, w.offset, w.value);
		out.push_back (w);
	}
	return out;
}

// A processor set up for 32-bit blocks at 48 kHz and active.
class ProcessorRig
{
public:
	static constexpr double kSampleRate = 48000.0;

	ProcessorRig ()
	{
		using namespace Steinberg::Vst;
		EXPECT_EQ (processor->initialize (&host), Steinberg::kResultOk);
		ProcessSetup setup {kRealtime, kSample32, 4096, kSampleRate};
		EXPECT_EQ (processor->setupProcessing (setup), Steinberg::kResultOk);
		EXPECT_EQ (processor->setActive (true), Steinberg::kResultOk);
	}
	~ProcessorRig ()
	{
		processor->setActive (false);
		processor->terminate ();
	}
	ProcessorRig (const ProcessorRig&) = delete;
	ProcessorRig& operator= (const ProcessorRig&) = delete;

	// Parameter changes delivered in a block without samples; the output changes, if
	// given, show whether such a block writes anything.
	void change (const std::vector<std::pair<Steinberg::Vst::ParamID, double>>& values,
	             Steinberg::Vst::IParameterChanges* outputChanges = nullptr)
	{
		using namespace Steinberg::Vst;
		ParameterChanges changes (static_cast<Steinberg::int32> (values.size ()));
		for (const auto& [id, v] : values)
		{
			Steinberg::int32 index = 0;
			changes.addParameterData (id, index)->addPoint (0, v, index);
		}
		ProcessData data {};
		data.processMode = kRealtime;
		data.symbolicSampleSize = kSample32;
		data.numSamples = 0;
		data.inputParameterChanges = &changes;
		data.outputParameterChanges = outputChanges;
		EXPECT_EQ (processor->process (data), Steinberg::kResultOk);
	}

	// One block. With one channel only `left` is used, in place when `inPlace`.
	void block (std::vector<float>& left, std::vector<float>& right, Steinberg::int32 channels,
	            Steinberg::Vst::IParameterChanges* outputChanges, bool inPlace = false)
	{
		using namespace Steinberg::Vst;
		outL.assign (left.size (), 0.f);
		outR.assign (right.size (), 0.f);
		float* in[2] = {left.data (), right.data ()};
		float* out[2] = {inPlace ? left.data () : outL.data (),
		                 inPlace ? right.data () : outR.data ()};
		AudioBusBuffers inBus {};
		inBus.numChannels = channels;
		inBus.channelBuffers32 = in;
		AudioBusBuffers outBus {};
		outBus.numChannels = channels;
		outBus.channelBuffers32 = out;
		ProcessData data {};
		data.processMode = kRealtime;
		data.symbolicSampleSize = kSample32;
		data.numSamples = static_cast<Steinberg::int32> (left.size ());
		data.numInputs = 1;
		data.numOutputs = 1;
		data.inputs = &inBus;
		data.outputs = &outBus;
		data.outputParameterChanges = outputChanges;
		EXPECT_EQ (processor->process (data), Steinberg::kResultOk);
	}

	// Stereo blocks of `blockSize` until `seconds` have passed; the meters of the last block.
	std::vector<Written> run (float (*signal) (int64_t i, int channel), double seconds,
	                          Steinberg::int32 blockSize = 512)
	{
		std::vector<Written> last;
		const auto total = static_cast<int64_t> (seconds * kSampleRate);
		for (int64_t start = 0; start < total; start += blockSize)
		{
			std::vector<float> l (static_cast<size_t> (blockSize)), r (l.size ());
			for (size_t i = 0; i < l.size (); ++i)
			{
				l[i] = signal (start + static_cast<int64_t> (i), 0);
				r[i] = signal (start + static_cast<int64_t> (i), 1);
			}
			Steinberg::Vst::ParameterChanges out (8);
			block (l, r, 2, &out);
			last = readBack (out);
		}
		return last;
	}

	std::vector<float> outL, outR;
	// The SDK's host context does no reference counting (addRef and release answer 1):
	// owned through a pointer it would never be deleted.
	Steinberg::Vst::HostApplication host;
	Steinberg::IPtr<BrakCompressorProProcessor> processor =
	    Steinberg::owned (new BrakCompressorProProcessor);
};

} // namespace MeterTesting
} // namespace BrakCompressorProVST
