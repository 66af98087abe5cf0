#pragma once

// Offscreen rendering of a view with no display: draw into a VSTGUI offscreen context,
// then read pixels back at view coordinates or save the picture as PNG.

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/coffscreencontext.h"
#include "vstgui/lib/cview.h"
#include "vstgui/lib/vstguibase.h"

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace BrakTest {

// The editor's window colour: every picture is drawn over it, as in the editor.
constexpr VSTGUI::CColor kCanvas{14, 13, 12, 255};

class Picture
{
public:
	Picture (VSTGUI::CPoint size, double scale);
	~Picture ();

	// Draws with the given function over a fresh kCanvas fill.
	void paint (const std::function<void (VSTGUI::CDrawContext*)>& drawer);
	void paint (VSTGUI::CView& view);

	// The pixel that covers the point (x, y) in view coordinates.
	VSTGUI::CColor at (double x, double y) const;
	double scale () const { return scaleFactor; }
	VSTGUI::CPoint size () const { return logicalSize; }
	// Every pixel in a rectangle of view coordinates.
	void forEach (const VSTGUI::CRect& rect,
	              const std::function<void (const VSTGUI::CColor&)>& visit) const;

	// Writes the picture as PNG under the build tree's renders folder; returns the path.
	std::string save (const std::string& name) const;

private:
	VSTGUI::CPoint logicalSize;
	double scaleFactor;
	VSTGUI::SharedPointer<VSTGUI::COffscreenContext> context;
	// A copy of the pixels, row by row: the bitmap stays unlocked for saving and drawing.
	std::vector<VSTGUI::CColor> pixels;
	uint32_t pixelWidth = 0;
	uint32_t pixelHeight = 0;
	void readBack ();
	bool pixel (uint32_t x, uint32_t y, VSTGUI::CColor& c) const;
};

// Largest difference of the red, green and blue components.
int colourDistance (const VSTGUI::CColor& a, const VSTGUI::CColor& b);
// The candidate nearest to a colour (by colourDistance).
VSTGUI::CColor nearestOf (const VSTGUI::CColor& c,
                          std::initializer_list<VSTGUI::CColor> candidates);
std::string describe (const VSTGUI::CColor& c);

// Folder the pictures are written to: <build>/tests/controls/renders.
std::string renderFolder ();

} // namespace BrakTest

namespace VSTGUI {
// Readable colours in failure messages.
void PrintTo (const CColor& c, std::ostream* os);
} // namespace VSTGUI
