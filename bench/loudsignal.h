#pragma once

// The benchmarks' programme material. Loud tones: two per channel with peaks around
// -3.5 dBFS. At -30 dB and 4:1 that is about 20 dB of reduction (saturation at full
// depth), and it lies well above the level where the drive stages reach full depth (0.35),
// so every stage works on almost every sample. Noise: what the comparison with the plain
// chain runs on.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace BrakCompressorProVST {
namespace Bench {

inline void fillLoudTones (std::vector<float>& left, std::vector<float>& right, double sampleRate)
{
	const double w = 2.0 * M_PI / sampleRate;
	for (size_t i = 0; i < left.size () && i < right.size (); ++i)
	{
		const double n = static_cast<double> (i);
		left[i] = static_cast<float> (0.45 * std::sin (w * 220.0 * n) +
		                              0.22 * std::sin (w * 3300.0 * n));
		right[i] = static_cast<float> (0.45 * std::sin (w * 330.0 * n) +
		                               0.22 * std::sin (w * 4100.0 * n));
	}
}

// Independent white noise per channel, uniform with the given peak magnitude, the same
// every time (fixed seed).
inline void fillNoise (std::vector<float>& left, std::vector<float>& right, float peak)
{
	std::mt19937 rng (20261217);
	std::uniform_real_distribution<float> noise (-peak, peak);
	for (size_t i = 0; i < left.size () && i < right.size (); ++i)
	{
		left[i] = noise (rng);
		right[i] = noise (rng);
	}
}

} // namespace Bench
} // namespace BrakCompressorProVST
