#pragma once

#include <stdexcept>
#include <string>

namespace BrakCompressorProVST {
namespace Host {

// Everything the host code refuses (a module that does not load, a file that cannot be
// read, a setting that does not resolve) is reported as one of these. The message is one
// line meant for the user as it is.
class HostError : public std::runtime_error
{
public:
	explicit HostError (const std::string& message) : std::runtime_error (message) {}
};

} // namespace Host
} // namespace BrakCompressorProVST
