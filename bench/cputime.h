#pragma once

// CPU time of the benchmark's own process, for the figures that compare two versions run
// side by side (the other processes of a busy machine then cost neither of them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace BrakCompressorProVST {
namespace Bench {

inline double cpuSeconds () { return static_cast<double> (std::clock ()) / CLOCKS_PER_SEC; }

// CPU seconds of one call of f.
template <typename F>
double timeOnce (F&& f)
{
	const double t0 = cpuSeconds ();
	f ();
	return cpuSeconds () - t0;
}

// CPU seconds per call of f over the benchmark's own iterations.
template <typename F>
double timeIterations (benchmark::State& state, F&& f)
{
	const double t0 = cpuSeconds ();
	int64_t runs = 0;
	for (auto _ : state)
	{
		f ();
		++runs;
	}
	return (cpuSeconds () - t0) / static_cast<double> (runs);
}

// CPU seconds of one call of f, the best of `runs`.
template <typename F>
double bestOf (int runs, F&& f)
{
	double best = 1e300;
	for (int i = 0; i < runs; ++i)
		best = std::min (best, timeOnce (f));
	return best;
}

} // namespace Bench
} // namespace BrakCompressorProVST
