/*
 * Draws views into an offscreen VSTGUI bitmap and hands tests the resulting pixels in view
 * coordinates. Each paint runs the drawer on a fresh background and then copies the bitmap into a
 * vector; at and forEach sample that copy, while save encodes the bitmap itself. A paint therefore
 * has to come before any sampling. The colour helpers judge samples by their largest channel
 * difference, and a global test environment keeps VSTGUI running around the tests.
 */
#include "rendering.h"

#include "vstgui/lib/platform/platformfactory.h"
#include "vstgui/lib/vstguiinit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace BrakTest {

using namespace VSTGUI;

namespace {
// VSTGUI must be started before any view, event or context exists. On Linux the handle is
// only used to find bundle resources, which these tests do not load.
class VstguiEnvironment : public ::testing::Environment
{
public:
	void SetUp () override { VSTGUI::init (nullptr); }
	void TearDown () override { VSTGUI::exit (); }
};

// The initializer is what matters here: it registers the environment before main runs the tests.
// GoogleTest owns the object and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const vstguiEnvironment =
    ::testing::AddGlobalTestEnvironment (new VstguiEnvironment);
} // namespace

// The scale works as the editor's zoom does: a bitmap of scale times the size in pixels,
// drawn through a scaling transform. (The Cairo offscreen context ignores the scale
// factor given to it and would draw at 1x into a larger bitmap.)
Picture::Picture (CPoint size, double scale) : logicalSize (size), scaleFactor (scale)
{
	context = COffscreenContext::create (CPoint (size.x * scale, size.y * scale), 1.);
}

Picture::~Picture () = default;

void Picture::paint (const std::function<void (CDrawContext*)>& drawer)
{
	context->beginDraw ();
	{
		// The zoom lives in its own block so that it is undone before endDraw. The canvas fill is
		// zoomed too, so the logical size covers the whole bitmap.
		CDrawContext::Transform zoom (*context,
		                              CGraphicsTransform ().scale (scaleFactor, scaleFactor));
		context->setFillColor (kCanvas);
		context->drawRect (CRect (0, 0, logicalSize.x, logicalSize.y), kDrawFilled);
		drawer (context);
	}
	context->endDraw ();
	readBack ();
}

void Picture::paint (CView& view)
{
	paint ([&] (CDrawContext* c) { view.draw (c); });
}

void Picture::readBack ()
{
	// Emptied first, so that a failed access leaves no pixels of an earlier paint to be sampled by
	// mistake.
	pixels.clear ();
	auto access = owned (CBitmapPixelAccess::create (context->getBitmap (), false));
	if (!access)
		return;
	pixelWidth = access->getBitmapWidth ();
	pixelHeight = access->getBitmapHeight ();
	pixels.resize (static_cast<size_t> (pixelWidth) * pixelHeight);
	for (uint32_t y = 0; y < pixelHeight; ++y)
		for (uint32_t x = 0; x < pixelWidth; ++x)
		{
			access->setPosition (x, y);
			access->getColor (pixels[static_cast<size_t> (y) * pixelWidth + x]);
		}
}

bool Picture::pixel (uint32_t x, uint32_t y, CColor& c) const
{
	// The test for an empty vector matters after a failed read-back, when width and height still
	// hold the previous picture's values.
	if (x >= pixelWidth || y >= pixelHeight || pixels.empty ())
		return false;
	c = pixels[static_cast<size_t> (y) * pixelWidth + x];
	return true;
}

CColor Picture::at (double x, double y) const
{
	CColor c;
	// Rounding down finds the covering pixel: x = 35.5 is column 35 at scale 1 and column 71 at
	// scale 2. Outside the picture c keeps its default value, with no error.
	pixel (static_cast<uint32_t> (std::floor (x * scaleFactor)),
	       static_cast<uint32_t> (std::floor (y * scaleFactor)), c);
	return c;
}

void Picture::forEach (const CRect& rect, const std::function<void (const CColor&)>& visit) const
{
	// Rounding outwards includes partly covered pixels: 10.5 to 12.5 at scale 1 visits columns 10,
	// 11 and 12. Whatever lies past the right or bottom edge is skipped by pixel.
	const auto x0 = static_cast<uint32_t> (std::floor (rect.left * scaleFactor));
	const auto y0 = static_cast<uint32_t> (std::floor (rect.top * scaleFactor));
	const auto x1 = static_cast<uint32_t> (std::ceil (rect.right * scaleFactor));
	const auto y1 = static_cast<uint32_t> (std::ceil (rect.bottom * scaleFactor));
	for (uint32_t y = y0; y < y1; ++y)
		for (uint32_t x = x0; x < x1; ++x)
		{
			CColor c;
			if (pixel (x, y, c))
				visit (c);
		}
}

std::string renderFolder ()
{
	return std::string (BRAK_BINARY_DIR) + "/tests/controls/renders";
}

std::string Picture::save (const std::string& name) const
{
	const std::string folder = renderFolder ();
	std::filesystem::create_directories (folder);
	char suffix[48];
	// %g drops trailing zeros, giving "@1x.png" or "@1.5x.png", and keeps the scales of one
	// picture in separate files.
	std::snprintf (suffix, sizeof (suffix), "@%gx.png", scaleFactor);
	const std::string path = folder + "/" + name + suffix;
	const auto png = getPlatformFactory ().createBitmapMemoryPNGRepresentation (
	    context->getBitmap ()->getPlatformBitmap ());
	// The temporary stream closes at the end of this statement, so the file is closed before its
	// path is returned.
	std::ofstream (path, std::ios::binary)
	    .write (reinterpret_cast<const char*> (png.data ()),
	            static_cast<std::streamsize> (png.size ()));
	return path;
}

int colourDistance (const CColor& a, const CColor& b)
{
	// The components are promoted to int before subtracting, so a difference may go negative
	// without wrapping. Alpha is ignored.
	return std::max (
	    {std::abs (a.red - b.red), std::abs (a.green - b.green), std::abs (a.blue - b.blue)});
}

CColor nearestOf (const CColor& c, std::initializer_list<CColor> candidates)
{
	// On a tie the earlier candidate wins. The list must not be empty, since the result is
	// dereferenced.
	return *std::min_element (candidates.begin (), candidates.end (),
	                          [&] (const CColor& a, const CColor& b)
	                          { return colourDistance (c, a) < colourDistance (c, b); });
}

std::string describe (const CColor& c)
{
	char text[32];
	std::snprintf (text, sizeof (text), "(%d, %d, %d, %d)", c.red, c.green, c.blue, c.alpha);
	return text;
}

} // namespace BrakTest

namespace VSTGUI {
// Readable colours in failure messages.
void PrintTo (const CColor& c, std::ostream* os)
{
	*os << BrakTest::describe (c);
}
} // namespace VSTGUI
