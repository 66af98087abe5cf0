// `brakhost snapshot`: the editor of the built bundle, created through the controller's
// IPlugView and drawn offscreen to PNG, as a user runs it.
#include "brakhostrun.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace BrakCompressorProVST {
namespace {

using namespace BrakhostRun;

struct Rgb
{
	int r, g, b;
};

// A PNG read back with cairo; pixels addressed in the picture's own pixels.
class Png
{
public:
	explicit Png (const std::string& path)
	: surface (cairo_image_surface_create_from_png (path.c_str ()), cairo_surface_destroy)
	{
	}
	bool valid () const { return cairo_surface_status (surface.get ()) == CAIRO_STATUS_SUCCESS; }
	int width () const { return cairo_image_surface_get_width (surface.get ()); }
	int height () const { return cairo_image_surface_get_height (surface.get ()); }
	Rgb at (int x, int y) const
	{
		const auto* data = cairo_image_surface_get_data (surface.get ());
		const int stride = cairo_image_surface_get_stride (surface.get ());
		uint32_t pixel;
		std::memcpy (&pixel, data + y * stride + x * 4, 4);
		return {int ((pixel >> 16) & 0xff), int ((pixel >> 8) & 0xff), int (pixel & 0xff)};
	}

private:
	std::unique_ptr<cairo_surface_t, decltype (&cairo_surface_destroy)> surface;
};

class SnapshotTest : public ::testing::Test
{
protected:
	std::string path (const std::string& name) const
	{
		return testing::TempDir () + "snapshot-" + name + "-" + std::to_string (::getpid ()) +
		       ".png";
	}
	Png snapshot (const std::string& name, std::vector<std::string> extra = {})
	{
		const std::string out = path (name);
		std::vector<std::string> args {"snapshot", BRAK_BUNDLE_DIR, out};
		args.insert (args.end (), extra.begin (), extra.end ());
		const RunResult run = runBrakhost (args);
		EXPECT_EQ (run.exitCode, 0) << run.errors;
		Png png (out);
		std::remove (out.c_str ());
		return png;
	}
};

TEST_F (SnapshotTest, DrawsTheWholeWindowAtOneAndTwoTimes)
{
	const Png one = snapshot ("1x");
	ASSERT_TRUE (one.valid ());
	EXPECT_EQ (one.width (), 880);
	EXPECT_EQ (one.height (), 760);
	const Png two = snapshot ("2x", {"--scale", "2"});
	ASSERT_TRUE (two.valid ());
	EXPECT_EQ (two.width (), 1760);
	EXPECT_EQ (two.height (), 1520);
}

TEST_F (SnapshotTest, ThePanelPictureComesFromTheBundle)
{
	// An empty stretch of panel between the input meter and the gain-reduction dial:
	// with the brushed picture under the veil its pixels vary from row to row; a plain
	// fill (the picture missing) would be one colour.
	const Png png = snapshot ("panel");
	ASSERT_TRUE (png.valid ());
	int lowest = 255;
	int highest = 0;
	for (int y = 120; y < 220; ++y)
		for (int x = 150; x < 290; x += 7)
		{
			const int g = png.at (x, y).g;
			lowest = std::min (lowest, g);
			highest = std::max (highest, g);
		}
	// The veil halves the picture's grain (about +-9 steps a standard deviation).
	EXPECT_GE (highest - lowest, 6);
	// and keeps the panel dark: never brighter than the picture's own base colour.
	EXPECT_LT (highest, 80);
}

TEST_F (SnapshotTest, MeterValuesAndSettingsShow)
{
	// Input left full scale, everything else at rest; bypass on.
	const Png png = snapshot ("meters", {"--meters", "0,0,1,0,0,0", "--set", "Bypass=On"});
	ASSERT_TRUE (png.valid ());
	// Left input bar (x 16..44) lit in the cream low end of the heat ramp at mid height;
	// right input bar (x 76..104) empty, the dark panel fill.
	const Rgb lit = png.at (30, 500);
	const Rgb unlit = png.at (90, 500);
	EXPECT_GT (lit.r, 150) << lit.r << "," << lit.g << "," << lit.b;
	EXPECT_LT (unlit.r, 60) << unlit.r << "," << unlit.g << "," << unlit.b;
	// The BYPASS switch track (centred at the top of 590..700) is gold when on.
	const Rgb track = png.at (634, 667);
	EXPECT_GT (track.r, 150) << track.r << "," << track.g << "," << track.b;
}

TEST_F (SnapshotTest, RefusesBadMeterValuesAndScales)
{
	const std::string out = path ("refused");
	for (const std::vector<std::string>& extra :
	     {std::vector<std::string> {"--meters", "0,0,1"}, {"--meters", "0,0,1,0,0,2"},
	      {"--meters", "a,0,0,0,0,0"}, {"--scale", "3"}})
	{
		std::vector<std::string> args {"snapshot", BRAK_BUNDLE_DIR, out};
		args.insert (args.end (), extra.begin (), extra.end ());
		const RunResult run = runBrakhost (args);
		EXPECT_EQ (run.exitCode, 1) << extra[1];
		EXPECT_EQ (run.errors.rfind ("brakhost: ", 0), 0u) << run.errors;
		std::ifstream written (out);
		EXPECT_FALSE (written.good ()) << "no picture is written when refused";
	}
}

} // namespace
} // namespace BrakCompressorProVST
