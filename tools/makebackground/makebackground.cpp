// Generates the editor's panel picture, resource/bundle/background.png: a dark, warm
// brushed-metal plate. The picture is ours, made from a fixed seed, so running the tool
// again gives the same file.
//
//   brak_makebackground OUT.png [WIDTH HEIGHT]
//
// The editor stretches the picture to 116 % of the window and lays a half-opaque black
// veil over it, so the texture is drawn brighter and with more contrast than it will
// finally appear.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 884; // close to the editor's 880 : 760 aspect ratio
constexpr uint64_t kSeed = 0x42524b4d4f4f5232ull;

// Base colour of the plate (warm dark bronze-grey) and how far the grain moves it.
constexpr double kBaseRed = 78.0;
constexpr double kBaseGreen = 70.0;
constexpr double kBaseBlue = 58.0;
constexpr double kGrainDepth = 9.0;     // brushed streaks: standard deviation in 8-bit steps
constexpr double kSpeckleDepth = 5.0;   // fine per-pixel noise
constexpr int kBrushLength = 96;        // horizontal smoothing of the streaks, pixels
constexpr double kVignetteDepth = 0.35; // darkening at the corners

// A small, fully specified generator (SplitMix64), so the picture is the same everywhere.
class Random
{
public:
	explicit Random (uint64_t seed) : state (seed) {}

	// Uniform in [-1, 1).
	double next ()
	{
		state += 0x9e3779b97f4a7c15ull;
		uint64_t z = state;
		z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
		z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
		z ^= z >> 31;
		return double (z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
	}

private:
	uint64_t state;
};

// One row of brushed grain: white noise smoothed by a running box filter that wraps
// around, so the streaks run horizontally with no seam at the edges.
std::vector<double> brushedRow (Random& random, int width)
{
	std::vector<double> noise (static_cast<size_t> (width));
	for (double& value : noise)
		value = random.next ();
	// The mean of n uniform values in [-1, 1) has a standard deviation of 1/sqrt(3n):
	// scale the running sum to a standard deviation of 1.
	const double kUnitScale = std::sqrt (3.0 / kBrushLength);
	std::vector<double> row (static_cast<size_t> (width), 0.0);
	double sum = 0.0;
	for (int i = 0; i < kBrushLength; ++i)
		sum += noise[size_t (i % width)];
	for (int x = 0; x < width; ++x)
	{
		row[size_t (x)] = sum * kUnitScale;
		sum += noise[size_t ((x + kBrushLength) % width)] - noise[size_t (x)];
	}
	return row;
}

uint8_t toByte (double value)
{
	return uint8_t (std::clamp (std::lround (value), 0l, 255l));
}

} // namespace

int main (int argc, char** argv)
{
	if (argc != 2 && argc != 4)
	{
		std::fprintf (stderr, "usage: %s OUT.png [WIDTH HEIGHT]\n", argv[0]);
		return 2;
	}
	const int width = argc == 4 ? std::atoi (argv[2]) : kDefaultWidth;
	const int height = argc == 4 ? std::atoi (argv[3]) : kDefaultHeight;
	if (width < 16 || height < 16 || width > 8192 || height > 8192)
	{
		std::fprintf (stderr, "size must be 16 to 8192 pixels each way\n");
		return 2;
	}

	cairo_surface_t* surface = cairo_image_surface_create (CAIRO_FORMAT_RGB24, width, height);
	if (cairo_surface_status (surface) != CAIRO_STATUS_SUCCESS)
	{
		std::fprintf (stderr, "cannot create a %d x %d picture\n", width, height);
		return 1;
	}
	cairo_surface_flush (surface);
	unsigned char* pixels = cairo_image_surface_get_data (surface);
	const int stride = cairo_image_surface_get_stride (surface);

	Random random (kSeed);
	const double halfWidth = 0.5 * width;
	const double halfHeight = 0.5 * height;
	// Neighbouring rows share part of their grain, as real brushing leaves wider bands.
	std::vector<double> previous = brushedRow (random, width);
	for (int y = 0; y < height; ++y)
	{
		const std::vector<double> fresh = brushedRow (random, width);
		auto* row = reinterpret_cast<uint32_t*> (pixels + size_t (y) * size_t (stride));
		const double rowShade = 0.35 * random.next (); // an occasional brighter or darker pass
		for (int x = 0; x < width; ++x)
		{
			const double grain = 0.6 * fresh[size_t (x)] + 0.4 * previous[size_t (x)];
			const double dx = (x - halfWidth) / halfWidth;
			const double dy = (y - halfHeight) / halfHeight;
			const double vignette = 1.0 - kVignetteDepth * std::min (1.0, 0.5 * (dx * dx + dy * dy));
			const double offset = kGrainDepth * (grain + rowShade) +
			                      kSpeckleDepth * random.next ();
			const uint8_t red = toByte ((kBaseRed + offset) * vignette);
			const uint8_t green = toByte ((kBaseGreen + offset) * vignette);
			const uint8_t blue = toByte ((kBaseBlue + 0.8 * offset) * vignette);
			row[x] = (uint32_t (red) << 16) | (uint32_t (green) << 8) | uint32_t (blue);
		}
		previous = fresh;
	}
	cairo_surface_mark_dirty (surface);

	const cairo_status_t status = cairo_surface_write_to_png (surface, argv[1]);
	cairo_surface_destroy (surface);
	if (status != CAIRO_STATUS_SUCCESS)
	{
		std::fprintf (stderr, "cannot write %s: %s\n", argv[1], cairo_status_to_string (status));
		return 1;
	}
	return 0;
}
