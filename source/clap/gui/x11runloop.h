#pragma once

namespace BrakCompressorProVST {

namespace Lv2 {
class IdleRunLoop;
}

namespace Clap {

// The module's one VSTGUI run loop on Linux, which every open editor's host timer and X
// descriptor turn: VSTGUI keeps a single X connection per module (x11vstgui.cpp).
Lv2::IdleRunLoop& moduleRunLoop ();

} // namespace Clap
} // namespace BrakCompressorProVST
