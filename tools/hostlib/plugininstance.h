#pragma once

#include "module.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <memory>
#include <string>
#include <vector>

namespace Steinberg {
namespace Vst {
class HostApplication;
class ConnectionProxy;
} // namespace Vst
} // namespace Steinberg

namespace BrakCompressorProVST {
namespace Host {

// A parameter as the plug-in's controller describes it, in UTF-8.
struct ParameterDescription
{
	Steinberg::Vst::ParamID id {0};
	std::string title;
	std::string shortTitle;
	std::string units;
	Steinberg::Vst::ParamValue defaultNormalized {0.0};
	std::string defaultDisplay; // the default as the plug-in displays it
	Steinberg::int32 stepCount {0};
	Steinberg::int32 flags {0};
	Steinberg::Vst::UnitID unitId {0};
};

// One plug-in instance as a host sets it up: the processor (IComponent and
// IAudioProcessor) and, when the factory carries the class that the processor names, its
// edit controller. Both are initialised with the SDK's HostApplication and connected
// through the host's connection proxies; they never see each other's pointers. After
// loading, the controller takes the processor's state, as hosts do when they open a
// project.
class PluginInstance
{
public:
	// Creates the first audio-effect class of the module. Throws HostError.
	explicit PluginInstance (std::shared_ptr<Module> module);
	// Creates the processor class with the given ID. Throws HostError.
	PluginInstance (std::shared_ptr<Module> module, const VST3::UID& processorClassId);
	~PluginInstance ();

	PluginInstance (const PluginInstance&) = delete;
	PluginInstance& operator= (const PluginInstance&) = delete;

	Steinberg::Vst::IComponent& component () const { return *componentPtr; }
	Steinberg::Vst::IAudioProcessor& processor () const { return *processorPtr; }
	// nullptr when the plug-in has no edit controller.
	Steinberg::Vst::IEditController* controller () const { return controllerPtr.get (); }
	const Module& module () const { return *modulePtr; }
	const VST3::UID& processorClassId () const { return classId; }

	// Processor state -> controller, as after loading a project. Returns false when the
	// processor has no state to give or there is no controller to take it.
	bool syncControllerFromProcessor ();

	// Every parameter the controller registers, in its index order; empty without one.
	std::vector<ParameterDescription> parameters () const;

private:
	void create ();
	void createController ();
	void connect ();
	void disconnect ();

	std::shared_ptr<Module> modulePtr;
	VST3::UID classId;
	Steinberg::Vst::HostApplication* hostContext {nullptr}; // shared, see create ()
	Steinberg::IPtr<Steinberg::Vst::IComponent> componentPtr;
	Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processorPtr;
	Steinberg::IPtr<Steinberg::Vst::IEditController> controllerPtr;
	Steinberg::IPtr<Steinberg::Vst::ConnectionProxy> componentConnection;
	Steinberg::IPtr<Steinberg::Vst::ConnectionProxy> controllerConnection;
	bool componentInitialized {false};
	bool controllerInitialized {false};
	bool singleComponent {false}; // processor and controller are one object
};

// The first class of the "Audio Module Class" category; throws HostError if none.
VST3::UID firstAudioEffectClass (const Module& module);

} // namespace Host
} // namespace BrakCompressorProVST
