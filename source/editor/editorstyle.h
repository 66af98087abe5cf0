#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cfont.h"

namespace BrakCompressorProVST {

// The editor's own look, beside the shared palette of the controls: the colours and
// fonts that only the window and its painted panel use.

// Unzoomed size of the editor window; every rectangle of the layout is in these pixels.
constexpr double kEditorWidth = 880.0;
constexpr double kEditorHeight = 760.0;

constexpr VSTGUI::CColor kFrameBackground {14, 13, 12, 255}; // frame colour; panel without a picture
constexpr VSTGUI::CColor kVeil {0, 0, 0, 128};               // black at half opacity over the picture
constexpr VSTGUI::CColor kDivider {78, 68, 50, 255};         // lines between the bands of controls

// Shared by every editor of the process, created on first use; callers never release.
VSTGUI::CFontDesc* titleFont ();    // Georgia 22 bold: "BRAKMOOR 2.3"
VSTGUI::CFontDesc* subtitleFont (); // Georgia 10 normal: the line under the title

} // namespace BrakCompressorProVST
