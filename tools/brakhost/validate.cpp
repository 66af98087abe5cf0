/*
 * Runs a fixed list of conformance checks against a plug-in module and prints a PASS or FAIL line
 * for each. runValidate loads the module and hands each check to a Validator, which turns an empty
 * string into a pass, and a reason or an exception into a failure, then goes on with the next.
 * Checks that process audio set the instance up through a Rig, ask it for a set-up problem first,
 * and then feed it blocks; the lifecycle checks drive bare components themselves. The exit status
 * is 0 only when nothing failed.
 */
#include "validate.h"

#include "hostframe.h"

#include "hostlib/hosterror.h"
#include "hostlib/module.h"
#include "hostlib/plugininstance.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/vst/hosting/connectionproxy.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/parameterchanges.h"
#include "public.sdk/source/vst/hosting/processdata.h"
#include "public.sdk/source/vst/utility/memoryibstream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr double kSampleRate = 44100.0;
constexpr int32 kMaxBlock = 8192; // the largest block a host commonly sends
constexpr int32 kDefaultBlock = 64;
// Anything at or below -120 dBFS counts as silence: far below any audible residue,
// far above a float's denormal range.
constexpr double kSilence = 1e-6;
// Longest tail the tail check waits for, so that a reverb's long tail keeps the run short.
constexpr double kMaxTailSeconds = 10.0;
// Filter ringing shorter than one block, past the declared tail, is let through: a
// dynamics processor that reports no tail commonly decays over a few samples (ours, from
// the saturation's band split, falls below -140 dBFS within about 30 samples). The SDK's
// own test allows no ringing at all.
constexpr int64 kTailGraceSamples = kDefaultBlock;
// How long the output must stay silent after the declared tail.
constexpr double kTailWatchSeconds = 0.5;
constexpr int32 kRandomBlocks = 100;
// Parameter queues per block, enough for any plug-in's parameters without growing.
constexpr int32 kReservedQueues = 1024;
// A fixed seed repeats the same noise and block sizes on each run, so a failure can be reproduced.
constexpr uint32 kRandomSeed = 20261217;

// A check returns an empty string when it passes, otherwise the reason.
using CheckResult = std::string;

// kResultTrue has the same value as kResultOk, so it is printed as "kResultOk". Codes not listed
// come out as their number.
std::string resultText (tresult r)
{
	switch (r)
	{
		case kResultOk: return "kResultOk";
		case kResultFalse: return "kResultFalse";
		case kNotImplemented: return "kNotImplemented";
		case kInvalidArgument: return "kInvalidArgument";
		case kInternalError: return "kInternalError";
		case kNotInitialized: return "kNotInitialized";
		case kOutOfMemory: return "kOutOfMemory";
		case kNoInterface: return "kNoInterface";
		default: return std::to_string (r);
	}
}

// One processing set-up on an instance: arrangement, setupProcessing, bus and processor
// activation, buffers and parameter queues. The destructor stops and deactivates.
class Rig
{
public:
	// Takes the plug-in from inactive to processing in the order VST 3 asks for: arrangement,
	// set-up, buses, activation, processing. Refusals are stored, not thrown, so call problem()
	// before the first block. The maximum block given here also sizes the buffers, and later
	// blocks must not exceed it.
	Rig (PluginInstance& instance, int32 maxBlock = kMaxBlock, int32 sampleSize = kSample32,
	     SpeakerArrangement arrangement = SpeakerArr::kEmpty, double sampleRate = kSampleRate)
	    : plugin (instance), inChanges (kReservedQueues), outChanges (kReservedQueues)
	{
		IComponent& component = plugin.component ();
		IAudioProcessor& processor = plugin.processor ();
		// kEmpty means the plug-in keeps the arrangement it has, and arrangementResult stays
		// kResultOk.
		if (arrangement != SpeakerArr::kEmpty)
			arrangementResult = setMainArrangement (processor, component, arrangement);
		ProcessSetup setup {kRealtime, sampleSize, maxBlock, sampleRate};
		setupResult = processor.setupProcessing (setup);
		for (auto direction : {kInput, kOutput})
			for (int32 i = 0; i < component.getBusCount (kAudio, direction); ++i)
			{
				BusInfo info {};
				// Buses the plug-in does not mark as active by default, often side chains, are
				// left as they are.
				if (component.getBusInfo (kAudio, direction, i, info) == kResultOk &&
				    (info.flags & BusInfo::kDefaultActive))
					component.activateBus (kAudio, direction, i, true);
			}
		// Allocates the channel buffers from the component's present bus layout, so it has to come
		// after the arrangement was set.
		data.prepare (component, maxBlock, sampleSize);
		data.processMode = kRealtime;
		data.inputParameterChanges = &inChanges;
		data.outputParameterChanges = &outChanges;
		context.sampleRate = sampleRate;
		context.tempo = 120.0;
		context.state = ProcessContext::kTempoValid;
		data.processContext = &context;
		activeResult = component.setActive (true);
		processingResult = processor.setProcessing (true);
	}

	// Undoes the constructor in reverse: processing stops before deactivation, and the buffers go
	// last, when the plug-in no longer runs on them. The instance can then be given to a new Rig,
	// as suspendResume does.
	~Rig ()
	{
		plugin.processor ().setProcessing (false);
		plugin.component ().setActive (false);
		data.unprepare ();
	}

	static tresult setMainArrangement (IAudioProcessor& processor, IComponent& component,
	                                   SpeakerArrangement arrangement)
	{
		// setBusArrangements takes the whole list for both directions, so the present arrangements
		// are read first and just bus 0 of each is replaced. With a stereo main input and a mono
		// side chain, asking for 5.1 sends {5.1, mono} for the inputs.
		std::vector<SpeakerArrangement> arr[2];
		for (auto direction : {kInput, kOutput})
		{
			const int32 count = component.getBusCount (kAudio, direction);
			auto& list = arr[direction];
			list.resize (static_cast<size_t> (count), SpeakerArr::kEmpty);
			for (int32 i = 0; i < count; ++i)
				processor.getBusArrangement (direction, i, list[static_cast<size_t> (i)]);
			// A direction without buses keeps an empty list, which has no first entry to replace.
			if (count > 0)
				list[0] = arrangement;
		}
		return processor.setBusArrangements (arr[kInput].data (), int32 (arr[kInput].size ()),
		                                     arr[kOutput].data (), int32 (arr[kOutput].size ()));
	}

	// A set-up problem, or an empty string.
	std::string problem () const
	{
		// The steps are reported in the order they ran, so the first cause is named. A refused
		// arrangement is left out, since a plug-in may refuse one; speakerArrangement looks at
		// that result itself. setProcessing may also answer kNotImplemented.
		if (setupResult != kResultOk)
			return "setupProcessing answered " + resultText (setupResult);
		if (activeResult != kResultOk)
			return "setActive(true) answered " + resultText (activeResult);
		if (processingResult != kResultOk && processingResult != kNotImplemented)
			return "setProcessing(true) answered " + resultText (processingResult);
		return {};
	}

	// Fills every input channel sample by sample from f(channel, index).
	void fillInput (int32 numSamples, const std::function<double (int32, int32)>& f)
	{
		// The sample size chosen at set-up decides which of the two buffer pointers is valid. The
		// silence flags are not touched; a check that wants them set does so after filling.
		for (int32 b = 0; b < data.numInputs; ++b)
			for (int32 c = 0; c < data.inputs[b].numChannels; ++c)
				for (int32 i = 0; i < numSamples; ++i)
				{
					if (data.symbolicSampleSize == kSample64)
						data.inputs[b].channelBuffers64[c][i] = f (c, i);
					else
						data.inputs[b].channelBuffers32[c][i] = float (f (c, i));
				}
	}

