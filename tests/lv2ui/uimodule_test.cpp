// The built UI module as a host loads it: dlopen, lv2ui_descriptor, instantiate with and
// without the features, port events of every kind, idle calls, cleanup. The window is
// embedded in a parent of our own on a private Xvfb server.
#include "hostlib/privatexserver.h"
#include "support/pixeldifference.h"
#include "lv2/portlayout.h"
#include "lv2/uiidentity.h"

#include "lv2/ui/ui.h"

#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>
// after GoogleTest: Xlib's macros (Bool, None) would break its headers
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <limits>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Lv2 {
namespace {

struct Writes
{
	std::vector<std::pair<uint32_t, float>> values;
	static void write (LV2UI_Controller c, uint32_t port, uint32_t, uint32_t, const void* buffer)
	{
		static_cast<Writes*> (c)->values.push_back ({port, *static_cast<const float*> (buffer)});
	}
};

class UiModuleTest : public ::testing::Test
{
protected:
	void SetUp () override
	{
		if (server.name.empty ())
		{
#ifdef BRAK_REQUIRE_XVFB
			// The cross build's run is for the module's window: no server, no pass.
			FAIL () << "Xvfb could not be started";
#else
			GTEST_SKIP () << "no Xvfb";
#endif
		}
		::setenv ("DISPLAY", server.name.c_str (), 1);
		display = XOpenDisplay (server.name.c_str ());
		ASSERT_NE (display, nullptr);
		parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1000, 900, 0,
		                              0, 0);
		XMapWindow (display, parent);
		XSync (display, False);
		module = dlopen (BRAK_LV2_BUNDLE_DIR "/Brakmoor2_3_ui.so", RTLD_NOW | RTLD_LOCAL);
		ASSERT_NE (module, nullptr) << dlerror ();
		auto entry = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (module, "lv2ui_descriptor"));
		ASSERT_NE (entry, nullptr);
		descriptor = entry (0);
		ASSERT_NE (descriptor, nullptr);
		idle = static_cast<const LV2UI_Idle_Interface*> (
		    descriptor->extension_data (LV2_UI__idleInterface));
		ASSERT_NE (idle, nullptr);
	}
	void TearDown () override
	{
		// The module stays loaded, as hosts keep UI modules: VSTGUI is started once per load.
		if (display)
		{
			XDestroyWindow (display, parent);
			XCloseDisplay (display);
		}
	}

	LV2UI_Handle instantiate (const std::vector<const LV2_Feature*>& features,
	                          const char* uri = kPluginUri)
	{
		std::vector<const LV2_Feature*> list = features;
		list.push_back (nullptr);
		widget = nullptr;
		return descriptor->instantiate (descriptor, uri, BRAK_LV2_BUNDLE_DIR, Writes::write, &writes,
		                                &widget, list.data ());
	}

	// The children of the parent window, as the X server has them.
	std::vector<Window> children ()
	{
		Window root = 0, parentOfParent = 0, *list = nullptr;
		unsigned count = 0;
		std::vector<Window> result;
		if (XQueryTree (display, parent, &root, &parentOfParent, &list, &count))
		{
			result.assign (list, list + count);
			XFree (list);
		}
		return result;
	}

	Host::PrivateXServer server {"1280x1024x24"};
	Display* display = nullptr;
	Window parent = 0;
	void* module = nullptr;
	const LV2UI_Descriptor* descriptor = nullptr;
	const LV2UI_Idle_Interface* idle = nullptr;
	LV2UI_Widget widget = nullptr;
	Writes writes;
};

TEST_F (UiModuleTest, DescribesOneX11UiWithIdleAndResize)
{
	EXPECT_STREQ (descriptor->URI, kUiUri);
	auto entry = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (module, "lv2ui_descriptor"));
	EXPECT_EQ (entry (1), nullptr);
	EXPECT_NE (descriptor->extension_data (LV2_UI__resize), nullptr);
	EXPECT_EQ (descriptor->extension_data ("urn:nothing"), nullptr);
	EXPECT_EQ (descriptor->extension_data (nullptr), nullptr);
}

