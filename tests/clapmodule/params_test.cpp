// The parameters as a CLAP host sees them: information from the table, texts equal to the
// VST 3 build's, texts that read back, and flush while inactive.
#include "clapfixture.h"

#include "hostlib/module.h"
#include "hostlib/plugininstance.h"

#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

#include <cmath>

namespace BrakCompressorProVST {
namespace Testing {
namespace {

using Steinberg::Vst::String128;

// UString wraps a mutable buffer, hence the const_cast; the text is only read here. Both lengths
// are 128, the size of a String128.
std::string ascii (const String128 text)
{
	char out[128] {};
	Steinberg::UString (const_cast<Steinberg::char16*> (text), 128).toAscii (out, 128);
	return out;
}

// The values every parameter's texts are checked at: every step of a stepped one, a grid of
// 101 over a continuous one's range.
std::vector<double> valuesOf (const ParameterSpec& spec)
{
	// The step loop includes its upper bound because stepCount counts the gaps between values: one
	// step from 0 gives 0 and 1. The other kinds, meters among them, are spaced evenly in
	// normalized terms, so their plain values need not be.
	std::vector<double> values;
	if (spec.kind == ParameterKind::list || spec.kind == ParameterKind::toggle)
		for (int32_t i = 0; i <= stepCount (spec); ++i)
			values.push_back (spec.minPlain + i);
	else
		for (int i = 0; i <= 100; ++i)
			values.push_back (normalizedToPlain (spec, i / 100.0));
	return values;
}

TEST (ClapParams, InformationFollowsTheTable)
{
	Runner r;
	const auto infos = r.instance.parameterInfos ();
	ASSERT_EQ (infos.size (), size_t (kParameterCount));
	for (size_t i = 0; i < infos.size (); ++i)
	{
		// Entry i is compared with table row i, so the plug-in has to list its parameters in the
		// table's order, not merely with the same ids.
		const ParameterSpec& spec = kParameterTable[i];
		const clap_param_info_t& info = infos[i];
		SCOPED_TRACE (spec.title);
		EXPECT_EQ (info.id, spec.id);
		EXPECT_STREQ (info.name, spec.title);
		EXPECT_EQ (info.min_value, spec.minPlain);
		EXPECT_EQ (info.max_value, spec.maxPlain);
		// a fresh instance's value, as in the LV2 build
		EXPECT_EQ (info.default_value, initialPlain (spec));
		const bool stepped = spec.kind == ParameterKind::list || spec.kind == ParameterKind::toggle;
		const bool meter = spec.kind == ParameterKind::meter;
		EXPECT_EQ (bool (info.flags & CLAP_PARAM_IS_STEPPED), stepped);
		EXPECT_EQ (bool (info.flags & CLAP_PARAM_IS_READONLY), meter);
		EXPECT_EQ (bool (info.flags & CLAP_PARAM_IS_AUTOMATABLE), !meter);
		EXPECT_EQ (bool (info.flags & CLAP_PARAM_IS_BYPASS), spec.id == kParamBypass);
		EXPECT_FALSE (info.flags & CLAP_PARAM_IS_MODULATABLE);
		// A meter's current value is left unchecked; its default was still compared with the table
		// above.
		if (!meter)
		{
			EXPECT_EQ (r.instance.value (info.id), info.default_value);
		}
	}
	clap_param_info_t info {};
	// get_info takes an index, so the count itself is the first one out of range, while get_value
	// takes an id, and 999 is one the table does not have.
	EXPECT_FALSE (r.instance.params ()->get_info (&r.instance.plugin (), uint32_t (kParameterCount), &info));
	double value = 0.0;
	EXPECT_FALSE (r.instance.params ()->get_value (&r.instance.plugin (), 999, &value));
}

TEST (ClapParams, TextsAreTheVst3Builds)
{
	const auto vst3Module = Host::Module::load (BRAK_BUNDLE_DIR);
	Host::PluginInstance vst3 (vst3Module);
	ASSERT_NE (vst3.controller (), nullptr);
	Runner r;
	for (const ParameterSpec& spec : kParameterTable)
		for (double plain : valuesOf (spec))
		{
			// The two formats speak different units: the VST 3 controller takes a normalized value
			// and the CLAP side the plain one, so the same setting is converted for one and passed
			// as it is to the other.
			String128 text {};
			ASSERT_EQ (vst3.controller ()->getParamStringByValue (
			               spec.id, plainToNormalized (spec, plain), text),
			           Steinberg::kResultOk);
			EXPECT_EQ (r.instance.text (spec.id, plain), ascii (text)) << spec.title << " at " << plain;
		}
}

TEST (ClapParams, TextsReadBack)
{
	Runner r;
	const clap_plugin_params_t& params = *r.instance.params ();
	for (const ParameterSpec& spec : kParameterTable)
		for (double plain : valuesOf (spec))
		{
			const std::string text = r.instance.text (spec.id, plain);
			// NaN equals nothing and is near nothing, so a call that returns true without writing
			// a value fails the comparisons below.
			double back = NAN;
			ASSERT_TRUE (params.text_to_value (&r.instance.plugin (), spec.id, text.c_str (), &back))
			    << spec.title << ": " << text;
			if (spec.kind == ParameterKind::list || spec.kind == ParameterKind::toggle)
				EXPECT_EQ (back, plain) << spec.title << ": " << text;
			else
				EXPECT_NEAR (back, plain, 1e-4) << spec.title << ": " << text;
			// The value read back may differ slightly from the one printed, so it is printed
			// again: a small error that tips the rounding would change the text.
			EXPECT_EQ (r.instance.text (spec.id, back), text);
		}
}

TEST (ClapParams, TextEdges)
{
	Runner r;
	const clap_plugin_params_t& params = *r.instance.params ();
	const clap_plugin_t* p = &r.instance.plugin ();
	double v = 0.0;
	struct Case
	{
		ParameterId id;
		const char* text;
		bool read;
		double value;
	};
	// Numbers beyond the range are accepted and moved to its end: "12" reads as 0 for the
	// threshold and "-99" as -24 for the input gain. A list reads its own texts as plain values,
	// so "32X" is 4, not 32. Something shaped like a ratio but not on offer, such as "5:1", is
	// refused.
	const Case cases[] = {
	    {kParamBypass, "On", true, 1.0},        {kParamBypass, "Off", true, 0.0},
	    {kParamAutoMakeup, "1", true, 1.0},     {kParamRatio, "Inf:1", true, 10.0},
	    {kParamOversample, "32X", true, 4.0},   {kParamThreshold, "-12.5", true, -12.5},
	    {kParamThreshold, "12", true, 0.0},     {kParamInputGain, "-99", true, -24.0},
	    {kParamRatio, "5:1", false, 0.0},       {kParamAttRel, "", false, 0.0},
	    {kParamThreshold, "loud", false, 0.0},  {kParamThreshold, "nan", false, 0.0},
	    {kParamBypass, "maybe", false, 0.0},    {ParameterId (999), "1", false, 0.0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.text);
		ASSERT_EQ (params.text_to_value (p, c.id, c.text, &v), c.read);
		// A refused text has no value to compare; the 0.0 in those rows is only a filler.
		if (c.read)
		{
			EXPECT_NEAR (v, c.value, 1e-9);
		}
	}
	// Four bytes leave room for three characters and the terminating zero; a longer text is
	// refused, not cut short.
	char small[4] {};
	EXPECT_FALSE (params.value_to_text (p, kParamThreshold, -20.0, small, sizeof small));
	char text[64] {};
	// NaN lies beyond neither end of the range, so it cannot be moved to one as 50.0 is below, and
	// is refused.
	EXPECT_FALSE (params.value_to_text (p, kParamThreshold, NAN, text, sizeof text));
	EXPECT_FALSE (params.value_to_text (p, 999, 0.0, text, sizeof text));
	// out of range: the range's end, as the core takes it
	EXPECT_EQ (r.instance.text (kParamThreshold, 50.0), r.instance.text (kParamThreshold, 0.0));
	// Values between two steps go to the nearest: 2.4 to 2 and 2.6 to 3.
	EXPECT_EQ (r.instance.text (kParamRatio, 2.4), "2:1");
	EXPECT_EQ (r.instance.text (kParamRatio, 2.6), "3:1");
}

// Hosts hand settings over with flush while the plug-in is inactive (before the first
// activation, after a deactivation); the values hold when processing starts.
TEST (ClapParams, FlushWhileInactive)
{
	// Built by hand because Runner activates in its constructor, and this test needs an instance
	// that has never been active.
	Host::ClapHostContext context;
	Host::ClapInstance instance (clapModule (), context);
	const clap_plugin_params_t& params = *instance.params ();
	Host::InputEvents events;
	events.addValue (0, kParamThreshold, -42.0);
	events.addValue (0, kParamBypass, 1.0);
	Host::OutputEvents out;
	params.flush (&instance.plugin (), events.list (), out.list ());
	// The new values can be read straight after the flush, before any block has been processed.
	EXPECT_EQ (instance.value (kParamThreshold), -42.0);
	EXPECT_EQ (instance.value (kParamBypass), 1.0);

	// bypassed from the first sample: the output is the input
	ASSERT_TRUE (instance.activate (48000.0, 1, 256));
	std::vector<float> in = testTone (256, 0), out0 (256), in1 = testTone (256, 1), out1 (256);
	const float* ins[2] = {in.data (), in1.data ()};
	float* outs[2] = {out0.data (), out1.data ()};
	Host::InputEvents none;
	// This block carries no events, so the bypass can only come from the earlier flush.
	EXPECT_EQ (instance.process (ins, outs, 2, 256, none, out), CLAP_PROCESS_CONTINUE);
	// Exact equality from sample 0 leaves no room for a fade into bypass or a delay of the signal.
	EXPECT_EQ (out0, in);
	EXPECT_EQ (out1, in1);

	instance.deactivate ();
	// Without this the old threshold and bypass events would be sent again ahead of the new one.
	events.clear ();
	events.addValue (0, kParamThreshold, -7.0);
	params.flush (&instance.plugin (), events.list (), out.list ());
	EXPECT_EQ (instance.value (kParamThreshold), -7.0);
}

} // namespace
} // namespace Testing
} // namespace BrakCompressorProVST
