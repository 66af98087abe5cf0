#pragma once

#include "editorstyle.h"

#include <algorithm>

namespace BrakCompressorProVST {

// The window may be resized from half to twice the layout's size, keeping its aspect; the
// views keep their layout coordinates and the frame zooms them.
constexpr double kMinimumWidth = 440.0;
constexpr double kMaximumWidth = 1760.0;
constexpr double kAspectHeightPerWidth = 0.8636363636363636; // 760 / 880 = 19 / 22
constexpr double kZoomPerPixelOfWidth = 0.0011363636363636363; // 1 / 880

struct EditorSize
{
	int width;
	int height;
};

// The nearest allowed size to a requested one: only the width counts, clamped to the
// range; the height follows from the aspect.
inline EditorSize constrainedEditorSize (int requestedWidth)
{
	const double width =
	    std::clamp (static_cast<double> (requestedWidth), kMinimumWidth, kMaximumWidth);
	return {static_cast<int> (width + 0.5), static_cast<int> (width * kAspectHeightPerWidth + 0.5)};
}

} // namespace BrakCompressorProVST
