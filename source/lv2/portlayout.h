#pragma once

// The LV2 plug-in's ports, shared by the plug-in and the program that writes its Turtle
// description, so that the two cannot disagree. No LV2 header: the description is written
// on the build machine from the parameter table alone.
//
//   0, 1    audio in, left and right
//   2, 3    audio out, left and right
//   4..19   the sixteen settings, in the parameter table's order, in plain units
//   20..25  the six meters, in the table's order
//
// Port indices are part of the plug-in's interface (hosts keep them in sessions, along
// with the symbols): never reorder, only append.

#include "../parameters/parametertable.h"

#include <cstdint>

namespace BrakCompressorProVST {
namespace Lv2 {

constexpr const char* kPluginUri = "https://orvane-audio.example/plugins/brakmoor2_3";
constexpr const char* kBinaryName = "Brakmoor2_3.so";
constexpr const char* kDescriptionName = "Brakmoor2_3.ttl";

constexpr uint32_t kAudioInLeft = 0;
constexpr uint32_t kAudioInRight = 1;
constexpr uint32_t kAudioOutLeft = 2;
constexpr uint32_t kAudioOutRight = 3;
constexpr uint32_t kFirstControlPort = 4;
constexpr uint32_t kPortCount = kFirstControlPort + uint32_t (kParameterCount);

constexpr uint32_t portOfTableIndex (int32_t tableIndex)
{
	return kFirstControlPort + uint32_t (tableIndex);
}

// The bypass switch is offered as LV2's "enabled" control, which hosts know as the
// plug-in's own bypass: 1 processes, 0 bypasses. The core's bypass takes the inverse.
// NaN and infinities stay what they are (the core drops them), anything else maps to
// the bypass value the same setting means.
constexpr double bypassFromEnabled (double enabled) { return 1.0 - enabled; }

} // namespace Lv2
} // namespace BrakCompressorProVST
