#pragma once

#include <cstdio>
#include <exception>

namespace BrakCompressorProVST {
namespace Host {

// The body of a command-line program's main: what the program's run throws (a bundle
// that does not load, a failed set-up) is said on one line, "PROGRAM: what", and the exit
// status is 1, instead of the C++ run time's abort.
template <typename Run>
int guardedMain (const char* program, Run&& run)
{
	try
	{
		return run ();
	}
	catch (const std::exception& e)
	{
		std::fprintf (stderr, "%s: %s\n", program, e.what ());
		return 1;
	}
}

} // namespace Host
} // namespace BrakCompressorProVST
