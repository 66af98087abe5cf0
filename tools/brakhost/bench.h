#pragma once

#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

struct BenchOptions
{
	std::string bundle;
	std::vector<std::string> params;
	std::vector<std::string> sets;
	double seconds {10.0}; // of audio per run
	int blockSize {512};
	int runs {5};
};

// Measures the real-time factor of the whole plug-in: seconds of loud stereo 48 kHz
// audio processed per second of CPU time, the median of several runs. Prints one line.
int runBench (const BenchOptions& options);

} // namespace Host
} // namespace BrakCompressorProVST
