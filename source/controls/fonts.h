#pragma once

#include "vstgui/lib/cfont.h"

namespace BrakCompressorProVST {

// The four text fonts of the views, all of the face "Georgia" (the platform substitutes
// a face where it is missing). Each is created on first use and shared by every view of
// the process; callers never release the pointer.
VSTGUI::CFontDesc* labelFont ();   // 12 bold: titles, segment labels, static labels
VSTGUI::CFontDesc* valueFont ();   // 13 bold: knob value text, level-meter scale numbers
VSTGUI::CFontDesc* tickFont ();    // 9 bold: numbers of the gain-reduction dial
VSTGUI::CFontDesc* captionFont (); // 9 normal: captions under the level and dot meters

} // namespace BrakCompressorProVST
