// VSTGUI in the Windows CLAP module: started with the module's own HINSTANCE (VSTGUI's
// Win32 factory registers its window class and loads through it), and the Win32
// factory's resource base path set to the folder beside the module, where the picture
// lies (Brakmoor2_3.resources\), as the VST 3 module points it at its bundle's
// Contents\Resources.
#include "vstguisession.h"

#include "vstgui/lib/platform/platformfactory.h"
#include "vstgui/lib/platform/win32/win32factory.h"
#include "vstgui/lib/platform/win32/win32support.h"
#include "vstgui/lib/vstguiinit.h"

#include <windows.h>

#include <string>

namespace BrakCompressorProVST {
namespace Clap {

namespace {

// The module this code is in (not the host's program), found from one of its addresses.
HINSTANCE moduleInstance ()
{
	HMODULE module = nullptr;
	GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
	                        GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
	                    reinterpret_cast<LPCWSTR> (&moduleInstance), &module);
	return module;
}

// The module's file as Windows has it (MinGW defines no UNICODE: the wide API by name),
// in UTF-8; the host's path to clap_entry.init may be relative or in another form.
std::string moduleFile (HINSTANCE instance)
{
	std::wstring path (MAX_PATH, L'\0');
	for (;;)
	{
		const DWORD length = GetModuleFileNameW (instance, path.data (), DWORD (path.size ()));
		if (length == 0)
			return {};
		if (length < path.size ())
		{
			path.resize (length);
			break;
		}
		path.resize (path.size () * 2);
	}
	const int bytes = WideCharToMultiByte (CP_UTF8, 0, path.c_str (), int (path.size ()), nullptr,
	                                       0, nullptr, nullptr);
	std::string utf8 (size_t (bytes), '\0');
	WideCharToMultiByte (CP_UTF8, 0, path.c_str (), int (path.size ()), utf8.data (), bytes,
	                     nullptr, nullptr);
	return utf8;
}

// Constructed at the first start, before any font or bitmap of the views, so destroyed
// after them when the module unloads.
struct VstguiSession
{
	VstguiSession ()
	{
		HINSTANCE instance = moduleInstance ();
		VSTGUI::init (instance);
		const std::string file = moduleFile (instance);
		if (auto* win32Factory = VSTGUI::getPlatformFactory ().asWin32Factory ())
			if (!file.empty ())
				win32Factory->setResourceBasePath (VSTGUI::UTF8String (resourceFolder (file, "\\/")));
	}
	~VstguiSession () { VSTGUI::exit (); }
};

} // namespace

void startVstgui ()
{
	static const VstguiSession session;
}

} // namespace Clap
} // namespace BrakCompressorProVST
