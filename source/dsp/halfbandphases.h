#pragma once

#include "halfbandfilter.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace BrakCompressorProVST {
namespace halfband {

// The oversampler's runs, written once for float vectors of any width: the four-lane path
// instantiates them on simd::f4, the AVX2 unit on eight lanes. Everything here is a
// template on the vector type, so each unit compiles its own copy with its own
// instruction set and the linker never merges an AVX2 copy into the four-lane path.
//
// A run keeps each channel's signal at every rate split into its phases: at 2^s times
// the base rate the stream has 2^s phases, phase p holding the samples 2^s n + p for the
// run's base-rate samples n. The vectors run along n. Then no step shuffles lanes:
// - the interpolator turns input sample m into output samples 2m and 2m + 1, so input
//   phase p feeds output phases 2p (the even branch) and 2p + 1 (the centre tap);
// - the decimator's output sample m takes input samples 2m + 1 - 2i (the even branch) and
//   2m - 6 (the centre tap), whole phases of the input again;
// - at the top rate every phase of sample n has base-rate sample n's drive.
// Each tap reads one phase at a fixed offset in n, and samples before the run come from
// slots ahead of each phase, filled from the filter's history.
//
// Per output sample the arithmetic is the direct path's: the even branch's 8 products
// summed as the same tree of pairs, the odd branch reduced to its one non-zero product, so
// the results do not depend on the vector width or on how a stream is cut into runs.
template <typename V>
struct PhaseKernels
{
	static constexpr int32_t kWidth = static_cast<int32_t> (sizeof (V) / sizeof (float));
	// Slots ahead of each phase for the samples before the run: up to 7 are read (13
	// positions of a decimator's input stream, at least two phases).
	static constexpr int32_t kSlots = 8;

	static V load (const float* p) noexcept
	{
		V v;
		std::memcpy (&v, p, sizeof v);
		return v;
	}
	static void store (float* p, V v) noexcept { std::memcpy (p, &v, sizeof v); }
	static V splat (float v) noexcept { return V {} + v; }

	// Where sample `position` of a stream with 2^shift phases lies; the same address plus
	// n gives sample 2^shift n + position. Negative positions lie in the slots. (The shift
	// of a negative position rounds toward minus infinity, as the phase index must.)
	static float* at (float* buffer, int32_t shift, int32_t stride, int32_t position) noexcept
	{
		const int32_t phase = position & ((1 << shift) - 1);
		return buffer + phase * stride + kSlots + (position >> shift);
	}

	// The filter's history into the slots of the stream it reads (the 7 inputs before the
	// run, or the decimator's 7 pairs, 14 inputs), and back from the end of the run.
	// `lane` is 2 x channel; an interpolator's rows hold each input in both of the
	// channel's lanes.
	static void loadHistory (const HalfBandFilter& f, int32_t lane, bool pairs, float* buffer,
	                         int32_t shift, int32_t stride) noexcept
	{
		const int32_t length = pairs ? 14 : 7;
		for (int32_t q = -length; q < 0; ++q)
		{
			*at (buffer, shift, stride, q) =
			    pairs ? f.history[7 + (q >> 1)][lane + (q & 1)] : f.history[7 + q][lane];
		}
	}
	static void saveHistory (HalfBandFilter& f, int32_t lane, bool pairs, float* buffer,
	                         int32_t shift, int32_t stride, int32_t end) noexcept
	{
		const int32_t length = pairs ? 14 : 7;
		for (int32_t q = -length; q < 0; ++q)
		{
			const float v = *at (buffer, shift, stride, end + q);
			if (pairs)
				f.history[7 + (q >> 1)][lane + (q & 1)] = v;
			else
			{
				f.history[7 + q][lane] = v;
				f.history[7 + q][lane + 1] = v;
			}
		}
	}

	// The 8 products of the even branch, summed as the direct path sums them.
	static V tree (V p0, V p1, V p2, V p3, V p4, V p5, V p6, V p7) noexcept
	{
		return ((p0 + p1) + (p2 + p3)) + ((p4 + p5) + (p6 + p7));
	}

	// The even branch's taps and the centre tap, as vectors. Single variables, not an
	// array: the kernels that take them are inlined, and the taps stay in registers (an
	// array of vectors would live on the stack, with aligned moves the Windows stack does
	// not allow).
	struct Taps
	{
		V t0, t1, t2, t3, t4, t5, t6, t7, centre;
	};
	static Taps loadTaps (const HalfBandFilter& f) noexcept
	{
		return {splat (f.runTaps[0]), splat (f.runTaps[1]), splat (f.runTaps[2]),
		        splat (f.runTaps[3]), splat (f.runTaps[4]), splat (f.runTaps[5]),
		        splat (f.runTaps[6]), splat (f.runTaps[7]), splat (f.runCentre)};
	}

