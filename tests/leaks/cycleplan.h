#pragma once

// What the leak-cycle programs of both platforms do alike (tests/leaks on Linux,
// tests/windows under Wine): their options and the sizes an editor is dragged through
// between openings. The windows, the run loop and what is counted are each platform's own.
#include "pluginterfaces/gui/iplugview.h"

#include <cstdlib>
#include <iterator>
#include <string>

namespace BrakCompressorProVST {
namespace LeakCycles {

// Editor sizes the view is resized through between openings: half, one and a half and
// one times its own size, as a user drags the window's corner.
constexpr double kResizeFactors[] = {0.5, 1.5, 1.0};

// The size asked of the view in the given cycle, before its own constraint is applied.
inline Steinberg::ViewRect resizedSize (const Steinberg::ViewRect& size, int cycle)
{
	const double factor = kResizeFactors[static_cast<size_t> (cycle) % std::size (kResizeFactors)];
	return Steinberg::ViewRect (0, 0, static_cast<Steinberg::int32> (size.getWidth () * factor),
	                            static_cast<Steinberg::int32> (size.getHeight () * factor));
}

// The value of "--name N" among the arguments after the bundle, or the fallback.
inline int option (int argc, char** argv, const std::string& name, int fallback)
{
	for (int i = 2; i + 1 < argc; ++i)
		if (argv[i] == name)
			return std::atoi (argv[i + 1]);
	return fallback;
}

// The text after "--name" among the arguments after the bundle, or empty.
inline std::string textOption (int argc, char** argv, const std::string& name)
{
	for (int i = 2; i + 1 < argc; ++i)
		if (argv[i] == name)
			return argv[i + 1];
	return {};
}

// Whether the flag "--name" is among the arguments after the bundle.
inline bool flag (int argc, char** argv, const std::string& name)
{
	for (int i = 2; i < argc; ++i)
		if (argv[i] == name)
			return true;
	return false;
}

} // namespace LeakCycles
} // namespace BrakCompressorProVST
