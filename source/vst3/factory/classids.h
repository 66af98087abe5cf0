#pragma once

#include "pluginterfaces/base/funknown.h"

namespace BrakCompressorProVST {

// These identify the plug-in in every saved project: never change them.
static const Steinberg::FUID kProcessorClassId (0x0CF9CC8E, 0x42E06A70, 0x53652F16, 0x3CE63390);
static const Steinberg::FUID kControllerClassId (0x1CB60AF2, 0xDE949162, 0x61DFE1AA, 0x9B7798AD);

} // namespace BrakCompressorProVST
