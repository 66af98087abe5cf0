// The compressor's vector passes on eight lanes (AVX2). This unit alone is built with
// AVX2 enabled, and the compressor calls into it only when the CPU has AVX2 (see
// compressorcore.cpp). It instantiates the passes on the eight-lane type only: a
// four-lane inline function compiled here could be merged by the linker with the plain
// build's copy and then run on any CPU. Keep it that way when editing.
//
// Nothing here keeps a 256-bit value across a call that is not inlined, and every load
// and store is unaligned: some toolchains cannot align the stack for spilled AVX values.

#include "compressorlanes.h"

namespace BrakCompressorProVST {
namespace compressorlanes {
namespace {

typedef float f8 __attribute__ ((vector_size (32)));

constexpr Passes kWidePasses = passesOf<f8> ();

} // namespace

const Passes* widePasses () noexcept { return &kWidePasses; }

} // namespace compressorlanes
} // namespace BrakCompressorProVST