	void fillNoise (int32 numSamples, std::mt19937& random)
	{
		// Half of full scale at most, drawn anew for each channel and sample, so the channels
		// differ from one another.
		std::uniform_real_distribution<double> dist (-0.5, 0.5);
		fillInput (numSamples, [&] (int32, int32) { return dist (random); });
	}

	// Runs one block. Output changes are cleared before the call so that they hold this block's
	// alone, and input changes after it, so what addChange queued is delivered once and not again
	// with the next block.
	tresult process (int32 numSamples)
	{
		data.numSamples = numSamples;
		outChanges.clearQueue ();
		const tresult r = plugin.processor ().process (data);
		inChanges.clearQueue ();
		// Moves the project time on, so that consecutive blocks look like continuous playback.
		context.projectTimeSamples += numSamples;
		return r;
	}

	// Largest magnitude over the output channels' first numSamples; NaN and infinity
	// come back as infinity.
	double outputPeak (int32 numSamples) const
	{
		double peak = 0.0;
		for (int32 b = 0; b < data.numOutputs; ++b)
			for (int32 c = 0; c < data.outputs[b].numChannels; ++c)
				for (int32 i = 0; i < numSamples; ++i)
				{
					const double v = data.symbolicSampleSize == kSample64
					                     ? data.outputs[b].channelBuffers64[c][i]
					                     : data.outputs[b].channelBuffers32[c][i];
					// A plain maximum would lose a NaN, because comparing with it is false. Once
					// the peak is infinite, later finite samples cannot lower it.
					peak = std::isfinite (v) ? std::max (peak, std::abs (v)) : INFINITY;
				}
		return peak;
	}

	// Runs one block and describes what went wrong with it, if anything.
	std::string processChecked (int32 numSamples)
	{
		const tresult r = process (numSamples);
		if (r != kResultOk)
			return "process (" + std::to_string (numSamples) + " samples) answered " +
			       resultText (r);
		// A block of 0 samples has a peak of 0, so for it the result code alone decides.
		if (!std::isfinite (outputPeak (numSamples)))
			return "non-finite output in a block of " + std::to_string (numSamples) + " samples";
		return {};
	}

	// Queues a point for the next process call. Points of one parameter belong in ascending offset
	// order, and the offset has to lie inside that block. Both SDK calls write to index, whose
	// value is not needed here.
	void addChange (ParamID id, ParamValue value, int32 offset = 0)
	{
		int32 index = 0;
		if (IParamValueQueue* queue = inChanges.addParameterData (id, index))
			queue->addPoint (offset, value, index);
	}

	// Only referenced, so the instance has to outlive the Rig.
	PluginInstance& plugin;
	// Holds pointers to the two change lists and the context below, so a Rig must stay where it
	// was built: a copy would still point into the original.
	HostProcessData data;
	ParameterChanges inChanges;
	ParameterChanges outChanges;
	ProcessContext context {};
	// Assumed fine until the constructor overwrites it, which it does only when an arrangement was
	// asked for.
	tresult arrangementResult {kResultOk};
	tresult setupResult {kResultOk};
	tresult activeResult {kResultOk};
	tresult processingResult {kResultOk};
};

// Runs the checks, counts the outcomes and supplies fresh instances. It shares ownership of the
// module, which keeps it loaded while the checks run.
class Validator
{
public:
	explicit Validator (std::shared_ptr<Module> m) : module (std::move (m)) {}

	void check (const char* name, const std::function<CheckResult ()>& body)
	{
		CheckResult reason;
		// An exception counts as a failure of this check alone, so the remaining checks still run.
		try
		{
			reason = body ();
		}
		catch (const std::exception& e)
		{
			reason = std::string ("exception: ") + e.what ();
		}
		if (reason.empty ())
		{
			++passed;
			std::printf ("[PASS] %s\n", name);
		}
		else
		{
			++failed;
			std::printf ("[FAIL] %s: %s\n", name, reason.c_str ());
		}
		// Flushed after each check, so that if the plug-in crashes in the next one, the lines so
		// far are already out, even through a pipe.
		std::fflush (stdout);
	}

	std::unique_ptr<PluginInstance> fresh () const
	{
		// A new instance per check keeps the state left by one check from affecting the next.
		return std::make_unique<PluginInstance> (module);
	}

	int finish () const
	{
		std::printf ("%d passed, %d failed\n", passed, failed);
		// Becomes the exit status of the program, so a script can test it.
		return failed == 0 ? 0 : 1;
	}

	std::shared_ptr<Module> module;
	int passed {0};
	int failed {0};
};

std::vector<ParameterInfo> parameterInfos (IEditController* controller)
{
	std::vector<ParameterInfo> infos;
	if (!controller)
		return infos;
	for (int32 i = 0; i < controller->getParameterCount (); ++i)
	{
		ParameterInfo info {};
		// A refused index is skipped here; reporting it is left to parameterScan. The checks using
		// this list just work with the parameters they could read.
		if (controller->getParameterInfo (i, info) == kResultOk)
			infos.push_back (info);
	}
	return infos;
}

// Returns the first parameter flagged as bypass, or null. The pointer leads into the given vector,
// which must stay alive and unchanged while it is used.
const ParameterInfo* findBypass (const std::vector<ParameterInfo>& infos)
{
	for (const auto& info : infos)
		if (info.flags & ParameterInfo::kIsBypass)
			return &info;
	return nullptr;
}

// ---- buses ----------------------------------------------------------------------------

CheckResult busScan (PluginInstance& plugin)
{
	IComponent& component = plugin.component ();
	int32 audioBuses = 0;
	for (auto type : {kAudio, kEvent})
		for (auto direction : {kInput, kOutput})
		{
			const int32 count = component.getBusCount (type, direction);
			if (count < 0)
				return "negative bus count";
			if (type == kAudio)
				audioBuses += count;
			// Counts the main buses seen so far in this direction, to check that they come before
			// the auxiliary ones.
			int32 mains = 0;
			for (int32 i = 0; i < count; ++i)
			{
				BusInfo info {};
				// Indices below the reported count must be answered, so a refusal means the count
				// and the list disagree.
				if (component.getBusInfo (type, direction, i, info) != kResultOk)
					return "getBusInfo refused bus " + std::to_string (i);
				if (info.mediaType != type || info.direction != direction)
					return "bus " + std::to_string (i) +
					       " reports the wrong media type or direction";
				if (info.name[0] == 0)
					return "bus " + std::to_string (i) + " has no name";
				if (info.channelCount < 0)
					return "bus " + std::to_string (i) + " has a negative channel count";
				if (info.busType == kMain)
				{
					// i equals mains only while each earlier bus was a main one. For main,
					// auxiliary, main, the third has i = 2 but mains = 1 and is reported.
					if (i != mains)
						return "a main bus follows an auxiliary bus";
					++mains;
				}
			}
		}
	// Event buses are not counted: a plug-in with event input alone fails here.
	if (audioBuses == 0)
		return "no audio bus at all";
	return {};
}

