// The module's class factory: what the host reads to list and create our classes.
#include "classids.h"
#include "../../identity/version.h"
#include "../controller/controller.h"
#include "../processor/processor.h"

#include "public.sdk/source/main/pluginfactory.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/vsttypes.h"

using namespace Steinberg;
using namespace BrakCompressorProVST;

namespace {

// The function-local static is built on the first call and lives until the module unloads, so the
// returned reference stays valid.
const PFactoryInfo& factoryInfo ()
{
	static const PFactoryInfo info (BRAK_VENDOR, "", BRAK_VENDOR_EMAIL, PFactoryInfo::kUnicode);
	return info;
}

// The two classes are tied together by kControllerClassId: the processor's constructor names the
// same id, which is how a host finds the matching controller.
void registerClasses (CPluginFactory& factory)
{
	TUID processorId;
	kProcessorClassId.toTUID (processorId);
	// Being static, the description is built once and reused if a later factory registers again.
	// kDistributable tells the host that processor and controller may run apart, so neither may
	// rely on a direct pointer to the other.
	static const PClassInfo2 processorClass (processorId, PClassInfo::kManyInstances,
	                                         kVstAudioEffectClass, BRAK_PLUGIN_NAME,
	                                         Vst::kDistributable, "Fx|Dynamics", "",
	                                         BRAK_VERSION_STRING, kVstVersionString);
	factory.registerClass (&processorClass, &BrakCompressorProProcessor::createInstance);

	TUID controllerId;
	kControllerClassId.toTUID (controllerId);
	static const PClassInfo2 controllerClass (controllerId, PClassInfo::kManyInstances,
	                                          kVstComponentControllerClass,
	                                          BRAK_PLUGIN_NAME "Controller", 0, "", "",
	                                          BRAK_VERSION_STRING, kVstVersionString);
	factory.registerClass (&controllerClass, &BrakCompressorProController::createInstance);
}

} // namespace

// The SDK's factory clears this pointer when its last reference goes, so the next call
// builds a fresh factory.
SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory ()
{
	// Each caller owns one reference and must release it, hence the addRef on a shared factory.
	if (gPluginFactory)
	{
		gPluginFactory->addRef ();
		return gPluginFactory;
	}
	// A new factory already starts with one reference, which goes to this caller.
	gPluginFactory = new CPluginFactory (factoryInfo ());
	registerClasses (*gPluginFactory);
	return gPluginFactory;
}
