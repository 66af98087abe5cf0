// Arbitrary bytes as a stored state: the processor's setState and the controller's
// setComponentState must survive them and agree on what they take. Both sides start
// from the default record each run, so a finding replays on its own.
#include "fuzzstreams.h"

#include "vst3/controller/controller.h"
#include "parameters/parametertable.h"
#include "vst3/processor/processor.h"
#include "vst3/processor/staterecordstream.h"
#include "support/plainsetting.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace BrakCompressorProVST;

namespace {

struct Plugin
{
	Plugin ()
	{
		if (processor->initialize (&host) != kResultOk || controller->initialize (&host) != kResultOk)
			std::abort ();
		// the defaults as a full record, written by the processor itself
		auto stream = owned (new ResizableMemoryIBStream);
		processor->getState (stream);
		defaults.assign (static_cast<const uint8_t*> (stream->getData ()),
		                 static_cast<const uint8_t*> (stream->getData ()) + stream->getCursor ());
	}

	HostApplication host;
	IPtr<BrakCompressorProProcessor> processor = owned (new BrakCompressorProProcessor);
	IPtr<BrakCompressorProController> controller = owned (new BrakCompressorProController);
	std::vector<uint8_t> defaults;
};

double plainSetting (const Settings& s, ParamID id)
{
	const double plain = Reference::plainSetting (s, id);
	if (std::isnan (plain))
		std::abort ();
	return plain;
}

[[noreturn]] void disagree (const char* what, ParamID id, double processorSide, double controllerSide)
{
	std::fprintf (stderr, "state fuzz: %s (parameter %u): processor %.9g, controller %.9g\n", what,
	              static_cast<unsigned> (id), processorSide, controllerSide);
	std::abort ();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	static Plugin plugin;
	auto& p = *plugin.processor;
	auto& c = *plugin.controller;

	Fuzzing::InputStream processorDefaults (plugin.defaults.data (), plugin.defaults.size ());
	Fuzzing::InputStream controllerDefaults (plugin.defaults.data (), plugin.defaults.size ());
	if (p.setState (&processorDefaults) != kResultOk ||
	    c.setComponentState (&controllerDefaults) != kResultOk)
		std::abort ();

	Fuzzing::InputStream processorStream (data, size);
	Fuzzing::InputStream controllerStream (data, size);
	const tresult processorResult = p.setState (&processorStream);
	const tresult controllerResult = c.setComponentState (&controllerStream);
	if (processorResult != controllerResult)
		disagree ("result", 0, processorResult, controllerResult);

	// Every setting the processor now runs with is within its parameter's range and is
	// what the controller shows.
	const Settings s = p.currentSettings ();
	for (int32_t i = 0; i < kSettingCount; ++i)
	{
		const ParamID id = kParameterTable[i].id;
		const double plain = plainSetting (s, id);
		const double shown = c.getParamNormalized (id);
		if (!std::isfinite (plain))
			disagree ("the processor holds a level that is not finite", id, plain, shown);
		// The controller forms the offset from the range's bottom in single precision, as
		// the record holds floats: at most one float ulp of a value up to 1000 (6.1e-5)
		// over the smallest span (48), 1.3e-6. Lists and switches agree exactly.
		const ParameterSpec& spec = kParameterTable[i];
		if (spec.kind == ParameterKind::range && !(plain >= spec.minPlain && plain <= spec.maxPlain))
			disagree ("the processor holds a level outside the parameter's range", id, plain, shown);
		const double expected = c.plainParamToNormalized (id, plain);
		if (!(std::fabs (shown - expected) <= 2e-6))
			disagree ("value", id, expected, shown);
	}
	return 0;
}
