/*
 * Paints a fixed caption: the constructor copies both texts into strings, and each draw chooses
 * one or two lines by whether the second string is empty.
 */
#include "staticlabel.h"

#include "../controls/drawing.h"
#include "../controls/fonts.h"
#include "../controls/palette.h"

#include "vstgui/lib/cdrawcontext.h"

namespace BrakCompressorProVST {

using namespace VSTGUI;

namespace {

// Same style as the captions under the controls.
constexpr double kLabelSpacing = 1.0;

void drawLabelLine (CDrawContext* context, const std::string& line, const CRect& rect)
{
	drawSpacedText (context, line.c_str (), rect, kCenterText, kLabel, labelFont (),
	                kLabelSpacing);
}

} // namespace

// A null text becomes an empty string, because building a std::string from a null pointer is
// undefined.
StaticLabel::StaticLabel (const CRect& size, const char* text, const char* subText)
: CView (size), text (text ? text : ""), subText (subText ? subText : "")
{
}

void StaticLabel::draw (CDrawContext* context)
{
	const CRect r = getViewSize ();
	context->setDrawMode (kAntiAliasing);
	if (!subText.empty ())
	{
		// A view from y 100 to 130 gives mid 115, so each line is centred in its own 15 pixels.
		const double mid = r.top + r.getHeight () * 0.5;
		drawLabelLine (context, text, CRect (r.left, r.top, r.right, mid));
		drawLabelLine (context, subText, CRect (r.left, mid, r.right, r.bottom));
	}
	else
	{
		drawLabelLine (context, text, r);
	}
	setDirty (false);
}

} // namespace BrakCompressorProVST
