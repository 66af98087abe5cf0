// process as hosts call it: rates and block lengths, odd buffers, bad values and events
// that are not ours, events inside a block, bypass, meters, latency and tail.
#include "clapfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace BrakCompressorProVST {
namespace Testing {
namespace {

// Everything switched on at the highest oversampling: the most work and the most state.
void allStagesOn (Runner& r, Host::InputEvents& events)
{
	for (const char* s : {"Overdrive On=1", "Distortion On=1", "Fuzz On=1", "Oversample=32X",
	                      "Auto Makeup=1", "Input Gain=24", "Threshold=-60"})
		r.set (events, s);
}

TEST (ClapProcess, AnyRateAndBlockLength)
{
	struct Range
	{
		uint32_t min, max;
	};
	const double rates[] = {1000.0, 8000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0};
	const Range ranges[] = {{1, 1}, {1, 4096}, {64, 64}, {32, 8192}};
	std::mt19937 random (7);
	for (double rate : rates)
		for (const Range& range : ranges)
		{
			SCOPED_TRACE (std::to_string (rate) + " Hz, " + std::to_string (range.min) + " to " +
			              std::to_string (range.max));
			Host::ClapHostContext context;
			Host::ClapInstance instance (clapModule (), context);
			ASSERT_TRUE (instance.activate (rate, range.min, range.max));
			std::vector<float> a (range.max), b (range.max), outA (range.max), outB (range.max);
			Runner settings;
			Host::InputEvents events;
			allStagesOn (settings, events);
			for (int block = 0; block < 12; ++block)
			{
				const uint32_t frames = std::uniform_int_distribution<uint32_t> (range.min, range.max) (random);
				a = testTone (range.max, 0, rate);
				b = testTone (range.max, 1, rate);
				const float* ins[2] = {a.data (), b.data ()};
				float* outs[2] = {outA.data (), outB.data ()};
				// every other block in place: the input buffers are the outputs
				float* inPlace[2] = {a.data (), b.data ()};
				const bool replacing = block % 2 == 0;
				Host::OutputEvents outEvents;
				ASSERT_EQ (instance.process (replacing ? const_cast<const float**> (inPlace) : ins,
				                             replacing ? inPlace : outs, 2, frames, events, outEvents),
				           CLAP_PROCESS_CONTINUE);
				events.clear ();
				for (const std::vector<float>* out : {replacing ? &a : &outA, replacing ? &b : &outB})
				{
					ASSERT_TRUE (allFinite (*out, frames));
					for (size_t i = 0; i < frames; ++i)
						ASSERT_LT (std::fabs ((*out)[i]), 64.f);
				}
			}
			// deactivated and activated again at another rate and range
			instance.deactivate ();
			ASSERT_TRUE (instance.activate (rate == 48000.0 ? 44100.0 : 48000.0, 1, 512));
		}
}

TEST (ClapProcess, RefusesRatesItCannotRun)
{
	Host::ClapHostContext context;
	Host::ClapInstance instance (clapModule (), context);
	for (double rate : {0.0, -48000.0, double (NAN), double (INFINITY), 999.0, 800000.0})
		EXPECT_FALSE (instance.activate (rate, 1, 512)) << rate;
	EXPECT_TRUE (instance.activate (48000.0, 1, 512));
}

// What some hosts hand over: one channel, no channel, no 32-bit buffers (64-bit only), no
// ports, no events, no samples. None may crash; outputs the plug-in cannot fill are
// silenced, and one channel runs the mono path.
TEST (ClapProcess, OddBuffers)
{
	Runner r (64);
	const clap_plugin_t* p = &r.instance.plugin ();
	std::vector<float> in = testTone (64, 0), out (64, 1.f), out2 (64, 1.f);
	std::vector<double> out64 (64, 1.0), in64 (64, 0.5);
	float* ins[1] = {in.data ()};
	float* outs[2] = {out.data (), out2.data ()};
	double* ins64[1] = {in64.data ()};
	double* outs64[1] = {out64.data ()};
	Host::InputEvents events;
	Host::OutputEvents outEvents;

	auto process = [&] (clap_audio_buffer_t* input, uint32_t inputs, clap_audio_buffer_t* output,
	                    uint32_t outputs, uint32_t frames, bool withEvents) {
		clap_process_t block {};
		block.frames_count = frames;
		block.steady_time = -1;
		block.audio_inputs = input;
		block.audio_inputs_count = inputs;
		block.audio_outputs = output;
		block.audio_outputs_count = outputs;
		block.in_events = withEvents ? events.list () : nullptr;
		block.out_events = withEvents ? outEvents.list () : nullptr;
		return p->process (p, &block);
	};

	// mono: one channel each way
	clap_audio_buffer_t monoIn {ins, nullptr, 1, 0, 0};
	clap_audio_buffer_t monoOut {outs, nullptr, 1, 0, 0};
	EXPECT_EQ (process (&monoIn, 1, &monoOut, 1, 64, true), CLAP_PROCESS_CONTINUE);
	EXPECT_TRUE (allFinite (out, 64));
	EXPECT_NE (out, std::vector<float> (64, 1.f));

	// one channel in, two out: the second output is silenced
	std::fill (out2.begin (), out2.end (), 1.f);
	clap_audio_buffer_t stereoOut {outs, nullptr, 2, 0, 0};
	EXPECT_EQ (process (&monoIn, 1, &stereoOut, 1, 64, true), CLAP_PROCESS_CONTINUE);
	EXPECT_EQ (out2, std::vector<float> (64, 0.f));

	// no channels
	clap_audio_buffer_t noneIn {ins, nullptr, 0, 0, 0};
	std::fill (out.begin (), out.end (), 1.f);
	EXPECT_EQ (process (&noneIn, 1, &monoOut, 1, 64, true), CLAP_PROCESS_CONTINUE);
	EXPECT_EQ (out, std::vector<float> (64, 0.f));

	// 64-bit buffers only: nothing to run, the 64-bit output silenced
	clap_audio_buffer_t in64Only {nullptr, ins64, 1, 0, 0};
	clap_audio_buffer_t out64Only {nullptr, outs64, 1, 0, 0};
	EXPECT_EQ (process (&in64Only, 1, &out64Only, 1, 64, true), CLAP_PROCESS_CONTINUE);
	EXPECT_EQ (out64, std::vector<double> (64, 0.0));

	// no ports, no events, no samples
	EXPECT_EQ (process (nullptr, 0, nullptr, 0, 64, false), CLAP_PROCESS_CONTINUE);
	EXPECT_EQ (process (&monoIn, 1, &monoOut, 1, 0, true), CLAP_PROCESS_CONTINUE);
	EXPECT_EQ (process (&monoIn, 1, nullptr, 0, 64, true), CLAP_PROCESS_CONTINUE);
}

// Values that are not numbers are dropped (the last good value stays), values out of range
// held to it; events of other namespaces or types, meters and unknown ids change nothing.
TEST (ClapProcess, BadValuesAndForeignEvents)
{
	Runner r (64);
	struct Case
	{
		ParameterId id;
		double sent;
		double expected;
	};
	const Case cases[] = {
	    {kParamThreshold, -33.0, -33.0},   {kParamThreshold, NAN, -33.0},
	    {kParamThreshold, INFINITY, -33.0}, {kParamThreshold, -INFINITY, -33.0},
	    {kParamThreshold, -500.0, -60.0},  {kParamThreshold, 7.0, 0.0},
	    {kParamRatio, 3.4, 3.0},           {kParamRatio, 99.0, 10.0},
	    {kParamRatio, -3.0, 0.0},          {kParamBypass, 0.5, 0.0},
	    {kParamBypass, 0.51, 1.0},         {kParamBypass, 0.0, 0.0},
	    {kParamDriveFilter, 1e9, 1000.0},  {kParamOversample, 2.0, 2.0},
	};
	for (const Case& c : cases)
	{
		Host::InputEvents events;
		events.addValue (0, c.id, c.sent);
		r.run (64, events);
		EXPECT_EQ (r.instance.value (c.id), c.expected) << c.id << " sent " << c.sent;
	}

	const double threshold = r.instance.value (kParamThreshold);
	Host::InputEvents foreign;
	foreign.addValue (0, kParamThreshold, -1.0, CLAP_CORE_EVENT_SPACE_ID + 1);
	foreign.addValue (1, 999, 1.0);
	foreign.addValue (2, kParamGainReduction, 10.0);
	foreign.addGesture (3, kParamThreshold, true);
	foreign.addGesture (4, kParamThreshold, false);
	EXPECT_EQ (r.run (64, foreign), CLAP_PROCESS_CONTINUE);
	EXPECT_EQ (r.instance.value (kParamThreshold), threshold);
	EXPECT_EQ (r.instance.value (kParamGainReduction) >= 0.0, true);
}

// A value takes effect at its own sample: bypass switched on at sample 100 of a block
// leaves the first 100 samples processed and passes the rest through untouched.
TEST (ClapProcess, EventTakesEffectAtItsSample)
{
	for (uint32_t at : {7u, 100u, 255u})
	{
		Runner r (256);
		r.in[0] = testTone (256, 0);
		r.in[1] = testTone (256, 1);
		Host::InputEvents events;
		r.set (events, "Input Gain=12");
		r.set (events, "Fuzz On=1");
		events.addValue (at, kParamBypass, 1.0);
		ASSERT_EQ (r.run (256, events), CLAP_PROCESS_CONTINUE);
		for (int ch = 0; ch < 2; ++ch)
		{
			EXPECT_TRUE (std::equal (r.out[size_t (ch)].begin () + at, r.out[size_t (ch)].begin () + 256,
			                         r.in[size_t (ch)].begin () + at))
			    << "bypassed from " << at;
			EXPECT_FALSE (std::equal (r.out[size_t (ch)].begin (), r.out[size_t (ch)].begin () + at,
			                          r.in[size_t (ch)].begin ()))
			    << "processed before " << at;
		}
	}
}

// Bypass: the input through unchanged, process still called and still reporting meters.
TEST (ClapProcess, BypassPassesTheInputThrough)
{
	Runner r (512);
	r.in[0] = testTone (512, 0);
	r.in[1] = testTone (512, 1);
	Host::InputEvents events;
	r.set (events, "Overdrive On=1");
	r.set (events, "Bypass=1");
	for (int block = 0; block < 4; ++block)
	{
		ASSERT_EQ (r.run (512, events), CLAP_PROCESS_CONTINUE);
		events.clear ();
		EXPECT_EQ (r.out, r.in);
		EXPECT_EQ (r.outEvents.events.size (), 6u);
	}
}

// Once per block the six meters go out as parameter values in their plain units, and the
// host reads the same values back.
TEST (ClapProcess, MetersGoOutOncePerBlock)
{
	Runner r (256);
	r.in[0] = testTone (256, 0);
	r.in[1] = testTone (256, 1);
	Host::InputEvents events;
	r.set (events, "Threshold=-40");
	r.set (events, "Overdrive On=1");
	for (int block = 0; block < 8; ++block)
	{
		ASSERT_EQ (r.run (256, events), CLAP_PROCESS_CONTINUE);
		events.clear ();
		ASSERT_EQ (r.outEvents.events.size (), 6u);
		EXPECT_EQ (r.outEvents.strange, 0);
		std::vector<uint32_t> ids;
		for (const Host::OutputEvent& e : r.outEvents.events)
		{
			const ParameterSpec& spec = *findParameter (e.id);
			ASSERT_EQ (spec.kind, ParameterKind::meter);
			EXPECT_EQ (e.type, CLAP_EVENT_PARAM_VALUE);
			EXPECT_GE (e.value, spec.minPlain);
			EXPECT_LE (e.value, spec.maxPlain);
			EXPECT_EQ (r.instance.value (e.id), float (e.value));
			ids.push_back (e.id);
		}
		std::sort (ids.begin (), ids.end ());
		EXPECT_EQ (ids, (std::vector<uint32_t> {108, 116, 117, 118, 119, 120}));
	}
	// a compressed tone shows reduction and level
	EXPECT_GT (r.instance.value (kParamGainReduction), 1.0);
	EXPECT_GT (r.instance.value (kParamInputLevelL), 0.5);
	// no samples: no meters
	r.run (0);
	EXPECT_TRUE (r.outEvents.events.empty ());
}

// The samples after the input falls silent until the output stays below the 32-bit
// output's resolution (2^-24), for a loud tone through the given settings.
uint32_t ringingAfterSilence (double rate, const std::vector<std::string>& settings, uint32_t& tail)
{
	const uint32_t block = 4096;
	Runner r (block, rate);
	Host::InputEvents events;
	for (const std::string& s : settings)
		r.set (events, s);
	r.in[0] = testTone (block, 0, rate);
	r.in[1] = testTone (block, 1, rate);
	r.run (block, events);
	r.run (block);
	const auto* tailExtension = r.instance.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
	tail = tailExtension->get (&r.instance.plugin ());
	std::fill (r.in[0].begin (), r.in[0].end (), 0.f);
	std::fill (r.in[1].begin (), r.in[1].end (), 0.f);
	uint32_t lastAudible = 0;
	for (uint32_t b = 0; b < 4; ++b)
	{
		r.run (block);
		for (uint32_t i = 0; i < block; ++i)
			if (std::fabs (r.out[0][i]) > 1.f / 16777216.f || std::fabs (r.out[1][i]) > 1.f / 16777216.f)
				lastAudible = b * block + i + 1;
	}
	return lastAudible;
}

// No latency. The tail: at least as long as the output rings on after the input stops,
// whatever is switched on, without claiming much more (a host keeps processing for the
// whole tail).
TEST (ClapProcess, LatencyAndTail)
{
	Runner r (64);
	const auto* latency = r.instance.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
	ASSERT_NE (latency, nullptr);
	EXPECT_EQ (latency->get (&r.instance.plugin ()), 0u);

	struct Case
	{
		double rate;
		std::vector<std::string> settings;
	};
	const std::vector<std::string> everything = {"Overdrive On=1", "Overdrive=100", "Distortion On=1",
	                                             "Distortion=100", "Fuzz On=1", "Fuzz=100",
	                                             "Input Gain=24", "Drive Filter=10"};
	const Case cases[] = {
	    {48000.0, {"Threshold=-60", "Ratio=Inf:1", "Auto Makeup=1", "Saturation=100"}},
	    {48000.0, {"Saturation=0", "Att/Rel=LA-2A", "Output Gain=24"}},
	    {48000.0, {"Overdrive On=1", "Overdrive=100", "Drive Filter=10", "Oversample=32X"}},
	    {48000.0, {"Fuzz On=1", "Fuzz=100", "Drive Filter=1000", "Oversample=OFF"}},
	    {1000.0, everything},
	    {44100.0, everything},
	    {192000.0, everything},
	    {768000.0, everything},
	};
	for (const Case& c : cases)
	{
		uint32_t tail = 0;
		const uint32_t ringing = ringingAfterSilence (c.rate, c.settings, tail);
		SCOPED_TRACE (std::to_string (c.rate) + " Hz, " + c.settings[0]);
		EXPECT_LE (ringing, tail);
		EXPECT_LE (double (tail), 0.02 * c.rate + 256.0);
	}
}

} // namespace
} // namespace Testing
} // namespace BrakCompressorProVST