TEST_F (UiModuleTest, RefusesWithoutAParentOrForAnotherPlugin)
{
	const LV2_Feature parentFeature {LV2_UI__parent, reinterpret_cast<void*> (parent)};
	const LV2_Feature nullParent {LV2_UI__parent, nullptr};
	const LV2_Feature nullUri {nullptr, reinterpret_cast<void*> (parent)};
	EXPECT_EQ (instantiate ({}), nullptr);
	EXPECT_EQ (instantiate ({&nullParent, &nullUri}), nullptr);
	EXPECT_EQ (instantiate ({&parentFeature}, "urn:another:plugin"), nullptr);
	EXPECT_EQ (descriptor->instantiate (descriptor, kPluginUri, BRAK_LV2_BUNDLE_DIR, nullptr,
	                                    nullptr, nullptr, nullptr),
	           nullptr);
	EXPECT_TRUE (children ().empty ());
}

TEST_F (UiModuleTest, EmbedsItsWindowAndSurvivesBadPortEvents)
{
	const LV2_Feature parentFeature {LV2_UI__parent, reinterpret_cast<void*> (parent)};
	LV2UI_Handle ui = instantiate ({&parentFeature});
	ASSERT_NE (ui, nullptr);
	const std::vector<Window> embedded = children ();
	ASSERT_EQ (embedded.size (), 1u);
	EXPECT_EQ (reinterpret_cast<uintptr_t> (widget), embedded[0]);
	XWindowAttributes attributes {};
	ASSERT_TRUE (XGetWindowAttributes (display, embedded[0], &attributes));
	EXPECT_EQ (attributes.width, 880) << "without the host's resize: 100 %";
	EXPECT_EQ (attributes.height, 760);

	const float nan = std::numeric_limits<float>::quiet_NaN ();
	const float inf = std::numeric_limits<float>::infinity ();
	for (uint32_t port = 0; port < kPortCount + 3; ++port)
		for (float value : {nan, inf, -inf, -1e30f, 1e30f, 0.f, 0.5f})
			descriptor->port_event (ui, port, sizeof (float), 0, &value);
	descriptor->port_event (ui, 4, 0, 0, nullptr);
	descriptor->port_event (ui, 0xffffffffu, sizeof (float), 0, &nan);
	descriptor->port_event (nullptr, 4, sizeof (float), 0, &nan);
	for (int i = 0; i < 20; ++i)
		EXPECT_EQ (idle->idle (ui), 0);
	EXPECT_EQ (idle->idle (nullptr), 0);
	EXPECT_TRUE (writes.values.empty ()) << "port events write nothing back";
	descriptor->cleanup (ui);
	XSync (display, False);
	EXPECT_TRUE (children ().empty ()) << "cleanup removes the window";
}

// The pixels of an area of a window, as the X server has them.
std::vector<unsigned long> pixels (Display* display, Window window, int x, int y, int w, int h)
{
	std::vector<unsigned long> result;
	XImage* image = XGetImage (display, window, x, y, unsigned (w), unsigned (h), AllPlanes, ZPixmap);
	if (!image)
		return result;
	for (int row = 0; row < h; ++row)
		for (int col = 0; col < w; ++col)
			result.push_back (XGetPixel (image, col, row));
	XDestroyImage (image);
	return result;
}