	// One interpolator step for n from 0 to `length` (a whole number of vectors): input
	// sample m - i at x_i, the output's even and odd samples 2m and 2m + 1 at even, odd.
	__attribute__ ((always_inline)) static void
	interpolateAt (const Taps& t, const float* x0, const float* x1, const float* x2,
	               const float* x3, const float* x4, const float* x5, const float* x6,
	               const float* x7, float* even, float* odd, int32_t length) noexcept
	{
		for (int32_t n = 0; n < length; n += kWidth)
		{
			store (even + n, tree (t.t0 * load (x0 + n), t.t1 * load (x1 + n), t.t2 * load (x2 + n),
			                       t.t3 * load (x3 + n), t.t4 * load (x4 + n), t.t5 * load (x5 + n),
			                       t.t6 * load (x6 + n), t.t7 * load (x7 + n)));
			store (odd + n, t.centre * load (x3 + n));
		}
	}

	// One decimator step: input samples 2m + 1 - 2i at x_i and 2m - 6 at centre, output
	// sample m at y.
	__attribute__ ((always_inline)) static void
	decimateAt (const Taps& t, const float* x0, const float* x1, const float* x2, const float* x3,
	            const float* x4, const float* x5, const float* x6, const float* x7,
	            const float* centre, float* y, int32_t length) noexcept
	{
		for (int32_t n = 0; n < length; n += kWidth)
		{
			store (y + n,
			       t.centre * load (centre + n) +
			           tree (t.t0 * load (x0 + n), t.t1 * load (x1 + n), t.t2 * load (x2 + n),
			                 t.t3 * load (x3 + n), t.t4 * load (x4 + n), t.t5 * load (x5 + n),
			                 t.t6 * load (x6 + n), t.t7 * load (x7 + n)));
		}
	}

	// One interpolator over 2^Shift input phases into twice as many output phases. The
	// first 7 input phases read samples of the phase before (some in the slots); from the
	// 8th on, tap i reads phase p - i, Stride floats per phase back.
	template <int32_t Shift, int32_t Stride>
	static void interpolate (const HalfBandFilter& f, float* in, int32_t length,
	                         float* out) noexcept
	{
		const Taps t = loadTaps (f);
		constexpr int32_t kPhases = 1 << Shift;
		int32_t p = 0;
		for (; p < kPhases && p < 7; ++p)
		{
			interpolateAt (t, at (in, Shift, Stride, p), at (in, Shift, Stride, p - 1),
			               at (in, Shift, Stride, p - 2), at (in, Shift, Stride, p - 3),
			               at (in, Shift, Stride, p - 4), at (in, Shift, Stride, p - 5),
			               at (in, Shift, Stride, p - 6), at (in, Shift, Stride, p - 7),
			               at (out, Shift + 1, Stride, 2 * p),
			               at (out, Shift + 1, Stride, 2 * p + 1), length);
		}
		for (; p < kPhases; ++p)
		{
			const float* x = in + p * Stride + kSlots;
			float* y = out + 2 * p * Stride + kSlots;
			interpolateAt (t, x, x - Stride, x - 2 * Stride, x - 3 * Stride, x - 4 * Stride,
			               x - 5 * Stride, x - 6 * Stride, x - 7 * Stride, y, y + Stride, length);
		}
	}

