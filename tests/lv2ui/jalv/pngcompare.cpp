// brak_pngcompare A.png B.png [X Y W H [DX DY]]: the pixel difference of two pictures of
// the same size, or of the area X, Y, W, H of A against the same area of B moved by DX, DY
// (as far as both reach: the pictures' sizes may then differ), as the editor's window
// tests measure it. Prints "mean M far F"; exit 0 when compared, 2 when the sizes differ
// (no area given), the areas do not meet or a file cannot be read.
#include "support/pixeldifference.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main (int argc, char* argv[])
{
	if (argc != 3 && argc != 7 && argc != 9)
	{
		std::fprintf (stderr, "usage: brak_pngcompare A.png B.png [X Y W H [DX DY]]\n");
		return 2;
	}
	using Surface = std::unique_ptr<cairo_surface_t, decltype (&cairo_surface_destroy)>;
	Surface a (cairo_image_surface_create_from_png (argv[1]), cairo_surface_destroy);
	Surface b (cairo_image_surface_create_from_png (argv[2]), cairo_surface_destroy);
	if (cairo_surface_status (a.get ()) || cairo_surface_status (b.get ()))
	{
		std::fprintf (stderr, "brak_pngcompare: cannot read the pictures\n");
		return 2;
	}
	const int wa = cairo_image_surface_get_width (a.get ()), ha = cairo_image_surface_get_height (a.get ());
	const int wb = cairo_image_surface_get_width (b.get ()), hb = cairo_image_surface_get_height (b.get ());
	if (argc == 3 && (wa != wb || ha != hb))
	{
		std::printf ("sizes differ: %dx%d and %dx%d\n", wa, ha, wb, hb);
		return 2;
	}
	BrakTesting::PixelArea area {0, 0, wa, ha};
	int dx = 0, dy = 0;
	if (argc >= 7)
		area = {std::atoi (argv[3]), std::atoi (argv[4]), std::atoi (argv[5]), std::atoi (argv[6])};
	if (argc == 9)
	{
		dx = std::atoi (argv[7]);
		dy = std::atoi (argv[8]);
	}
	const auto d = BrakTesting::pixelDifference (a.get (), b.get (), area, dx, dy);
	if (!d)
	{
		std::printf ("no area in common\n");
		return 2;
	}
	std::printf ("mean %.4f far %.6f\n", d->meanAbsolute, d->fractionLarge);
	return 0;
}
