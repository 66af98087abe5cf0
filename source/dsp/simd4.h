#pragma once

#include <cstdint>

// Four-lane float vectors through the compiler's vector extensions: on x86_64 they become
// SSE2 and on arm64 NEON (each always present there), elsewhere whatever the target
// offers, without intrinsics of one instruction set in the DSP code.
namespace BrakCompressorProVST {
namespace simd {

typedef float f4 __attribute__ ((vector_size (16)));
typedef int32_t i4 __attribute__ ((vector_size (16)));

inline f4 splat (float v) { return f4 {v, v, v, v}; }

// Lanes picked from one vector.
template <int A, int B, int C, int D>
inline f4 shuffle (f4 v)
{
#if defined(__clang__)
	return __builtin_shufflevector (v, v, A, B, C, D);
#else
	return __builtin_shuffle (v, i4 {A, B, C, D});
#endif
}

// Lanes picked from two vectors: 0 to 3 from a, 4 to 7 from b.
template <int A, int B, int C, int D>
inline f4 shuffle (f4 a, f4 b)
{
#if defined(__clang__)
	return __builtin_shufflevector (a, b, A, B, C, D);
#else
	return __builtin_shuffle (a, b, i4 {A, B, C, D});
#endif
}

// Same-size vector casts reinterpret the bits.
inline i4 bits (f4 v) { return (i4)v; }
inline f4 fromBits (i4 v) { return (f4)v; }

inline f4 abs (f4 v) { return fromBits (bits (v) & 0x7fffffff); }

// Lane-wise limits, for vectors of any width; a NaN in v passes through. On x86 these
// are single instructions: MINPS a, b is exactly a < b ? a : b and MAXPS a, b is
// a > b ? a : b, NaN and signed zeros included, where the compiler would otherwise emit a
// comparison and a blend, twice the latency on the tangent's chain. The 8-lane forms are
// instantiated only in the units built for AVX. Other processors take the comparison and
// choice: NEON's FMIN and FMAX differ from the rule for signed zeros (and FMINNM for
// NaN), and every platform must give the same bits.
template <typename V>
inline V atMost (V v, V limit)
{
#if defined(__SSE__) && (defined(__GNUC__) || defined(__clang__))
	if constexpr (sizeof (V) == 16)
		return (V)__builtin_ia32_minps ((f4)limit, (f4)v);
	else if constexpr (sizeof (V) == 32)
		return (V)__builtin_ia32_minps256 (limit, v);
	else
#endif
		return limit < v ? limit : v;
}
template <typename V>
inline V atLeast (V v, V limit)
{
#if defined(__SSE__) && (defined(__GNUC__) || defined(__clang__))
	if constexpr (sizeof (V) == 16)
		return (V)__builtin_ia32_maxps ((f4)limit, (f4)v);
	else if constexpr (sizeof (V) == 32)
		return (V)__builtin_ia32_maxps256 (limit, v);
	else
#endif
		return v < limit ? limit : v;
}

// Lane-wise choice: where the mask (a comparison result) is set, a, else b.
inline f4 select (i4 mask, f4 a, f4 b) { return fromBits ((bits (a) & mask) | (bits (b) & ~mask)); }

// The same helpers for float vectors of any width, for code written once for four lanes
// and for the eight of the AVX2 kernels. Mask<V> is the integer vector of V's width that
// a comparison of two V gives.
template <typename V>
using Mask = decltype (V {} < V {});
template <typename V>
inline V broadcast (float v)
{
	return V {} + v;
}
template <typename V>
inline Mask<V> laneBits (V v)
{
	return (Mask<V>)v;
}
template <typename V>
inline V fromLaneBits (Mask<V> m)
{
	return (V)m;
}
template <typename V>
inline V magnitude (V v)
{
	return fromLaneBits<V> (laneBits (v) & 0x7fffffff);
}
template <typename V>
inline V choose (Mask<V> mask, V a, V b)
{
	return fromLaneBits<V> ((laneBits (a) & mask) | (laneBits (b) & ~mask));
}

// Two vectors in step: every operation on both, one after the other. Long chains of
// dependent steps (the tangent, the logarithm) leave the processor waiting; two
// independent chains side by side in the instruction stream give it work meanwhile. Per
// lane the arithmetic is that of V, so results do not change. Enough of the vector
// operations for tanhLanes and the drive shapers.
template <typename V>
struct Twin
{
	V a, b;
};
template <typename V>
struct TwinMask
{
	Mask<V> a, b;
};
#define BRAK_TWIN_OPERATOR(op)                                                                 \
	template <typename V>                                                                      \
	inline Twin<V> operator op (Twin<V> x, Twin<V> y)                                          \
	{                                                                                          \
		return {x.a op y.a, x.b op y.b};                                                       \
	}                                                                                          \
	template <typename V>                                                                      \
	inline Twin<V> operator op (Twin<V> x, float y)                                            \
	{                                                                                          \
		return {x.a op y, x.b op y};                                                           \
	}                                                                                          \
	template <typename V>                                                                      \
	inline Twin<V> operator op (float x, Twin<V> y)                                            \
	{                                                                                          \
		return {x op y.a, x op y.b};                                                           \
	}
BRAK_TWIN_OPERATOR (+)
BRAK_TWIN_OPERATOR (-)
BRAK_TWIN_OPERATOR (*)
BRAK_TWIN_OPERATOR (/)
#undef BRAK_TWIN_OPERATOR
template <typename V>
inline Twin<V> operator- (Twin<V> x)
{
	return {-x.a, -x.b};
}
template <typename V>
inline TwinMask<V> operator< (Twin<V> x, float y)
{
	return {x.a < y, x.b < y};
}
template <typename V>
inline TwinMask<V> operator>= (Twin<V> x, float y)
{
	return {x.a >= y, x.b >= y};
}
template <typename V>
inline Twin<V> atMost (Twin<V> v, Twin<V> limit)
{
	return {atMost (v.a, limit.a), atMost (v.b, limit.b)};
}
template <typename V>
inline Twin<V> atLeast (Twin<V> v, Twin<V> limit)
{
	return {atLeast (v.a, limit.a), atLeast (v.b, limit.b)};
}
template <typename V>
inline Twin<V> choose (TwinMask<V> mask, Twin<V> x, Twin<V> y)
{
	return {choose (mask.a, x.a, y.a), choose (mask.b, x.b, y.b)};
}

} // namespace simd
} // namespace BrakCompressorProVST
