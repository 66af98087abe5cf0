#pragma once

// The real processor class in-process, driven as a host drives it: set up at 48 kHz for
// one block size, parameter changes and output changes handed in with every block, and
// each process() call timed on the calling thread's CPU clock, so that other work on a
// shared machine does not count.
#include "vst3/processor/processor.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/parameterchanges.h"
#include "public.sdk/source/vst/utility/memoryibstream.h"

#include <cstdint>
#include <ctime>
#include <utility>
#include <vector>

namespace BrakCompressorProVST {
namespace Bench {

inline int64_t threadCpuNanoseconds ()
{
	timespec t {};
	clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<int64_t> (t.tv_sec) * 1000000000 + t.tv_nsec;
}

using Point = std::pair<Steinberg::Vst::ParamID, double>;

class ProcessorRig
{
public:
	static constexpr double kSampleRate = 48000.0;
	// Room for a point on every parameter of the table in one block.
	static constexpr Steinberg::int32 kMaxQueues = 32;

	explicit ProcessorRig (Steinberg::int32 blockSize) : block (blockSize)
	{
		using namespace Steinberg::Vst;
		processor->initialize (&host);
		ProcessSetup setup {kRealtime, kSample32, blockSize, kSampleRate};
		processor->setupProcessing (setup);
		processor->setActive (true);
		processor->setProcessing (true);
		inputChanges.setMaxParameters (kMaxQueues);
		outputChanges.setMaxParameters (kMaxQueues);
		for (auto* buffer : {&inL, &inR, &outL, &outR})
			buffer->assign (static_cast<size_t> (blockSize), 0.f);
	}

	~ProcessorRig ()
	{
		processor->setProcessing (false);
		processor->setActive (false);
		processor->terminate ();
	}

	// Points for the next block, all at its first sample. Filled in before the timed call,
	// as a host fills its queues before calling process.
	void queue (const std::vector<Point>& points)
	{
		for (const auto& [id, value] : points)
		{
			Steinberg::int32 index = 0;
			if (auto* q = inputChanges.addParameterData (id, index))
				q->addPoint (0, value, index);
		}
	}

	// One block of `left`/`right` from `offset` (the input signal wraps around); returns
	// the CPU nanoseconds that process() took.
	int64_t processBlock (const std::vector<float>& left, const std::vector<float>& right,
	                      size_t offset)
	{
		using namespace Steinberg::Vst;
		for (size_t i = 0; i < inL.size (); ++i)
		{
			inL[i] = left[(offset + i) % left.size ()];
			inR[i] = right[(offset + i) % right.size ()];
		}
		float* in[2] = {inL.data (), inR.data ()};
		float* out[2] = {outL.data (), outR.data ()};
		AudioBusBuffers inBus {};
		inBus.numChannels = 2;
		inBus.channelBuffers32 = in;
		AudioBusBuffers outBus {};
		outBus.numChannels = 2;
		outBus.channelBuffers32 = out;
		ProcessData data {};
		data.processMode = kRealtime;
		data.symbolicSampleSize = kSample32;
		data.numSamples = block;
		data.numInputs = 1;
		data.numOutputs = 1;
		data.inputs = &inBus;
		data.outputs = &outBus;
		data.inputParameterChanges = &inputChanges;
		data.outputParameterChanges = &outputChanges;

		const int64_t t0 = threadCpuNanoseconds ();
		processor->process (data);
		const int64_t t1 = threadCpuNanoseconds ();

		inputChanges.clearQueue ();
		outputChanges.clearQueue ();
		return t1 - t0;
	}

	std::vector<char> saveState ()
	{
		auto stream = Steinberg::owned (new Steinberg::ResizableMemoryIBStream);
		processor->getState (stream);
		const auto* bytes = static_cast<const char*> (stream->getData ());
		return {bytes, bytes + stream->getCursor ()};
	}

	// What a host does on its main thread between two blocks; not timed.
	void restoreState (const std::vector<char>& record)
	{
		auto stream = Steinberg::owned (new Steinberg::ResizableMemoryIBStream);
		Steinberg::int32 written = 0;
		stream->write (const_cast<char*> (record.data ()),
		               static_cast<Steinberg::int32> (record.size ()), &written);
		stream->rewind ();
		processor->setState (stream);
	}

	// Deactivate and activate again between two blocks, as hosts do on a transport or
	// routing change; not timed.
	void reactivate ()
	{
		processor->setProcessing (false);
		processor->setActive (false);
		processor->setActive (true);
		processor->setProcessing (true);
	}

	const std::vector<float>& outputLeft () const { return outL; }
	const std::vector<float>& outputRight () const { return outR; }

private:
	Steinberg::int32 block;
	// The SDK's host context does no reference counting; it lives as long as the rig.
	Steinberg::Vst::HostApplication host;
	Steinberg::IPtr<BrakCompressorProProcessor> processor =
	    Steinberg::owned (new BrakCompressorProProcessor);
	Steinberg::Vst::ParameterChanges inputChanges;
	Steinberg::Vst::ParameterChanges outputChanges;
	std::vector<float> inL, inR, outL, outR;
};

} // namespace Bench
} // namespace BrakCompressorProVST
