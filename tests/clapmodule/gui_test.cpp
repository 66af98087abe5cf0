// The gui extension without a window: what it offers, the sizes it takes, and no editor
// for a host that cannot turn its run loop.
#include "clapfixture.h"

#include <gtest/gtest.h>

namespace BrakCompressorProVST {
namespace Testing {
namespace {

// Hands out a reference into the instance's own extension table, so it must not outlive the
// instance. A missing extension throws, which fails the running test before a null pointer is
// dereferenced.
const clap_plugin_gui_t& guiOf (const Host::ClapInstance& instance)
{
	const auto* gui = instance.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
	if (!gui)
		throw std::runtime_error ("no gui extension");
	return *gui;
}

TEST (ClapGui, NoEditorWithoutTimerOrFdSupport)
{
	Host::ClapHostContext context; // offers neither
	Host::ClapInstance instance (clapModule (), context);
	const clap_plugin_gui_t& gui = guiOf (instance);
	const clap_plugin_t* p = &instance.plugin ();
	// The API query answers for the plug-in alone; what the host lacks shows only in create, so
	// the first is true and the second false.
	EXPECT_TRUE (gui.is_api_supported (p, CLAP_WINDOW_API_X11, false));
	EXPECT_FALSE (gui.create (p, CLAP_WINDOW_API_X11, false));
	uint32_t w = 0, h = 0;
	EXPECT_FALSE (gui.get_size (p, &w, &h));
	EXPECT_FALSE (gui.show (p));
	gui.destroy (p); // nothing to destroy: no harm
}

TEST (ClapGui, OffersEmbeddedX11Only)
{
	Host::ClapHostContext context;
	context.offerGuiSupport ();
	Host::ClapInstance instance (clapModule (), context);
	const clap_plugin_gui_t& gui = guiOf (instance);
	const clap_plugin_t* p = &instance.plugin ();
	EXPECT_FALSE (gui.is_api_supported (p, CLAP_WINDOW_API_X11, true));
	EXPECT_FALSE (gui.is_api_supported (p, CLAP_WINDOW_API_WAYLAND, false));
	EXPECT_FALSE (gui.create (p, CLAP_WINDOW_API_WAYLAND, false));
	EXPECT_FALSE (gui.create (p, CLAP_WINDOW_API_X11, true));
	const char* api = nullptr;
	// Starts as true so that the check below passes only if the call really writes false.
	bool floating = true;
	ASSERT_TRUE (gui.get_preferred_api (p, &api, &floating));
	EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
	EXPECT_FALSE (floating);
}

TEST (ClapGui, SizesFromHalfToTwiceWithTheAspectKept)
{
	Host::ClapHostContext context;
	context.offerGuiSupport ();
	Host::ClapInstance instance (clapModule (), context);
	const clap_plugin_gui_t& gui = guiOf (instance);
	const clap_plugin_t* p = &instance.plugin ();
	// No set_parent or show follows: the sizes are settled on an editor that has no host window
	// yet.
	ASSERT_TRUE (gui.create (p, CLAP_WINDOW_API_X11, false));
	uint32_t w = 0, h = 0;
	ASSERT_TRUE (gui.get_size (p, &w, &h));
	EXPECT_EQ (w, 880u);
	EXPECT_EQ (h, 760u);
	EXPECT_TRUE (gui.can_resize (p));
	clap_gui_resize_hints_t hints {};
	ASSERT_TRUE (gui.get_resize_hints (p, &hints));
	EXPECT_TRUE (hints.preserve_aspect_ratio);
	// Cross-multiplying accepts the ratio in reduced form too: 22:19 gives 22 * 760 = 16720 = 19 *
	// 880.
	EXPECT_EQ (hints.aspect_ratio_width * 760u, hints.aspect_ratio_height * 880u);

	struct Case
	{
		uint32_t askedWidth, askedHeight, width, height;
	};
	// The width leads and the height follows from it: 1320 x 10 becomes 1320 x 1140, since 1320 *
	// 760 / 880 = 1140. Widths are held between 440 and 1760, half and twice 880, so 0 x 0 gives
	// the smallest size.
	const Case cases[] = {{100, 100, 440, 380},   {440, 900, 440, 380}, {1320, 10, 1320, 1140},
	                      {5000, 5000, 1760, 1520}, {0, 0, 440, 380},   {880, 760, 880, 760}};
	for (const Case& c : cases)
	{
		uint32_t aw = c.askedWidth, ah = c.askedHeight;
		ASSERT_TRUE (gui.adjust_size (p, &aw, &ah));
		EXPECT_EQ (aw, c.width) << c.askedWidth;
		EXPECT_EQ (ah, c.height) << c.askedWidth;
		// the adjusted size is taken as it is; others are refused
		EXPECT_TRUE (gui.set_size (p, aw, ah));
		ASSERT_TRUE (gui.get_size (p, &w, &h));
		EXPECT_EQ (w, aw);
		EXPECT_EQ (h, ah);
	}
	// The width is in range, but 1000 would need a height of about 864, so the pair breaks the
	// aspect and is refused, not adjusted.
	EXPECT_FALSE (gui.set_size (p, 1000, 500));
	EXPECT_FALSE (gui.set_scale (p, 2.0));
	// no second editor while one is open
	EXPECT_FALSE (gui.create (p, CLAP_WINDOW_API_X11, false));
	gui.destroy (p);
	EXPECT_FALSE (gui.get_size (p, &w, &h));
	// Destroying the editor must take back whatever it registered with the host, or the host's
	// loop would go on calling into an editor that is gone.
	EXPECT_TRUE (context.timers.empty ());
	EXPECT_TRUE (context.fds.empty ());
}

} // namespace
} // namespace Testing
} // namespace BrakCompressorProVST
