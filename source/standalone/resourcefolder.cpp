/*
 * Finds the picture's folder from the running program's own path; the working directory is only
 * the fallback when that path cannot be read.
 */
#include "resourcefolder.h"

#include <climits>
#include <unistd.h>

namespace BrakCompressorProVST {
namespace Standalone {

namespace {

constexpr const char* kPicture = "background.png";
constexpr const char* kInstalledFolder = "../share/brakmoor2.3/";

bool exists (const std::string& path) { return ::access (path.c_str (), R_OK) == 0; }

} // namespace

std::string resourceFolder ()
{
	char program[PATH_MAX];
	const ssize_t length = ::readlink ("/proc/self/exe", program, sizeof program - 1);
	if (length <= 0)
		return "./";
	// readlink() adds no terminator, so the length bounds the string.
	const std::string path (program, size_t (length));
	// The + 1 keeps the slash: /usr/bin/brakmoor2.3 gives /usr/bin/.
	const std::string folder = path.substr (0, path.rfind ('/') + 1);
	if (exists (folder + kPicture))
		return folder;
	return folder + kInstalledFolder;
}

} // namespace Standalone
} // namespace BrakCompressorProVST
