#include "lv2/ui/idlerunloop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace BrakCompressorProVST {
namespace Lv2 {
namespace {

using namespace std::chrono_literals;

struct CountingTimer : VSTGUI::ITimerHandler
{
	void onTimer () override { ++calls; }
	int calls = 0;
};

struct Pipe
{
	Pipe () { EXPECT_EQ (::pipe (fds), 0); }
	~Pipe ()
	{
		::close (fds[0]);
		::close (fds[1]);
	}
	int fds[2] {-1, -1};
};

struct ReadingHandler : VSTGUI::IEventHandler
{
	explicit ReadingHandler (int fd) : fd (fd) {}
	void onEvent () override
	{
		char c;
		if (::read (fd, &c, 1) == 1)
			++events;
	}
	int fd;
	int events = 0;
};

TEST (IdleRunLoop, TimersFireOncePerIdleWhenDue)
{
	IdleRunLoop loop;
	CountingTimer timer;
	ASSERT_TRUE (loop.registerTimer (30, &timer));
	const auto start = IdleRunLoop::Clock::now ();
	loop.idle (start);
	EXPECT_EQ (timer.calls, 0) << "not due yet";
	loop.idle (start + 31ms);
	EXPECT_EQ (timer.calls, 1);
	// A host that idles rarely gets one call, not a burst of the ones it missed.
	loop.idle (start + 1s);
	EXPECT_EQ (timer.calls, 2);
	loop.idle (start + 1s + 10ms);
	EXPECT_EQ (timer.calls, 2);
	EXPECT_TRUE (loop.unregisterTimer (&timer));
	loop.idle (start + 10s);
	EXPECT_EQ (timer.calls, 2);
	EXPECT_FALSE (loop.unregisterTimer (&timer));
}

TEST (IdleRunLoop, EventHandlersAreServedOnEveryIdle)
{
	IdleRunLoop loop;
	Pipe pipe;
	::fcntl (pipe.fds[0], F_SETFL, O_NONBLOCK); // as VSTGUI's X connection reads
	ReadingHandler handler (pipe.fds[0]);
	ASSERT_TRUE (loop.registerEventHandler (pipe.fds[0], &handler));
	loop.idle (); // nothing to read
	EXPECT_EQ (handler.events, 0);
	ASSERT_EQ (::write (pipe.fds[1], "x", 1), 1);
	loop.idle ();
	EXPECT_EQ (handler.events, 1);
	EXPECT_TRUE (loop.unregisterEventHandler (&handler));
	ASSERT_EQ (::write (pipe.fds[1], "y", 1), 1);
	loop.idle ();
	EXPECT_EQ (handler.events, 1);
	EXPECT_FALSE (loop.registerEventHandler (-1, &handler));
	EXPECT_FALSE (loop.registerTimer (10, nullptr));
}

// A timer that, when it fires, removes another that is due in the same idle call, as
// closing a window from a timer removes that window's timers.
struct RemovingTimer : VSTGUI::ITimerHandler
{
	void onTimer () override
	{
		++calls;
		loop->unregisterTimer (victim);
	}
	IdleRunLoop* loop = nullptr;
	VSTGUI::ITimerHandler* victim = nullptr;
	int calls = 0;
};

TEST (IdleRunLoop, AHandlerRemovedDuringIdleIsNotCalled)
{
	IdleRunLoop loop;
	RemovingTimer first;
	CountingTimer second;
	first.loop = &loop;
	first.victim = &second;
	loop.registerTimer (1, &first);
	loop.registerTimer (1, &second);
	loop.idle (IdleRunLoop::Clock::now () + 1s);
	EXPECT_EQ (first.calls, 1);
	EXPECT_EQ (second.calls, 0);
	EXPECT_EQ (loop.timerCount (), 1u);
}

} // namespace
} // namespace Lv2
} // namespace BrakCompressorProVST
