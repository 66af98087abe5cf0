/*
 * Implements a rotary knob that is edited by drag, wheel or double-click. The stored value is in
 * plain units, while drawing and dragging work on a position from 0 to 1; valueToPosition and
 * positionToValue convert between them, linearly or by logarithm. Each edit is bracketed by
 * beginEdit and endEdit: applyEdit does both in one call, whereas a drag opens the edit in
 * onMouseDown and closes it in onMouseUp or onMouseCancel. The `dragging` flag keeps that pair
 * matched.
 */
#include "goldknob.h"

#include "drawing.h"
#include "fonts.h"
#include "geometry.h"
#include "palette.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace BrakCompressorProVST {

using namespace VSTGUI;

namespace {
constexpr double kStartDegrees = 135.0; // lower left: the minimum
constexpr double kSweepDegrees = 270.0; // clockwise through the top to the lower right
constexpr float kDragPerPixel = 0.005f; // 200 pixels of travel cover the whole range
constexpr float kWheelPositionStep = 0.02f;
constexpr size_t kValueTextCapacity = 32; // at most 31 characters are shown
} // namespace

// The logarithmic scale needs a minimum above 0, since zero and negative numbers have no finite
// logarithm; with any other minimum the knob is linear. When given, detentLabels must hold at
// least detentCount entries, because valueText indexes it up to the last detent.
GoldKnob::GoldKnob (const CRect& size, double knobDiameter, IControlListener* listener, int32_t tag,
                    float minimum, float maximum, float defaultValue, const char* title,
                    int32_t detentCount, const char* const* detentLabels, const char* unit,
                    int32_t decimals, bool logarithmic)
    : CControl (size, listener, tag, nullptr), knobDiameter (knobDiameter), titleText (title),
      detentCount (detentCount), detentLabels (detentLabels), unit (unit), decimals (decimals),
      resetValue (defaultValue), logarithmic (logarithmic && minimum > 0.f)
{
	setMin (minimum);
	setMax (maximum);
	setValue (defaultValue);
	setDefaultValue (defaultValue);
}

// From 20 to 2000, a value of 200 sits at 0.5 on a logarithmic knob and at 0.09 on a linear one.
// An empty range gives 0 instead of a division by zero.
float GoldKnob::valueToPosition () const
{
	const float minimum = getMin ();
	const float maximum = getMax ();
	if (logarithmic)
	{
		const float lmin = std::log (minimum);
		const float lmax = std::log (maximum);
		if (lmax > lmin)
			return (std::log (std::max (minimum, getValue ())) - lmin) / (lmax - lmin);
		return 0.f;
	}
	const float range = maximum - minimum;
	if (range != 0.f)
		return (getValue () - minimum) / range;
	return 0.f;
}

// The inverse of valueToPosition: 0.5 on a logarithmic knob from 20 to 2000 gives 200. The
// position is not clamped here, so callers do that first.
float GoldKnob::positionToValue (float position) const
{
	const float minimum = getMin ();
	const float maximum = getMax ();
	if (logarithmic)
	{
		const float lmin = std::log (minimum);
		const float lmax = std::log (maximum);
		return std::exp (lmin + (lmax - lmin) * position);
	}
	return minimum + (maximum - minimum) * position;
}

// Rounds to the nearest detent: with five detents, 0.6 gives 4 * 0.6 + 0.5 = 2.9, so index 2.
// detentCount must be at least 1, or the clamp's bounds would cross.
int32_t GoldKnob::detentIndex (float position) const
{
	const auto k = static_cast<int32_t> (static_cast<float> (detentCount - 1) * position + 0.5f);
	return std::clamp (k, 0, detentCount - 1);
}

