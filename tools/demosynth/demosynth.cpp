// demosynth: writes the demo clip that ships with the repository: eight seconds of
// synthesised drums and bass (120 BPM, four bars of 4/4, stereo, 44.1 kHz, 16-bit WAV).
// Everything is computed from fixed formulas and a seeded noise source, so every run
// writes the same file.
//
//   demosynth OUT.wav
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;
constexpr double kSeconds = 8.0;
constexpr double kBeatsPerMinute = 120.0;
constexpr double kSixteenth = 60.0 / kBeatsPerMinute / 4.0; // seconds
constexpr int kSixteenthsPerBar = 16;
constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 0.89; // -1 dBFS: the file's loudest sample

// Deterministic white noise in [-1, 1].
class Noise
{
public:
	double next ()
	{
		state = state * 6364136223846793005ull + 1442695040888963407ull;
		return double (state >> 11) / double (1ull << 52) - 1.0;
	}

private:
	uint64_t state {0x2545F4914F6CDD1Dull};
};

struct Stereo
{
	std::vector<double> left;
	std::vector<double> right;

	void add (size_t index, double value, double pan) // pan -1 (left) .. 1 (right)
	{
		if (index >= left.size ())
			return;
		left[index] += value * std::sqrt (0.5 * (1.0 - pan));
		right[index] += value * std::sqrt (0.5 * (1.0 + pan));
	}
};

size_t sampleAt (double seconds) { return size_t (seconds * kSampleRate + 0.5); }

// Kick: a sine whose pitch falls from 150 Hz to 45 Hz, with a short click.
void kick (Stereo& mix, double start, double level)
{
	double phase = 0.0;
	const size_t begin = sampleAt (start);
	for (size_t i = 0; i < size_t (0.45 * kSampleRate); ++i)
	{
		const double t = double (i) / kSampleRate;
		const double frequency = 45.0 + 105.0 * std::exp (-t / 0.035);
		phase += 2.0 * kPi * frequency / kSampleRate;
		const double body = std::sin (phase) * std::exp (-t / 0.16);
		const double click = (t < 0.004 ? 1.0 - t / 0.004 : 0.0) * 0.4;
		mix.add (begin + i, level * (body + click), 0.0);
	}
}

// Snare: a 185 Hz tone and band-limited noise, both decaying fast.
void snare (Stereo& mix, Noise& noise, double start, double level)
{
	const size_t begin = sampleAt (start);
	double low = 0.0;
	for (size_t i = 0; i < size_t (0.3 * kSampleRate); ++i)
	{
		const double t = double (i) / kSampleRate;
		const double tone = std::sin (2.0 * kPi * 185.0 * t) * std::exp (-t / 0.05);
		const double white = noise.next ();
		low += 0.3 * (white - low); // one-pole low-pass, keeps the crack below ~2 kHz dull
		const double rattle = (white - 0.6 * low) * std::exp (-t / 0.09);
		mix.add (begin + i, level * (0.5 * tone + 0.6 * rattle), 0.05);
	}
}

// Closed hi-hat: high-passed noise with a very short decay.
void hiHat (Stereo& mix, Noise& noise, double start, double level, double pan)
{
	const size_t begin = sampleAt (start);
	double previous = 0.0;
	for (size_t i = 0; i < size_t (0.08 * kSampleRate); ++i)
	{
		const double t = double (i) / kSampleRate;
		const double white = noise.next ();
		const double bright = white - previous; // first difference: a gentle high-pass
		previous = white;
		mix.add (begin + i, level * bright * std::exp (-t / 0.018), pan);
	}
}

