/*
 * SIGINT and SIGTERM become readable on one descriptor and other threads' wake-ups on a pipe;
 * wait() polls both without consuming anything, so the caller empties them with takeSignal() and
 * drainWakeUps(), or the next wait returns at once.
 */
#include "endsignals.h"

#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace BrakCompressorProVST {
namespace Standalone {

namespace {

sigset_t endingSignals ()
{
	sigset_t set;
	sigemptyset (&set);
	sigaddset (&set, SIGINT);
	sigaddset (&set, SIGTERM);
	return set;
}

} // namespace

EndSignals::EndSignals ()
{
	const sigset_t set = endingSignals ();
	// Left unblocked, a signal would take its default action and end the process before signalfd
	// could report it.
	if (pthread_sigmask (SIG_BLOCK, &set, nullptr) != 0)
		return;
	signalFd = signalfd (-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
	int ends[2];
	if (pipe2 (ends, O_NONBLOCK | O_CLOEXEC) == 0)
	{
		wakeRead = ends[0];
		wakeWrite = ends[1];
	}
}

EndSignals::~EndSignals ()
{
	for (int fd : {signalFd, wakeRead, wakeWrite})
		if (fd >= 0)
			::close (fd);
}

bool EndSignals::takeSignal ()
{
	bool ending = false;
	signalfd_siginfo info {};
	// The descriptor is non-blocking, so the loop ends once nothing is pending.
	while (::read (signalFd, &info, sizeof info) == static_cast<ssize_t> (sizeof info))
		ending = true;
	return ending;
}

void EndSignals::drainWakeUps ()
{
	char bytes[64];
	while (::read (wakeRead, bytes, sizeof bytes) > 0)
	{
	}
}

void EndSignals::wait (int timeoutMs)
{
	pollfd fds[2] = {{signalFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
	::poll (fds, 2, timeoutMs);
}

} // namespace Standalone
} // namespace BrakCompressorProVST
