#pragma once

#include "sharedsettings.h"
#include "../dsp/signalchain.h"

#include "public.sdk/source/vst/vstaudioeffect.h"

namespace BrakCompressorProVST {

// The real-time half of the plug-in: buses, parameter intake, bypass, the signal chain
// and the meter outputs. Everything here that runs in process() allocates nothing and
// takes no lock.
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
	Settings currentSettings () const { return settings.snapshot (); }
	const SignalChain& signalChain () const { return chain; }

private:
	// Stage counts and envelope coefficients to match the settings of a block.
	void followSettings (const Settings& block);
	void processBypass (Steinberg::Vst::ProcessData& data, Steinberg::int32 channels);

	SharedSettings settings;
	SignalChain chain;

	// The "Oversample" and "Att/Rel" indices the chain is set up for, owned by whichever
	// thread runs followSettings().
	static constexpr int32_t kNothingRunning = -1;
	int32_t runningOversampleIndex = kNothingRunning;
	int32_t runningAttRelIndex = kNothingRunning;
};

} // namespace BrakCompressorProVST
