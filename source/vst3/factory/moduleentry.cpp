// Linux module entry points. The SDK ships the module initialiser machinery but not its
// Linux entry source, so the nesting count lives here: the first ModuleEntry runs the
// module initialisers (VSTGUI start-up, registered by the SDK's editor support), the
// matching last ModuleExit runs the terminators.
#include "pluginterfaces/base/fplatform.h"

// The SDK libraries refer to the module handle by this global name.
void* moduleHandle = nullptr;

extern bool InitModule ();
extern bool DeinitModule ();

namespace {
int moduleCounter = 0;
}

extern "C" {

SMTG_EXPORT_SYMBOL bool ModuleEntry (void* sharedLibraryHandle)
{
	if (++moduleCounter == 1)
	{
		moduleHandle = sharedLibraryHandle;
		return InitModule ();
	}
	return true;
}

SMTG_EXPORT_SYMBOL bool ModuleExit ()
{
	if (moduleCounter <= 0)
		return false; // unbalanced exit: nothing to shut down
	if (--moduleCounter == 0)
	{
		const bool result = DeinitModule ();
		moduleHandle = nullptr;
		return result;
	}
	return true;
}

} // extern "C"
