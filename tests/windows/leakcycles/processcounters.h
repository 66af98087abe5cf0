#pragma once

// What this process holds, as Windows counts it: GDI and USER objects, kernel handles,
// private bytes, pagefile usage and working set, each through the API a Windows developer
// would ask, and three counts of our own that walk what Wine keeps in the process (its GDI
// handle table, the windows it knows, the handle table) for the counts Wine does not give.
//
// Wine implements some of these APIs as stubs that return 0 or a constant. So no counter
// is taken on trust: each is probed at start by making objects of its kind (brushes,
// windows, events, touched memory) and is `provided` only if its count rises by them.
// A counter that is not provided is shown, not judged.
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

struct ProcessCounter
{
	std::string name;   // what is counted, and through which call
	std::string unit;   // "" for objects, "KiB" for memory
	long bound {0};     // growth allowed from the warm count to the end
	bool provided {false};
	long probeRise {0};  // how much the count rose by the probe's objects
	std::string probed; // what the probe made, for the report
	long (*read) () {nullptr}; // -1 when the call failed
};

// Every counter, probed. The order is that of read().
std::vector<ProcessCounter> probeProcessCounters ();

// One value per counter, in the order of probeProcessCounters ().
std::vector<long> readProcessCounters (const std::vector<ProcessCounter>& counters);

} // namespace Host
} // namespace BrakCompressorProVST
