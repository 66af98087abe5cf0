/*
 * Paints a strip of equal cells with one highlighted and turns a left click into a new choice. The
 * control's value is the only record of that choice: a click writes a whole index into it and
 * drawing rounds it back to one. Painting and hit testing both divide the view's current width by
 * the segment count, so the cell seen under the mouse is the one selected.
 */
#include "goldsegment.h"

#include "drawing.h"
#include "fonts.h"
#include "palette.h"

#include "vstgui/lib/cdrawcontext.h"

#include <algorithm>

namespace BrakCompressorProVST {

using namespace VSTGUI;

namespace {
// The selected fill and the title use fixed offsets (20.5 and 25 below the top) that fit this
// height; change them together.
constexpr double kStripHeight = 22;
} // namespace

GoldSegment::GoldSegment (const CRect& size, IControlListener* listener, int32_t tag,
                          int32_t segmentCount, const char* const* segmentLabels, const char* title,
                          const CColor* accent, int32_t defaultIndex)
    : CControl (size, listener, tag, nullptr), segmentCount (segmentCount),
      segmentLabels (segmentLabels), titleText (title),
      accentColour (accent != nullptr ? *accent : kGold), hasCustomAccent (accent != nullptr),
      defaultIndex (defaultIndex)
{
	setMin (0.f);
	// Three segments give a range of 0 to 2. Only the default is set from defaultIndex, not the
	// value.
	setMax (static_cast<float> (segmentCount - 1));
	setDefaultValue (static_cast<float> (defaultIndex));
}

int32_t GoldSegment::selectedIndex () const
{
	// Adding a half before truncating rounds to nearest, as values start at 0: 1.4 gives 1, 1.6
	// gives 2.
	return static_cast<int32_t> (getValue () + 0.5f);
}

int32_t GoldSegment::indexAt (double x) const
{
	const CRect r = getViewSize ();
	const auto index = static_cast<int32_t> ((x - r.left) * segmentCount / r.getWidth ());
	// With three segments over 300 pixels, 150 gives 1; the right edge gives 3 and is held to 2.
	return std::clamp (index, 0, segmentCount - 1);
}

void GoldSegment::draw (CDrawContext* context)
{
	const CRect r = getViewSize ();
	context->setDrawMode (kAntiAliasing);

	// strip: rounded fill under a square-cornered outline
	const CRect strip (r.left, r.top, r.right, r.top + kStripHeight);
	context->setFillColor (kPanelFill);
	drawRoundRect (context, strip, 4, CDrawContext::kPathFilled);
	context->setFrameColor (kPanelEdge);
	context->setLineWidth (1);
	context->drawRect (strip, kDrawStroked);

	// segments, left to right
	const int32_t selected = selectedIndex ();
	const double cellWidth = r.getWidth () / segmentCount;
	context->setFont (labelFont (), 0, -1);
	for (int32_t i = 0; i < segmentCount; ++i)
	{
		const CRect cell (r.left + i * cellWidth, r.top, r.left + (i + 1) * cellWidth,
		                  r.top + kStripHeight);
		const bool isSelected = i == selected;
		if (isSelected)
		{
			context->setFillColor (accentColour);
			drawRoundRect (context,
			               CRect (cell.left + 1, r.top + 1.5, cell.right - 1, r.top + 20.5), 3,
			               CDrawContext::kPathFilled);
		}
		// Ink reads on the light default accent; a custom (dark) accent keeps ivory.
		context->setFontColor (isSelected && !hasCustomAccent ? kInk : kIvory);
		context->drawString (segmentLabels[i], cell, kCenterText, true);
	}

	// title
	drawSpacedText (context, titleText.c_str (), CRect (r.left, r.top + 25, r.right, r.top + 39),
	                kCenterText, kLabel, labelFont (), 1.0);

	setDirty (false);
}

CMouseEventResult GoldSegment::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	// Only the horizontal position counts: a click on the title selects the segment above.
	const int32_t index = indexAt (where.x);
	beginEdit ();
	// The value changes before valueChanged, so the listener reads the new index inside the open
	// edit.
	setValue (static_cast<float> (index));
	valueChanged ();
	invalid ();
	endEdit ();
	return kMouseEventHandled;
}

} // namespace BrakCompressorProVST
