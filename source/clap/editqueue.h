#pragma once

// The editor's edits on their way to the audio side, with the gestures around them: the
// main thread (the editor) pushes, whoever runs the next process or flush takes them. One
// producer and one consumer at a time (CLAP never runs flush and process together).

#include "core/editring.h"

#include <cstdint>

namespace BrakCompressorProVST {
namespace Clap {

struct Edit
{
	enum class Kind : uint8_t
	{
		begin,
		value,
		end,
	};
	Kind kind = Kind::value;
	uint32_t id = 0;
	double plain = 0.0;
};

// One drag sends a few hundred values between two blocks at the most.
using EditQueue = EditRing<Edit, 1024>;

} // namespace Clap
} // namespace BrakCompressorProVST
