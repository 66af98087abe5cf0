#pragma once

#include "../../core/processorcore.h"

#include "public.sdk/source/vst/vstaudioeffect.h"

namespace BrakCompressorProVST {

// The real-time half of the plug-in in VST 3 terms: buses, the host's parameter queues
// and output parameter changes, state streams. What it does with them is the format-neutral
// ProcessorCore's. Everything here that runs in process() allocates nothing and takes no
// lock.
class BrakCompressorProProcessor : public Steinberg::Vst::AudioEffect
{
public:
	BrakCompressorProProcessor ();

	static Steinberg::FUnknown* createInstance (void* context);

	// IComponent
	Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API terminate () SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API setActive (Steinberg::TBool state) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) SMTG_OVERRIDE;

	// IAudioProcessor
	Steinberg::tresult PLUGIN_API canProcessSampleSize (Steinberg::int32 symbolicSampleSize)
	    SMTG_OVERRIDE;
	Steinberg::uint32 PLUGIN_API getLatencySamples () SMTG_OVERRIDE { return 0; }
	Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup)
	    SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) SMTG_OVERRIDE;
	Steinberg::uint32 PLUGIN_API getTailSamples () SMTG_OVERRIDE
	{
		return Steinberg::Vst::kNoTail;
	}

	// For tests and tools that inspect the processor in-process.
	Settings currentSettings () const { return core.currentSettings (); }
	const SignalChain& signalChain () const { return core.signalChain (); }

private:
	ProcessorCore core;
};

} // namespace BrakCompressorProVST
