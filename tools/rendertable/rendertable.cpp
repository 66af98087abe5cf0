// brak_rendertable: renders one fixed test signal through a bundle for a table of settings,
// so that builds of the plug-in for different platforms can be compared sample by sample.
//
//   brak_rendertable render BUNDLE OUT [METERS]
//                                          every case, one after the other, into OUT
//                                          (raw little-endian 32-bit floats); with METERS,
//                                          every block's six meter values as the host got
//                                          them (see renderfile.h)
//   brak_rendertable compare A B [LIMIT]   case by case: bit-identical or the largest
//                                          difference; fails above LIMIT (default 1e-6)
//   --automation                           (with either) the automation table instead:
//                                          settings changed between blocks
//
// Built for Linux (x86_64 and arm64) and for Windows from the same source; the cross builds
// run it under their emulators (qemu, Wine).
// Nothing here depends on the platform beyond the module loader, so any difference in the
// outputs comes from the plug-in (its compiler, maths library or run-time choices).
#include "rendercases.h"
#include "renderfile.h"

#include "hostlib/hosterror.h"
#include "hostlib/module.h"
#include "hostlib/parametersetting.h"
#include "hostlib/plugininstance.h"
#include "hostlib/render.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace BrakCompressorProVST::Host;

namespace {

// The six meters of a block, as the host received them (normalised values).
BlockMeterValues metersOf (const OfflineProcessor& runner)
{
	BlockMeterValues values {};
	for (const ParameterPoint& point : runner.lastBlockOutput ())
		for (size_t m = 0; m < kRenderMeterIds.size (); ++m)
			if (point.id == kRenderMeterIds[m])
				values[m] = float (point.value);
	return values;
}

int render (const std::string& bundle, const std::string& outPath, const std::string& meterPath,
            const std::vector<RenderCase>& table)
{
	const auto module = Module::load (bundle);
	std::ofstream out (outPath, std::ios::binary | std::ios::trunc);
	if (!out)
		throw HostError ("cannot write " + outPath);
	std::ofstream meterOut;
	if (!meterPath.empty ())
	{
		meterOut.open (meterPath, std::ios::binary | std::ios::trunc);
		if (!meterOut)
			throw HostError ("cannot write " + meterPath);
	}
	for (const RenderCase& c : table)
	{
		// A fresh instance per case, as a host inserts the plug-in anew.
		PluginInstance plugin (module);
		if (!plugin.controller ())
			throw HostError ("the plug-in has no edit controller");
		auto point = [&] (const char* setting) -> ParameterPoint {
			const ParameterAssignment a = parseSetting (*plugin.controller (), setting);
			return {a.id, a.normalized, 0};
		};
		std::vector<ParameterPoint> settings;
		for (const char* s : c.settings)
			settings.push_back (point (s));
		std::vector<BlockMeterValues> meters;
		BlockHooks hooks;
		hooks.before = [&] (OfflineProcessor& runner, int64_t block) {
			for (const AutomationPoint& change : c.automation)
				if (change.block == block)
					runner.addChange (point (change.setting));
		};
		hooks.after = [&] (const OfflineProcessor& runner) { meters.push_back (metersOf (runner)); };
		const AudioData output =
		    renderAudio (plugin, renderSignal (c.channels), settings, kRenderBlockSize, {}, hooks);
		writeRenderCase (out, output);
		if (meterOut.is_open ())
			writeMeterCase (meterOut, meters);
	}
	if (!out.flush ())
		throw HostError ("cannot write " + outPath);
	if (meterOut.is_open () && !meterOut.flush ())
		throw HostError ("cannot write " + meterPath);
	return 0;
}

} // namespace

int main (int argc, char* argv[])
{
	try
	{
		std::vector<std::string> args (argv + 1, argv + argc);
		const auto automation = std::find (args.begin (), args.end (), "--automation");
		const std::vector<RenderCase>& table =
		    automation != args.end () ? automationCases () : renderCases ();
		if (automation != args.end ())
			args.erase (automation);
		const std::string command = args.empty () ? "" : args[0];
		if (command == "render" && (args.size () == 3 || args.size () == 4))
			return render (args[1], args[2], args.size () == 4 ? args[3] : "", table);
		if (command == "compare" && (args.size () == 3 || args.size () == 4))
			return compareRenders (args[1], args[2],
			                       args.size () == 4 ? std::atof (args[3].c_str ()) : 1e-6, table);
		std::cerr << "usage: brak_rendertable render BUNDLE OUT [METERS] [--automation]\n"
		             "       brak_rendertable compare A B [LIMIT] [--automation]\n";
		return 2;
	}
	catch (const std::exception& e)
	{
		std::cerr << "brak_rendertable: " << e.what () << "\n";
		return 1;
	}
}
