#pragma once

namespace BrakCompressorProVST {

// Whether the 8-lane kernels (the oversampler's and the compressor's, built for AVX2 in
// their own units) may run: the build has them, the CPU and the operating system support
// AVX2, and they are not switched off. They give the same results bit for bit as the
// four-lane code; the switch, process-wide and on by default, lets tests and benchmarks
// compare both.
bool wideKernelsUsable () noexcept;
void allowWideKernels (bool allowed) noexcept;

} // namespace BrakCompressorProVST
