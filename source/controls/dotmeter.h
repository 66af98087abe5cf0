#pragma once

#include "vstgui/lib/controls/ccontrol.h"

#include <string>

namespace BrakCompressorProVST {

// A row of twenty lamps in a dark pill with a caption under it. Lamps light left to right
// as the level rises, each in the heat colour of its place in the row. The meter smooths
// its input itself and takes no mouse input.
class DotMeter : public VSTGUI::CControl
{
public:
	static constexpr int kLampCount = 20;

	// title must not be null.
	DotMeter (const VSTGUI::CRect& size, int32_t tag, const char* title);
	~DotMeter () noexcept override = default;

	VSTGUI::CBaseObject* newCopy () const override { return new DotMeter (*this); }
	void draw (VSTGUI::CDrawContext* context) override;

	void setLevel (float level);
	float getDisplayLevel () const { return displayLevel; }

	// Whether lamp i (0 = leftmost) is lit at a display level.
	static bool isLampLit (int i, float level);
	// Centre of lamp i and the lamp radius, from the view rectangle.
	static VSTGUI::CPoint lampCentre (const VSTGUI::CRect& view, int i);
	static double lampRadius (const VSTGUI::CRect& view);

private:
	std::string titleText;
	float displayLevel = 0.f;
};

} // namespace BrakCompressorProVST
