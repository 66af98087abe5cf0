#pragma once

#include "vstgui/lib/controls/ccontrol.h"

#include <string>

namespace BrakCompressorProVST {

// On/off toggle: a 40 by 18 pill with a round thumb at the top of the view and the title
// under it. Value 0 is off, 1 on (anything above 0.5 counts as on). Every left click
// flips it as one complete edit.
class GoldSwitch : public VSTGUI::CControl
{
public:
	// title must not be null. initialOn becomes the default value; the value itself stays
	// off until the owner sets it.
	GoldSwitch (const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag,
	            const char* title, bool initialOn);
	~GoldSwitch () noexcept override = default;

	VSTGUI::CBaseObject* newCopy () const override { return new GoldSwitch (*this); }
	void draw (VSTGUI::CDrawContext* context) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where,
	                                       const VSTGUI::CButtonState& buttons) override;

	bool isOn () const { return getValue () > 0.5f; }

	// Geometry of the toggle, from the view rectangle.
	static VSTGUI::CRect trackRect (const VSTGUI::CRect& view);
	static VSTGUI::CRect thumbRect (const VSTGUI::CRect& view, bool on);

private:
	std::string titleText;
	bool initialOn;
};

} // namespace BrakCompressorProVST
