#pragma once

#include <string>

namespace BrakCompressorProVST {
namespace Standalone {

// The folder with the editor's picture (background.png): beside the program in a build
// tree or an unpacked tarball, else ../share/brakmoor2.3 from it as the package installs
// it (/usr/bin and /usr/share/brakmoor2.3). Ends with '/'.
std::string resourceFolder ();

} // namespace Standalone
} // namespace BrakCompressorProVST
