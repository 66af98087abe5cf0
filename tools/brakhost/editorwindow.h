#pragma once

#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

struct EditorWindowOptions
{
	std::string bundle;
	std::vector<std::string> sets;   // "Title=value"
	std::vector<std::string> params; // "ID=normalised"
	std::string screenshot;          // PNG file; empty: none
	double screenshotAfterSeconds {1.5};
	std::string play;                // audio file played through the processor; empty: none
	double seconds {0.0};            // how long to keep the window; 0: until it is closed
	                                 // (or, with --screenshot, until the picture is taken)
};

// Opens the plug-in's editor in an X11 window of its own, as a host does: an IPlugFrame
// with a Linux run loop, the view attached with the window's ID. Edits that reach the host
// are printed to stdout, one line each ("beginEdit 107", "performEdit 107 1",
// "endEdit 107"). With play, the file runs through the processor in real-time pacing and
// the meter values it reports are relayed to the controller. Throws HostError.
int runEditorWindow (const EditorWindowOptions& options);

} // namespace Host
} // namespace BrakCompressorProVST
