/*
 * Turns one table row into an SDK parameter object, the row's kind choosing both the class and the
 * flags.
 */
#include "parameterfactory.h"

#include "pluginterfaces/base/ustring.h"

namespace BrakCompressorProVST {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The parameter classes take UTF-16 texts; ours are ASCII.
struct Utf16
{
	explicit Utf16 (const char* text) { UString (buffer, 128).fromAscii (text); }
	String128 buffer {};
};

} // namespace

Parameter* createParameter (const ParameterSpec& spec)
{
	Utf16 title (spec.title);
	Utf16 units (spec.units ? spec.units : "");
	// A row without units passes null; the empty text above only spares the conversion a null
	// pointer.
	const TChar* unitsText = spec.units ? units.buffer : nullptr;

	switch (spec.kind)
	{
		case ParameterKind::range:
			// The 0 after the default is the step count, which makes the parameter continuous; a
			// switch below has 1, so two states.
			return new RangeParameter (title.buffer, spec.id, unitsText, spec.minPlain,
			                           spec.maxPlain, spec.defaultPlain, 0,
			                           ParameterInfo::kCanAutomate);
		case ParameterKind::meter:
			return new RangeParameter (title.buffer, spec.id, unitsText, spec.minPlain,
			                           spec.maxPlain, spec.defaultPlain, 0,
			                           ParameterInfo::kIsReadOnly);
		case ParameterKind::toggle:
			return new Parameter (title.buffer, spec.id, unitsText, 0.0, 1,
			                      ParameterInfo::kCanAutomate |
			                          (spec.isBypass ? ParameterInfo::kIsBypass : 0));
		case ParameterKind::list:
		{
			auto* list = new StringListParameter (title.buffer, spec.id, unitsText,
			                                      ParameterInfo::kCanAutomate |
			                                          ParameterInfo::kIsList);
			// Each appended string after the first adds a step, so 11 entries give 10 steps and
			// entry 3 sits at 0.3. Changing the entries' order or number therefore moves what a
			// normalised value selects.
			for (int32 i = 0; i < spec.entryCount; ++i)
				list->appendString (Utf16 (spec.entries[i]).buffer);
			return list;
		}
	}
	// Reached only when the kind matches none of the cases.
	return nullptr;
}

} // namespace BrakCompressorProVST
