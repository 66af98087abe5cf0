#pragma once

#include "vstgui/lib/ccolor.h"

namespace BrakCompressorProVST {

// The one palette of every custom-drawn view. Views name a role here and never spell a
// colour of their own.
constexpr VSTGUI::CColor kInk {20, 18, 16, 255};         // selected label on kGold; switch thumb on
constexpr VSTGUI::CColor kGold {196, 178, 138, 255};     // value arc, end ticks, switch on, accent
constexpr VSTGUI::CColor kCream {228, 214, 182, 255};    // knob pointer and value; title when on
constexpr VSTGUI::CColor kBronze {112, 98, 70, 255};     // inner ticks, centre dot, thumb off
constexpr VSTGUI::CColor kIvory {230, 222, 202, 255};    // segment labels
constexpr VSTGUI::CColor kLabel {175, 165, 142, 255};    // titles and captions
constexpr VSTGUI::CColor kPanelFill {24, 22, 19, 255};   // knob body, meter panels, strips
constexpr VSTGUI::CColor kPanelEdge {70, 62, 48, 255};   // outlines of bodies, panels, lamps
constexpr VSTGUI::CColor kTrack {52, 47, 40, 255};       // arc track, switch off, unlit lamps
constexpr VSTGUI::CColor kDialFace {214, 204, 178, 255}; // gain-reduction dial face
constexpr VSTGUI::CColor kDialInk {46, 38, 28, 255};     // dial ticks below 10 dB, dial numbers
constexpr VSTGUI::CColor kDialRed {150, 46, 34, 255};    // dial ticks from 10 dB on
constexpr VSTGUI::CColor kNeedle {120, 26, 20, 255};     // dial needle and pivot cap
constexpr VSTGUI::CColor kHeatLow {206, 186, 150, 255};  // heat ramp at 0
constexpr VSTGUI::CColor kHeatMid {230, 98, 14, 255};    // heat ramp at 0.5
constexpr VSTGUI::CColor kHeatHigh {150, 8, 6, 255};     // heat ramp at 1; level scale numbers

} // namespace BrakCompressorProVST
