// brak_presetlevels: the level of each factory preset's render of the demo clip against the
// clip's own, so that switching presets compares their sound and not their loudness, and
// none clips a fixed-point export.
//
//   brak_presetlevels CLIP RENDER...
//
// For each render: its sample peak in dBFS, which must be at or below -1 dBFS, and its RMS
// level (all samples of both channels) against the clip's, which must be within 3 dB.
// Prints a line per render; exit status 0 when every render holds both, 1 when one does
// not, 2 when a file cannot be read or is not as long as the clip.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kPeakCeilingDb = -1.0;
constexpr double kRmsWindowDb = 3.0;

struct Level
{
	double peakDb;
	double rmsDb;
	sf_count_t frames;
	int channels;
};

bool measure (const char* path, Level& level)
{
	SF_INFO info {};
	SNDFILE* file = sf_open (path, SFM_READ, &info);
	if (!file)
	{
		std::fprintf (stderr, "cannot read %s: %s\n", path, sf_strerror (nullptr));
		return false;
	}
	std::vector<double> samples (size_t (info.frames) * size_t (info.channels));
	const sf_count_t got = sf_readf_double (file, samples.data (), info.frames);
	sf_close (file);
	if (got != info.frames)
	{
		std::fprintf (stderr, "cannot read all of %s\n", path);
		return false;
	}
	double peak = 0.0;
	double sumSquares = 0.0;
	for (double s : samples)
	{
		peak = std::fmax (peak, std::fabs (s));
		sumSquares += s * s;
	}
	const double rms = samples.empty () ? 0.0 : std::sqrt (sumSquares / double (samples.size ()));
	level = {20.0 * std::log10 (peak), 20.0 * std::log10 (rms), info.frames, info.channels};
	return true;
}

} // namespace

int main (int argc, char* argv[])
{
	if (argc < 3)
	{
		std::fprintf (stderr, "usage: brak_presetlevels CLIP RENDER...\n");
		return 2;
	}
	Level clip {};
	if (!measure (argv[1], clip))
		return 2;
	std::printf ("clip: peak %.2f dBFS, RMS %.2f dBFS\n", clip.peakDb, clip.rmsDb);
	int status = 0;
	for (int i = 2; i < argc; ++i)
	{
		Level render {};
		if (!measure (argv[i], render))
			return 2;
		if (render.frames != clip.frames || render.channels != clip.channels)
		{
			std::fprintf (stderr, "%s: not the clip's length and channels\n", argv[i]);
			return 2;
		}
		const double rmsDifference = render.rmsDb - clip.rmsDb;
		const bool peakOk = render.peakDb <= kPeakCeilingDb;
		const bool rmsOk = std::fabs (rmsDifference) <= kRmsWindowDb;
		std::printf ("%s: peak %.2f dBFS%s, RMS %+.2f dB against the clip%s\n", argv[i],
		             render.peakDb, peakOk ? "" : " (ABOVE -1 dBFS)", rmsDifference,
		             rmsOk ? "" : " (OUTSIDE 3 dB)");
		if (!peakOk || !rmsOk)
			status = 1;
	}
	return status;
}
