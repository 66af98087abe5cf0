#pragma once

#include "vstgui/lib/controls/ccontrol.h"

#include <string>

namespace BrakCompressorProVST {

// Stereo bar meter: two heat bars (left, right) with a column of dB numbers between them
// and a caption under them. A level is the fraction of the bar to fill; the meter smooths
// it with a fast rise and a slower fall. Takes no mouse input.
class LevelMeter : public VSTGUI::CControl
{
public:
	// title must not be null.
	LevelMeter (const VSTGUI::CRect& size, int32_t tag, const char* title, float scaleMinDb,
	            float scaleMaxDb, float heatStartDb, float heatEndDb);
	~LevelMeter () noexcept override = default;

	VSTGUI::CBaseObject* newCopy () const override { return new LevelMeter (*this); }
	void draw (VSTGUI::CDrawContext* context) override;

	void setLeftLevel (float level);
	void setRightLevel (float level);
	float getLeftLevel () const { return levelLeft; }
	float getRightLevel () const { return levelRight; }

	// The two bar rectangles, from the view rectangle.
	static VSTGUI::CRect leftBarRect (const VSTGUI::CRect& view);
	static VSTGUI::CRect rightBarRect (const VSTGUI::CRect& view);

private:
	std::string titleText;
	float levelLeft = 0.f;
	float levelRight = 0.f;
	float scaleMinDb;
	float scaleMaxDb;
	float heatStartDb;
	float heatEndDb;

	void drawBar (VSTGUI::CDrawContext* context, const VSTGUI::CRect& bar);
	void drawScale (VSTGUI::CDrawContext* context, const VSTGUI::CRect& leftBar, double top);
};

} // namespace BrakCompressorProVST
