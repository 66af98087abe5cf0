// brak_pngcompare A.png B.png [X Y W H [DX DY]]: the pixel difference of two pictures of
// the same size, or of the area X, Y, W, H of A against the same area of B moved by DX, DY
// (as far as both reach: the pictures' sizes may then differ), as the editor's window
// tests measure it:
// the mean absolute difference over the colour channels in 8-bit steps, and the fraction
// of pixels with a channel more than 24 steps off. Prints both; exit 0 when the same
// size, 2 when the sizes differ, the areas do not meet or a file cannot be read.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype (&cairo_surface_destroy)>;

uint32_t pixel (cairo_surface_t* s, int col, int row)
{
	uint32_t p;
	std::memcpy (&p, cairo_image_surface_get_data (s) + row * cairo_image_surface_get_stride (s) + col * 4, 4);
	return p;
}

} // namespace

int main (int argc, char* argv[])
{
	if (argc != 3 && argc != 7 && argc != 9)
	{
		std::fprintf (stderr, "usage: brak_pngcompare A.png B.png [X Y W H [DX DY]]\n");
		return 2;
	}
	Surface a (cairo_image_surface_create_from_png (argv[1]), cairo_surface_destroy);
	Surface b (cairo_image_surface_create_from_png (argv[2]), cairo_surface_destroy);
	if (cairo_surface_status (a.get ()) || cairo_surface_status (b.get ()))
	{
		std::fprintf (stderr, "brak_pngcompare: cannot read the pictures\n");
		return 2;
	}
	const int dx = argc == 9 ? std::atoi (argv[7]) : 0;
	const int dy = argc == 9 ? std::atoi (argv[8]) : 0;
	// A's columns and rows whose partners in B exist
	const int firstCol = std::max (0, -dx), firstRow = std::max (0, -dy);
	const int w = std::min (cairo_image_surface_get_width (a.get ()),
	                        cairo_image_surface_get_width (b.get ()) - dx);
	const int h = std::min (cairo_image_surface_get_height (a.get ()),
	                        cairo_image_surface_get_height (b.get ()) - dy);
	if (argc == 3 && (cairo_image_surface_get_width (a.get ()) != cairo_image_surface_get_width (b.get ()) ||
	                  cairo_image_surface_get_height (a.get ()) != cairo_image_surface_get_height (b.get ())))
	{
		std::printf ("sizes differ: %dx%d and %dx%d\n", cairo_image_surface_get_width (a.get ()),
		             cairo_image_surface_get_height (a.get ()),
		             cairo_image_surface_get_width (b.get ()), cairo_image_surface_get_height (b.get ()));
		return 2;
	}
	int x0 = firstCol, y0 = firstRow, x1 = std::max (w, x0), y1 = std::max (h, y0);
	if (argc >= 7)
	{
		x0 = std::clamp (std::atoi (argv[3]), x0, x1);
		y0 = std::clamp (std::atoi (argv[4]), y0, y1);
		x1 = std::clamp (x0 + std::atoi (argv[5]), x0, x1);
		y1 = std::clamp (y0 + std::atoi (argv[6]), y0, y1);
	}
	if (x1 <= x0 || y1 <= y0)
	{
		std::printf ("no area in common\n");
		return 2;
	}
	double sum = 0.0;
	long large = 0;
	for (int row = y0; row < y1; ++row)
		for (int col = x0; col < x1; ++col)
		{
			const uint32_t p = pixel (a.get (), col, row);
			const uint32_t q = pixel (b.get (), col + dx, row + dy);
			int worst = 0;
			for (int shift : {0, 8, 16})
			{
				const int diff = std::abs (int ((p >> shift) & 0xff) - int ((q >> shift) & 0xff));
				sum += diff;
				worst = std::max (worst, diff);
			}
			if (worst > 24)
				++large;
		}
	const double count = double (x1 - x0) * double (y1 - y0);
	std::printf ("mean %.4f far %.6f\n", sum / (3.0 * count), double (large) / count);
	return 0;
}