std::string GoldKnob::valueText () const
{
	// Labels are cut to the same 31 characters that the buffer allows a number. Detents without
	// labels show the number.
	if (detentCount > 1 && detentLabels != nullptr)
		return std::string (detentLabels[detentIndex (valueToPosition ())])
		    .substr (0, kValueTextCapacity - 1);
	char text[kValueTextCapacity];
	std::snprintf (text, sizeof (text), "%.*f%s", static_cast<int> (decimals),
	               static_cast<double> (getValue ()), unit.c_str ());
	return text;
}

void GoldKnob::draw (CDrawContext* context)
{
	const CRect r = getViewSize ();
	context->setDrawMode (kAntiAliasing);

	const CPoint centre (r.left + r.getWidth () / 2, r.top + knobDiameter / 2);
	// For a diameter of 60 the body radius is 25 and the arc radius 19.
	const double bodyRadius = knobDiameter / 2 - 5;
	const double arcRadius = bodyRadius - 6;
	// Position 0.5 gives 135 + 135 = 270 degrees, straight up.
	const double angle = kStartDegrees + kSweepDegrees * valueToPosition ();

	drawBody (context, centre, bodyRadius);
	drawArcs (context, centre, arcRadius, angle);
	if (detentCount > 1)
		drawTicks (context, centre, bodyRadius);
	drawPointer (context, centre, bodyRadius, arcRadius, angle);

	// centre dot
	context->setFillColor (kBronze);
	drawCircle (context, centre, 3, kDrawFilled);

	// value text, then the title under it
	const double textTop = centre.y + bodyRadius;
	context->setFont (valueFont (), 0, -1);
	context->setFontColor (kCream);
	context->drawString (valueText ().c_str (), CRect (r.left, textTop + 4, r.right, textTop + 18),
	                     kCenterText, true);
	drawSpacedText (context, titleText.c_str (),
	                CRect (r.left, textTop + 19, r.right, textTop + 33), kCenterText, kLabel,
	                labelFont (), 1.0);

	setDirty (false);
}

void GoldKnob::drawBody (CDrawContext* context, const CPoint& centre, double bodyRadius)
{
	context->setFillColor (kPanelFill);
	context->setFrameColor (kPanelEdge);
	context->setLineWidth (1.2);
	drawCircle (context, centre, bodyRadius, kDrawFilledAndStroked);
}

void GoldKnob::drawArcs (CDrawContext* context, const CPoint& centre, double arcRadius,
                         double angleDegrees)
{
	// track
	context->setLineWidth (2.5);
	context->setFrameColor (kTrack);
	drawCircleArc (context, centre, arcRadius, kStartDegrees, kStartDegrees + kSweepDegrees);
	// value arc; none at the minimum
	if (angleDegrees > kStartDegrees + 0.5)
	{
		context->setFrameColor (kGold);
		drawCircleArc (context, centre, arcRadius, kStartDegrees, angleDegrees);
	}
}

void GoldKnob::drawTicks (CDrawContext* context, const CPoint& centre, double bodyRadius)
{
	context->setLineWidth (1);
	for (int32_t i = 0; i < detentCount; ++i)
	{
		// The same 135 and 270 degrees as kStartDegrees and kSweepDegrees, in radians, so a change
		// there must be made here too. Three detents lie at 135, 270 and 405 degrees. The division
		// needs at least two detents, which draw checks before calling.
		const double theta =
		    3 * kPi / 4 + (static_cast<double> (i) / (detentCount - 1)) * 3 * kPi / 2;
		const bool end = i == 0 || i == detentCount - 1;
		context->setFrameColor (end ? kGold : kBronze);
		context->drawLine (pointOnCircle (centre, bodyRadius + 2, theta),
		                   pointOnCircle (centre, bodyRadius + 6, theta));
	}
}

void GoldKnob::drawPointer (CDrawContext* context, const CPoint& centre, double bodyRadius,
                            double arcRadius, double angleDegrees)
{
	const double theta = degreesToRadians (angleDegrees);
	context->setFrameColor (kCream);
	context->setLineWidth (2);
	context->drawLine (pointOnCircle (centre, 0.3 * bodyRadius, theta),
	                   pointOnCircle (centre, arcRadius - 2, theta));
}