CheckResult busConsistency (PluginInstance& plugin)
{
	IComponent& component = plugin.component ();
	for (auto direction : {kInput, kOutput})
		for (int32 i = 0; i < component.getBusCount (kAudio, direction); ++i)
		{
			// Both start zeroed, so bytes the plug-in leaves unwritten, such as the rest of the
			// name, compare equal in the memcmp.
			BusInfo first {}, second {};
			component.getBusInfo (kAudio, direction, i, first);
			component.getBusInfo (kAudio, direction, i, second);
			if (std::memcmp (&first, &second, sizeof (BusInfo)) != 0)
				return "getBusInfo answers differently twice for the same bus";
			SpeakerArrangement arr = 0;
			if (plugin.processor ().getBusArrangement (direction, i, arr) != kResultOk)
				return "getBusArrangement refused an existing bus";
			// Two interfaces describe the same bus, the processor by its speakers and the
			// component by its channel count. A host sizes buffers from these answers, so they
			// have to match.
			if (SpeakerArr::getChannelCount (arr) != first.channelCount)
				return "bus " + std::to_string (i) + ": arrangement has " +
				       std::to_string (SpeakerArr::getChannelCount (arr)) +
				       " channels, getBusInfo says " + std::to_string (first.channelCount);
		}
	return {};
}

std::string busName (MediaType type, BusDirection direction, int32 index)
{
	return std::string (type == kAudio ? "audio " : "event ") +
	       (direction == kInput ? "input" : "output") + " bus index " + std::to_string (index);
}

CheckResult invalidBusIndices (PluginInstance& plugin)
{
	IComponent& component = plugin.component ();
	for (auto type : {kAudio, kEvent})
		for (auto direction : {kInput, kOutput})
		{
			const int32 count = component.getBusCount (type, direction);
			// One below the range, the first two past its end, and one far off. With two buses
			// that gives -1, 2, 3 and 1000; with none, 0 is already invalid.
			for (int32 index : {-1, count, count + 1, 1000})
			{
				BusInfo info {};
				// Refusal means anything but kResultOk; which error code comes back does not
				// matter.
				if (component.getBusInfo (type, direction, index, info) == kResultOk)
					return "getBusInfo accepted " + busName (type, direction, index);
				if (component.activateBus (type, direction, index, true) == kResultOk)
					return "activateBus accepted " + busName (type, direction, index);
				SpeakerArrangement arr = 0;
				// Event buses have no speaker arrangement, so the processor is asked about audio
				// buses alone.
				if (type == kAudio &&
				    plugin.processor ().getBusArrangement (direction, index, arr) == kResultOk)
					return "getBusArrangement accepted " + busName (type, direction, index);
			}
		}
	return {};
}

CheckResult busActivation (PluginInstance& plugin)
{
	IComponent& component = plugin.component ();
	// On, off and on again covers both changes, and leaves the buses active. The component itself
	// has not been activated by this check.
	for (bool state : {true, false, true})
		for (auto type : {kAudio, kEvent})
			for (auto direction : {kInput, kOutput})
				for (int32 i = 0; i < component.getBusCount (type, direction); ++i)
				{
					const tresult r = component.activateBus (type, direction, i, state);
					if (r != kResultOk)
						return std::string ("activateBus(") + (state ? "true" : "false") +
						       ") answered " + resultText (r);
				}
	return {};
}

// Accepted: the arrangement is reported back and a block runs with that many channels.
// Refused: the plug-in keeps a consistent arrangement of its own and still processes.
CheckResult speakerArrangement (PluginInstance& plugin, SpeakerArrangement wanted)
{
	IComponent& component = plugin.component ();
	// Without audio buses there is nothing to arrange. busScan is the check that reports their
	// absence.
	if (component.getBusCount (kAudio, kInput) + component.getBusCount (kAudio, kOutput) == 0)
		return {};
	// The Rig asks for the arrangement before it activates, and builds its buffers afterwards, so
	// they fit whatever layout the plug-in settled on.
	Rig rig (plugin, kDefaultBlock, kSample32, wanted);
	if (auto p = rig.problem (); !p.empty ())
		return p;
	for (auto direction : {kInput, kOutput})
	{
		// A plug-in may have outputs only, as instruments do; the direction without a bus is
		// passed over.
		if (component.getBusCount (kAudio, direction) == 0)
			continue;
		SpeakerArrangement now = 0;
		plugin.processor ().getBusArrangement (direction, 0, now);
		BusInfo info {};
		component.getBusInfo (kAudio, direction, 0, info);
		if (SpeakerArr::getChannelCount (now) != info.channelCount)
			return "after setBusArrangements the arrangement and getBusInfo disagree";
		// Only an accepted request is held to the wanted arrangement. After a refusal it is enough
		// that the two descriptions agree and the blocks below still run.
		if (rig.arrangementResult == kResultOk && now != wanted)
			return "setBusArrangements said kResultOk but the bus kept another arrangement";
	}
	std::mt19937 random (kRandomSeed);
	for (int block = 0; block < 4; ++block)
	{
		rig.fillNoise (kDefaultBlock, random);
		if (auto p = rig.processChecked (kDefaultBlock); !p.empty ())
			return p;
	}
	return {};
}

// ---- processing -----------------------------------------------------------------------

CheckResult format32 (PluginInstance& plugin)
{
	if (plugin.processor ().canProcessSampleSize (kSample32) != kResultTrue)
		return "canProcessSampleSize(kSample32) is not kResultTrue";
	Rig rig (plugin, kDefaultBlock, kSample32);
	if (auto p = rig.problem (); !p.empty ())
		return p;
	std::mt19937 random (kRandomSeed);
	rig.fillNoise (kDefaultBlock, random);
	return rig.processChecked (kDefaultBlock);
}

// 64-bit is optional; what matters is that the answer is honest. A plug-in that claims it
// must process 64-bit blocks; one that refuses must refuse the set-up too.
CheckResult format64 (PluginInstance& plugin)
{
	const bool claimed = plugin.processor ().canProcessSampleSize (kSample64) == kResultTrue;
	if (!claimed)
	{
		// Called directly, without a Rig, because here a refusal is the right answer and nothing
		// should be activated after it.
		ProcessSetup setup {kRealtime, kSample64, kDefaultBlock, kSampleRate};
		const tresult r = plugin.processor ().setupProcessing (setup);
		if (r == kResultOk)
			return "64-bit is refused by canProcessSampleSize but accepted by setupProcessing";
		return {};
	}
	Rig rig (plugin, kDefaultBlock, kSample64);
	if (auto p = rig.problem (); !p.empty ())
		return p;
	std::mt19937 random (kRandomSeed);
	rig.fillNoise (kDefaultBlock, random);
	return rig.processChecked (kDefaultBlock);
}

CheckResult variableBlockSizes (PluginInstance& plugin)
{
	// Uses the Rig's default maximum of 8192 samples, which the sizes below reach but do not
	// exceed.
	Rig rig (plugin);
	if (auto p = rig.problem (); !p.empty ())
		return p;
	// The edges (empty, one sample, the maximum), odd sizes around powers of two, then
	// random sizes.
	std::vector<int32> sizes {0, 1, 2, 3, 5, 7, 31, 63, 64, 65, 127, 333, 511, 1023, 4097,
	                          kMaxBlock, 1};
	// The same generator picks the sizes and then fills the blocks, so its one seed fixes the
	// whole sequence.
	std::mt19937 random (kRandomSeed);
	// Both ends are included, so empty and full blocks can turn up again among the random ones.
	// With the 17 listed sizes this makes 117 blocks.
	std::uniform_int_distribution<int32> pick (0, kMaxBlock);
	for (int i = 0; i < kRandomBlocks; ++i)
		sizes.push_back (pick (random));
	for (int32 n : sizes)
	{
		// For a size of 0 this writes nothing, and the plug-in gets a block with buffers but no
		// samples.
		rig.fillNoise (n, random);
		if (auto p = rig.processChecked (n); !p.empty ())
			return p;
	}
	return {};
}

