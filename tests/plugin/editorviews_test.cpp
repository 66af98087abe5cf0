// The editor's own two views drawn alone, offscreen: the painted panel (here without its
// picture, as in-process there is no bundle to load it from) and the static label.
#include "controls/palette.h"
#include "editor/backgroundview.h"
#include "editor/editorstyle.h"
#include "editor/staticlabel.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/coffscreencontext.h"
#include "vstgui/lib/platform/iplatformbitmap.h"
#include "vstgui/lib/vstguiinit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace BrakCompressorProVST {
namespace {

using namespace VSTGUI;

struct Rgb
{
	int r, g, b;
	bool operator== (const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A view drawn into a fresh offscreen bitmap of its own size at 1x; pixels read back.
class Drawing
{
public:
	Drawing (CView& view, CPoint size)
	{
		auto context = COffscreenContext::create (size, 1.0);
		context->beginDraw ();
		view.draw (context);
		context->endDraw ();
		auto pixels = context->getBitmap ()->getPlatformBitmap ()->lockPixels (false);
		width = static_cast<int> (size.x);
		height = static_cast<int> (size.y);
		format = pixels->getPixelFormat ();
		const uint8_t* base = pixels->getAddress ();
		for (int y = 0; y < height; ++y)
			data.insert (data.end (), base + y * pixels->getBytesPerRow (),
			             base + y * pixels->getBytesPerRow () + width * 4);
	}

	Rgb at (int x, int y) const
	{
		const uint8_t* p = &data[static_cast<size_t> ((y * width + x) * 4)];
		switch (format)
		{
			case IPlatformBitmapPixelAccess::kARGB: return {p[1], p[2], p[3]};
			case IPlatformBitmapPixelAccess::kRGBA: return {p[0], p[1], p[2]};
			case IPlatformBitmapPixelAccess::kABGR: return {p[3], p[2], p[1]};
			case IPlatformBitmapPixelAccess::kBGRA: return {p[2], p[1], p[0]};
		}
		return {0, 0, 0};
	}

	// Number of pixels in the rectangle noticeably brighter than the dark ground.
	int brightPixels (int left, int top, int right, int bottom, int threshold = 80) const
	{
		int count = 0;
		for (int y = top; y < bottom; ++y)
			for (int x = left; x < right; ++x)
				if (at (x, y).r > threshold)
					++count;
		return count;
	}

	bool operator== (const Drawing& other) const { return data == other.data; }

	int width {0};
	int height {0};

private:
	IPlatformBitmapPixelAccess::PixelFormat format {IPlatformBitmapPixelAccess::kBGRA};
	std::vector<uint8_t> data;
};

class EditorViews : public ::testing::Test
{
protected:
	void SetUp () override { VSTGUI::init (nullptr); }
	void TearDown () override { VSTGUI::exit (); }
};

struct FitCase
{
	double pictureWidth;
	double pictureHeight;
	double scaleX;
	double scaleY;
};

TEST_F (EditorViews, PictureCoversHundredSixteenPercentCentred)
{
	const CRect view (0, 0, 880, 760);
	const FitCase cases[] = {
	    {880, 760, 1.16, 1.16},
	    {1000, 800, 0.88 * 1.16, 0.95 * 1.16},
	    {1024, 884, 880.0 / 1024 * 1.16, 760.0 / 884 * 1.16}, // our own picture's size
	    {100, 400, 8.8 * 1.16, 1.9 * 1.16},                   // stretched per axis
	};
	for (const FitCase& c : cases)
	{
		const auto fit = BackgroundView::fitPicture (view, c.pictureWidth, c.pictureHeight);
		// Products of a few doubles: equal to within a few units in the last place.
		EXPECT_NEAR (fit.scaleX, c.scaleX, 1e-12);
		EXPECT_NEAR (fit.scaleY, c.scaleY, 1e-12);
		// Whatever the picture, it hangs 8 % of the view over each edge.
		EXPECT_NEAR (fit.offsetX, -70.4, 1e-9);
		EXPECT_NEAR (fit.offsetY, -60.8, 1e-9);
		EXPECT_NEAR (fit.offsetX + fit.scaleX * c.pictureWidth, 880 + 70.4, 1e-9);
		EXPECT_NEAR (fit.offsetY + fit.scaleY * c.pictureHeight, 760 + 60.8, 1e-9);
	}
}

TEST_F (EditorViews, PanelWithoutItsPictureStillShowsTitleAndLines)
{
	auto view = makeOwned<BackgroundView> (CRect (0, 0, 880, 760));
	const Drawing first (*view, CPoint (880, 760));

	// The ink base under the half-black veil: 20, 18, 16 at 127/255 of their value.
	const Rgb ground = first.at (5, 5);
	EXPECT_NEAR (ground.r, 10, 1);
	EXPECT_NEAR (ground.g, 9, 1);
	EXPECT_NEAR (ground.b, 8, 1);

	// Title (y 24..52) and subtitle (52..66) have lit pixels, centred on the width.
	EXPECT_GT (first.brightPixels (300, 24, 580, 52), 200);
	EXPECT_GT (first.brightPixels (250, 52, 630, 66, 60), 50);
	EXPECT_EQ (first.brightPixels (0, 24, 200, 66, 60), 0);

	// Divider lines at y 420 and 648, from x 115 to 765.
	for (int y : {420, 648})
	{
		int lit = 0;
		for (int x = 120; x < 760; x += 10)
			for (int dy : {-1, 0})
				if (first.at (x, y + dy).r > 40)
				{
					++lit;
					break;
				}
		EXPECT_EQ (lit, 64) << "line at " << y;
		EXPECT_LT (first.at (100, y).r, 20) << "line starts at 115";
		EXPECT_LT (first.at (780, y).r, 20) << "line ends at 765";
	}

	// No state: drawing again gives the same pixels.
	const Drawing second (*view, CPoint (880, 760));
	EXPECT_TRUE (first == second);
}

TEST_F (EditorViews, StaticLabelStacksTwoLinesOrCentresOne)
{
	const CRect size (0, 0, 150, 36);
	auto twoLines = makeOwned<StaticLabel> (size, "PARALLEL", "PROCESSING");
	const Drawing two (*twoLines, CPoint (150, 36));
	EXPECT_GT (two.brightPixels (0, 0, 150, 18), 20);
	EXPECT_GT (two.brightPixels (0, 18, 150, 36), 20);

	// A null second line is one line centred in the whole height: the upper and lower
	// quarters stay dark, the middle has the text.
	auto oneLine = makeOwned<StaticLabel> (size, "PARALLEL", nullptr);
	EXPECT_TRUE (oneLine->getSubText ().empty ());
	const Drawing one (*oneLine, CPoint (150, 36));
	EXPECT_EQ (one.brightPixels (0, 0, 150, 6), 0);
	EXPECT_EQ (one.brightPixels (0, 30, 150, 36), 0);
	EXPECT_GT (one.brightPixels (0, 9, 150, 27), 20);

	// An empty first line with a second: the upper half stays blank.
	auto lowerOnly = makeOwned<StaticLabel> (size, "", "PROCESSING");
	const Drawing lower (*lowerOnly, CPoint (150, 36));
	EXPECT_EQ (lower.brightPixels (0, 0, 150, 18), 0);
	EXPECT_GT (lower.brightPixels (0, 18, 150, 36), 20);

	// Text wider than the view starts at its left edge and runs out on the right.
	auto wide = makeOwned<StaticLabel> (CRect (0, 0, 40, 20), "PARALLEL PROCESSING", nullptr);
	const Drawing cut (*wide, CPoint (40, 20));
	EXPECT_GT (cut.brightPixels (0, 0, 6, 20), 0);
}

} // namespace
} // namespace BrakCompressorProVST
