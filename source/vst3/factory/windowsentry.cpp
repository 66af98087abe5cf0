// Windows module entry points, built only for Windows. The host calls InitDll right after
// loading the DLL and ExitDll right before unloading it; only the outermost pair runs the
// module initialisers (VSTGUI start-up from the SDK's editor support) and terminators.
// DllMain only remembers the module handle and the folder the DLL was loaded from.
//
// Exports are marked in the source (SMTG_EXPORT_SYMBOL is __declspec (dllexport) here), so
// the module needs no .def file: it exports exactly InitDll, ExitDll and GetPluginFactory.
#include "pluginterfaces/base/fplatform.h"
#include "pluginterfaces/base/ftypes.h"

#include <windows.h>

// The SDK libraries look the module handle up by these global names.
HINSTANCE ghInst = nullptr;
void* moduleHandle = nullptr;
// The module's folder with a trailing backslash, in UTF-16 whatever the build's character
// set (MinGW builds define no UNICODE, so the wide API is named explicitly below).
Steinberg::char16 gPath[MAX_PATH] = {0};

extern bool InitModule ();
extern bool DeinitModule ();

namespace {
int moduleCounter = 0;
}

extern "C" {

SMTG_EXPORT_SYMBOL bool InitDll ()
{
	if (++moduleCounter == 1)
		return InitModule ();
	return true;
}

SMTG_EXPORT_SYMBOL bool ExitDll ()
{
	if (moduleCounter <= 0)
		return false; // unbalanced exit: nothing to shut down
	if (--moduleCounter == 0)
		return DeinitModule ();
	return true;
}

} // extern "C"

BOOL WINAPI DllMain (HINSTANCE instance, DWORD reason, LPVOID /*reserved*/)
{
	if (reason == DLL_PROCESS_ATTACH)
	{
		ghInst = instance;
		moduleHandle = instance;
		// Keep only the folder part of the module's file name.
		const DWORD length =
		    GetModuleFileNameW (instance, reinterpret_cast<LPWSTR> (gPath), MAX_PATH);
		if (length > 0 && length < MAX_PATH)
		{
			for (DWORD i = length; i > 0; --i)
			{
				if (gPath[i - 1] == u'\\')
				{
					gPath[i] = 0;
					break;
				}
			}
		}
		else
			gPath[0] = 0;
	}
	return TRUE;
}
