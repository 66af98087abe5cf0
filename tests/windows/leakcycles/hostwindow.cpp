#include "hostwindow.h"

#include "hostlib/hosterror.h"

namespace BrakCompressorProVST {
namespace Host {

using namespace Steinberg;

namespace {

constexpr wchar_t kTopLevelClass[] = L"BrakLeakCyclesHost";
constexpr wchar_t kChildClass[] = L"BrakLeakCyclesParent";
// A window without a caption: Wine waits up to 2 s for a window manager to withdraw a
// captioned (managed) window when it is destroyed, and a bare Xvfb screen has none. The
// editor sees the same child window either way.
constexpr DWORD kTopLevelStyle = WS_POPUP | WS_CLIPCHILDREN;

// The child always fills the top-level window's client area, as a host's editor pane does.
LRESULT CALLBACK topLevelProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message == WM_SIZE)
	{
		if (HWND child = GetWindow (window, GW_CHILD))
			MoveWindow (child, 0, 0, LOWORD (lParam), HIWORD (lParam), TRUE);
		return 0;
	}
	return DefWindowProcW (window, message, wParam, lParam);
}

// Both classes once per process: registering them per window would itself be a leak
// this program looks for.
void registerClasses ()
{
	static const bool registered = [] {
		WNDCLASSEXW topLevel {};
		topLevel.cbSize = sizeof (topLevel);
		topLevel.lpfnWndProc = topLevelProc;
		topLevel.hInstance = GetModuleHandleW (nullptr);
		topLevel.hCursor = LoadCursorW (nullptr, MAKEINTRESOURCEW (32512)); // IDC_ARROW
		topLevel.hbrBackground = static_cast<HBRUSH> (GetStockObject (BLACK_BRUSH));
		topLevel.lpszClassName = kTopLevelClass;
		WNDCLASSEXW child = topLevel;
		child.lpfnWndProc = DefWindowProcW;
		child.lpszClassName = kChildClass;
		return RegisterClassExW (&topLevel) != 0 && RegisterClassExW (&child) != 0;
	}();
	if (!registered)
		throw HostError ("cannot register the host's window classes");
}

RECT outerRect (int width, int height)
{
	RECT rect {0, 0, width, height};
	AdjustWindowRect (&rect, kTopLevelStyle, FALSE);
	return rect;
}

} // namespace

HostWindow::HostWindow (int width, int height)
{
	registerClasses ();
	const RECT outer = outerRect (width, height);
	topLevel = CreateWindowExW (0, kTopLevelClass, L"Brakmoor leak cycles", kTopLevelStyle, 0, 0,
	                            outer.right - outer.left, outer.bottom - outer.top, nullptr,
	                            nullptr, GetModuleHandleW (nullptr), nullptr);
	if (!topLevel)
		throw HostError ("cannot create the host's top-level window");
	child = CreateWindowExW (0, kChildClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
	                         width, height, topLevel, nullptr, GetModuleHandleW (nullptr), nullptr);
	if (!child)
	{
		DestroyWindow (topLevel);
		throw HostError ("cannot create the host's child window");
	}
	// Shown without taking the focus, so that a run beside other work stays out of the way.
	ShowWindow (topLevel, SW_SHOWNOACTIVATE);
	UpdateWindow (topLevel);
}

HostWindow::~HostWindow ()
{
	// The top-level window takes its child with it.
	DestroyWindow (topLevel);
}

void HostWindow::resizeClient (int width, int height)
{
	const RECT outer = outerRect (width, height);
	SetWindowPos (topLevel, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
	              SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void HostWindow::pump (std::chrono::milliseconds duration)
{
	using Clock = std::chrono::steady_clock;
	const auto end = Clock::now () + duration;
	for (;;)
	{
		MSG message;
		while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
		{
			TranslateMessage (&message);
			DispatchMessageW (&message);
		}
		const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - Clock::now ());
		if (left.count () <= 0)
			return;
		MsgWaitForMultipleObjects (0, nullptr, FALSE, static_cast<DWORD> (left.count ()),
		                           QS_ALLINPUT);
	}
}

tresult PLUGIN_API HostWindowFrame::resizeView (IPlugView* view, ViewRect* newSize)
{
	if (!view || !newSize)
		return kInvalidArgument;
	window.resizeClient (newSize->getWidth (), newSize->getHeight ());
	return view->onSize (newSize);
}

} // namespace Host
} // namespace BrakCompressorProVST