// Inputs flagged silent (and silent) must be accepted, and output flags the plug-in sets
// must tell the truth.
CheckResult silenceFlags (PluginInstance& plugin)
{
	Rig rig (plugin, kDefaultBlock);
	if (auto p = rig.problem (); !p.empty ())
		return p;
	for (int block = 0; block < 8; ++block)
	{
		rig.fillInput (kDefaultBlock, [] (int32, int32) { return 0.0; });
		// One bit per channel: two channels give (1 << 2) - 1 = 3. Shifting a 64-bit value by 64
		// is undefined, hence the separate case for 64 channels and more.
		for (int32 b = 0; b < rig.data.numInputs; ++b)
			rig.data.inputs[b].silenceFlags =
			    rig.data.inputs[b].numChannels >= 64
			        ? HostProcessData::kAllChannelsSilent
			        : (uint64 (1) << rig.data.inputs[b].numChannels) - 1;
		if (auto p = rig.processChecked (kDefaultBlock); !p.empty ())
			return p;
		for (int32 b = 0; b < rig.data.numOutputs; ++b)
		{
			const AudioBusBuffers& bus = rig.data.outputs[b];
			// The flags have 64 bits, so channels beyond that cannot be flagged and are not looked
			// at.
			for (int32 c = 0; c < bus.numChannels && c < 64; ++c)
			{
				// A clear bit claims nothing, so a silent channel without its flag is accepted.
				// Only a set bit is compared with the samples.
				if (!(bus.silenceFlags & (uint64 (1) << c)))
					continue;
				// Reading the 32-bit buffers is right because the Rig was made with its default
				// sample size, kSample32.
				for (int32 i = 0; i < kDefaultBlock; ++i)
					if (std::abs (bus.channelBuffers32[c][i]) > kSilence)
						return "output channel " + std::to_string (c) +
						       " is flagged silent but is not";
			}
		}
	}
	return {};
}

// The host's input buffers are read-only to the plug-in: a host may feed the same buffer
// to several plug-ins.
CheckResult inputNotOverwritten (PluginInstance& plugin)
{
	Rig rig (plugin, kDefaultBlock);
	if (auto p = rig.problem (); !p.empty ())
		return p;
	std::mt19937 random (kRandomSeed);
	// Copy of the input, channel after channel and bus after bus. The comparison walks in the same
	// order with k: sample 5 of the second channel of the first bus is at 64 + 5 = 69.
	std::vector<float> before;
	for (int block = 0; block < 8; ++block)
	{
		rig.fillNoise (kDefaultBlock, random);
		// Emptied before each block, so that k starts at 0 with this block's samples.
		before.clear ();
		for (int32 b = 0; b < rig.data.numInputs; ++b)
			for (int32 c = 0; c < rig.data.inputs[b].numChannels; ++c)
				before.insert (before.end (), rig.data.inputs[b].channelBuffers32[c],
				               rig.data.inputs[b].channelBuffers32[c] + kDefaultBlock);
		if (auto p = rig.processChecked (kDefaultBlock); !p.empty ())
			return p;
		size_t k = 0;
		for (int32 b = 0; b < rig.data.numInputs; ++b)
			for (int32 c = 0; c < rig.data.inputs[b].numChannels; ++c)
				for (int32 i = 0; i < kDefaultBlock; ++i, ++k)
					if (rig.data.inputs[b].channelBuffers32[c][i] != before[k])
						return "input bus " + std::to_string (b) + " channel " +
						       std::to_string (c) + " was written to";
	}
	return {};
}

CheckResult silenceInSilenceOut (PluginInstance& plugin)
{
	Rig rig (plugin, kDefaultBlock);
	if (auto p = rig.problem (); !p.empty ())
		return p;
	// 44100 / 64 truncates to 689 blocks, just under a second.
	const auto blocks = static_cast<int> (kSampleRate / kDefaultBlock); // one second
	for (int block = 0; block < blocks; ++block)
	{
		rig.fillInput (kDefaultBlock, [] (int32, int32) { return 0.0; });
		if (auto p = rig.processChecked (kDefaultBlock); !p.empty ())
			return p;
		const double peak = rig.outputPeak (kDefaultBlock);
		// Judged from the very first block, so a start-up click on a fresh instance counts as a
		// failure too.
		if (peak > kSilence)
			return "silent input gave output peaking at " + std::to_string (peak) + " in block " +
			       std::to_string (block);
	}
	return {};
}

// A block of 0 samples without buffers that only carries parameter changes, as hosts
// send to flush parameters while the transport stands still.
CheckResult parameterFlush (PluginInstance& plugin)
{
	// Two flushes are sent, one without buffers and one with them, followed by a normal block that
	// shows the plug-in still processes.
	const auto infos = parameterInfos (plugin.controller ());
	Rig rig (plugin, kDefaultBlock);
	if (auto p = rig.problem (); !p.empty ())
		return p;
	// Moves each writable parameter to the mirror of its default: 0.2 becomes 0.8. A default of
	// 0.5 stays where it is but still gets a queue.
	for (const auto& info : infos)
		if (!(info.flags & ParameterInfo::kIsReadOnly))
			rig.addChange (info.id, 1.0 - info.defaultNormalizedValue);
	// The buffers still belong to the Rig's data, so counts and pointers are put back right after
	// the call, before any return. Otherwise the destructor could not free them and the later
	// blocks would have no audio.
	const int32 numInputs = rig.data.numInputs;
	const int32 numOutputs = rig.data.numOutputs;
	AudioBusBuffers* inputs = rig.data.inputs;
	AudioBusBuffers* outputs = rig.data.outputs;
	rig.data.numInputs = rig.data.numOutputs = 0;
	rig.data.inputs = rig.data.outputs = nullptr;
	const tresult r = rig.process (0);
	rig.data.numInputs = numInputs;
	rig.data.numOutputs = numOutputs;
	rig.data.inputs = inputs;
	rig.data.outputs = outputs;
	if (r != kResultOk)
		return "the flush without buffers answered " + resultText (r);
	// Brings the parameters back to their defaults. The list has to be queued again because
	// process cleared the first one.
	for (const auto& info : infos)
		if (!(info.flags & ParameterInfo::kIsReadOnly))
			rig.addChange (info.id, info.defaultNormalizedValue);
	const tresult withBuffers = rig.process (0);
	if (withBuffers != kResultOk)
		return "the flush with buffers answered " + resultText (withBuffers);
	std::mt19937 random (kRandomSeed);
	rig.fillNoise (kDefaultBlock, random);
	return rig.processChecked (kDefaultBlock);
}

// Every writable parameter gets a queue with a point at every sample of the block,
// sweeping the whole range, and a block with extreme jumps.
CheckResult automation (PluginInstance& plugin)
{
	const auto infos = parameterInfos (plugin.controller ());
	Rig rig (plugin, kDefaultBlock);
	if (auto p = rig.problem (); !p.empty ())
		return p;
	std::mt19937 random (kRandomSeed);
	for (int block = 0; block < 20; ++block)
	{
		for (const auto& info : infos)
		{
			if (info.flags & ParameterInfo::kIsReadOnly)
				continue;
			int32 index = 0;
			// Asks for the queue directly instead of through addChange, to look it up once per
			// parameter and not for each of its 64 points.
			IParamValueQueue* queue = rig.inChanges.addParameterData (info.id, index);
			if (!queue)
				continue;
			for (int32 i = 0; i < kDefaultBlock; ++i)
			{
				// Divided by 63, not 64, so the last sample of the block reaches exactly 1.
				const double ramp = double (i) / (kDefaultBlock - 1);
				// Even blocks sweep from 0 to 1; odd ones jump between 0 and 1 on each sample.
				const double value = block % 2 == 0 ? ramp : (i % 2 == 0 ? 0.0 : 1.0);
				queue->addPoint (i, value, index);
			}
		}
		rig.fillNoise (kDefaultBlock, random);
		if (auto p = rig.processChecked (kDefaultBlock); !p.empty ())
			return p;
	}
	return {};
}

