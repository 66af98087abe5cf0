#pragma once

#include <cstring>
#include <tuple>
#include <type_traits>

namespace BrakCompressorProVST {

// A value a block derives from its inputs with a library function (std::exp, std::pow),
// kept with the exact inputs it came from and made anew only when one of them changed.
// Inputs are compared bit for bit, so -0 and +0 or two different NaNs count as different:
// the value is always what the function gives for these very inputs, and keeping it
// changes no result. The first use always computes.
template <typename Value, typename... Inputs>
class DerivedValue
{
	static_assert ((std::is_floating_point_v<Inputs> && ...),
	               "inputs are floating-point values, compared bit for bit");

public:
	template <typename Derive>
	Value get (Derive&& derive, Inputs... inputs) noexcept
	{
		const bool same =
		    known && std::apply ([&] (auto... kept) { return (sameBits (kept, inputs) && ...); },
		                         key);
		if (!same)
		{
			key = std::tuple<Inputs...> {inputs...};
			value = derive (inputs...);
			known = true;
		}
		return value;
	}

private:
	template <typename T>
	static bool sameBits (T a, T b) noexcept
	{
		return std::memcmp (&a, &b, sizeof a) == 0;
	}

	std::tuple<Inputs...> key {};
	Value value {};
	bool known = false;
};

} // namespace BrakCompressorProVST
