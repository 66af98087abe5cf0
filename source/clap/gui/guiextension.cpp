/*
 * Answers the host's GUI, timer and descriptor calls by passing them to the plug-in's editor.
 * Creating and destroying go through the Plugin, which hands out the editor; the calls that need
 * it fetch it anew each time and do nothing or return false when there is none. A host first
 * creates the editor, then gives it a parent window and shows it. Timer and descriptor calls take
 * the same path and keep the open editor running.
 */
#include "guiextension.h"

#include "editor.h"
#include "editorembedding.h"
#include "../plugin.h"

#include <cstring>

namespace BrakCompressorProVST {
namespace Clap {
namespace {

Plugin& self (const clap_plugin_t* plugin) { return Plugin::of (plugin); }

// The platform's window api (X11 on Linux, WIN32 on Windows), embedded only.
bool isPlatformApi (const char* api) { return api && !std::strcmp (api, EditorEmbedding::windowApi ()); }

bool isEmbeddedPlatformApi (const char* api, bool isFloating) { return isPlatformApi (api) && !isFloating; }

bool isApiSupported (const clap_plugin_t*, const char* api, bool isFloating)
{
	return isEmbeddedPlatformApi (api, isFloating);
}

// Both results are written, so both pointers are needed; with one missing, neither is touched.
bool preferredApi (const clap_plugin_t*, const char** api, bool* isFloating)
{
	if (!api || !isFloating)
		return false;
	*api = EditorEmbedding::windowApi ();
	*isFloating = false;
	return true;
}

// The window api is checked first, so a request for a floating or foreign window builds no editor.
bool create (const clap_plugin_t* plugin, const char* api, bool isFloating)
{
	return isEmbeddedPlatformApi (api, isFloating) && self (plugin).createEditor ();
}

void destroy (const clap_plugin_t* plugin) { self (plugin).destroyEditor (); }

// Sizes are physical pixels on X11, and on Windows too while the plug-in takes no scale;
// the editor keeps its own zoom (half to twice), so no scale is taken.
bool setScale (const clap_plugin_t*, double) { return false; }

bool getSize (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
	Editor* editor = self (plugin).editor ();
	if (!editor || !width || !height)
		return false;
	editor->size (*width, *height);
	return true;
}

bool canResize (const clap_plugin_t*) { return true; }

bool resizeHints (const clap_plugin_t*, clap_gui_resize_hints_t* hints)
{
	if (!hints)
		return false;
	hints->can_resize_horizontally = true;
	hints->can_resize_vertically = true;
	hints->preserve_aspect_ratio = true;
	// Both sides divided by 40: 880 / 40 = 22 and 760 / 40 = 19. If the layout's proportions
	// change, these must follow, or the host will offer sizes that setSize refuses.
	hints->aspect_ratio_width = 22; // 880 x 760
	hints->aspect_ratio_height = 19;
	return true;
}

// Needs no editor, as the limits are the same for every instance. The height passed in is
// overwritten by the one that fits the width.
bool adjustSize (const clap_plugin_t*, uint32_t* width, uint32_t* height)
{
	if (!width || !height)
		return false;
	Editor::adjust (*width, *height);
	return true;
}

bool setSize (const clap_plugin_t* plugin, uint32_t width, uint32_t height)
{
	Editor* editor = self (plugin).editor ();
	return editor && editor->setSize (width, height);
}

bool setParent (const clap_plugin_t* plugin, const clap_window_t* window)
{
	Editor* editor = self (plugin).editor ();
	// The api says which member of the window's union is filled, so it must match before the
	// editor reads the handle.
	return editor && window && isPlatformApi (window->api) && editor->setParent (*window);
}

// Transient windows and titles concern floating windows only, and this editor is embedded.
bool setTransient (const clap_plugin_t*, const clap_window_t*) { return false; }

void suggestTitle (const clap_plugin_t*, const char*) {}

bool show (const clap_plugin_t* plugin)
{
	Editor* editor = self (plugin).editor ();
	return editor && editor->show ();
}

bool hide (const clap_plugin_t* plugin)
{
	Editor* editor = self (plugin).editor ();
	return editor && editor->hide ();
}

// Filled by position: show and hide, for one, have the same signature, so a swap would compile
// unnoticed.
const clap_plugin_gui_t kGui = {isApiSupported, preferredApi, create,   destroy,
                                setScale,       getSize,      canResize, resizeHints,
                                adjustSize,     setSize,      setParent, setTransient,
                                suggestTitle,   show,         hide};

void onTimer (const clap_plugin_t* plugin, clap_id timer)
{
	// A tick that arrives while there is no editor is dropped.
	if (Editor* editor = self (plugin).editor ())
		editor->onTimer (timer);
}

const clap_plugin_timer_support_t kTimerSupport = {onTimer};

void onFd (const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t)
{
	if (Editor* editor = self (plugin).editor ())
		editor->onFd (fd);
}

const clap_plugin_posix_fd_support_t kFdSupport = {onFd};

} // namespace

// The identifier must not be null, as strcmp reads it at once; extension in entry.cpp tests it
// before calling. An unknown one gives nullptr, which tells the host that the extension is not
// supported.
const void* guiExtension (const char* id)
{
	if (!std::strcmp (id, CLAP_EXT_GUI))
		return &kGui;
	if (!std::strcmp (id, CLAP_EXT_TIMER_SUPPORT))
		return &kTimerSupport;
	if (!std::strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT))
		return &kFdSupport;
	return nullptr;
}

} // namespace Clap
} // namespace BrakCompressorProVST
