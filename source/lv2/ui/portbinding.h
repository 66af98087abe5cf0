#pragma once

// How the LV2 UI's ports map onto the editor's identifiers and values, in both
// directions. No LV2 or VSTGUI header: the mapping is tested on its own.

#include <cstdint>
#include <optional>

namespace BrakCompressorProVST {
namespace Lv2 {

enum class PortRole
{
	setting, // an input control: the value is a control's plain value
	meter,   // an output control: the value goes to a meter, 0 to 1
};

struct PortTarget
{
	PortRole role;
	uint32_t id; // the parameter identifier of the control or meter
	float value; // the control's plain value, or the meter's 0 to 1
};

// What a port event means for the editor; nothing for audio ports, indices past the
// last port and values the editor cannot show (NaN and infinities: the control keeps the
// value it shows). Settings are clamped to their range and the enabled port turned into
// the bypass switch's state; meters are scaled to 0 to 1 and clamped.
std::optional<PortTarget> editorValueOfPort (uint32_t port, float value);

struct PortWrite
{
	uint32_t port;
	float value;
};

// The port and value to write for a control's plain value; nothing for an identifier
// that is not a setting or a value that is not finite.
std::optional<PortWrite> portWriteOfEdit (uint32_t id, float plain);

// The control port of a setting's identifier, nothing for other identifiers.
std::optional<uint32_t> portOfSetting (uint32_t id);

} // namespace Lv2
} // namespace BrakCompressorProVST
