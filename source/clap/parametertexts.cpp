/*
 * Converts plain values to text and back through one VST 3 parameter object per table row, made
 * with the instance and released with it. Those objects work on normalized values, so both
 * directions convert by the row's spec, and lists and switches are snapped to whole steps on the
 * plain side.
 */
#include "parametertexts.h"

#include "../vst3/controller/parameterfactory.h"

#include "pluginterfaces/base/ustring.h"

#include <cmath>
#include <cstring>

namespace BrakCompressorProVST {
namespace Clap {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int32 kTextUnits = 128; // String128

bool isStepped (const ParameterSpec& spec)
{
	return spec.kind == ParameterKind::list || spec.kind == ParameterKind::toggle;
}

// A stepped plain value as the core takes it: a switch is on above one half, a list takes
// its nearest entry.
double steppedValue (const ParameterSpec& spec, double plain)
{
	if (spec.kind == ParameterKind::toggle)
		return plain > 0.5 ? 1.0 : 0.0;
	// Halves go away from zero: 2.5 gives 3.
	return std::round (plain);
}

} // namespace

ParameterTexts::ParameterTexts ()
{
	for (size_t i = 0; i < parameters.size (); ++i)
		parameters[i] = createParameter (kParameterTable[i]);
}

ParameterTexts::~ParameterTexts ()
{
	for (Parameter* parameter : parameters)
		if (parameter)
			parameter->release ();
}

Parameter* ParameterTexts::parameterOf (const ParameterSpec& spec) const
{
	// The row comes from the address, so spec must be an element of kParameterTable itself; a copy
	// would give a meaningless index.
	const size_t index = size_t (&spec - kParameterTable.data ());
	return index < parameters.size () ? parameters[index] : nullptr;
}

bool ParameterTexts::toText (const ParameterSpec& spec, double plain, char* out,
                             uint32_t capacity) const
{
	Parameter* parameter = parameterOf (spec);
	// NaN has to stop here: for a stepped parameter fmax would turn it into the minimum.
	if (!parameter || !out || capacity == 0 || std::isnan (plain))
		return false;
	if (isStepped (spec))
		plain = steppedValue (spec, std::fmin (std::fmax (plain, spec.minPlain), spec.maxPlain));
	String128 text {};
	parameter->toString (plainToNormalized (spec, plain), text);
	char ascii[kTextUnits] {};
	UString (text, kTextUnits).toAscii (ascii, kTextUnits);
	const size_t length = std::strlen (ascii);
	// The terminating zero counts: a text of 5 characters needs a capacity of 6. On failure out
	// stays unwritten.
	if (length + 1 > capacity)
		return false;
	std::memcpy (out, ascii, length + 1);
	return true;
}

bool ParameterTexts::fromText (const ParameterSpec& spec, const char* text, double& plain) const
{
	Parameter* parameter = parameterOf (spec);
	if (!parameter || !text)
		return false;
	// The VST 3 switch reads numbers only; its own texts must read back too.
	if (spec.kind == ParameterKind::toggle && (!std::strcmp (text, "On") || !std::strcmp (text, "Off")))
	{
		// The second letter alone tells "On" from "Off".
		plain = text[1] == 'n' ? 1.0 : 0.0;
		return true;
	}
	// At most 127 characters fit beside the terminating zero; longer text is refused, not cut.
	if (std::strlen (text) >= size_t (kTextUnits))
		return false;
	String128 wide {};
	UString (wide, kTextUnits).fromAscii (text);
	ParamValue normalized = 0.0;
	// Returning before plain is assigned leaves the caller's value as it was.
	if (!parameter->fromString (wide, normalized) || !std::isfinite (normalized))
		return false;
	plain = normalizedToPlain (spec, normalized);
	if (isStepped (spec))
		plain = steppedValue (spec, plain);
	return true;
}

} // namespace Clap
} // namespace BrakCompressorProVST
