#include "plugininstance.h"

#include "hosterror.h"

#include "pluginterfaces/base/funknownimpl.h"
#include "public.sdk/source/vst/hosting/connectionproxy.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/utility/memoryibstream.h"
#include "public.sdk/source/vst/utility/stringconvert.h"

namespace BrakCompressorProVST {
namespace Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

VST3::UID firstAudioEffectClass (const Module& module)
{
	for (const auto& info : module.getFactory ().classInfos ())
	{
		if (info.category () == kVstAudioEffectClass)
			return info.ID ();
	}
	throw HostError ("the module has no audio effect class: " + module.getPath ());
}

PluginInstance::PluginInstance (std::shared_ptr<Module> module)
: PluginInstance (module, firstAudioEffectClass (*module))
{
}

PluginInstance::PluginInstance (std::shared_ptr<Module> module, const VST3::UID& processorClassId)
: modulePtr (std::move (module)), classId (processorClassId)
{
	try
	{
		create ();
	}
	catch (...)
	{
		disconnect ();
		if (controllerInitialized)
			controllerPtr->terminate ();
		if (componentInitialized)
			componentPtr->terminate ();
		throw;
	}
}

PluginInstance::~PluginInstance ()
{
	// Hosts tear down in the reverse order of set-up: connections, controller, processor.
	disconnect ();
	if (controllerInitialized)
		controllerPtr->terminate ();
	if (componentInitialized)
		componentPtr->terminate ();
	controllerPtr = nullptr;
	processorPtr = nullptr;
	componentPtr = nullptr;
}

void PluginInstance::create ()
{
	// The SDK's host context does no reference counting (addRef and release answer 1), so
	// nothing would ever delete one made per instance. One serves the whole process: the
	// class factory may keep the pointer for as long as the module stays loaded.
	static HostApplication* const processHostContext = new HostApplication;
	hostContext = processHostContext;
	const auto& factory = modulePtr->getFactory ();
	factory.setHostContext (hostContext);

	componentPtr = factory.createInstance<IComponent> (classId);
	if (!componentPtr)
		throw HostError ("the factory could not create the processor class " +
		                 classId.toString ());
	if (componentPtr->initialize (hostContext) != kResultOk)
		throw HostError ("the processor refused to initialise");
	componentInitialized = true;

	processorPtr = U::cast<IAudioProcessor> (componentPtr);
	if (!processorPtr)
		throw HostError ("the processor class has no IAudioProcessor interface");

	createController ();
	connect ();
	syncControllerFromProcessor ();
}

void PluginInstance::createController ()
{
	// A plug-in may implement both halves in one object.
	if (auto single = U::cast<IEditController> (componentPtr))
	{
		controllerPtr = single;
		singleComponent = true;
		return;
	}

	TUID controllerTuid;
	if (componentPtr->getControllerClassId (controllerTuid) != kResultTrue)
		return;
	const VST3::UID controllerId = VST3::UID::fromTUID (controllerTuid);

	// Only ask the factory for a class it lists; otherwise the plug-in simply has no
	// controller yet.
	bool listed = false;
	for (const auto& info : modulePtr->getFactory ().classInfos ())
		listed = listed || info.ID () == controllerId;
	if (!listed)
		return;

	controllerPtr = modulePtr->getFactory ().createInstance<IEditController> (controllerId);
	if (!controllerPtr)
		throw HostError ("the factory could not create the controller class " +
		                 controllerId.toString ());
	if (controllerPtr->initialize (hostContext) != kResultOk)
		throw HostError ("the edit controller refused to initialise");
	controllerInitialized = true;
}

void PluginInstance::connect ()
{
	if (!controllerPtr || singleComponent)
		return;
	auto componentPoint = U::cast<IConnectionPoint> (componentPtr);
	auto controllerPoint = U::cast<IConnectionPoint> (controllerPtr);
	if (!componentPoint || !controllerPoint)
		return;
	// Each side talks to a proxy that forwards to the other side, so the host can cut the
	// link at any time.
	componentConnection = owned (new ConnectionProxy (componentPoint));
	controllerConnection = owned (new ConnectionProxy (controllerPoint));
	componentConnection->connect (controllerPoint);
	controllerConnection->connect (componentPoint);
}

void PluginInstance::disconnect ()
{
	if (componentConnection)
		componentConnection->disconnect ();
	if (controllerConnection)
		controllerConnection->disconnect ();
	componentConnection = nullptr;
	controllerConnection = nullptr;
}

bool PluginInstance::syncControllerFromProcessor ()
{
	if (!controllerPtr || singleComponent)
		return false;
	ResizableMemoryIBStream stream;
	if (componentPtr->getState (&stream) != kResultOk)
		return false;
	stream.rewind ();
	return controllerPtr->setComponentState (&stream) == kResultOk;
}

std::vector<ParameterDescription> PluginInstance::parameters () const
{
	std::vector<ParameterDescription> result;
	if (!controllerPtr)
		return result;
	const int32 count = controllerPtr->getParameterCount ();
	for (int32 index = 0; index < count; ++index)
	{
		ParameterInfo info {};
		if (controllerPtr->getParameterInfo (index, info) != kResultOk)
			continue;
		ParameterDescription description;
		description.id = info.id;
		description.title = VST3::StringConvert::convert (info.title);
		description.shortTitle = VST3::StringConvert::convert (info.shortTitle);
		description.units = VST3::StringConvert::convert (info.units);
		description.defaultNormalized = info.defaultNormalizedValue;
		description.stepCount = info.stepCount;
		description.flags = info.flags;
		description.unitId = info.unitId;
		String128 text {};
		if (controllerPtr->getParamStringByValue (info.id, info.defaultNormalizedValue, text) ==
		    kResultOk)
			description.defaultDisplay = VST3::StringConvert::convert (text);
		result.push_back (std::move (description));
	}
	return result;
}

} // namespace Host
} // namespace BrakCompressorProVST