// After a burst, the output must fall silent once the declared tail (and latency) has
// passed, and stay silent: a plug-in that rings longer than it says gets cut off by hosts
// that stop processing after the tail.
CheckResult processTail (PluginInstance& plugin)
{
	const uint32 tail = plugin.processor ().getTailSamples ();
	// An endless tail cannot be waited for, and one longer than 10 seconds (441000 samples) would
	// take too long, so both pass unchecked.
	if (tail == kInfiniteTail || tail > kMaxTailSeconds * kSampleRate)
		return {};
	Rig rig (plugin, kDefaultBlock);
	if (auto p = rig.problem (); !p.empty ())
		return p;
	std::mt19937 random (kRandomSeed);
	// Eight blocks of noise give the plug-in something to ring from.
	for (int block = 0; block < 8; ++block)
	{
		rig.fillNoise (kDefaultBlock, random);
		if (auto p = rig.processChecked (kDefaultBlock); !p.empty ())
			return p;
	}
	// Counted from the first silent sample. Without tail and latency, silence is due from sample
	// 64 and watched up to 64 + 22050 = 22114. The cast comes first so that the sum is formed in
	// 64 bits.
	const int64 quietFrom =
	    int64 (tail) + plugin.processor ().getLatencySamples () + kTailGraceSamples;
	const int64 end = quietFrom + int64 (kTailWatchSeconds * kSampleRate);
	for (int64 start = 0; start < end; start += kDefaultBlock)
	{
		rig.fillInput (kDefaultBlock, [] (int32, int32) { return 0.0; });
		if (auto p = rig.processChecked (kDefaultBlock); !p.empty ())
			return p;
		// Blocks that begin before the limit are processed but not judged, even if they reach past
		// it. With a limit of 164, the first block judged starts at 192.
		if (start < quietFrom)
			continue;
		const double peak = rig.outputPeak (kDefaultBlock);
		if (peak > kSilence)
			return "getTailSamples says " + std::to_string (tail) + " samples, but " +
			       std::to_string (start) +
			       " samples after the input stopped the output still peaks at " +
			       std::to_string (peak);
	}
	return {};
}

// Set up on this thread, process on another, as every host does.
CheckResult processOnOtherThread (PluginInstance& plugin)
{
	Rig rig (plugin, kDefaultBlock);
	if (auto p = rig.problem (); !p.empty ())
		return p;
	CheckResult result;
	// The lambda works on rig and result by reference. That needs no lock, because this thread
	// does nothing but wait in join and reads the result afterwards.
	std::thread audio (
	    [&]
	    {
		    std::mt19937 random (kRandomSeed);
		    // Stops at the first failing block, so its reason is not overwritten by a later pass.
		    for (int block = 0; block < 200 && result.empty (); ++block)
		    {
			    rig.fillNoise (kDefaultBlock, random);
			    result = rig.processChecked (kDefaultBlock);
		    }
	    });
	audio.join ();
	return result;
}

// Deactivated and reactivated with processing in between, the sample rate changing
// between some of the cycles as when a user switches the audio device.
CheckResult suspendResume (PluginInstance& plugin)
{
	std::mt19937 random (kRandomSeed);
	// The repeated first rate makes one cycle a plain suspend and resume; the later entries change
	// the rate up and down and end where they began.
	const double rates[] = {kSampleRate, kSampleRate, 48000.0, 96000.0, 22050.0, kSampleRate};
	for (int cycle = 0; cycle < int (std::size (rates)); ++cycle)
	{
		// Lives for one cycle: its destructor stops and deactivates the plug-in before the next
		// Rig sets it up at another rate.
		Rig rig (plugin, kDefaultBlock, kSample32, SpeakerArr::kEmpty, rates[cycle]);
		if (auto p = rig.problem (); !p.empty ())
			return "cycle " + std::to_string (cycle) + ": " + p;
		for (int block = 0; block < 8; ++block)
		{
			rig.fillNoise (kDefaultBlock, random);
			if (auto p = rig.processChecked (kDefaultBlock); !p.empty ())
				return "cycle " + std::to_string (cycle) + ": " + p;
		}
	}
	return {};
}

// ---- lifecycle ------------------------------------------------------------------------

// The SDK's host context does no reference counting (addRef and release answer 1), so one
// made per use would never be deleted: one serves every check, for the whole process.
HostApplication* sharedHostContext ()
{
	// Created on first use and deliberately kept until the process ends, so the plug-in objects
	// given this pointer cannot outlive it.
	static HostApplication* const context = new HostApplication;
	return context;
}

// A bare processor, created and driven by the check itself.
struct BareProcessor
{
	// Creates the component but does not initialise it; each check makes the initialize and
	// terminate calls itself, since their order is what is tested.
	explicit BareProcessor (const Module& module) : context (sharedHostContext ())
	{
		component =
		    module.getFactory ().createInstance<IComponent> (firstAudioEffectClass (module));
		if (!component)
			throw HostError ("the factory could not create the processor");
		// Queries the component for its second interface. Both pointers hold references to the
		// plug-in's object for as long as this struct lives.
		processor = FUnknownPtr<IAudioProcessor> (component);
		if (!processor)
			throw HostError ("the processor has no IAudioProcessor");
	}
	HostApplication* context;
	IPtr<IComponent> component;
	IPtr<IAudioProcessor> processor;
};

// Evaluates the call once and returns from the enclosing function when the result is not
// acceptable, so it works only in functions that return a CheckResult. The do-while makes it a
// single statement, which lets it follow an if without braces, as in referenceCounts.
#define EXPECT_RESULT(call, condition, what)                                                       \
	do                                                                                             \
	{                                                                                              \
		const tresult r_ = (call);                                                                 \
		if (!(condition (r_)))                                                                     \
			return std::string (what) + " answered " + resultText (r_);                            \
	} while (false)

bool isOk (tresult r)
{
	return r == kResultOk;
}
bool isNotOk (tresult r)
{
	return r != kResultOk;
}
// For setProcessing, which a plug-in without anything to do there may leave unimplemented.
bool isOkOrNotImplemented (tresult r)
{
	return r == kResultOk || r == kNotImplemented;
}

CheckResult validStateTransitions (const Module& module)
{
	BareProcessor p (module);
	ProcessSetup setup {kRealtime, kSample32, kDefaultBlock, kSampleRate};
	// Three full lives of one object, each with two activations. setupProcessing is called once
	// per life, so the second activation has to work with the set-up of the first.
	for (int round = 0; round < 3; ++round)
	{
		EXPECT_RESULT (p.component->initialize (p.context), isOk, "initialize");
		EXPECT_RESULT (p.processor->setupProcessing (setup), isOk, "setupProcessing");
		for (int cycle = 0; cycle < 2; ++cycle)
		{
			EXPECT_RESULT (p.component->setActive (true), isOk, "setActive(true)");
			EXPECT_RESULT (p.processor->setProcessing (true), isOkOrNotImplemented,
			               "setProcessing(true)");
			EXPECT_RESULT (p.processor->setProcessing (false), isOkOrNotImplemented,
			               "setProcessing(false)");
			EXPECT_RESULT (p.component->setActive (false), isOk, "setActive(false)");
		}
		EXPECT_RESULT (p.component->terminate (), isOk, "terminate");
	}
	return {};
}

