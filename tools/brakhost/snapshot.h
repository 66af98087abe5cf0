#pragma once

#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

struct SnapshotOptions
{
	std::string bundle;
	std::string output;                // PNG file
	std::vector<std::string> sets;     // "Title=value", read by the plug-in
	std::vector<std::string> params;   // "ID=normalised"
	double scale {1.0};                // 1 or 2
	std::string meters;                // "gr,drive,inL,inR,outL,outR", normalised; empty: none
};

// Builds the plug-in's editor through its IPlugView, attached to no window, and writes
// a picture of it as a PNG file. No display is needed. Throws HostError.
int runSnapshot (const SnapshotOptions& options);

// The six meter values of --meters in parameter order of the text: gain reduction,
// drive, input left, input right, output left, output right. Throws HostError.
std::vector<double> parseMeterValues (const std::string& text);

} // namespace Host
} // namespace BrakCompressorProVST
