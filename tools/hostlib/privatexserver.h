#pragma once

// An Xvfb server of our own for programs that open editors in real windows: it picks a
// free display number itself (-displayfd) and is stopped when the object goes. `name` is
// empty when Xvfb could not be started. The server's own output goes to `logFile`.
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace BrakCompressorProVST {
namespace Host {

class PrivateXServer
{
public:
	explicit PrivateXServer (const std::string& screen = "2000x1600x24",
	                         const std::string& logFile = "/dev/null")
	{
		int fds[2];
		if (::pipe (fds) != 0)
			return;
		pid = ::fork ();
		if (pid == 0)
		{
			::close (fds[0]);
			const int log = ::open (logFile.c_str (), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			::dup2 (log, 1);
			::dup2 (log, 2);
			const std::string fd = std::to_string (fds[1]);
			::execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str (), "-screen", "0", screen.c_str (),
			          "-nolisten", "tcp", static_cast<char*> (nullptr));
			::_exit (127);
		}
		::close (fds[1]);
		// The server writes the number and the newline separately: read up to the newline,
		// or it fails writing into a closed pipe.
		std::string number;
		char c = 0;
		while (::read (fds[0], &c, 1) == 1 && c != '\n')
			number += c;
		::close (fds[0]);
		if (!number.empty () && c == '\n')
			name = ":" + number;
	}
	~PrivateXServer ()
	{
		if (pid > 0)
		{
			::kill (pid, SIGTERM);
			::waitpid (pid, nullptr, 0);
		}
	}

	pid_t pid {-1};
	std::string name;
};

} // namespace Host
} // namespace BrakCompressorProVST
