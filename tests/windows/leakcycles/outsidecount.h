#pragma once

// What only a program outside can count: the X server's resources of Wine's own X
// connections, which no Windows call reaches. At each point of measurement this program
// leaves a file NAME.ready in an agreed folder and waits for NAME.counted, which the
// program outside (tests/windows/run_leakcycles.sh) writes once it has counted.
#include <string>
#include <utility>

namespace BrakCompressorProVST {
namespace Host {

class OutsideCount
{
public:
	// folder empty: nobody counts outside, and wait() returns at once.
	explicit OutsideCount (std::string folder) : folder (std::move (folder)) {}

	// Returns false when nobody answered within a minute.
	bool wait (const std::string& name) const;

private:
	std::string folder;
};

} // namespace Host
} // namespace BrakCompressorProVST
