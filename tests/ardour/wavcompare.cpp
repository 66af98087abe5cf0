// wavcompare: compares two audio files sample by sample, for the end-to-end host tests.
//   wavcompare A.wav B.wav SKIP TOLERANCE
// Both files must have the same rate, channel count and length. Frames before SKIP are
// ignored. Prints the largest absolute difference (and where), the peak level of B, and,
// when the files disagree, the whole-sample shift of A that would match them best, so a
// misaligned host shows up as such. Exit status 0 when every difference is within
// TOLERANCE.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Audio
{
	int rate {0};
	int channels {0};
	long frames {0};
	std::vector<float> samples; // interleaved
};

bool readAudio (const char* path, Audio& audio)
{
	SF_INFO info {};
	SNDFILE* file = sf_open (path, SFM_READ, &info);
	if (!file)
	{
		std::fprintf (stderr, "wavcompare: cannot read %s: %s\n", path, sf_strerror (nullptr));
		return false;
	}
	audio.rate = info.samplerate;
	audio.channels = info.channels;
	audio.frames = static_cast<long> (info.frames);
	audio.samples.resize (static_cast<size_t> (info.frames * info.channels));
	const sf_count_t got = sf_readf_float (file, audio.samples.data (), info.frames);
	sf_close (file);
	return got == info.frames;
}

// Largest |a[i + shift] - b[i]| over frames from skip on where both exist.
double maxDifference (const Audio& a, const Audio& b, long skip, long shift, long* where)
{
	double largest = 0.0;
	for (long i = skip; i < b.frames; ++i)
	{
		const long j = i + shift;
		if (j < 0 || j >= a.frames)
			continue;
		for (int c = 0; c < b.channels; ++c)
		{
			const double d = std::fabs (double (a.samples[size_t (j * a.channels + c)]) -
			                            double (b.samples[size_t (i * b.channels + c)]));
			if (d > largest)
			{
				largest = d;
				if (where)
					*where = i;
			}
		}
	}
	return largest;
}

} // namespace

int main (int argc, char** argv)
{
	if (argc != 5)
	{
		std::fprintf (stderr, "usage: wavcompare A.wav B.wav SKIP TOLERANCE\n");
		return 2;
	}
	Audio a, b;
	if (!readAudio (argv[1], a) || !readAudio (argv[2], b))
		return 2;
	const long skip = std::atol (argv[3]);
	const double tolerance = std::atof (argv[4]);
	if (a.rate != b.rate || a.channels != b.channels || a.frames != b.frames)
	{
		std::printf ("wavcompare: shapes differ: %d Hz %d ch %ld frames vs %d Hz %d ch %ld frames\n",
		             a.rate, a.channels, a.frames, b.rate, b.channels, b.frames);
		return 1;
	}

	double peak = 0.0;
	for (long i = skip * b.channels; i < long (b.samples.size ()); ++i)
		peak = std::fmax (peak, std::fabs (double (b.samples[size_t (i)])));
	long where = -1;
	const double largest = maxDifference (a, b, skip, 0, &where);
	std::printf ("wavcompare: %ld frames x %d ch from frame %ld: max |A-B| = %.3g at frame %ld, "
	             "peak |B| = %.3g, tolerance %.3g\n",
	             b.frames, b.channels, skip, largest, where, peak, tolerance);
	if (largest <= tolerance)
		return 0;

	long bestShift = 0;
	double best = largest;
	for (long shift = -256; shift <= 256; ++shift)
	{
		const double d = maxDifference (a, b, skip, shift, nullptr);
		if (d < best)
		{
			best = d;
			bestShift = shift;
		}
	}
	std::printf ("wavcompare: best match A[i%+ld] = B[i] with max |A-B| = %.3g\n", bestShift, best);
	return 1;
}
