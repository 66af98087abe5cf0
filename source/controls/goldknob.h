#pragma once

#include "vstgui/lib/controls/ccontrol.h"

#include <string>

namespace BrakCompressorProVST {

// Rotary control drawn in code: dark body, 270-degree track and gold value arc, cream
// pointer, optional detent ticks, value text and a letter-spaced title. Holds a plain
// value between its minimum and maximum; drag vertically (200 pixels cover the range),
// turn the wheel, or double-click to restore the default.
class GoldKnob : public VSTGUI::CControl
{
public:
	// detentLabels: detentCount strings, not owned, must outlive the knob (or null).
	// title and unit must not be null. A logarithmic knob needs a positive minimum;
	// otherwise it is linear.
	GoldKnob (const VSTGUI::CRect& size, double knobDiameter, VSTGUI::IControlListener* listener,
	          int32_t tag, float minimum, float maximum, float defaultValue, const char* title,
	          int32_t detentCount, const char* const* detentLabels, const char* unit,
	          int32_t decimals, bool logarithmic);
	~GoldKnob () noexcept override = default;

	VSTGUI::CBaseObject* newCopy () const override { return new GoldKnob (*this); }
	void draw (VSTGUI::CDrawContext* context) override;
	void onMouseWheelEvent (VSTGUI::MouseWheelEvent& event) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where,
	                                       const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseUp (VSTGUI::CPoint& where,
	                                     const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseMoved (VSTGUI::CPoint& where,
	                                        const VSTGUI::CButtonState& buttons) override;
	// A cancelled drag restores the value from before it and closes its edit, so a host
	// never sees a beginEdit left open.
	VSTGUI::CMouseEventResult onMouseCancel () override;

	// Position in [0, 1] of the current value; the angle, drags, wheel and labels use it.
	float valueToPosition () const;
	float positionToValue (float position) const;

	bool isLogarithmic () const { return logarithmic; }
	bool isDragging () const { return dragging; }
	// Index of the detent nearest a position, within [0, detentCount - 1].
	int32_t detentIndex (float position) const;
	// The value text as drawn under the body (label or number), at most 31 characters.
	std::string valueText () const;

private:
	double knobDiameter;
	std::string titleText;
	int32_t detentCount;
	const char* const* detentLabels;
	std::string unit;
	int32_t decimals;
	float resetValue;
	bool logarithmic;
	bool dragging = false;
	float dragStartValue = 0.f;
	float dragStartPosition = 0.f;
	double dragStartY = 0.;

	void drawBody (VSTGUI::CDrawContext* context, const VSTGUI::CPoint& centre, double bodyRadius);
	void drawArcs (VSTGUI::CDrawContext* context, const VSTGUI::CPoint& centre, double arcRadius,
	               double angleDegrees);
	void drawTicks (VSTGUI::CDrawContext* context, const VSTGUI::CPoint& centre, double bodyRadius);
	void drawPointer (VSTGUI::CDrawContext* context, const VSTGUI::CPoint& centre,
	                  double bodyRadius, double arcRadius, double angleDegrees);
	// One complete edit: begin, set, notify, redraw, end.
	void applyEdit (float newValue);
};

} // namespace BrakCompressorProVST
