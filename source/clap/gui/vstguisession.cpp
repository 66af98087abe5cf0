/*
 * Keeps one module path for the whole module and turns a module path into its resource folder by
 * text alone, never touching the disk. On Linux the path must be set before the first startVstgui,
 * which reads it only once.
 */
#include "vstguisession.h"

namespace BrakCompressorProVST {
namespace Clap {

namespace {

std::string& storedModulePath ()
{
	static std::string path;
	return path;
}

} // namespace

std::string resourceFolder (const std::string& path, const char* separators)
{
	const size_t slash = path.find_last_of (separators);
	const std::string separator = slash == std::string::npos ? std::string (1, separators[0])
	                                                         : path.substr (slash, 1);
	// A bare "a.clap" gives "./a.resources/".
	const std::string dir = slash == std::string::npos ? "." : path.substr (0, slash);
	std::string name = slash == std::string::npos ? path : path.substr (slash + 1);
	const size_t dot = name.rfind ('.');
	// A leading dot belongs to the name: ".clap" gives ".clap.resources".
	if (dot != std::string::npos && dot > 0)
		name.erase (dot);
	return dir + separator + name + ".resources" + separator;
}

void setModulePath (const char* path) { storedModulePath () = path ? path : ""; }

const std::string& modulePath () { return storedModulePath (); }

} // namespace Clap
} // namespace BrakCompressorProVST
