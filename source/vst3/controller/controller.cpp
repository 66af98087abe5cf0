#include "controller.h"

#include "../editor/editor.h"
#include "parameterfactory.h"
#include "../../parameters/parameterid.h"
#include "../../parameters/parametertable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace BrakCompressorProVST {

using namespace Steinberg;
using namespace Steinberg::Vst;

FUnknown* BrakCompressorProController::createInstance (void* /*context*/)
{
	return static_cast<IEditController*> (new BrakCompressorProController);
}

tresult PLUGIN_API BrakCompressorProController::initialize (FUnknown* context)
{
	// A second initialize fails in the base and must not register the table twice.
	const tresult result = EditControllerEx1::initialize (context);
	if (result != kResultOk)
		return result;
	registerParameters ();
	return kResultOk;
}

tresult PLUGIN_API BrakCompressorProController::terminate ()
{
	return EditControllerEx1::terminate ();
}

IPlugView* PLUGIN_API BrakCompressorProController::createView (FIDString name)
{
	if (!name || std::strcmp (name, "editor") != 0)
		return nullptr;
	// A new editor each time; its one reference goes to the host.
	return new BrakCompressorProEditor (this);
}

tresult PLUGIN_API BrakCompressorProController::setParamNormalized (ParamID tag, ParamValue value)
{
	// The same rule as the processor's intake: a non-finite value is dropped and the
	// parameter keeps what it had, a finite one is held to [0, 1]. The SDK's parameter
	// clamps with two comparisons that NaN passes, and would then store it for every
	// editor opened later to read.
	if (!std::isfinite (value))
		return kResultFalse;
	value = std::clamp (value, 0.0, 1.0);
	const tresult result = EditControllerEx1::setParamNormalized (tag, value);
	if (editor)
		forwardMeterValue (tag, value);
	return result;
}

void BrakCompressorProController::forwardMeterValue (ParamID tag, ParamValue value)
{
	switch (tag)
	{
		case kParamGainReduction: editor->setGainReductionMeter (value); break;
		case kParamDriveMeter: editor->setDriveMeter (value); break;
		case kParamInputLevelL: editor->setInputLevelL (value); break;
		case kParamInputLevelR: editor->setInputLevelR (value); break;
		case kParamOutputLevelL: editor->setOutputLevelL (value); break;
		case kParamOutputLevelR: editor->setOutputLevelR (value); break;
		default: break;
	}
}

void BrakCompressorProController::editorAttached (EditorView* view)
{
	editor = dynamic_cast<BrakCompressorProEditor*> (view);
}

void BrakCompressorProController::editorRemoved (EditorView* view)
{
	if (view == editor)
		editor = nullptr;
}

void BrakCompressorProController::editorDestroyed (EditorView* view)
{
	// A host that releases a view without removing it first must not leave us holding
	// a pointer to a destroyed editor.
	if (view == editor)
		editor = nullptr;
}

void BrakCompressorProController::registerParameters ()
{
	// Table order is the host's parameter index order.
	for (const ParameterSpec& spec : kParameterTable)
	{
		parameters.addParameter (createParameter (spec));
		// "Ratio" and "Oversample" start away from their reported default (0), so that a
		// fresh instance compresses at 2:1 and oversamples 4x while a host's reset to
		// default still selects "1:1" and "OFF".
		if (spec.initialNormalized >= 0.0)
			setParamNormalized (spec.id, spec.initialNormalized);
	}
}

} // namespace BrakCompressorProVST
