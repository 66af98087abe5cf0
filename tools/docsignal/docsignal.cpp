// brak_docsignal: the test signals and the measurements behind the plots of docs/
// (scripts/make-docs.sh). It writes 48 kHz stereo WAV files for brakhost to render and
// reads the renders back as plain columns of numbers for gnuplot.
//
//   staircase OUT FROM_DB TO_DB STEP_DB HOLD_S   constant levels, one per step
//   levels OUT.wav FROM_DB STEP_DB HOLD_S        input and output level of each step
//   step OUT LOW_DB HIGH_DB BEFORE_S DURING_S AFTER_S
//   gain IN.wav OUT.wav EVERY                    time and gain in dB, every EVERY samples
//   sine OUT FREQ_HZ AMPLITUDE SECONDS
//   xy IN.wav OUT.wav FROM_S FRAMES              input and output sample pairs
//   spectrum OUT.wav FROM_S SIZE                 frequency and level (dB re. the peak bin)
#include "hostlib/audiofile.h"
#include "hostlib/hosterror.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace BrakCompressorProVST::Host;

namespace {

constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;
// Levels below this are reported as this floor rather than as minus infinity.
constexpr double kFloorDb = -200.0;

double arg (char** argv, int index) { return std::strtod (argv[index], nullptr); }

double toDb (double magnitude)
{
	return magnitude > 0.0 ? std::max (20.0 * std::log10 (magnitude), kFloorDb) : kFloorDb;
}

void writeStereo (const std::string& path, const std::vector<float>& samples)
{
	AudioData audio;
	audio.sampleRate = kRate;
	audio.channels = {samples, samples};
	writeFloatWav (path, audio);
}

size_t frames (double seconds) { return static_cast<size_t> (std::lround (seconds * kRate)); }

int staircase (char** argv)
{
	const double from = arg (argv, 3), to = arg (argv, 4), step = arg (argv, 5);
	const size_t hold = frames (arg (argv, 6));
	std::vector<float> samples;
	for (double level = from; level <= to + 1e-9; level += step)
		samples.insert (samples.end (), hold, float (std::pow (10.0, level / 20.0)));
	writeStereo (argv[2], samples);
	return 0;
}

// The output of each step is read over its last 10 ms, when the envelope has settled.
int levels (char** argv)
{
	const AudioData out = readAudioFile (argv[2]);
	const double from = arg (argv, 3), step = arg (argv, 4);
	const size_t hold = frames (arg (argv, 5));
	const size_t tail = frames (0.01);
	const auto& x = out.channels[0];
	for (size_t start = 0, n = 0; start + hold <= x.size (); start += hold, ++n)
	{
		double sum = 0.0;
		for (size_t i = start + hold - tail; i < start + hold; ++i)
			sum += std::fabs (x[i]);
		std::printf ("%g %g\n", from + double (n) * step, toDb (sum / double (tail)));
	}
	return 0;
}

int step (char** argv)
{
	const float low = float (std::pow (10.0, arg (argv, 3) / 20.0));
	const float high = float (std::pow (10.0, arg (argv, 4) / 20.0));
	std::vector<float> samples (frames (arg (argv, 5)), low);
	samples.insert (samples.end (), frames (arg (argv, 6)), high);
	samples.insert (samples.end (), frames (arg (argv, 7)), low);
	writeStereo (argv[2], samples);
	return 0;
}

int gain (char** argv)
{
	const AudioData in = readAudioFile (argv[2]);
	const AudioData out = readAudioFile (argv[3]);
	const auto every = static_cast<size_t> (std::max (1.0, arg (argv, 4)));
	const auto& x = in.channels[0];
	const auto& y = out.channels[0];
	for (size_t i = 0; i < std::min (x.size (), y.size ()); i += every)
		std::printf ("%g %g\n", double (i) / kRate,
		             toDb (std::fabs (y[i])) - toDb (std::fabs (x[i])));
	return 0;
}

int sine (char** argv)
{
	const double frequency = arg (argv, 3), amplitude = arg (argv, 4);
	std::vector<float> samples (frames (arg (argv, 5)));
	for (size_t i = 0; i < samples.size (); ++i)
		samples[i] = float (amplitude * std::sin (kTwoPi * frequency * double (i) / kRate));
	writeStereo (argv[2], samples);
	return 0;
}

int xy (char** argv)
{
	const AudioData in = readAudioFile (argv[2]);
	const AudioData out = readAudioFile (argv[3]);
	const size_t first = frames (arg (argv, 4));
	const auto count = static_cast<size_t> (arg (argv, 5));
	for (size_t i = first; i < first + count && i < out.channels[0].size (); ++i)
		std::printf ("%g %g\n", in.channels[0][i], out.channels[0][i]);
	return 0;
}

void fft (std::vector<std::complex<double>>& a)
{
	const size_t n = a.size ();
	for (size_t i = 1, j = 0; i < n; ++i)
	{
		size_t bit = n >> 1;
		for (; j & bit; bit >>= 1)
			j ^= bit;
		j ^= bit;
		if (i < j)
			std::swap (a[i], a[j]);
	}
	for (size_t length = 2; length <= n; length <<= 1)
	{
		const std::complex<double> w = std::polar (1.0, -kTwoPi / double (length));
		for (size_t i = 0; i < n; i += length)
		{
			std::complex<double> wk = 1.0;
			for (size_t k = 0; k < length / 2; ++k, wk *= w)
			{
				const auto u = a[i + k];
				const auto v = a[i + k + length / 2] * wk;
				a[i + k] = u + v;
				a[i + k + length / 2] = u - v;
			}
		}
	}
}

// A 4-term Blackman-Harris window: side lobes near -92 dB, so every component above that
// floor is a real one.
int spectrum (char** argv)
{
	const AudioData out = readAudioFile (argv[2]);
	const size_t first = frames (arg (argv, 3));
	const auto size = static_cast<size_t> (arg (argv, 4));
	if ((size & (size - 1)) != 0 || first + size > out.channels[0].size ())
		throw HostError ("spectrum: SIZE must be a power of two inside the file");
	std::vector<std::complex<double>> a (size);
	for (size_t i = 0; i < size; ++i)
	{
		const double phase = kTwoPi * double (i) / double (size);
		const double w = 0.35875 - 0.48829 * std::cos (phase) + 0.14128 * std::cos (2 * phase) -
		                 0.01168 * std::cos (3 * phase);
		a[i] = w * out.channels[0][first + i];
	}
	fft (a);
	double peak = 0.0;
	for (size_t k = 0; k <= size / 2; ++k)
		peak = std::max (peak, std::abs (a[k]));
	for (size_t k = 0; k <= size / 2; ++k)
		std::printf ("%g %g\n", double (k) * out.sampleRate / double (size),
		             toDb (std::abs (a[k]) / peak));
	return 0;
}

struct Command
{
	const char* name;
	int arguments; // after the command's name
	int (*run) (char**);
};

constexpr Command kCommands[] = {
    {"staircase", 5, staircase}, {"levels", 4, levels}, {"step", 6, step},   {"gain", 3, gain},
    {"sine", 4, sine},           {"xy", 4, xy},         {"spectrum", 3, spectrum},
};

} // namespace

int main (int argc, char** argv)
{
	if (argc >= 2)
	{
		for (const Command& command : kCommands)
		{
			if (std::string (argv[1]) != command.name)
				continue;
			if (argc != command.arguments + 2)
				break;
			try
			{
				return command.run (argv);
			}
			catch (const std::exception& e)
			{
				std::fprintf (stderr, "brak_docsignal: %s\n", e.what ());
				return 1;
			}
		}
	}
	std::fprintf (stderr, "usage: see the comment at the top of tools/docsignal/docsignal.cpp\n");
	return 2;
}
