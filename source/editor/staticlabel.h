#pragma once

#include "vstgui/lib/cview.h"

#include <string>

namespace BrakCompressorProVST {

// A passive caption in the panel's label style: one line centred in the view, or two
// lines stacked in its upper and lower halves. Belongs to no parameter, takes no input.
class StaticLabel : public VSTGUI::CView
{
public:
	// text must not be null; a null subText means a single line.
	StaticLabel (const VSTGUI::CRect& size, const char* text, const char* subText);
	~StaticLabel () noexcept override = default;

	void draw (VSTGUI::CDrawContext* context) override;

	const std::string& getText () const { return text; }
	const std::string& getSubText () const { return subText; }

private:
	std::string text;
	std::string subText;
};

} // namespace BrakCompressorProVST
