// The LV2 UI module's entry point: one X11 UI for the plug-in, with the idle and resize
// interfaces. Every function takes what a host may hand it: missing features, a null
// handle, port events for ports that do not exist.
#include "pluginui.h"
#include "vstguistart.h"
#include "../portlayout.h"
#include "../uiidentity.h"

#include "lv2/ui/ui.h"

#include <cstring>
#include <new>

using namespace BrakCompressorProVST::Lv2;

namespace {

HostFeatures readFeatures (const LV2_Feature* const* features)
{
	HostFeatures found;
	for (auto f = features; f && *f; ++f)
	{
		const LV2_Feature& feature = **f;
		if (!feature.URI || !feature.data)
			continue;
		if (!std::strcmp (feature.URI, LV2_UI__parent))
			found.parentWindow = reinterpret_cast<uintptr_t> (feature.data);
		else if (!std::strcmp (feature.URI, LV2_UI__resize))
			found.resize = static_cast<const LV2UI_Resize*> (feature.data);
		else if (!std::strcmp (feature.URI, LV2_UI__touch))
			found.touch = static_cast<const LV2UI_Touch*> (feature.data);
	}
	return found;
}

LV2UI_Handle instantiate (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                          LV2UI_Write_Function write, LV2UI_Controller controller,
                          LV2UI_Widget* widget, const LV2_Feature* const* features)
{
	if (!pluginUri || std::strcmp (pluginUri, kPluginUri) != 0 || !bundlePath)
		return nullptr;
	const HostFeatures found = readFeatures (features);
	// An X11 UI lives in the host's window; without one there is nothing to show.
	if (!found.parentWindow)
		return nullptr;
	startVstgui (bundlePath);
	auto* ui = new (std::nothrow) PluginUi (write, controller, found);
	if (!ui)
		return nullptr;
	const uintptr_t window = ui->window ();
	if (!window)
	{
		delete ui;
		return nullptr;
	}
	if (widget)
		*widget = reinterpret_cast<LV2UI_Widget> (window);
	return ui;
}

void cleanup (LV2UI_Handle handle)
{
	delete static_cast<PluginUi*> (handle);
}

void portEvent (LV2UI_Handle handle, uint32_t port, uint32_t bufferSize, uint32_t format,
                const void* buffer)
{
	if (handle)
		static_cast<PluginUi*> (handle)->portEvent (port, bufferSize, format, buffer);
}

int idle (LV2UI_Handle handle)
{
	if (handle)
		static_cast<PluginUi*> (handle)->idle ();
	return 0;
}

int resized (LV2UI_Feature_Handle handle, int width, int height)
{
	return handle ? static_cast<PluginUi*> (handle)->hostResized (width, height) : 1;
}

const void* extensionData (const char* uri)
{
	static const LV2UI_Idle_Interface idleInterface {idle};
	static const LV2UI_Resize resizeInterface {nullptr, resized};
	if (!uri)
		return nullptr;
	if (!std::strcmp (uri, LV2_UI__idleInterface))
		return &idleInterface;
	if (!std::strcmp (uri, LV2_UI__resize))
		return &resizeInterface;
	return nullptr;
}

const LV2UI_Descriptor descriptor {kUiUri, instantiate, cleanup, portEvent, extensionData};

} // namespace

extern "C" __attribute__ ((visibility ("default"))) const LV2UI_Descriptor*
lv2ui_descriptor (uint32_t index)
{
	return index == 0 ? &descriptor : nullptr;
}