// The UI module's window draws the editor as the VST 3 editor's offscreen snapshot shows it
// (a fresh instance's settings, meters at rest), by the same measure as the window tests:
// only antialiased edges may differ. The snapshot comes from the native build's host and
// bundle, so a cross-built module is held to the native picture.
TEST_F (UiModuleTest, TheWindowDrawsTheEditorsPicture)
{
	const std::string snapshot = ::testing::TempDir () + "brak-lv2ui-snapshot.png";
	const std::string command = std::string ("'") + BRAK_SNAPSHOT_HOST + "' snapshot '" +
	                            BRAK_SNAPSHOT_BUNDLE + "' '" + snapshot + "' >/dev/null 2>&1";
	ASSERT_EQ (std::system (command.c_str ()), 0) << command;
	using Surface = std::unique_ptr<cairo_surface_t, decltype (&cairo_surface_destroy)>;
	Surface expected (cairo_image_surface_create_from_png (snapshot.c_str ()), cairo_surface_destroy);
	ASSERT_EQ (cairo_surface_status (expected.get ()), CAIRO_STATUS_SUCCESS);
	ASSERT_EQ (cairo_image_surface_get_width (expected.get ()), 880);

	const LV2_Feature parentFeature {LV2_UI__parent, reinterpret_cast<void*> (parent)};
	LV2UI_Handle ui = instantiate ({&parentFeature});
	ASSERT_NE (ui, nullptr);
	const Window window = reinterpret_cast<uintptr_t> (widget);
	for (int i = 0; i < 20; ++i)
	{
		idle->idle (ui);
		XSync (display, False);
		::usleep (20000);
	}
	Surface shown (cairo_image_surface_create (CAIRO_FORMAT_RGB24, 880, 760), cairo_surface_destroy);
	XImage* image = XGetImage (display, window, 0, 0, 880, 760, AllPlanes, ZPixmap);
	ASSERT_NE (image, nullptr);
	cairo_surface_flush (shown.get ());
	unsigned char* data = cairo_image_surface_get_data (shown.get ());
	const int stride = cairo_image_surface_get_stride (shown.get ());
	for (int row = 0; row < 760; ++row)
		for (int col = 0; col < 880; ++col)
		{
			// a 24-bit visual: 0xRRGGBB, as Cairo's RGB24 holds a pixel
			const uint32_t pixel = uint32_t (XGetPixel (image, col, row)) & 0xffffffu;
			std::memcpy (data + row * stride + col * 4, &pixel, 4);
		}
	XDestroyImage (image);
	cairo_surface_mark_dirty (shown.get ());
	descriptor->cleanup (ui);

	const auto difference =
	    BrakTesting::pixelDifference (shown.get (), expected.get (), {0, 0, 880, 760});
	ASSERT_TRUE (difference.has_value ());
	std::printf ("window against snapshot: mean %.4f, far off %.4f %%\n", difference->meanAbsolute,
	             100.0 * difference->fractionLarge);
	EXPECT_LT (difference->meanAbsolute, 1.0);
	EXPECT_LT (difference->fractionLarge, 0.005);
	if (::testing::Test::HasFailure ())
		cairo_surface_write_to_png (shown.get (), (::testing::TempDir () + "brak-lv2ui-window.png").c_str ());
}

TEST_F (UiModuleTest, AnOpenWindowRedrawsTheControlsThePortsMove)
{
	const LV2_Feature parentFeature {LV2_UI__parent, reinterpret_cast<void*> (parent)};
	LV2UI_Handle ui = instantiate ({&parentFeature});
	ASSERT_NE (ui, nullptr);
	const Window window = reinterpret_cast<uintptr_t> (widget);
	const auto settle = [&] {
		for (int i = 0; i < 10; ++i)
		{
			idle->idle (ui);
			XSync (display, False);
			::usleep (20000);
		}
	};
	settle ();
	// INPUT GAIN's knob and value (110, 246, 250, 386), and the OVERSAMPLE strip.
	const auto knobBefore = pixels (display, window, 110, 246, 140, 140);
	const auto stripBefore = pixels (display, window, 290, 705, 300, 39);
	ASSERT_FALSE (knobBefore.empty ());
	const float gain = 18.f;
	const float oversample = 3.f;
	descriptor->port_event (ui, 4, sizeof (float), 0, &gain);
	descriptor->port_event (ui, 19, sizeof (float), 0, &oversample);
	settle ();
	EXPECT_NE (pixels (display, window, 110, 246, 140, 140), knobBefore);
	EXPECT_NE (pixels (display, window, 290, 705, 300, 39), stripBefore);
	// and back: the picture of the start, which showed a fresh instance's settings
	const float gainBack = 0.f;
	const float oversampleBack = 1.f;
	descriptor->port_event (ui, 4, sizeof (float), 0, &gainBack);
	descriptor->port_event (ui, 19, sizeof (float), 0, &oversampleBack);
	settle ();
	const auto differing = [] (const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
		size_t n = 0;
		for (size_t i = 0; i < a.size () && i < b.size (); ++i)
			n += a[i] != b[i];
		return n;
	};
	// A repaint of one control redraws its overlapping neighbours' antialiased edges over
	// themselves: a few pixels may differ, a control left at the other value would not
	// be a few (the knob's pointer, value text and arc; the strip's lit segment).
	EXPECT_LT (differing (pixels (display, window, 110, 246, 140, 140), knobBefore), 196u);
	EXPECT_LT (differing (pixels (display, window, 290, 705, 300, 39), stripBefore), 117u);
	descriptor->cleanup (ui);
}

