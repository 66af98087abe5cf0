#pragma once

#include <string>

namespace BrakCompressorProVST {

namespace Lv2 {
class IdleRunLoop;
}

namespace Clap {

// VSTGUI for the CLAP module (Linux): started at the first editor's opening, with the
// resource folder beside the module (Brakmoor2_3.resources/, which holds the background
// picture), and stopped when the module unloads. One run loop that every open editor's
// host timer and X descriptor turn: VSTGUI keeps a single X connection per module.
void startVstgui (const std::string& modulePath);
Lv2::IdleRunLoop& moduleRunLoop ();

// The folder of the module's resources, from the module's path.
std::string resourceFolder (const std::string& modulePath);

// The module's path as clap_entry.init was given it.
void setModulePath (const char* path);
const std::string& modulePath ();

} // namespace Clap
} // namespace BrakCompressorProVST
