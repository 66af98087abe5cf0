#include "goldswitch.h"

#include "drawing.h"
#include "fonts.h"
#include "palette.h"

#include "vstgui/lib/cdrawcontext.h"

namespace BrakCompressorProVST {

using namespace VSTGUI;

namespace {
constexpr double kTrackWidth = 40;
constexpr double kTrackHeight = 18;
constexpr double kThumbDiameter = 14;
constexpr double kThumbInset = 2; // gap between thumb and track end
} // namespace

GoldSwitch::GoldSwitch (const CRect& size, IControlListener* listener, int32_t tag,
                        const char* title, bool initialOn)
    : CControl (size, listener, tag, nullptr), titleText (title), initialOn (initialOn)
{
	setMin (0.f);
	setMax (1.f);
	setDefaultValue (initialOn ? 1.f : 0.f);
}

CRect GoldSwitch::trackRect (const CRect& view)
{
	// Centred at the top; a view narrower than the track lets it reach beyond its sides.
	const double left = view.left + (view.getWidth () - kTrackWidth) / 2;
	return CRect (left, view.top, left + kTrackWidth, view.top + kTrackHeight);
}

CRect GoldSwitch::thumbRect (const CRect& view, bool on)
{
	const CRect track = trackRect (view);
	const double left = on ? track.right - kThumbInset - kThumbDiameter : track.left + kThumbInset;
	const double top = view.top + kThumbInset;
	return CRect (left, top, left + kThumbDiameter, top + kThumbDiameter);
}

void GoldSwitch::draw (CDrawContext* context)
{
	const CRect r = getViewSize ();
	const bool on = isOn ();
	context->setDrawMode (kAntiAliasing);

	// track: a full pill
	context->setFillColor (on ? kGold : kTrack);
	drawRoundRect (context, trackRect (r), kTrackHeight / 2, CDrawContext::kPathFilled);

	// thumb, no outline
	context->setFillColor (on ? kInk : kBronze);
	const CRect thumb = thumbRect (r, on);
	drawCircle (context, thumb.getCenter (), thumb.getWidth () / 2, kDrawFilled);

	// title
	drawSpacedText (context, titleText.c_str (), CRect (r.left, r.top + 21, r.right, r.top + 35),
	                kCenterText, on ? kCream : kLabel, labelFont (), 1.0);

	setDirty (false);
}

CMouseEventResult GoldSwitch::onMouseDown (CPoint& /*where*/, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	// Anywhere in the view, the title included; a double-click is simply two clicks.
	beginEdit ();
	setValue (isOn () ? 0.f : 1.f);
	valueChanged ();
	invalid ();
	endEdit ();
	return kMouseEventHandled;
}

} // namespace BrakCompressorProVST
