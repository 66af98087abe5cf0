#pragma once

#include "vstgui/lib/controls/ccontrol.h"

namespace BrakCompressorProVST {

// Needle meter of the gain reduction: a cream dial from 0 dB (right) to fullScaleDb
// (left) over 140 degrees, a dark red needle and the caption "GAIN REDUCTION". Fed with
// the reduction divided by fullScaleDb; smooths the needle itself. Takes no mouse input.
class GainReductionMeter : public VSTGUI::CControl
{
public:
	GainReductionMeter (const VSTGUI::CRect& size, int32_t tag, float fullScaleDb);
	~GainReductionMeter () noexcept override = default;

	VSTGUI::CBaseObject* newCopy () const override { return new GainReductionMeter (*this); }
	void draw (VSTGUI::CDrawContext* context) override;

	// Moves the needle 35 % of the way to level (clamped to [0, 1]) and schedules a redraw.
	void setLevel (float level);
	float getDisplayLevel () const { return displayLevel; }

	// Needle angle in radians for a display level: -20 degrees at 0, -160 at 1.
	static double needleAngle (float level);

private:
	float fullScaleDb;
	float displayLevel = 0.f;
};

} // namespace BrakCompressorProVST
