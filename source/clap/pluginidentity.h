#pragma once

// What the CLAP factory tells hosts about the plug-in. The id is stored in hosts' projects
// and preset libraries: never change it.
#include "../identity/version.h"

namespace BrakCompressorProVST {
namespace Clap {

constexpr const char* kPluginId = "example.orvane-audio.brakmoor2-3";
constexpr const char* kPluginUrl = "https://orvane-audio.example/plugins/brakmoor2_3";
constexpr const char* kPluginDescription =
    "Stereo compressor with overdrive, distortion and fuzz stages";

} // namespace Clap
} // namespace BrakCompressorProVST
