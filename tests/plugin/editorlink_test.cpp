// The controller's side of the editor: creating it by name, following which editor is
// attached, and passing the meter values on.
#include "editortesting.h"

#include "controls/gainreductionmeter.h"
#include "vstgui/lib/controls/ccontrol.h"
#include "parameters/parameterid.h"

namespace BrakCompressorProVST {
namespace Testing {
namespace {

using namespace Steinberg;

using EditorLinkTest = EditorFixture;

TEST_F (EditorLinkTest, CreatesAnEditorOnlyForTheExactName)
{
	IPtr<IPlugView> editorView = owned (controller->createView ("editor"));
	EXPECT_NE (editorView, nullptr);
	EXPECT_EQ (owned (controller->createView ("Editor")), nullptr);
	EXPECT_EQ (owned (controller->createView ("editorx")), nullptr);
	EXPECT_EQ (owned (controller->createView (nullptr)), nullptr);
	// Each call makes a new editor.
	IPtr<IPlugView> second = owned (controller->createView ("editor"));
	EXPECT_NE (second, editorView);
	EXPECT_EQ (editorView->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);
}

GainReductionMeter* gainReductionMeterOf (VSTGUI::CFrame* frame)
{
	GainReductionMeter* meter = nullptr;
	if (frame)
		frame->forEachChild ([&] (VSTGUI::CView* v) {
			if (!meter)
				meter = dynamic_cast<GainReductionMeter*> (v);
		});
	return meter;
}

TEST_F (EditorLinkTest, MeterValuesAreStoredAlwaysAndForwardedOnlyWhileAttached)
{
	ASSERT_NE (openEditor (), nullptr);
	auto* meter = gainReductionMeterOf (frame ());
	ASSERT_NE (meter, nullptr);
	EXPECT_EQ (controller->setParamNormalized (kParamGainReduction, 0.5), kResultOk);
	EXPECT_EQ (controller->getParamNormalized (kParamGainReduction), 0.5);
	EXPECT_FLOAT_EQ (meter->getDisplayLevel (), 0.5f * 0.35f);

	// Removed: the controller forgets the editor; values are still stored.
	closeEditor ();
	EXPECT_EQ (controller->setParamNormalized (kParamGainReduction, 0.25), kResultOk);
	EXPECT_EQ (controller->getParamNormalized (kParamGainReduction), 0.25);
	// An unknown identifier is refused by the parameter container.
	EXPECT_EQ (controller->setParamNormalized (999, 0.5), kResultFalse);
}

TEST_F (EditorLinkTest, AViewReleasedWhileAttachedClosesItsFrameAndIsForgotten)
{
	ASSERT_NE (openEditor (), nullptr);
	// A host that drops its last reference without removing the view first. The frame
	// object is kept alive here only to look at it afterwards.
	VSTGUI::CFrame* orphanFrame = frame ();
	orphanFrame->remember ();
	ASSERT_GT (orphanFrame->getNbViews (), 0u);
	view = nullptr;
	editor = nullptr;
	attached = false;
	// The editor closed its frame: no view is left that could call the freed editor.
	EXPECT_EQ (orphanFrame->getNbViews (), 0u);
	// The toolkit goes on: whatever control still got an event would report it to its
	// listener, the editor (a use after free under AddressSanitizer).
	orphanFrame->forEachChild ([] (VSTGUI::CView* child) {
		if (auto* control = dynamic_cast<VSTGUI::CControl*> (child))
		{
			control->beginEdit ();
			control->valueChanged ();
			control->endEdit ();
		}
	});
	orphanFrame->idle ();
	// The controller must not reach the destroyed editor either.
	EXPECT_EQ (controller->setParamNormalized (kParamGainReduction, 0.8), kResultOk);
	EXPECT_EQ (controller->setParamNormalized (kParamOutputLevelR, 0.8), kResultOk);
	orphanFrame->forget ();
}

TEST_F (EditorLinkTest, AnotherEditorsRemovalLeavesTheAttachedOne)
{
	ASSERT_NE (openEditor (), nullptr);
	auto* meter = gainReductionMeterOf (frame ());
	ASSERT_NE (meter, nullptr);
	// A second view that was never attached reports its removal (or destruction).
	IPtr<IPlugView> other = owned (controller->createView ("editor"));
	ASSERT_NE (other, nullptr);
	other = nullptr;
	controller->setParamNormalized (kParamGainReduction, 1.0);
	EXPECT_FLOAT_EQ (meter->getDisplayLevel (), 0.35f);
}

} // namespace
} // namespace Testing
} // namespace BrakCompressorProVST
