// brak_clapgui_windows: our CLAP host showing the plug-in's editor on Windows (run under
// Wine by the checks), as a Windows host embeds it: the editor created with the WIN32 api,
// sized, parented into a top-level window of the host's and shown; the host's
// timer-support made of Win32 timers on that window (SetTimer), its params through
// request_flush. The plug-in stays inactive; when it asks for a flush, the host flushes on
// the main thread and prints what the editor sent.
//
//   brak_clapgui_windows MODULE [--seconds S] [--no-host-timers] [--commands FILE]
//       Prints "editor open W x H" once shown, then every event the plug-in sends
//       ("begin ID", "value ID V", "end ID"). A resize of the window (a user's drag, or
//       xdotool) goes through adjust_size and set_size, and the window takes the size the
//       editor gave ("size W x H"). Lines appended to FILE are commands, each answered by
//       "done LINE": "set Title=value" (a flush with that value event, as automation
//       does), "reopen" (the editor destroyed and created again in the same window).
//       Closing the window (Alt+F4) destroys the editor and ends the program with status 0;
//       so does the end of S seconds (default 120). --no-host-timers offers no
//       timer-support, as some hosts do.
#include "claphost/clapinstance.h"
#include "claphost/clapmodule.h"
#include "hostlib/hosterror.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Host;

namespace {

using Clock = std::chrono::steady_clock;

constexpr wchar_t kWindowClass[] = L"BrakClapGuiHost";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The host's side of the editor: its window, its timers and its flushes.
class EditorHost
{
public:
	EditorHost (const ClapInstance& instance, ClapHostContext& context)
	: instance (instance), context (context),
	  gui (instance.extension<clap_plugin_gui_t> (CLAP_EXT_GUI)),
	  timerSupport (instance.extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT))
	{
		if (!gui || !gui->is_api_supported (&instance.plugin (), CLAP_WINDOW_API_WIN32, false))
			throw HostError ("the plug-in has no Win32 editor");
		const char* api = nullptr;
		bool floating = true;
		if (!gui->get_preferred_api (&instance.plugin (), &api, &floating) || !api ||
		    std::string (api) != CLAP_WINDOW_API_WIN32 || floating)
			throw HostError ("the editor does not prefer an embedded Win32 window");
		registerClass ();
		createEditor (true);
	}

	~EditorHost ()
	{
		destroyEditor ();
		if (window)
			DestroyWindow (window);
	}

	bool isOpen () const { return window != nullptr; }

	// Messages, timers and flushes until the window closes or `until` has come.
	void run (Clock::time_point until, const std::string& commandFile)
	{
		while (window && Clock::now () < until)
		{
			MsgWaitForMultipleObjects (0, nullptr, FALSE, 5, QS_ALLINPUT);
			// The host's own work after every message: with software drawing a timer's
			// message may take longer than its period, and the queue never runs dry.
			MSG message;
			while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
			{
				TranslateMessage (&message);
				DispatchMessageW (&message);
				serve (commandFile);
			}
			serve (commandFile);
		}
	}

private:
	void serve (const std::string& commandFile)
	{
		followTimers ();
		if (context.flushRequests.exchange (0) > 0)
			flush ({});
		if (!commandFile.empty () && Clock::now () >= nextCommandCheck)
		{
			nextCommandCheck = Clock::now () + std::chrono::milliseconds (100);
			runCommands (commandFile);
		}
	}

	static void registerClass ()
	{
		static const bool registered = [] {
			WNDCLASSEXW windowClass {};
			windowClass.cbSize = sizeof (windowClass);
			windowClass.lpfnWndProc = windowProc;
			windowClass.hInstance = GetModuleHandleW (nullptr);
			windowClass.hCursor = LoadCursorW (nullptr, MAKEINTRESOURCEW (32512)); // IDC_ARROW
			windowClass.hbrBackground = static_cast<HBRUSH> (GetStockObject (BLACK_BRUSH));
			windowClass.lpszClassName = kWindowClass;
			return RegisterClassExW (&windowClass) != 0;
		}();
		if (!registered)
			throw HostError ("cannot register the host's window class");
	}

