#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"

namespace BrakCompressorProVST {

// A private interface of our editor view, for our own tools and tests only (hosts never
// ask for it): draws the editor as it is at that moment into a PNG picture, without a
// screen. Obtain it with queryInterface on the IPlugView that the controller created;
// the view must be attached (a null parent is enough: the views are built, no window
// is opened).
class IEditorSnapshot : public Steinberg::FUnknown
{
public:
	// Renders the editor at its current zoom, times scale (1 or 2 for a high-density
	// picture), and writes the PNG bytes to stream. kInvalidArgument for a null stream
	// or a scale outside 0.25 .. 4, kResultFalse when the editor is not open or drawing
	// fails.
	virtual Steinberg::tresult PLUGIN_API renderPng (double scale, Steinberg::IBStream* stream) = 0;

	static const Steinberg::FUID iid;
};

// Whoever uses the interface defines the iid once with DEF_CLASS_IID (IEditorSnapshot).
DECLARE_CLASS_IID (IEditorSnapshot, 0x6B1E42D0, 0x93A54C1F, 0xB0D7A2E4, 0x5C38F917)

} // namespace BrakCompressorProVST