// Makes one complete edit. Callers may pass a value beyond the range, such as a wheel step past
// the end; it is clamped here, and the listener is told even if the value stays the same.
void GoldKnob::applyEdit (float newValue)
{
	beginEdit ();
	setValue (std::clamp (newValue, getMin (), getMax ()));
	valueChanged ();
	invalid ();
	endEdit ();
}

void GoldKnob::onMouseWheelEvent (MouseWheelEvent& event)
{
	// One step per event, by the vertical delta only; modifiers play no part.
	const float s = event.deltaY > 0 ? 1.f : -1.f;
	float v;
	if (logarithmic)
	{
		// Stepping in position changes the value by a constant factor: from 20 to 2000, one step
		// up multiplies it by about 1.10.
		const float p = std::clamp (valueToPosition () + kWheelPositionStep * s, 0.f, 1.f);
		v = positionToValue (p);
	}
	else
	{
		const float range = getMax () - getMin ();
		// Five detents over 0 to 100 step by 25; without detents the step is 2.
		const float step = detentCount >= 2 ? range / static_cast<float> (detentCount - 1)
		                                    : kWheelPositionStep * range;
		v = getValue () + s * step;
	}
	applyEdit (v);
	event.consumed = true;
}

CMouseEventResult GoldKnob::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	// Handled before `dragging` is set: the reset is an edit of its own, and the release that
	// follows finds no drag to close.
	if (buttons.isDoubleClick ())
	{
		applyEdit (resetValue);
		return kMouseEventHandled;
	}
	dragging = true;
	// Moves are measured from the starting position and height, and a cancelled drag goes back to
	// the starting value.
	dragStartValue = getValue ();
	dragStartPosition = valueToPosition ();
	dragStartY = where.y;
	// This edit stays open across the moves until the button is released or the drag is cancelled.
	beginEdit ();
	return kMouseEventHandled;
}

CMouseEventResult GoldKnob::onMouseMoved (CPoint& where, const CButtonState& /*buttons*/)
{
	if (!dragging)
		return kMouseEventNotHandled;

	// From the start of the drag, not the last event; moving up raises the value.
	const float p = std::clamp (
	    dragStartPosition + static_cast<float> (dragStartY - where.y) * kDragPerPixel, 0.f, 1.f);
	// A drag of 50 pixels up adds 0.25 to the starting position. Once the pointer has overshot an
	// end, it must come back by the same distance before the value moves again.
	float v = positionToValue (p);
	if (detentCount > 1)
	{
		// Equal steps in value, even on a logarithmic knob.
		v = getMin () + static_cast<float> (detentIndex (p)) * (getMax () - getMin ()) /
		                    static_cast<float> (detentCount - 1);
	}
	v = std::clamp (v, getMin (), getMax ());
	// A move that stays within one detent, or past an end, sends the listener nothing.
	if (v != getValue ())
	{
		setValue (v);
		valueChanged ();
		invalid ();
	}
	return kMouseEventHandled;
}

CMouseEventResult GoldKnob::onMouseUp (CPoint& /*where*/, const CButtonState& /*buttons*/)
{
	// A release without a drag, as after a double-click reset, must not close an edit that was
	// never opened.
	if (dragging)
	{
		dragging = false;
		endEdit ();
	}
	return kMouseEventHandled;
}

CMouseEventResult GoldKnob::onMouseCancel ()
{
	if (!dragging)
		return kMouseEventNotHandled;
	dragging = false;
	// A cancelled drag is undone: the value from before it goes to the host inside the
	// same edit, so the host's undo sees one edit that changed nothing.
	if (getValue () != dragStartValue)
	{
		setValue (dragStartValue);
		valueChanged ();
		invalid ();
	}
	// Needed even when the value never moved, because onMouseDown has already opened the edit.
	endEdit ();
	return kMouseEventHandled;
}

} // namespace BrakCompressorProVST
