#pragma once

// The render table: one fixed test signal through a table of settings, shared by every
// host that renders it (brak_rendertable through the VST 3 bundle, brak_lv2render through
// the LV2 bundle), so that their files can be compared sample by sample.

#include "hostlib/audiofile.h"

#include <vector>

namespace BrakCompressorProVST {
namespace Host {

// A setting changed by the host before one block of a case, as automation does.
struct AutomationPoint
{
	int block;
	const char* setting; // "Title=value"
};

struct RenderCase
{
	const char* name;
	int channels;
	std::vector<const char*> settings; // "Title=value", as a user types them
	std::vector<AutomationPoint> automation {};
};

// A firm compressor with make-up, each drive stage alone at three oversampling factors,
// bypass, and a mono instance.
const std::vector<RenderCase>& renderCases ();

// Automation between blocks: every control changed at least once, "Oversample" stepped
// through all its choices, the switches on and off. Its values are exact in both formats'
// terms (plain floats, and normalised values that convert back to the same plain value),
// so that both formats must give the same bits.
const std::vector<RenderCase>& automationCases ();

constexpr double kRenderSampleRate = 48000.0;
constexpr int kRenderFrames = 24000; // half a second
constexpr int kRenderBlockSize = 256;

// The test signal: a bass tone, a higher tone whose level steps up and down (so the
// compressor attacks and releases) and a little noise, different in each channel. The same
// on every platform.
AudioData renderSignal (int channels);

} // namespace Host
} // namespace BrakCompressorProVST