TEST_F (UiModuleTest, TwoOpenUisShareTheModuleAndTheSecondOutlivesTheFirst)
{
	// Hosts open one UI per plug-in instance, all from the one loaded module, whose X
	// connection and run loop they share: closing one must leave the other running.
	const Window secondParent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0,
	                                                 1000, 900, 0, 0, 0);
	XMapWindow (display, secondParent);
	XSync (display, False);
	const LV2_Feature firstFeature {LV2_UI__parent, reinterpret_cast<void*> (parent)};
	const LV2_Feature secondFeature {LV2_UI__parent, reinterpret_cast<void*> (secondParent)};
	LV2UI_Handle first = instantiate ({&firstFeature});
	ASSERT_NE (first, nullptr);
	LV2UI_Handle second = instantiate ({&secondFeature});
	ASSERT_NE (second, nullptr);
	const Window secondWindow = reinterpret_cast<uintptr_t> (widget);
	const auto settle = [&] (LV2UI_Handle ui) {
		for (int i = 0; i < 10; ++i)
		{
			idle->idle (ui);
			XSync (display, False);
			::usleep (20000);
		}
	};
	settle (second);
	const auto knob = pixels (display, secondWindow, 110, 246, 140, 140);
	descriptor->cleanup (first);
	const float gain = -20.f;
	descriptor->port_event (second, 4, sizeof (float), 0, &gain);
	settle (second);
	EXPECT_NE (pixels (display, secondWindow, 110, 246, 140, 140), knob)
	    << "the second UI no longer draws once the first is gone";
	descriptor->cleanup (second);
	XDestroyWindow (display, secondParent);
}

TEST_F (UiModuleTest, AWindowResizedByTheHostIsZoomedAndKeptInAspect)
{
	struct Sizes
	{
		std::vector<std::pair<int, int>> asked;
		static int resize (LV2UI_Feature_Handle h, int width, int height)
		{
			static_cast<Sizes*> (h)->asked.push_back ({width, height});
			return 0;
		}
	} sizes;
	LV2UI_Resize resize {&sizes, Sizes::resize};
	const LV2_Feature parentFeature {LV2_UI__parent, reinterpret_cast<void*> (parent)};
	const LV2_Feature resizeFeature {LV2_UI__resize, &resize};
	LV2UI_Handle ui = instantiate ({&parentFeature, &resizeFeature});
	ASSERT_NE (ui, nullptr);
	ASSERT_EQ (sizes.asked.size (), 1u);
	EXPECT_EQ (sizes.asked[0], (std::pair<int, int> {880, 760}));

	// As a wrapping host does: the window itself resized. In aspect it is simply taken;
	// out of aspect, or past the limits, the nearest allowed size is asked for.
	struct Case
	{
		unsigned width, height;
		std::vector<std::pair<int, int>> asked;
	};
	const Case cases[] = {
	    {1320, 1140, {}},
	    {1000, 1275, {{1000, 864}}},
	    {2000, 900, {{1760, 1520}}},
	    {200, 200, {{440, 380}}},
	};
	const Window window = reinterpret_cast<uintptr_t> (widget);
	for (const Case& c : cases)
	{
		sizes.asked.clear ();
		XResizeWindow (display, window, c.width, c.height);
		XSync (display, False);
		for (int i = 0; i < 5; ++i)
			idle->idle (ui);
		EXPECT_EQ (sizes.asked, c.asked) << c.width << " x " << c.height;
	}
	descriptor->cleanup (ui);
}

} // namespace
} // namespace Lv2
} // namespace BrakCompressorProVST
