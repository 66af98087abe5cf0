#include "fonts.h"

namespace BrakCompressorProVST {

namespace {
constexpr const char* kFontFace = "Georgia";
}

// Function-local statics: created once, thread-safely, at first use, and released when the
// module unloads. Held through a shared pointer because VSTGUI's fonts are reference
// counted and must reach a count of zero before they are destroyed.
VSTGUI::CFontDesc* labelFont ()
{
	static const auto font =
	    VSTGUI::makeOwned<VSTGUI::CFontDesc> (kFontFace, 12, VSTGUI::kBoldFace);
	return font.get ();
}

VSTGUI::CFontDesc* valueFont ()
{
	static const auto font =
	    VSTGUI::makeOwned<VSTGUI::CFontDesc> (kFontFace, 13, VSTGUI::kBoldFace);
	return font.get ();
}

VSTGUI::CFontDesc* tickFont ()
{
	static const auto font = VSTGUI::makeOwned<VSTGUI::CFontDesc> (kFontFace, 9, VSTGUI::kBoldFace);
	return font.get ();
}

VSTGUI::CFontDesc* captionFont ()
{
	static const auto font =
	    VSTGUI::makeOwned<VSTGUI::CFontDesc> (kFontFace, 9, VSTGUI::kNormalFace);
	return font.get ();
}

} // namespace BrakCompressorProVST
