#pragma once

// How the window tests judge a screenshot against the editor's offscreen snapshot: the
// mean absolute difference over the colour channels in 8-bit steps, and the fraction of
// pixels with a channel more than 24 steps off. The same drawing code paints both
// pictures, so only antialiased edges may differ, and both figures stay small.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace BrakTesting {

struct PixelDifference
{
	double meanAbsolute;  // over all channels of all pixels compared, in 8-bit steps
	double fractionLarge; // pixels with a channel off by more than 24 steps
};

constexpr int kFarOffSteps = 24;

struct PixelArea
{
	int x, y, width, height;
};

// The area of a against the same area of b moved by dx, dy, as far as both pictures
// reach (their sizes may differ). Nothing when that leaves no pixel to compare.
inline std::optional<PixelDifference> pixelDifference (cairo_surface_t* a, cairo_surface_t* b,
                                                       PixelArea area, int dx = 0, int dy = 0)
{
	const auto pixel = [] (cairo_surface_t* s, int col, int row) {
		uint32_t p;
		std::memcpy (&p, cairo_image_surface_get_data (s) + row * cairo_image_surface_get_stride (s) + col * 4, 4);
		return p;
	};
	// the columns and rows of a whose partners in b exist, within the area
	const int x0 = std::max ({0, -dx, area.x});
	const int y0 = std::max ({0, -dy, area.y});
	const int x1 = std::min ({cairo_image_surface_get_width (a), cairo_image_surface_get_width (b) - dx,
	                          area.x + area.width});
	const int y1 = std::min ({cairo_image_surface_get_height (a), cairo_image_surface_get_height (b) - dy,
	                          area.y + area.height});
	if (x1 <= x0 || y1 <= y0)
		return std::nullopt;
	double sum = 0.0;
	long large = 0;
	for (int row = y0; row < y1; ++row)
		for (int col = x0; col < x1; ++col)
		{
			const uint32_t p = pixel (a, col, row);
			const uint32_t q = pixel (b, col + dx, row + dy);
			int worst = 0;
			for (int shift : {0, 8, 16})
			{
				const int diff = std::abs (int ((p >> shift) & 0xff) - int ((q >> shift) & 0xff));
				sum += diff;
				worst = std::max (worst, diff);
			}
			if (worst > kFarOffSteps)
				++large;
		}
	const double count = double (x1 - x0) * double (y1 - y0);
	return PixelDifference {sum / (3.0 * count), double (large) / count};
}

// The whole of a against the whole of b.
inline std::optional<PixelDifference> pixelDifference (cairo_surface_t* a, cairo_surface_t* b)
{
	return pixelDifference (a, b, {0, 0, cairo_image_surface_get_width (a), cairo_image_surface_get_height (a)});
}

} // namespace BrakTesting
