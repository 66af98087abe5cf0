#pragma once

// In-process stand-ins for what a host does with our controller and processor: a host
// context, state records as byte vectors, parameter changes and rendering a block.

#include "vst3/controller/controller.h"
#include "parameters/parametertable.h"
#include "vst3/processor/processor.h"
#include "vst3/processor/staterecordstream.h"
#include "support/plainsetting.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/parameterchanges.h"
#include "public.sdk/source/vst/utility/memoryibstream.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace BrakCompressorProVST {
namespace Testing {

using Bytes = std::vector<char>;

// The record field by field, as stored (plain units, indices, 0/1 switches). The fields
// are the product's own; the bytes are written below independently of its writer, so a
// layout mistake on either side shows.
using RecordFields = StateRecord;

// Little-endian, 4 bytes a field, in record order; cut to `length` bytes.
inline Bytes encode (const RecordFields& f, size_t length = 64)
{
	Bytes out;
	auto put = [&] (auto v) {
		static_assert (sizeof (v) == 4, "record fields are 4 bytes");
		uint32_t bits;
		std::memcpy (&bits, &v, 4);
		for (int i = 0; i < 4; ++i)
			out.push_back (static_cast<char> ((bits >> (8 * i)) & 0xFF));
	};
	put (f.inputGainDb);
	put (f.thresholdDb);
	put (f.ratioIndex);
	put (f.attRelIndex);
	put (f.autoMakeup);
	put (f.outputGainDb);
	put (f.saturationPercent);
	put (f.bypass);
	put (f.overdriveOn);
	put (f.overdrivePercent);
	put (f.distortionOn);
	put (f.distortionPercent);
	put (f.fuzzOn);
	put (f.fuzzPercent);
	put (f.driveFilterHz);
	put (f.oversampleIndex);
	out.resize (std::min (length, out.size ()));
	return out;
}

// A stream over a copy of the bytes, positioned at the start, as a host hands a stored
// record over.
inline Steinberg::IPtr<Steinberg::ResizableMemoryIBStream> streamOf (const Bytes& bytes)
{
	auto stream = Steinberg::owned (new Steinberg::ResizableMemoryIBStream);
	Steinberg::int32 written = 0;
	if (!bytes.empty ())
		stream->write (const_cast<char*> (bytes.data ()),
		               static_cast<Steinberg::int32> (bytes.size ()), &written);
	stream->rewind ();
	return stream;
}

// Everything written to the stream.
inline Bytes bytesOf (Steinberg::ResizableMemoryIBStream& stream)
{
	const auto* data = static_cast<const char*> (stream.getData ());
	return Bytes (data, data + stream.getCursor ());
}

// The sixteen user settings are the first rows of the table.
inline std::array<Steinberg::Vst::ParamID, kSettingCount> settingIds ()
{
	std::array<Steinberg::Vst::ParamID, kSettingCount> ids {};
	for (int32_t i = 0; i < kSettingCount; ++i)
		ids[i] = kParameterTable[i].id;
	return ids;
}

// The processor's plain setting for a parameter: switches 0/1, lists their index.
inline double plainSetting (const Settings& s, Steinberg::Vst::ParamID id)
{
	const double plain = Reference::plainSetting (s, id);
	if (std::isnan (plain))
		ADD_FAILURE () << "no setting for " << id;
	return plain;
}

// A controller initialised with a host context, terminated at the end of its life.
class ControllerHarness
{
public:
	ControllerHarness ()
	{
		EXPECT_EQ (controller->initialize (&host), Steinberg::kResultOk);
	}
	~ControllerHarness () { controller->terminate (); }

	Steinberg::tresult restore (const Bytes& record)
	{
		auto stream = streamOf (record);
		return controller->setComponentState (stream);
	}

	double value (Steinberg::Vst::ParamID id) { return controller->getParamNormalized (id); }

	// The plain value the controller shows: list index, 0/1 switch, dB, % or Hz.
	double plain (Steinberg::Vst::ParamID id)
	{
		return controller->normalizedParamToPlain (id, value (id));
	}

	std::string display (Steinberg::Vst::ParamID id)
	{
		Steinberg::Vst::String128 text {};
		controller->getParamStringByValue (id, value (id), text);
		std::string out;
		for (int i = 0; text[i] != 0; ++i)
			out.push_back (static_cast<char> (text[i]));
		return out;
	}

