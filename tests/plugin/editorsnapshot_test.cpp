// The editor drawn offscreen through its private snapshot interface. In-process there is
// no bundle, so "background.png" is missing: the panel must still draw (dark base, veil,
// title, lines). The pictures are written to the build folder for a look.
#include "editortesting.h"

#include "parameters/parameterid.h"

#include "public.sdk/source/vst/utility/memoryibstream.h"
#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/platform/iplatformbitmap.h"
#include "vstgui/lib/platform/platformfactory.h"

#include <fstream>

namespace BrakCompressorProVST {
namespace Testing {
namespace {

using namespace Steinberg;

using EditorSnapshotTest = EditorFixture;

// Asks an editor view for a PNG at a given scale, decodes the bytes again and checks the pixel
// size of the result. The encoded bytes and the decoded bitmap travel together, so a test can
// check one and save the other. A second test covers the refusals of a view that was never
// attached.
struct Picture
{
	VSTGUI::SharedPointer<VSTGUI::CBitmap> bitmap;
	std::vector<uint8_t> png;
};

// Every failure ends in a null bitmap, which callers must check before use; png may still hold
// bytes if only the decoding failed.
Picture snapshot (IPlugView& view, double scale)
{
	Picture picture;
	FUnknownPtr<IEditorSnapshot> snapshotter (&view);
	if (!snapshotter)
		return picture;
	auto stream = owned (new ResizableMemoryIBStream);
	if (snapshotter->renderPng (scale, stream) != kResultOk)
		return picture;
	const auto* data = static_cast<const uint8_t*> (stream->getData ());
	// After writing, the cursor stands at the end of the PNG, so it gives the byte count. The copy
	// outlives the stream, which is released on return.
	picture.png.assign (data, data + stream->getCursor ());
	auto platformBitmap = VSTGUI::getPlatformFactory ().createBitmapFromMemory (
	    picture.png.data (), static_cast<uint32_t> (picture.png.size ()));
	if (platformBitmap)
		picture.bitmap = VSTGUI::makeOwned<VSTGUI::CBitmap> (platformBitmap);
	return picture;
}

void save (const Picture& picture, const std::string& name)
{
	// Binary mode prevents newline translation from altering the PNG bytes.
	std::ofstream out (std::string (BRAK_BINARY_DIR) + "/" + name, std::ios::binary);
	out.write (reinterpret_cast<const char*> (picture.png.data ()),
	           static_cast<std::streamsize> (picture.png.size ()));
}

TEST_F (EditorSnapshotTest, RendersTheWholeWindowAtOneAndTwoTimes)
{
	// Must come first: it fills the fixture's view, which is dereferenced below.
	ASSERT_NE (openEditor (), nullptr);
	controller->setParamNormalized (kParamBypass, 1.0);
	for (int i = 0; i < 20; ++i)
	{
		controller->setParamNormalized (kParamGainReduction, 0.3);
		controller->setParamNormalized (kParamInputLevelL, 0.9);
		controller->setParamNormalized (kParamInputLevelR, 0.8);
		controller->setParamNormalized (kParamOutputLevelL, 0.85);
		controller->setParamNormalized (kParamOutputLevelR, 0.75);
		controller->setParamNormalized (kParamDriveMeter, 0.5);
	}
	const Picture one = snapshot (*view, 1.0);
	ASSERT_TRUE (one.bitmap);
	EXPECT_EQ (one.bitmap->getPlatformBitmap ()->getSize (), VSTGUI::CPoint (880, 760));
	save (one, "editor-inprocess-1x.png");

	const Picture two = snapshot (*view, 2.0);
	ASSERT_TRUE (two.bitmap);
	// Real pixels, not view units: 880 x 2 = 1760 and 760 x 2 = 1520.
	EXPECT_EQ (two.bitmap->getPlatformBitmap ()->getSize (), VSTGUI::CPoint (1760, 1520));
	save (two, "editor-inprocess-2x.png");
}

TEST_F (EditorSnapshotTest, RefusesWhenClosedOrAskedForNonsense)
{
	// Held locally and never attached, so the fixture's own view stays null and TearDown skips it.
	IPtr<IPlugView> closed = owned (controller->createView ("editor"));
	FUnknownPtr<IEditorSnapshot> snapshotter (closed);
	ASSERT_TRUE (snapshotter);
	auto stream = owned (new ResizableMemoryIBStream);
	EXPECT_EQ (snapshotter->renderPng (1.0, stream), kResultFalse);
	// The view is still closed here, so a bad argument takes precedence over the closed state.
	EXPECT_EQ (snapshotter->renderPng (1.0, nullptr), kInvalidArgument);
	EXPECT_EQ (snapshotter->renderPng (0.0, stream), kInvalidArgument);
	EXPECT_EQ (snapshotter->renderPng (100.0, stream), kInvalidArgument);
}

} // namespace
} // namespace Testing
} // namespace BrakCompressorProVST