// Bass: two detuned saw waves through a decaying one-pole low-pass.
void bassNote (Stereo& mix, double start, double length, double frequency, double level)
{
	const size_t begin = sampleAt (start);
	const size_t count = size_t (length * kSampleRate);
	double phaseA = 0.0;
	double phaseB = 0.0;
	double filtered = 0.0;
	for (size_t i = 0; i < count; ++i)
	{
		const double t = double (i) / kSampleRate;
		phaseA = std::fmod (phaseA + frequency / kSampleRate, 1.0);
		phaseB = std::fmod (phaseB + frequency * 1.006 / kSampleRate, 1.0);
		const double saw = (2.0 * phaseA - 1.0) + (2.0 * phaseB - 1.0);
		const double cutoff = 180.0 + 1400.0 * std::exp (-t / 0.07);
		const double a = 1.0 - std::exp (-2.0 * kPi * cutoff / kSampleRate);
		filtered += a * (saw - filtered);
		const double release = std::min (1.0, double (count - i) / (0.01 * kSampleRate));
		const double attack = std::min (1.0, t / 0.003);
		mix.add (begin + i, level * 0.5 * filtered * attack * release, 0.0);
	}
}

double noteHz (int midiNote) { return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0); }

} // namespace

int main (int argc, char** argv)
{
	if (argc != 2)
	{
		std::fprintf (stderr, "usage: demosynth OUT.wav\n");
		return 2;
	}

	const size_t frames = size_t (kSeconds * kSampleRate);
	Stereo mix {std::vector<double> (frames), std::vector<double> (frames)};
	Noise noise;

	// One bar of drums, sixteenth steps: kick, snare and hat patterns.
	const int kickSteps[] = {0, 6, 8, 10};
	const int snareSteps[] = {4, 12};
	// E minor bass riff per bar: (step, length in sixteenths, MIDI note).
	struct Note
	{
		int step, length, note;
	};
	const Note riff[4][4] = {
	    {{0, 3, 28}, {3, 3, 28}, {8, 2, 31}, {10, 6, 33}},
	    {{0, 3, 28}, {3, 3, 28}, {8, 2, 35}, {10, 6, 33}},
	    {{0, 3, 28}, {3, 3, 28}, {8, 2, 31}, {10, 6, 26}},
	    {{0, 3, 24}, {3, 3, 24}, {8, 4, 26}, {12, 4, 23}},
	};

	for (int bar = 0; bar < 4; ++bar)
	{
		const double barStart = bar * kSixteenthsPerBar * kSixteenth;
		for (int step : kickSteps)
			kick (mix, barStart + step * kSixteenth, step == 0 ? 0.9 : 0.7);
		for (int step : snareSteps)
			snare (mix, noise, barStart + step * kSixteenth, 0.55);
		for (int step = 0; step < kSixteenthsPerBar; step += 2)
			hiHat (mix, noise, barStart + step * kSixteenth, step % 4 == 2 ? 0.22 : 0.14,
			       step % 4 == 2 ? 0.35 : -0.25);
		for (const Note& n : riff[bar])
			bassNote (mix, barStart + n.step * kSixteenth, n.length * kSixteenth * 0.9,
			          noteHz (n.note), 0.45);
	}

	double peak = 0.0;
	for (size_t i = 0; i < frames; ++i)
		peak = std::max ({peak, std::fabs (mix.left[i]), std::fabs (mix.right[i])});
	const double gain = peak > 0.0 ? kPeak / peak : 1.0;

	std::vector<float> interleaved (frames * 2);
	for (size_t i = 0; i < frames; ++i)
	{
		interleaved[2 * i] = float (mix.left[i] * gain);
		interleaved[2 * i + 1] = float (mix.right[i] * gain);
	}

	SF_INFO info {};
	info.samplerate = kSampleRate;
	info.channels = 2;
	info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
	SNDFILE* file = sf_open (argv[1], SFM_WRITE, &info);
	if (!file)
	{
		std::fprintf (stderr, "demosynth: cannot write %s: %s\n", argv[1], sf_strerror (nullptr));
		return 1;
	}
	const bool ok = sf_writef_float (file, interleaved.data (), sf_count_t (frames)) ==
	                sf_count_t (frames);
	sf_close (file);
	if (!ok)
	{
		std::fprintf (stderr, "demosynth: write failed: %s\n", argv[1]);
		return 1;
	}
	return 0;
}