// The SDK's own test suite wants a repeated or out-of-order call refused. Hosts must not
// make such calls, so a plug-in that accepts one is let off as long as it does no harm:
// it must keep working afterwards.
CheckResult harmlessAfter (BareProcessor& p, const std::string& what)
{
	// First brings the processor to the terminated state from wherever the stray call left it,
	// ignoring the answers because either step may be out of place. A full start must then
	// succeed. Afterwards the processor is terminated again, so the caller cannot go on as if it
	// were still initialised.
	ProcessSetup setup {kRealtime, kSample32, kDefaultBlock, kSampleRate};
	p.component->setActive (false);
	p.component->terminate ();
	if (p.component->initialize (p.context) != kResultOk)
		return "after " + what + " the processor cannot be initialised again";
	if (p.processor->setupProcessing (setup) != kResultOk ||
	    p.component->setActive (true) != kResultOk)
		return "after " + what + " the processor cannot be set up again";
	p.component->setActive (false);
	p.component->terminate ();
	return {};
}

// A call in the wrong state: refused, or accepted and harmless.
#define EXPECT_REFUSED_OR_HARMLESS(p, call, what)                                                  \
	do                                                                                             \
	{                                                                                              \
		if ((call) == kResultOk)                                                                   \
			if (auto harm_ = harmlessAfter (p, what); !harm_.empty ())                             \
				return harm_;                                                                      \
	} while (false)

// Activation without setupProcessing must work (hosts do it); initialising an initialised
// processor must be refused.
CheckResult invalidStateTransitions (const Module& module)
{
	{
		// Has an instance of its own, because the harmless branch terminates it and the sequence
		// below needs a processor in a known state.
		BareProcessor p (module);
		EXPECT_RESULT (p.component->initialize (p.context), isOk, "initialize");
		EXPECT_REFUSED_OR_HARMLESS (p, p.component->setActive (false),
		                            "setActive(false) on an inactive processor");
	}
	BareProcessor p (module);
	EXPECT_RESULT (p.component->initialize (p.context), isOk, "initialize");
	EXPECT_RESULT (p.component->setActive (true), isOk, "setActive(true) before setupProcessing");
	// Must be refused outright, with no harmless branch: the steps that follow count on the
	// processor still being initialised once and active.
	EXPECT_RESULT (p.component->initialize (p.context), isNotOk, "initialize while active");
	EXPECT_RESULT (p.component->setActive (false), isOk, "setActive(false)");
	EXPECT_RESULT (p.component->initialize (p.context), isNotOk, "initialize after deactivation");
	EXPECT_RESULT (p.component->terminate (), isOk, "terminate");
	// Terminated: nothing may crash, and the processor must come back to life.
	p.component->setActive (false);
	// The processor was terminated above, so this second call comes at the wrong time. If it is
	// accepted, harmlessAfter shows whether the processor can start again.
	EXPECT_REFUSED_OR_HARMLESS (p, p.component->terminate (), "a second terminate");
	return {};
}

CheckResult repeatedStateTransitions (const Module& module)
{
	ProcessSetup setup {kRealtime, kSample32, kDefaultBlock, kSampleRate};
	// One instance per repeated call, since harmlessAfter may leave an instance terminated and so
	// spoil it for the next case.
	BareProcessor p (module);
	EXPECT_RESULT (p.component->initialize (p.context), isOk, "initialize");
	EXPECT_RESULT (p.component->initialize (p.context), isNotOk, "a second initialize");
	EXPECT_RESULT (p.processor->setupProcessing (setup), isOk, "setupProcessing");
	EXPECT_RESULT (p.component->setActive (true), isOk, "setActive(true)");
	EXPECT_REFUSED_OR_HARMLESS (p, p.component->setActive (true), "a second setActive(true)");

	// Repeats the deactivation after a normal on and off.
	BareProcessor q (module);
	EXPECT_RESULT (q.component->initialize (q.context), isOk, "initialize");
	EXPECT_RESULT (q.processor->setupProcessing (setup), isOk, "setupProcessing");
	EXPECT_RESULT (q.component->setActive (true), isOk, "setActive(true)");
	EXPECT_RESULT (q.component->setActive (false), isOk, "setActive(false)");
	EXPECT_REFUSED_OR_HARMLESS (q, q.component->setActive (false), "a second setActive(false)");

	// Repeats terminate on a processor that was initialised but not activated in between.
	BareProcessor r (module);
	EXPECT_RESULT (r.component->initialize (r.context), isOk, "initialize");
	EXPECT_RESULT (r.component->terminate (), isOk, "terminate");
	EXPECT_REFUSED_OR_HARMLESS (r, r.component->terminate (), "a second terminate");
	return {};
}

// The same instance initialised and terminated again and again, with a block in between.
CheckResult repeatedInitTerminate (PluginInstance& plugin)
{
	for (int round = 0; round < 5; ++round)
	{
		// The instance arrives initialised, so a round starts with terminate. It ends initialised
		// again, the state in which the instance came.
		EXPECT_RESULT (plugin.component ().terminate (), isOk, "terminate");
		EXPECT_RESULT (plugin.component ().initialize (sharedHostContext ()), isOk, "initialize");
		// Made anew each round and destroyed at its end, so the processor is inactive again before
		// the next terminate.
		Rig rig (plugin, kDefaultBlock);
		if (auto p = rig.problem (); !p.empty ())
			return "round " + std::to_string (round) + ": " + p;
		std::mt19937 random (kRandomSeed);
		rig.fillNoise (kDefaultBlock, random);
		if (auto p = rig.processChecked (kDefaultBlock); !p.empty ())
			return p;
	}
	// The controller has its own initialize and terminate and goes through them five times too,
	// without any processing. The parameter count afterwards shows that it still answers.
	if (auto* controller = plugin.controller ())
	{
		for (int round = 0; round < 5; ++round)
		{
			EXPECT_RESULT (controller->terminate (), isOk, "controller terminate");
			EXPECT_RESULT (controller->initialize (sharedHostContext ()), isOk,
			               "controller initialize");
		}
		if (controller->getParameterCount () < 0)
			return "negative parameter count after re-initialising";
	}
	return {};
}

// ---- parameters -----------------------------------------------------------------------