	// One decimator over 2^Shift input phases into half as many output phases; from
	// output phase 7 on, every tap reads a phase of the same run.
	template <int32_t Shift, int32_t Stride>
	static void decimate (const HalfBandFilter& f, float* in, int32_t length, float* out) noexcept
	{
		const Taps t = loadTaps (f);
		constexpr int32_t kOutPhases = 1 << (Shift - 1);
		int32_t q = 0;
		for (; q < kOutPhases && q < 7; ++q)
		{
			decimateAt (t, at (in, Shift, Stride, 2 * q + 1), at (in, Shift, Stride, 2 * q - 1),
			            at (in, Shift, Stride, 2 * q - 3), at (in, Shift, Stride, 2 * q - 5),
			            at (in, Shift, Stride, 2 * q - 7), at (in, Shift, Stride, 2 * q - 9),
			            at (in, Shift, Stride, 2 * q - 11), at (in, Shift, Stride, 2 * q - 13),
			            at (in, Shift, Stride, 2 * q - 6), at (out, Shift - 1, Stride, q), length);
		}
		for (; q < kOutPhases; ++q)
		{
			const float* x = in + (2 * q + 1) * Stride + kSlots;
			decimateAt (t, x, x - 2 * Stride, x - 4 * Stride, x - 6 * Stride, x - 8 * Stride,
			            x - 10 * Stride, x - 12 * Stride, x - 14 * Stride, x - 7 * Stride,
			            out + q * Stride + kSlots, length);
		}
	}
};

// Base-rate samples per run, a whole number of vectors of any width used here: as many
// as the drive section hands over at once. Fewer would cost time: the loops along n
// would be short against their set-up per phase.
constexpr int32_t kRunLength = 128;

// The interpolators from stage S up, each with its shift known when compiled; on return
// `in` holds the top rate.
template <typename K, int32_t S, int32_t Stages, int32_t Stride>
void runUp (OversamplerStage* stages, int32_t lane, int32_t count, int32_t length, float*& in,
            float*& out) noexcept
{
	if constexpr (S < Stages)
	{
		HalfBandFilter& f = stages[S].upFilter;
		K::template interpolate<S, Stride> (f, in, length, out);
		K::saveHistory (f, lane, false, in, S, Stride, count << S);
		if constexpr (S + 1 < Stages)
			K::loadHistory (stages[S + 1].upFilter, lane, false, out, S + 1, Stride);
		std::swap (in, out);
		runUp<K, S + 1, Stages, Stride> (stages, lane, count, length, in, out);
	}
}

// The decimators from stage S - 1 down to 0; on return `in` holds the base rate.
template <typename K, int32_t S, int32_t Stride>
void runDown (OversamplerStage* stages, int32_t lane, int32_t count, int32_t length, float*& in,
              float*& out) noexcept
{
	if constexpr (S > 0)
	{
		HalfBandFilter& f = stages[S - 1].downFilter;
		K::template decimate<S, Stride> (f, in, length, out);
		K::saveHistory (f, lane, true, in, S, Stride, count << S);
		if constexpr (S > 1)
			K::loadHistory (stages[S - 2].downFilter, lane, true, out, S - 1, Stride);
		std::swap (in, out);
		runDown<K, S - 1, Stride> (stages, lane, count, length, in, out);
	}
}

// One run of one channel (lane 2 x channel of the histories) of at most kRunLength
// samples in place; drive holds a whole number of vectors (the samples past the run:
// anything finite).
template <typename V, int32_t Stages, typename Shaper>
void runPhases (OversamplerStage* stages, float* samples, int32_t lane, const float* drive,
                int32_t count) noexcept
{
	using K = PhaseKernels<V>;
	constexpr int32_t kTopPhases = 1 << Stages;
	constexpr int32_t kStride = K::kSlots + kRunLength;
	// Two buffers, one for the top rate's phases and one for half as many: each stage
	// reads one and writes the other, so every rate lands in one that holds it. They
	// start on a 32-byte boundary (rounded up by hand: the compiler is not told, so it
	// never assumes an alignment the Windows stack does not give), and every phase a whole
	// number of vectors after it: then the loads at n and the stores are aligned, and only
	// the taps that reach back into the slots straddle cache lines.
	constexpr int32_t kLarge = kTopPhases * kStride;
	constexpr int32_t kSmall = kTopPhases / 2 * kStride;
	float space[kLarge + kSmall + 8];
	const auto misalignment = reinterpret_cast<uintptr_t> (space) & 31u;
	float* const large = space + (misalignment == 0 ? 0 : (32u - misalignment) / sizeof (float));
	float* const small = large + kLarge;
	// the base rate is in the large one after an even number of stages
	float* in = Stages % 2 == 0 ? large : small;
	float* out = Stages % 2 == 0 ? small : large;
	const int32_t length = (count + K::kWidth - 1) / K::kWidth * K::kWidth;

	float* const base = in + K::kSlots;
	for (int32_t i = 0; i < count; ++i)
		base[i] = samples[i];
	for (int32_t i = count; i < length; ++i)
		base[i] = 0.f;
	K::loadHistory (stages[0].upFilter, lane, false, in, 0, kStride);

	// up: each interpolator reads its input's slots, then keeps the end of its input
	runUp<K, 0, Stages, kStride> (stages, lane, count, length, in, out);

	// shape every phase with the drive of its base-rate samples
	for (int32_t p = 0; p < kTopPhases; ++p)
	{
		float* x = in + p * kStride + K::kSlots;
		for (int32_t n = 0; n < length; n += K::kWidth)
			K::store (x + n, Shaper::apply (K::load (x + n), K::load (drive + n)));
	}

	// down
	K::loadHistory (stages[Stages - 1].downFilter, lane, true, in, Stages, kStride);
	runDown<K, Stages, kStride> (stages, lane, count, length, in, out);
	for (int32_t i = 0; i < count; ++i)
		samples[i] = in[K::kSlots + i];
}

// Both channels of a run of at most kRunLength samples, the drive copied into a whole
// number of vectors.
template <typename V, int32_t Stages, typename Shaper>
void runPhasesStereo (OversamplerStage* stages, float* left, float* right, const float* drive,
                      int32_t count) noexcept
{
	constexpr int32_t kWidth = PhaseKernels<V>::kWidth;
	float paddedDrive[kRunLength + kWidth];
	for (int32_t i = 0; i < count; ++i)
		paddedDrive[i] = drive[i];
	for (int32_t i = count; i < count + kWidth; ++i)
		paddedDrive[i] = 0.f;
	runPhases<V, Stages, Shaper> (stages, left, 0, paddedDrive, count);
	runPhases<V, Stages, Shaper> (stages, right, 2, paddedDrive, count);
}

} // namespace halfband
} // namespace BrakCompressorProVST
