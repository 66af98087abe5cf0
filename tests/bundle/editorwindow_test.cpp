// `brakhost editor` in a real X11 window on a private Xvfb server: a click on the BYPASS
// switch, sent with xdotool, reaches the host as an edit of parameter 107, and the
// window's screenshot matches the offscreen snapshot. Skipped where Xvfb or xdotool is
// not installed.
#include "hostlib/privatexserver.h"
#include "support/pixeldifference.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace BrakCompressorProVST {
namespace {

using namespace std::chrono_literals;

bool haveProgram (const char* name)
{
	return std::system (("command -v " + std::string (name) + " >/dev/null 2>&1").c_str ()) == 0;
}

std::string readFile (const std::string& path)
{
	std::ifstream in (path);
	std::stringstream text;
	text << in.rdbuf ();
	return text.str ();
}

// Waits until the file contains the text; false on timeout.
bool waitForText (const std::string& path, const std::string& text, std::chrono::seconds limit)
{
	const auto end = std::chrono::steady_clock::now () + limit;
	while (std::chrono::steady_clock::now () < end)
	{
		if (readFile (path).find (text) != std::string::npos)
			return true;
		std::this_thread::sleep_for (50ms);
	}
	return false;
}

// A child process started with fork/exec, stdout (and stderr) to files; killed at the
// end if it is still running.
class Child
{
public:
	Child (const std::vector<std::string>& argv, const std::string& display,
	       const std::string& outFile, const std::string& errFile)
	{
		pid = ::fork ();
		if (pid == 0)
		{
			if (!display.empty ())
				::setenv ("DISPLAY", display.c_str (), 1);
			const int out = ::open (outFile.c_str (), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			const int err = ::open (errFile.c_str (), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			::dup2 (out, 1);
			::dup2 (err, 2);
			std::vector<char*> args;
			for (const auto& a : argv)
				args.push_back (const_cast<char*> (a.c_str ()));
			args.push_back (nullptr);
			::execvp (args[0], args.data ());
			::_exit (127);
		}
	}
	~Child ()
	{
		if (pid > 0 && !finished)
		{
			::kill (pid, SIGTERM);
			::waitpid (pid, nullptr, 0);
		}
	}
	// Exit status, or -1 if it did not end within the limit.
	int wait (std::chrono::seconds limit)
	{
		const auto end = std::chrono::steady_clock::now () + limit;
		while (std::chrono::steady_clock::now () < end)
		{
			int status = 0;
			if (::waitpid (pid, &status, WNOHANG) == pid)
			{
				finished = true;
				return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
			}
			std::this_thread::sleep_for (50ms);
		}
		return -1;
	}

	pid_t pid {-1};
	bool finished {false};
};

// Both pictures of the same size; nothing when they are not, or cannot be read.
std::optional<BrakTesting::PixelDifference> compare (const std::string& a, const std::string& b)
{
	std::unique_ptr<cairo_surface_t, decltype (&cairo_surface_destroy)> x (
	    cairo_image_surface_create_from_png (a.c_str ()), cairo_surface_destroy);
	std::unique_ptr<cairo_surface_t, decltype (&cairo_surface_destroy)> y (
	    cairo_image_surface_create_from_png (b.c_str ()), cairo_surface_destroy);
	if (cairo_surface_status (x.get ()) || cairo_surface_status (y.get ()) ||
	    cairo_image_surface_get_width (x.get ()) != cairo_image_surface_get_width (y.get ()) ||
	    cairo_image_surface_get_height (x.get ()) != cairo_image_surface_get_height (y.get ()))
		return std::nullopt;
	return BrakTesting::pixelDifference (x.get (), y.get ());
}

TEST (EditorWindow, AClickOnBypassReachesTheHostAndTheWindowLooksLikeTheSnapshot)
{
	if (!haveProgram ("Xvfb") || !haveProgram ("xdotool"))
		GTEST_SKIP () << "Xvfb and xdotool are needed for the real-window test";
	const std::string base = testing::TempDir () + "editorwindow-" + std::to_string (::getpid ());
	const Host::PrivateXServer display ("1280x1024x24", base + "-xvfb.log");
	ASSERT_FALSE (display.name.empty ()) << "Xvfb did not start: " << readFile (base + "-xvfb.log");
	// The server reports its number as it starts listening; wait until a client gets in.
	const std::string probe =
	    "DISPLAY=" + display.name + " xdotool getmouselocation >/dev/null 2>&1";
	bool ready = false;
	for (int attempt = 0; attempt < 100 && !ready; ++attempt)
	{
		ready = std::system (probe.c_str ()) == 0;
		if (!ready)
			std::this_thread::sleep_for (100ms);
	}
	ASSERT_TRUE (ready) << "no client can connect to Xvfb on " << display.name << ": "
	                    << readFile (base + "-xvfb.log");

	const std::string out = base + ".out";
	const std::string err = base + ".err";
	const std::string shot = base + "-window.png";
	const std::string offscreen = base + "-snapshot.png";

	{
		Child host ({BRAKHOST_PATH, "editor", BRAK_BUNDLE_DIR, "--screenshot", shot,
		             "--screenshot-after", "1.5", "--seconds", "30"},
		            display.name, out, err);
		ASSERT_TRUE (waitForText (out, "window ", 20s)) << readFile (err);
		// The screenshot first, of the window as it opened; then the click.
		ASSERT_TRUE (waitForText (out, "screenshot ", 20s)) << readFile (err);
		std::string windowId;
		std::istringstream (readFile (out)) >> windowId >> windowId;
		const std::string xdotool = "DISPLAY=" + display.name + " xdotool ";
		// BYPASS: the switch track at the top centre of (590, 658, 700, 718).
		ASSERT_EQ (std::system ((xdotool + "mousemove --window " + windowId + " 645 667").c_str ()), 0);
		std::this_thread::sleep_for (200ms);
		ASSERT_EQ (std::system ((xdotool + "mousedown 1").c_str ()), 0);
		std::this_thread::sleep_for (100ms);
		ASSERT_EQ (std::system ((xdotool + "mouseup 1").c_str ()), 0);
		EXPECT_TRUE (waitForText (out, "endEdit 107", 10s)) << readFile (out) << readFile (err);
		// host's destructor ends the window
	}
	const std::string printed = readFile (out);
	const auto begin = printed.find ("beginEdit 107\n");
	const auto perform = printed.find ("performEdit 107 1\n");
	const auto end = printed.find ("endEdit 107\n");
	ASSERT_NE (begin, std::string::npos) << printed;
	ASSERT_NE (perform, std::string::npos) << printed;
	ASSERT_NE (end, std::string::npos) << printed;
	EXPECT_LT (begin, perform);
	EXPECT_LT (perform, end);

	{
		Child snapshot ({BRAKHOST_PATH, "snapshot", BRAK_BUNDLE_DIR, offscreen}, "", base + ".sout",
		                base + ".serr");
		ASSERT_EQ (snapshot.wait (30s), 0) << readFile (base + ".serr");
	}
	const auto difference = compare (shot, offscreen);
	ASSERT_TRUE (difference) << "the screenshot and the snapshot differ in size, or are unreadable";
	const BrakTesting::PixelDifference d = *difference;
	RecordProperty ("meanAbsoluteDifference", std::to_string (d.meanAbsolute));
	RecordProperty ("fractionOfPixelsFarOff", std::to_string (d.fractionLarge));
	// The same drawing code paints both, through Cairo on an X surface and in memory:
	// edges may differ by antialiasing, nothing more.
	EXPECT_LT (d.meanAbsolute, 1.0);
	EXPECT_LT (d.fractionLarge, 0.005);

	for (const auto& f :
	     {out, err, shot, offscreen, base + ".sout", base + ".serr", base + "-xvfb.log"})
		std::remove (f.c_str ());
}

} // namespace
} // namespace BrakCompressorProVST
