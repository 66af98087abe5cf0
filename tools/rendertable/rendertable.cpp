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

int render (const std::string& bundle, const std::string& outPath, const std::string& meterPath)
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
	for (const RenderCase& c : renderCases ())
	{
		// A fresh instance per case, as a host inserts the plug-in anew.
		PluginInstance plugin (module);
		if (!plugin.controller ())
			throw HostError ("the plug-in has no edit controller");
		std::vector<ParameterPoint> settings;
		for (const char* s : c.settings)
		{
			const ParameterAssignment a = parseSetting (*plugin.controller (), s);
			settings.push_back ({a.id, a.normalized, 0});
		}
		std::vector<BlockMeterValues> meters;
		const AudioData output =
		    renderAudio (plugin, renderSignal (c.channels), settings, kRenderBlockSize, {},
		                 [&] (const OfflineProcessor& runner) { meters.push_back (metersOf (runner)); });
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
		const std::string command = argc > 1 ? argv[1] : "";
		if (command == "render" && (argc == 4 || argc == 5))
			return render (argv[2], argv[3], argc == 5 ? argv[4] : "");
		if (command == "compare" && (argc == 4 || argc == 5))
			return compareRenders (argv[2], argv[3], argc == 5 ? std::atof (argv[4]) : 1e-6);
		std::cerr << "usage: brak_rendertable render BUNDLE OUT [METERS]\n"
		             "       brak_rendertable compare A B [LIMIT]\n";
		return 2;
	}
	catch (const std::exception& e)
	{
		std::cerr << "brak_rendertable: " << e.what () << "\n";
		return 1;
	}
}
