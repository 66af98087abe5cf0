/*
 * Holds the two setting tables and generates the test signal that goes with them. A host walks one
 * table in order, asks renderSignal for the case's channel count, and applies the settings to that
 * signal. The signal depends on nothing but the channel count, so separate renders of a case start
 * from the same input.
 */
#include "rendercases.h"

#include <cmath>
#include <cstdint>

namespace BrakCompressorProVST {
namespace Host {

const std::vector<RenderCase>& renderCases ()
{
	// Render files carry no case names, so a case is matched by its position here. Reordering or
	// inserting cases makes files written earlier line up with the wrong names or fail to read.
	static const std::vector<RenderCase> cases = {
	    {"compressor with make-up", 2,
	     {"Threshold=-30", "Ratio=4:1", "Att/Rel=1176", "Auto Makeup=1", "Saturation=40"}},
	    {"overdrive OFF", 2, {"Overdrive On=1", "Overdrive=70", "Oversample=OFF"}},
	    {"overdrive 4X", 2, {"Overdrive On=1", "Overdrive=70", "Oversample=4X"}},
	    {"overdrive 32X", 2, {"Overdrive On=1", "Overdrive=70", "Oversample=32X"}},
	    {"distortion OFF", 2, {"Distortion On=1", "Distortion=70", "Oversample=OFF"}},
	    {"distortion 4X", 2, {"Distortion On=1", "Distortion=70", "Oversample=4X"}},
	    {"distortion 32X", 2, {"Distortion On=1", "Distortion=70", "Oversample=32X"}},
	    {"fuzz OFF", 2, {"Fuzz On=1", "Fuzz=70", "Oversample=OFF"}},
	    {"fuzz 4X", 2, {"Fuzz On=1", "Fuzz=70", "Oversample=4X"}},
	    {"fuzz 32X", 2, {"Fuzz On=1", "Fuzz=70", "Oversample=32X"}},
	    {"bypass", 2, {"Threshold=-30", "Ratio=4:1", "Overdrive On=1", "Bypass=1"}},
	    {"mono", 1,
	     {"Threshold=-24", "Ratio=8:1", "Saturation=60", "Overdrive On=1", "Oversample=4X"}},
	};
	return cases;
}

const std::vector<RenderCase>& automationCases ()
{
	// The signal spans 24000 / 256 = 93.75 blocks, counted from 0, so a change must name a block
	// below 94 to act on it; the last one here is 90.
	static const std::vector<RenderCase> cases = {
	    {"automation", 2,
	     {"Threshold=-30", "Ratio=4:1", "Overdrive On=1", "Oversample=OFF"},
	     {{4, "Input Gain=12"},      {8, "Threshold=-45"},     {12, "Ratio=Inf:1"},
	      {14, "Att/Rel=1176"},      {18, "Auto Makeup=1"},    {22, "Output Gain=-12"},
	      {26, "Saturation=75"},     {30, "Oversample=4X"},    {34, "Overdrive=87.5"},
	      {38, "Oversample=8X"},     {40, "Distortion On=1"},  {42, "Distortion=37.5"},
	      {46, "Oversample=16X"},    {50, "Fuzz On=1"},        {52, "Fuzz=62.5"},
	      {54, "Oversample=32X"},    {58, "Drive Filter=257.5"}, {62, "Bypass=1"},
	      {66, "Bypass=0"},          {68, "Overdrive On=0"},   {70, "Ratio=1.5:1"},
	      {72, "Att/Rel=LA-2A"},     {74, "Oversample=OFF"},   {76, "Auto Makeup=0"},
	      {78, "Input Gain=-18"},    {80, "Threshold=-15"},    {82, "Saturation=12.5"},
	      {84, "Distortion On=0"},   {86, "Fuzz On=0"},        {88, "Oversample=4X"},
	      {90, "Output Gain=6"}}},
	};
	return cases;
}

// Computed in integers and single floats from fixed tables, so that it is the same on
// every platform.
AudioData renderSignal (int channels)
{
	AudioData audio;
	audio.sampleRate = kRenderSampleRate;
	audio.channels.assign (size_t (channels), std::vector<float> (kRenderFrames));
	// Seeded once, outside the channel loop: the second channel continues the sequence and so gets
	// other noise than the first.
	uint32_t noise = 0x12345678u;
	for (int c = 0; c < channels; ++c)
	{
		float bassPhase = 0.f;
		float highPhase = 0.f;
		// Steps are in cycles per sample: 55 Hz in channel 0 and 57 Hz in channel 1, with 1375 and
		// 1385 Hz for the higher tone.
		const float bassStep = (55.f + 2.f * float (c)) / float (kRenderSampleRate);
		const float highStep = (1375.f + 10.f * float (c)) / float (kRenderSampleRate);
		for (int i = 0; i < kRenderFrames; ++i)
		{
			// Triangle waves: no library sine, whose last bits differ between platforms.
			auto triangle = [] (float phase) { return 4.f * std::fabs (phase - 0.5f) - 1.f; };
			bassPhase += bassStep;
			// Removing the whole part keeps the phase in [0, 1), the range over which the triangle
			// runs from 1 down to -1 at 0.5 and back.
			bassPhase -= float (int (bassPhase));
			highPhase += highStep;
			highPhase -= float (int (highPhase));
			// Samples 0 to 3999 are loud, 4000 to 7999 quiet, and so on: three stretches of each,
			// about 83 ms long.
			const float highLevel = (i / 4000) % 2 == 0 ? 0.7f : 0.05f;
			// Unsigned arithmetic wraps modulo 2^32 by definition, which this generator relies on.
			noise = noise * 1664525u + 1013904223u;
			// The top 24 bits, less 2^23, lie between -8388608 and 8388607. A float holds these
			// exactly, so white is in [-1, 1) without rounding.
			const float white = float (int32_t (noise >> 8) - (1 << 23)) / float (1 << 23);
			audio.channels[size_t (c)][size_t (i)] =
			    0.4f * triangle (bassPhase) + highLevel * triangle (highPhase) + 0.01f * white;
		}
	}
	return audio;
}

} // namespace Host
} // namespace BrakCompressorProVST