CheckResult parameterScan (PluginInstance& plugin)
{
	IEditController* controller = plugin.controller ();
	// A plug-in without a controller has no parameters to scan and passes.
	if (!controller)
		return {};
	const int32 count = controller->getParameterCount ();
	if (count < 0)
		return "negative parameter count";
	std::set<ParamID> ids;
	int bypassCount = 0;
	for (int32 i = 0; i < count; ++i)
	{
		ParameterInfo info {};
		if (controller->getParameterInfo (i, info) != kResultOk)
			return "getParameterInfo refused index " + std::to_string (i);
		const std::string where = "parameter " + std::to_string (info.id) + ": ";
		// insert reports false in second when the ID is already there. Hosts address parameters by
		// ID, so two with the same one could not be told apart.
		if (!ids.insert (info.id).second)
			return where + "its ID is used twice";
		if (info.title[0] == 0)
			return where + "no title";
		if (info.stepCount < 0)
			return where + "negative step count";
		// Written as a negated range so that NaN, which fails both comparisons, is rejected as
		// well.
		if (!(info.defaultNormalizedValue >= 0.0 && info.defaultNormalizedValue <= 1.0))
			return where + "default outside [0, 1]";
		if ((info.flags & ParameterInfo::kIsReadOnly) && (info.flags & ParameterInfo::kCanAutomate))
			return where + "read-only but automatable";
		// A list has stepCount + 1 entries, so 0 steps would mean a continuous parameter shown as
		// a list.
		if ((info.flags & ParameterInfo::kIsList) && info.stepCount == 0)
			return where + "a list without steps";
		if (info.flags & ParameterInfo::kIsBypass)
		{
			++bypassCount;
			// One step means two states, off and on.
			if (info.stepCount != 1)
				return where + "the bypass has " + std::to_string (info.stepCount) +
				       " steps instead of 1";
		}
		const ParamValue now = controller->getParamNormalized (info.id);
		if (!(now >= 0.0 && now <= 1.0))
			return where + "getParamNormalized outside [0, 1]";
		// Every step of a stepped parameter, or a few points of a continuous one, can be
		// shown as text and maps to a plain value and back.
		const int32 points = info.stepCount > 0 ? std::min (info.stepCount, 1000) + 1 : 11;
		// A switch with 1 step is tried at 0 and 1, one with 4 steps at 0, 0.25, 0.5, 0.75 and 1,
		// and a continuous parameter at 11 points 0.1 apart. Large step counts are cut to 1001
		// points. There are at least two points, so the division by points - 1 is defined.
		for (int32 k = 0; k < points; ++k)
		{
			const double v = double (k) / (points - 1);
			String128 text {};
			if (controller->getParamStringByValue (info.id, v, text) != kResultOk)
				return where + "getParamStringByValue refused " + std::to_string (v);
			const ParamValue plain = controller->normalizedParamToPlain (info.id, v);
			const ParamValue back = controller->plainParamToNormalized (info.id, plain);
			// A continuous value must come back within 1e-6. A stepped one may move by half a
			// step, because with more than 1000 steps the points tried need not lie on a step: for
			// 1500 steps about 0.00033 is allowed. The negation makes a NaN fail.
			if (!std::isfinite (plain) ||
			    !(std::abs (back - v) <= 1e-6 ||
			      (info.stepCount > 0 && std::abs (back - v) <= 0.5 / info.stepCount)))
				return where + "plain/normalised round trip of " + std::to_string (v) + " gives " +
				       std::to_string (back);
		}
	}
	// The first index before the range, the first after it, and one well beyond.
	for (int32 index : {-1, count, count + 100})
	{
		ParameterInfo info {};
		if (controller->getParameterInfo (index, info) == kResultOk)
			return "getParameterInfo accepted index " + std::to_string (index);
	}
	// Exactly one bypass is wanted. Two would leave a host unsure which to switch, and none is a
	// failure as well.
	if (bypassCount > 1)
		return std::to_string (bypassCount) + " parameters are flagged as the bypass";
	if (bypassCount == 0)
		return "no parameter is flagged as the bypass (kIsBypass)";
	return {};
}

// Bypass switched on by automation survives getState -> setState into a new instance:
// the new controller shows it, and the new processor passes the audio through.
CheckResult bypassPersistence (const Validator& validator)
{
	// Needs two instances, one to save from and one to restore into, which is why this check takes
	// the validator and not a single plug-in.
	auto first = validator.fresh ();
	const auto infos = parameterInfos (first->controller ());
	// Points into infos, which stays in scope to the end of this function. The ID is used for the
	// second instance as well, since both are of the same class.
	const ParameterInfo* bypass = findBypass (infos);
	if (!bypass)
		return "no bypass parameter";
	ResizableMemoryIBStream stream;
	{
		Rig rig (*first, kDefaultBlock);
		if (auto p = rig.problem (); !p.empty ())
			return p;
		// Bypass reaches the processor as a parameter change with the next block, the way
		// automation does, and not through the controller.
		rig.addChange (bypass->id, 1.0);
		rig.fillInput (kDefaultBlock, [] (int32, int32) { return 0.0; });
		if (auto p = rig.processChecked (kDefaultBlock); !p.empty ())
			return p;
	}
	// The Rig above is already gone, so the state is read while the processor is inactive, after
	// it has taken the change.
	if (first->component ().getState (&stream) != kResultOk)
		return "getState failed";

	auto second = validator.fresh ();
	// Saving left the position at the end of the stream, and each reader moves it again, so it is
	// rewound before setState and once more before setComponentState.
	stream.rewind ();
	if (second->component ().setState (&stream) != kResultOk)
		return "setState refused the state just saved";
	if (second->controller ())
	{
		stream.rewind ();
		if (second->controller ()->setComponentState (&stream) != kResultOk)
			return "setComponentState refused the processor's state";
		// A normalised value from 0.5 up counts as on.
		if (second->controller ()->getParamNormalized (bypass->id) < 0.5)
			return "the restored controller shows bypass off";
	}
	// With latency the output is a delayed copy of the input, so comparing sample with sample
	// would report a difference that is none. The audio part is skipped then.
	if (second->processor ().getLatencySamples () != 0)
		return {};
	Rig rig (*second, kDefaultBlock);
	if (auto p = rig.problem (); !p.empty ())
		return p;
	std::mt19937 random (kRandomSeed);
	double worst = 0.0;
	for (int block = 0; block < 16; ++block)
	{
		rig.fillNoise (kDefaultBlock, random);
		if (auto p = rig.processChecked (kDefaultBlock); !p.empty ())
			return p;
		if (block < 8) // a bypass may fade over the first blocks
			continue;
		const AudioBusBuffers& in = rig.data.inputs[0];
		const AudioBusBuffers& out = rig.data.outputs[0];
		// Compares the first input bus with the first output bus, over the channels both have: a
		// mono input against a stereo output is checked on channel 0 alone.
		for (int32 c = 0; c < std::min (in.numChannels, out.numChannels); ++c)
			for (int32 i = 0; i < kDefaultBlock; ++i)
				worst = std::max (worst, double (std::abs (out.channelBuffers32[c][i] -
				                                           in.channelBuffers32[c][i])));
	}
	// Everything up to here kept the largest difference, so the message gives the worst sample and
	// not just the first one over the limit.
	if (worst > kSilence)
		return "after restoring bypass the output differs from the input by up to " +
		       std::to_string (worst);
	return {};
}

// ---- editor and teardown --------------------------------------------------------------

CheckResult editor (PluginInstance& plugin)
{
	IEditController* controller = plugin.controller ();
	if (!controller)
		return {};
	if (IPlugView* bogus = controller->createView ("no such view"))
	{
		// createView hands the caller a reference, so the unwanted view has to be released before
		// reporting.
		bogus->release ();
		return "createView accepted an unknown view type";
	}
	// Three rounds, to show that an editor can be created again after an earlier one was released.
	for (int round = 0; round < 3; ++round)
	{
		IPlugView* view = controller->createView (ViewType::kEditor);
		if (!view)
			return {}; // no editor is allowed
		auto frame = owned (new HostFrame);
		// This and the following answers are stored and judged only after the view is released, so
		// that none of the returns below leaves it alive.
		const bool x11 =
		    view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) == kResultTrue;
		const bool bogus = view->isPlatformTypeSupported ("NoSuchPlatform") == kResultTrue;
		ViewRect size {};
		const tresult sized = view->getSize (&size);
		// Gives the view a frame and takes it back, as a host does around an open window. A view
		// that keeps a reference to the frame must drop it at the null call.
		view->setFrame (frame);
		view->setFrame (nullptr);
		// addRef returns the new count. A view held by the host alone goes from 1 to 2, so
		// subtracting 2 leaves 0; the next release brings it back to 1 and the last one to 0.
		const uint32 others = view->addRef () - 2; // references besides ours and this one
		view->release ();
		const uint32 left = view->release ();
		if (!x11)
			return "the editor does not support X11 embedding";
		if (bogus)
			return "the editor claims an unknown platform type";
		if (sized != kResultOk || size.getWidth () <= 0 || size.getHeight () <= 0)
			return "the editor has no size before it is attached";
		if (others != 0 || left != 0)
			return "the view was still referenced after the host released it";
	}
	return {};
}

