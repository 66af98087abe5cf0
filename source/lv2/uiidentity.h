#pragma once

// The LV2 UI's identity, shared by the UI module and the program that writes the
// bundle's description. Part of the plug-in's interface, like its ports: never change.

namespace BrakCompressorProVST {
namespace Lv2 {

constexpr const char* kUiUri = "https://orvane-audio.example/plugins/brakmoor2_3#ui";
constexpr const char* kUiBinaryName = "Brakmoor2_3_ui.so";

} // namespace Lv2
} // namespace BrakCompressorProVST
