#pragma once

// A click through a frame, as the platform delivers it: hit-testing picks the view on
// top, and a control brackets its edit as it would for a user's click.
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/events.h"

namespace BrakTesting {

inline void click (VSTGUI::CFrame& frame, VSTGUI::CPoint where)
{
	VSTGUI::MouseDownEvent down;
	down.mousePosition = where;
	down.buttonState.add (VSTGUI::MouseButton::Left);
	frame.dispatchEvent (down);
	VSTGUI::MouseUpEvent up;
	up.mousePosition = where;
	up.buttonState.add (VSTGUI::MouseButton::Left);
	frame.dispatchEvent (up);
}

} // namespace BrakTesting
