#pragma once

// Running the built brakhost as a user does: through the shell, with its exit status and
// what it printed on stderr.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace BrakCompressorProVST {
namespace BrakhostRun {

struct RunResult
{
	int exitCode {-1};
	std::string errors; // stderr
};

// One shell word, whatever the text holds.
inline std::string quote (const std::string& text)
{
	std::string quoted = "'";
	for (char c : text)
		quoted += c == '\'' ? std::string ("'\\''") : std::string (1, c);
	return quoted + "'";
}

inline RunResult runBrakhost (const std::vector<std::string>& args)
{
	// ctest runs tests as parallel processes: every path here is private to one process.
	const std::string errorFile =
	    testing::TempDir () + "brakhost-stderr-" + std::to_string (::getpid ()) + ".txt";
	std::string command = quote (BRAKHOST_PATH);
	for (const auto& arg : args)
		command += " " + quote (arg);
	command += " >/dev/null 2>" + quote (errorFile);
	RunResult result;
	const int status = std::system (command.c_str ());
	result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
	std::ifstream in (errorFile);
	std::stringstream text;
	text << in.rdbuf ();
	result.errors = text.str ();
	std::remove (errorFile.c_str ());
	return result;
}

} // namespace BrakhostRun
} // namespace BrakCompressorProVST
