#include "controller.h"

#include "../parameters/parameterfactory.h"
#include "../parameters/parametertable.h"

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

IPlugView* PLUGIN_API BrakCompressorProController::createView (FIDString /*name*/)
{
	// No editor yet: hosts fall back to their generic parameter view.
	return nullptr;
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