	std::array<double, kSettingCount> settingValues ()
	{
		std::array<double, kSettingCount> out {};
		const auto ids = settingIds ();
		for (int32_t i = 0; i < kSettingCount; ++i)
			out[i] = value (ids[i]);
		return out;
	}

	// The SDK's host context does no reference counting (addRef and release answer 1):
	// it lives as long as the harness.
	Steinberg::Vst::HostApplication host;
	Steinberg::IPtr<BrakCompressorProController> controller =
	    Steinberg::owned (new BrakCompressorProController);
};

// A processor set up for stereo 32-bit blocks at 48 kHz and active.
class ProcessorHarness
{
public:
	static constexpr Steinberg::int32 kMaxBlock = 512;

	ProcessorHarness ()
	{
		using namespace Steinberg::Vst;
		EXPECT_EQ (processor->initialize (&host), Steinberg::kResultOk);
		ProcessSetup setup {kRealtime, kSample32, kMaxBlock, 48000.0};
		EXPECT_EQ (processor->setupProcessing (setup), Steinberg::kResultOk);
		EXPECT_EQ (processor->setActive (true), Steinberg::kResultOk);
	}
	~ProcessorHarness ()
	{
		processor->setActive (false);
		processor->terminate ();
	}

	// Delivers parameter changes as a host does, in a block without audio, so that the
	// signal state is left as it is.
	void change (const std::vector<std::pair<Steinberg::Vst::ParamID, double>>& values)
	{
		using namespace Steinberg::Vst;
		ParameterChanges changes (static_cast<Steinberg::int32> (values.size ()));
		for (const auto& [id, v] : values)
		{
			Steinberg::int32 index = 0;
			IParamValueQueue* queue = changes.addParameterData (id, index);
			queue->addPoint (0, v, index);
		}
		ProcessData data {};
		data.processMode = kRealtime;
		data.symbolicSampleSize = kSample32;
		data.numSamples = 0;
		data.inputParameterChanges = &changes;
		processor->process (data);
	}

	// Runs a stereo signal through in blocks of up to kMaxBlock samples.
	std::pair<std::vector<float>, std::vector<float>> render (const std::vector<float>& left,
	                                                          const std::vector<float>& right)
	{
		using namespace Steinberg::Vst;
		std::vector<float> outL (left.size ()), outR (right.size ());
		for (size_t start = 0; start < left.size (); start += kMaxBlock)
		{
			const auto n = static_cast<Steinberg::int32> (
			    std::min<size_t> (kMaxBlock, left.size () - start));
			float* in[2] = {const_cast<float*> (left.data () + start),
			                const_cast<float*> (right.data () + start)};
			float* out[2] = {outL.data () + start, outR.data () + start};
			AudioBusBuffers inBus {};
			inBus.numChannels = 2;
			inBus.channelBuffers32 = in;
			AudioBusBuffers outBus {};
			outBus.numChannels = 2;
			outBus.channelBuffers32 = out;
			ProcessData data {};
			data.processMode = kRealtime;
			data.symbolicSampleSize = kSample32;
			data.numSamples = n;
			data.numInputs = 1;
			data.numOutputs = 1;
			data.inputs = &inBus;
			data.outputs = &outBus;
			processor->process (data);
		}
		return {std::move (outL), std::move (outR)};
	}

	Bytes saveState ()
	{
		auto stream = Steinberg::owned (new Steinberg::ResizableMemoryIBStream);
		EXPECT_EQ (processor->getState (stream), Steinberg::kResultOk);
		return bytesOf (*stream);
	}

	Steinberg::tresult restoreState (const Bytes& record)
	{
		auto stream = streamOf (record);
		return processor->setState (stream);
	}

	Settings settings () const { return processor->currentSettings (); }

	// The SDK's host context does no reference counting (addRef and release answer 1):
	// it lives as long as the harness.
	Steinberg::Vst::HostApplication host;
	Steinberg::IPtr<BrakCompressorProProcessor> processor =
	    Steinberg::owned (new BrakCompressorProProcessor);
};

} // namespace Testing
} // namespace BrakCompressorProVST
