#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/controls/ccontrol.h"

#include <string>

namespace BrakCompressorProVST {

// A row of equal segments of which one is selected, like radio buttons. The value is the
// selected index; a click selects the segment under the mouse as one complete edit.
class GoldSegment : public VSTGUI::CControl
{
public:
	// segmentLabels: segmentCount strings, not owned, must outlive the control. accent:
	// fill of the selected segment, or null for kGold. title must not be null.
	GoldSegment (const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag,
	             int32_t segmentCount, const char* const* segmentLabels, const char* title,
	             const VSTGUI::CColor* accent, int32_t defaultIndex);
	~GoldSegment () noexcept override = default;

	VSTGUI::CBaseObject* newCopy () const override { return new GoldSegment (*this); }
	void draw (VSTGUI::CDrawContext* context) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where,
	                                       const VSTGUI::CButtonState& buttons) override;

	// The segment drawn as selected: the value's nearest index.
	int32_t selectedIndex () const;
	// The segment under a horizontal position, within [0, segmentCount - 1].
	int32_t indexAt (double x) const;
	const VSTGUI::CColor& getAccentColour () const { return accentColour; }
	bool hasCustomAccentColour () const { return hasCustomAccent; }

private:
	int32_t segmentCount;
	const char* const* segmentLabels;
	std::string titleText;
	VSTGUI::CColor accentColour;
	bool hasCustomAccent;
	int32_t defaultIndex;
};

} // namespace BrakCompressorProVST