	static LRESULT CALLBACK windowProc (HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
	{
		auto* self = reinterpret_cast<EditorHost*> (GetWindowLongPtrW (hwnd, GWLP_USERDATA));
		if (self)
		{
			switch (message)
			{
				case WM_TIMER:
					if (self->timerSupport && self->hostTimers.count (clap_id (wParam)))
						self->timerSupport->on_timer (&self->instance.plugin (), clap_id (wParam));
					return 0;
				case WM_SIZE:
					self->onSize (LOWORD (lParam), HIWORD (lParam));
					return 0;
				case WM_CLOSE:
					self->destroyEditor ();
					DestroyWindow (hwnd);
					return 0;
				case WM_DESTROY:
					self->window = nullptr;
					return 0;
				default: break;
			}
		}
		return DefWindowProcW (hwnd, message, wParam, lParam);
	}

	const clap_plugin_t* plugin () const { return &instance.plugin (); }

	// The editor into the window (made the first time at the editor's size).
	void createEditor (bool newWindow)
	{
		if (!gui->create (plugin (), CLAP_WINDOW_API_WIN32, false))
			throw HostError ("the plug-in did not create its editor");
		gui->set_scale (plugin (), 1.0);
		uint32_t width = 0, height = 0;
		if (!gui->get_size (plugin (), &width, &height))
			throw HostError ("the editor has no size");
		if (newWindow)
		{
			RECT outer {0, 0, LONG (width), LONG (height)};
			AdjustWindowRect (&outer, kWindowStyle, FALSE);
			window = CreateWindowExW (0, kWindowClass, L"brak_clapgui_windows", kWindowStyle, 0, 0,
			                          outer.right - outer.left, outer.bottom - outer.top, nullptr,
			                          nullptr, GetModuleHandleW (nullptr), nullptr);
			if (!window)
				throw HostError ("cannot create the host's window");
			SetWindowLongPtrW (window, GWLP_USERDATA, reinterpret_cast<LONG_PTR> (this));
			ShowWindow (window, SW_SHOWNORMAL);
			UpdateWindow (window);
		}
		else
			resizeClient (width, height);
		clap_window_t parent {};
		parent.api = CLAP_WINDOW_API_WIN32;
		parent.win32 = window;
		if (!gui->set_parent (plugin (), &parent))
			throw HostError ("the editor did not open in the host's window (set_parent)");
		if (!gui->show (plugin ()))
			throw HostError ("the editor did not show itself (show)");
		editorOpen = true;
		std::printf ("editor open %u x %u\n", width, height);
	}

	void destroyEditor ()
	{
		if (!editorOpen)
			return;
		gui->hide (plugin ());
		gui->destroy (plugin ());
		editorOpen = false;
		followTimers ();
		if (!context.timers.empty ())
			std::printf ("the closed editor left %zu timer(s) registered\n", context.timers.size ());
	}

	// The host's window took a size (a user's drag): the editor says what it takes, and
	// the window follows the editor.
	void onSize (uint32_t width, uint32_t height)
	{
		if (!editorOpen || resizing || width == 0 || height == 0)
			return;
		uint32_t w = width, h = height;
		if (!gui->can_resize (plugin ()) || !gui->adjust_size (plugin (), &w, &h) ||
		    !gui->set_size (plugin (), w, h))
		{
			std::printf ("the editor refused %u x %u\n", w, h);
			return;
		}
		std::printf ("size %u x %u\n", w, h);
		if (w != width || h != height)
			resizeClient (w, h);
	}

	void resizeClient (uint32_t width, uint32_t height)
	{
		RECT outer {0, 0, LONG (width), LONG (height)};
		AdjustWindowRect (&outer, kWindowStyle, FALSE);
		resizing = true;
		SetWindowPos (window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
		              SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
		resizing = false;
	}

	// timer-support as Win32 timers of the window, one per timer the plug-in registered.
	void followTimers ()
	{
		std::set<clap_id> registered;
		for (const ClapHostContext::Timer& timer : context.timers)
		{
			registered.insert (timer.id);
			if (!hostTimers.count (timer.id) && window)
				SetTimer (window, UINT_PTR (timer.id), timer.periodMs, nullptr);
		}
		for (clap_id id : hostTimers)
			if (!registered.count (id) && window)
				KillTimer (window, UINT_PTR (id));
		hostTimers = registered;
	}

	void flush (const std::vector<ParameterValue>& values)
	{
		InputEvents in;
		for (const ParameterValue& v : values)
			in.addValue (0, v.id, v.value);
		OutputEvents out;
		instance.params ()->flush (plugin (), in.list (), out.list ());
		printEvents (out);
	}

	void runCommands (const std::string& file)
	{
		std::ifstream in (file);
		std::string line;
		size_t index = 0;
		while (std::getline (in, line))
		{
			if (index++ < commandsDone || line.empty ())
				continue;
			++commandsDone;
			if (line.rfind ("set ", 0) == 0)
				flush ({instance.parseSetting (line.substr (4))});
			else if (line == "reopen")
			{
				destroyEditor ();
				createEditor (false);
			}
			else
			{
				std::printf ("unknown command %s\n", line.c_str ());
				continue;
			}
			std::printf ("done %s\n", line.c_str ());
		}
	}

	const ClapInstance& instance;
	ClapHostContext& context;
	const clap_plugin_gui_t* gui;
	const clap_plugin_timer_support_t* timerSupport;
	HWND window = nullptr;
	bool editorOpen = false;
	bool resizing = false;
	std::set<clap_id> hostTimers;
	size_t commandsDone = 0;
	Clock::time_point nextCommandCheck {};
};

std::string option (const std::vector<std::string>& args, const std::string& name)
{
	for (size_t i = 0; i + 1 < args.size (); ++i)
		if (args[i] == name)
			return args[i + 1];
	return {};
}

bool flag (const std::vector<std::string>& args, const std::string& name)
{
	for (const std::string& arg : args)
		if (arg == name)
			return true;
	return false;
}

} // namespace

int main (int argc, char* argv[])
{
	// Lines end in \n alone, as the checks read them.
	_setmode (_fileno (stdout), _O_BINARY);
	std::setvbuf (stdout, nullptr, _IONBF, 0);
	const std::vector<std::string> args (argv + 1, argv + argc);
	if (args.empty ())
	{
		std::fprintf (stderr, "usage: brak_clapgui_windows MODULE [--seconds S] [--no-host-timers] "
		                      "[--commands FILE]\n");
		return 2;
	}
	// Single-threaded apartment, as a host's main thread (VSTGUI's Direct2D and WIC need COM).
	OleInitialize (nullptr);
	int status = 0;
	try
	{
		const std::string seconds = option (args, "--seconds");
		const auto until = Clock::now () + std::chrono::duration_cast<Clock::duration> (
		                                       std::chrono::duration<double> (
		                                           seconds.empty () ? 120.0 : std::atof (seconds.c_str ())));
		const ClapModule module (args[0]);
		ClapHostContext context;
		context.offerGuiSupport (!flag (args, "--no-host-timers"));
		ClapInstance instance (module, context);
		{
			EditorHost host (instance, context);
			host.run (until, option (args, "--commands"));
			std::printf ("%s\n", host.isOpen () ? "time is up" : "window closed");
		}
		if (!context.timers.empty ())
			throw HostError ("a timer is still registered after the editor's end");
	}
	catch (const std::exception& e)
	{
		std::fprintf (stderr, "brak_clapgui_windows: %s\n", e.what ());
		status = 1;
	}
	OleUninitialize ();
	return status;
}
