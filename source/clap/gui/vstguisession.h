#pragma once

#include <string>

namespace BrakCompressorProVST {
namespace Clap {

// VSTGUI for the CLAP module: started at the first editor's opening, with the resource
// folder beside the module (Brakmoor2_3.resources/, which holds the background picture),
// and stopped when the module unloads. Each platform starts it its own way
// (x11vstgui.cpp, win32vstgui.cpp).
void startVstgui ();

// The folder of the module's resources, from the module's path, ending in the separator
// the path uses: <dir>/Brakmoor2_3.clap -> <dir>/Brakmoor2_3.resources/ (on Windows
// <dir>\Brakmoor2_3.clap -> <dir>\Brakmoor2_3.resources\). `separators` are the
// characters that end a folder's name in the path.
std::string resourceFolder (const std::string& modulePath, const char* separators = "/");

// The module's path as clap_entry.init was given it.
void setModulePath (const char* path);
const std::string& modulePath ();

} // namespace Clap
} // namespace BrakCompressorProVST