// A host context that counts its references (the SDK's HostApplication does not), so
// that references the plug-in keeps to it show up.
class CountedHostContext : public U::Implements<U::Directly<IHostApplication>>
{
	using Base = U::Implements<U::Directly<IHostApplication>>;

public:
	tresult PLUGIN_API getName (String128 name) override { return inner.getName (name); }
	tresult PLUGIN_API createInstance (TUID cid, TUID iid, void** obj) override
	{
		return inner.createInstance (cid, iid, obj);
	}
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
	{
		// The counting base is asked first, so a plug-in that wants IHostApplication gets this
		// object and its reference is counted. Interfaces it does not know are left to the SDK's
		// application object, which does not count.
		if (Base::queryInterface (iid, obj) == kResultOk)
			return kResultOk;
		return inner.queryInterface (iid, obj);
	}

private:
	HostApplication inner;
};

// Sets up a processor and controller as a host does, tears them down, and checks that the
// host then holds the only reference to each: the plug-in released everything it took.
CheckResult referenceCounts (const Module& module)
{
	// owned takes over the reference that new created, so the count starts at 1, held by this
	// function.
	auto context = owned (new CountedHostContext);
	IPtr<IComponent> component =
	    module.getFactory ().createInstance<IComponent> (firstAudioEffectClass (module));
	if (!component)
		return "the factory could not create the processor";
	EXPECT_RESULT (component->initialize (context), isOk, "initialize");
	IPtr<IEditController> controller;
	TUID cid;
	// A component that is its own controller is left alone: controller stays null and the steps
	// for a separate one are skipped. Otherwise the component names the class to create.
	if (!FUnknownPtr<IEditController> (component) &&
	    component->getControllerClassId (cid) == kResultTrue)
	{
		controller =
		    module.getFactory ().createInstance<IEditController> (VST3::UID::fromTUID (cid));
		if (controller)
			EXPECT_RESULT (controller->initialize (context), isOk, "controller initialize");
	}
	IPtr<ConnectionProxy> toController, toComponent;
	if (controller)
	{
		// These two hold references of their own, which end with this block, well before the
		// counting below.
		FUnknownPtr<IConnectionPoint> a (component), b (controller);
		if (a && b)
		{
			// Messages run through a proxy in each direction, so the two parts hold on to the
			// proxies and not directly to each other.
			toController = owned (new ConnectionProxy (a));
			toComponent = owned (new ConnectionProxy (b));
			toController->connect (b);
			toComponent->connect (a);
		}
		// Hands the processor's state to the controller, the usual step after connecting, so that
		// references kept from it would show up as well.
		ResizableMemoryIBStream stream;
		if (component->getState (&stream) == kResultOk)
		{
			stream.rewind ();
			controller->setComponentState (&stream);
		}
		// Opened and released at once; a view that leaves a reference on its controller is noticed
		// in the count.
		if (IPlugView* view = controller->createView (ViewType::kEditor))
			view->release ();
	}
	// Disconnected and dropped before terminate, so that references still counted later come from
	// the plug-in and not from this set-up.
	if (toController)
	{
		toController->disconnect ();
		toComponent->disconnect ();
		toController = nullptr;
		toComponent = nullptr;
	}
	if (controller)
		controller->terminate ();
	// From here on the plug-in should have let go of the host context, although the component
	// object itself still exists.
	component->terminate ();

	// Takes a reference just to read the count. An object held by our pointer alone answers 2,
	// giving 0 extra; an answer of 3 means one reference too many.
	auto extra = [] (FUnknown* object)
	{
		const uint32 count = object->addRef ();
		object->release ();
		return count - 2; // beyond our IPtr and the addRef just made
	};
	// Collects findings for processor, controller and context and joins them with semicolons, so
	// one run shows which of the three are still held.
	std::string reason;
	if (const uint32 n = extra (component))
		reason = "the processor still holds " + std::to_string (n) + " extra reference(s)";
	if (controller)
		if (const uint32 n = extra (controller))
			reason += std::string (reason.empty () ? "" : "; ") + "the controller still holds " +
			          std::to_string (n) + " extra reference(s)";
	if (const uint32 n = extra (context))
		reason += std::string (reason.empty () ? "" : "; ") + "the host context still has " +
		          std::to_string (n) + " reference(s) from the plug-in";
	return reason;
}

} // namespace

int runValidate (const std::string& bundle)
{
	// A module that cannot be loaded throws here, before any check has run, and so prints no
	// totals.
	Validator v (Module::load (bundle));
	// Wraps a check that needs one instance. The instance is created inside the body, so a plug-in
	// that fails to start counts as a failure of that check and does not end the run.
	auto withFresh = [&v] (const char* name, CheckResult (*body) (PluginInstance&))
	{
		v.check (name,
		         [&]
		         {
			         auto plugin = v.fresh ();
			         return body (*plugin);
		         });
	};
	// Stays valid because the validator owns a share of the module for the rest of this function.
	const Module& module = *v.module;

	withFresh ("bus scan", busScan);
	withFresh ("bus consistency", busConsistency);
	withFresh ("invalid bus indices", invalidBusIndices);
	withFresh ("bus activation", busActivation);
	// body is a plain function pointer, so the extra argument is supplied by a lambda without
	// captures, which converts to one.
	withFresh ("speaker arrangement mono",
	           [] (PluginInstance& p) { return speakerArrangement (p, SpeakerArr::kMono); });
	withFresh ("speaker arrangement stereo",
	           [] (PluginInstance& p) { return speakerArrangement (p, SpeakerArr::kStereo); });
	withFresh ("speaker arrangement 5.1",
	           [] (PluginInstance& p) { return speakerArrangement (p, SpeakerArr::k51); });
	withFresh ("process format 32-bit", format32);
	withFresh ("process format 64-bit", format64);
	withFresh ("variable block sizes", variableBlockSizes);
	withFresh ("silence flags", silenceFlags);
	withFresh ("input buffers left unchanged", inputNotOverwritten);
	withFresh ("silence in gives silence out", silenceInSilenceOut);
	withFresh ("parameter flush", parameterFlush);
	withFresh ("automation, a point per sample", automation);
	withFresh ("process tail", processTail);
	withFresh ("processing on another thread", processOnOtherThread);
	withFresh ("suspend/resume", suspendResume);
	// The checks called through v.check create their own objects: bare processors here, two
	// instances for the bypass, and a counted context for the references.
	v.check ("valid state transitions", [&] { return validStateTransitions (module); });
	v.check ("invalid state transitions", [&] { return invalidStateTransitions (module); });
	v.check ("repeated state transitions", [&] { return repeatedStateTransitions (module); });
	withFresh ("parameter scan", parameterScan);
	v.check ("bypass persistence", [&] { return bypassPersistence (v); });
	withFresh ("editor creation and release", editor);
	withFresh ("repeated initialize/terminate", repeatedInitTerminate);
	v.check ("reference counts at teardown", [&] { return referenceCounts (module); });
	return v.finish ();
}

} // namespace Host
} // namespace BrakCompressorProVST
