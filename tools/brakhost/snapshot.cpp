/*
 * Draws a plug-in's editor into a PNG file without a window. The scale and meter values are
 * checked before the module is loaded; the session then builds the views, optionally settles the
 * meters, and returns the encoded picture, which is written in one go.
 */
#include "snapshot.h"

#include "editorsession.h"

#include "hostlib/hosterror.h"
#include "hostlib/module.h"
#include "hostlib/plugininstance.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace BrakCompressorProVST {
namespace Host {

std::vector<double> parseMeterValues (const std::string& text)
{
	std::vector<double> values;
	std::stringstream in (text);
	std::string item;
	while (std::getline (in, item, ','))
	{
		char* end = nullptr;
		const double value = std::strtod (item.c_str (), &end);
		// strtod stops at the first character it cannot use, so "0.5x" leaves end on the x. An
		// empty item leaves end on the terminator and needs its own test, and NaN would pass both
		// range comparisons.
		if (item.empty () || !end || *end != '\0' || !std::isfinite (value) || value < 0.0 ||
		    value > 1.0)
			throw HostError ("--meters takes six numbers from 0 to 1 (gr,drive,inL,inR,outL,outR); "
			                 "not a value: \"" + item + "\"");
		values.push_back (value);
	}
	if (values.size () != std::size (kMeterIds))
		throw HostError ("--meters takes six numbers (gr,drive,inL,inR,outL,outR), got " +
		                 std::to_string (values.size ()));
	return values;
}

int runSnapshot (const SnapshotOptions& options)
{
	if (options.scale != 1.0 && options.scale != 2.0)
		throw HostError ("--scale must be 1 or 2");
	const std::vector<double> meters =
	    options.meters.empty () ? std::vector<double> {} : parseMeterValues (options.meters);

	const auto module = Module::load (options.bundle);
	PluginInstance plugin (module);
	EditorSession session (plugin, options.sets, options.params);
	session.attach (nullptr); // no window: the views are built, nothing is shown
	if (!meters.empty ())
		session.settleMeters (meters);
	const std::vector<uint8_t> png = session.snapshotPng (options.scale);

	std::ofstream out (options.output, std::ios::binary | std::ios::trunc);
	out.write (reinterpret_cast<const char*> (png.data ()), static_cast<std::streamsize> (png.size ()));
	// Closing flushes the buffer, so a write that fails late, as on a full disk, still shows in
	// the test below.
	out.close ();
	if (!out)
		throw HostError ("cannot write " + options.output);
	return 0;
}

} // namespace Host
} // namespace BrakCompressorProVST
