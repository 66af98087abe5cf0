/*
 * Translates between host port numbers and editor identifiers by using the parameter table's row
 * order as the link. Host values come in through the port's row and are scaled or clamped to what
 * the editor shows; edits go out through a search by identifier. Nothing here keeps state.
 */
#include "portbinding.h"

#include "../portlayout.h"
#include "../../parameters/parametertable.h"

#include <algorithm>
#include <cmath>

namespace BrakCompressorProVST {
namespace Lv2 {

namespace {

const ParameterSpec* specOfPort (uint32_t port)
{
	// The lower bound must be tested first: the subtraction below is unsigned and would wrap to a
	// huge index.
	if (port < kFirstControlPort || port >= kPortCount)
		return nullptr;
	return &kParameterTable[port - kFirstControlPort];
}

} // namespace

std::optional<PortTarget> editorValueOfPort (uint32_t port, float value)
{
	const ParameterSpec* spec = specOfPort (port);
	if (!spec || !std::isfinite (value))
		return std::nullopt;
	const double low = spec->minPlain;
	const double high = spec->maxPlain;
	if (spec->kind == ParameterKind::meter)
	{
		// With a range of 0 to 20, a port value of 5 gives 0.25.
		const double unit = high > low ? (value - low) / (high - low) : 0.0;
		return PortTarget {PortRole::meter, spec->id, float (std::clamp (unit, 0.0, 1.0))};
	}
	const double plain = spec->isBypass ? bypassFromEnabled (value) : double (value);
	return PortTarget {PortRole::setting, spec->id, float (std::clamp (plain, low, high))};
}

std::optional<uint32_t> portOfSetting (uint32_t id)
{
	for (int32_t i = 0; i < kSettingCount; ++i)
		if (kParameterTable[size_t (i)].id == id)
			return portOfTableIndex (i);
	return std::nullopt;
}

std::optional<PortWrite> portWriteOfEdit (uint32_t id, float plain)
{
	const auto port = portOfSetting (id);
	if (!port || !std::isfinite (plain))
		return std::nullopt;
	// The dereference relies on portOfSetting returning only ports that specOfPort accepts.
	const ParameterSpec& spec = *specOfPort (*port);
	// the enabled port's 1 and 0 are the inverse of the bypass switch's
	const double value = spec.isBypass ? bypassFromEnabled (plain) : double (plain);
	return PortWrite {*port, float (value)};
}

} // namespace Lv2
} // namespace BrakCompressorProVST
