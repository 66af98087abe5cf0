#pragma once

#include <cstdint>

namespace BrakCompressorProVST {

// What the editor's controls ask of the plug-in format they run in: a gesture on one
// setting opens, carries plain values (dB, %, Hz, a step or an on/off state, as the
// parameter table has them) and closes. Each format turns these into its own edits: the
// VST 3 controller's normalised edits, or LV2 port writes bracketed by the host's touch.
class EditorEdits
{
public:
	virtual ~EditorEdits () = default;

	virtual void beginPlainEdit (uint32_t id) = 0;
	virtual void performPlainEdit (uint32_t id, float plain) = 0;
	virtual void endPlainEdit (uint32_t id) = 0;
};

} // namespace BrakCompressorProVST
