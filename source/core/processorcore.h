#pragma once

#include "audioblock.h"
#include "metervalues.h"
#include "sharedsettings.h"
#include "staterecord.h"
#include "../dsp/signalchain.h"

#include <cstdint>

namespace BrakCompressorProVST {

// What a block did, so that the format can tell its host.
enum class BlockOutcome
{
	skipped,   // nothing to run (no samples, no channels, a missing buffer): no audio, no meters
	bypassed,  // the input copied through; meters of a bypassed block
	processed, // the signal chain ran; meters of a processed block
};

// The plug-in's real-time core, the same for every format: the settings in plain units,
// their intake, bypass, the signal chain and the meter values. A format adapter turns its
// host's calls into these and the results back into its host's terms; nothing here knows
// a plug-in format.
//
// Threads: setSampleRate, activate and the state calls run on the main thread (never the
// first two while processing); setPlainValue and process on the audio thread. The settings
// are atomic scalars, so a restore may overlap a block: that block may see some restored
// values and not yet others, and the next block sees them all.
class ProcessorCore
{
public:
	ProcessorCore ();

	// The sample rate the coefficients are made for.
	void setSampleRate (double sampleRate);
	// Clears every envelope, filter, oversampler history and level tracker.
	void activate ();

	// One setting from the host, in plain units (see applyPlainValue). Takes effect at the
	// next process().
	void setPlainValue (uint32_t id, double plain) noexcept;

	// One block. Whatever it returns, the block's settings are taken in first; `meters` is
	// written unless the block is skipped. Allocates nothing and takes no lock.
	BlockOutcome process (const AudioBlock& block, MeterValues& meters) noexcept;

	// The settings as saved, and a restore of the groups a record holds.
	StateRecord stateRecord () const { return stateRecordOf (settings.snapshot ()); }
	void restoreState (const StateRecord& record, const StateGroups& groups);

	// For tests and tools that inspect the core in-process.
	Settings currentSettings () const { return settings.snapshot (); }
	const SignalChain& signalChain () const { return chain; }

private:
	// Stage counts and envelope coefficients to match the settings of a block.
	void followSettings (const Settings& block);
	void bypass (const AudioBlock& block, MeterValues& meters) noexcept;

	SharedSettings settings;
	SignalChain chain;

	// The "Oversample" and "Att/Rel" indices the chain is set up for, owned by whichever
	// thread runs followSettings().
	static constexpr int32_t kNothingRunning = -1;
	int32_t runningOversampleIndex = kNothingRunning;
	int32_t runningAttRelIndex = kNothingRunning;
	// Set by the intake (audio thread) when "Oversample" moved; the next block clears the
	// oversamplers' histories.
	bool oversampleChanged = false;
};

} // namespace BrakCompressorProVST
