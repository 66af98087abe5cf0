#pragma once

// An in-process host for the editor: the real controller with a host context and a
// component handler that records every edit, and the editor attached without a window
// (a null parent: the views are built, nothing is shown).

#include "vst3/controller/controller.h"
#include "vst3/editor/editor.h"

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/vstguiinit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Testing {

// One recorded call of the host's component handler.
struct EditCall
{
	std::string kind; // "begin", "perform" or "end"
	Steinberg::Vst::ParamID id;
	double value; // performEdit only

	bool operator== (const EditCall& other) const
	{
		return kind == other.kind && id == other.id && value == other.value;
	}
};

inline std::ostream& operator<< (std::ostream& out, const EditCall& call)
{
	return out << call.kind << " " << call.id << " " << call.value;
}

class RecordingComponentHandler
: public Steinberg::U::Implements<Steinberg::U::Directly<Steinberg::Vst::IComponentHandler>>
{
public:
	Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override
	{
		calls.push_back ({"begin", id, 0.0});
		return Steinberg::kResultOk;
	}
	Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id,
	                                           Steinberg::Vst::ParamValue value) override
	{
		calls.push_back ({"perform", id, value});
		return Steinberg::kResultOk;
	}
	Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override
	{
		calls.push_back ({"end", id, 0.0});
		return Steinberg::kResultOk;
	}
	Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override
	{
		return Steinberg::kResultOk;
	}

	std::vector<EditCall> calls;
};

// The host's side of an editor window on Linux: the IPlugFrame with its run loop. This
// one never runs: timers and event handlers are only registered, which is all the editor
// needs to build its views without a display.
class IdleHostFrame
: public Steinberg::U::Implements<
      Steinberg::U::Directly<Steinberg::IPlugFrame, Steinberg::Linux::IRunLoop>>
{
public:
	Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* /*view*/,
	                                          Steinberg::ViewRect* newSize) override
	{
		if (newSize)
			resizeRequests.push_back (*newSize);
		return Steinberg::kResultTrue;
	}
	Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
	                                                    Steinberg::Linux::FileDescriptor) override
	{
		return handler ? Steinberg::kResultTrue : Steinberg::kInvalidArgument;
	}
	Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler*) override
	{
		return Steinberg::kResultTrue;
	}
	Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
	                                             Steinberg::Linux::TimerInterval) override
	{
		return handler ? Steinberg::kResultTrue : Steinberg::kInvalidArgument;
	}
	Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler*) override
	{
		return Steinberg::kResultTrue;
	}

	std::vector<Steinberg::ViewRect> resizeRequests;
};

class EditorFixture : public ::testing::Test
{
protected:
	void SetUp () override
	{
		// What the module's start-up does for the editor, without a module handle. (Not
		// ModuleEntry itself: its initialisers keep the class factory alive for the rest
		// of the process, which other tests of this program count on not happening.)
		VSTGUI::init (nullptr);
		controller = Steinberg::owned (new BrakCompressorProController);
		ASSERT_EQ (controller->initialize (&hostContext), Steinberg::kResultOk);
		handler = Steinberg::owned (new RecordingComponentHandler);
		controller->setComponentHandler (handler);
	}

	void TearDown () override
	{
		if (view && attached)
			view->removed ();
		if (view)
			view->setFrame (nullptr);
		view = nullptr;
		editor = nullptr;
		controller->setComponentHandler (nullptr);
		controller->terminate ();
		controller = nullptr;
		VSTGUI::exit ();
	}

	// createView("editor") and attach it as a host would, with no parent window.
	BrakCompressorProEditor* openEditor ()
	{
		view = Steinberg::owned (controller->createView (Steinberg::Vst::ViewType::kEditor));
		if (!view)
			return nullptr;
		// As hosts do, the frame (with the run loop) before attaching.
		if (view->setFrame (hostFrame) != Steinberg::kResultTrue)
			return nullptr;
		if (view->attached (nullptr, Steinberg::kPlatformTypeX11EmbedWindowID) !=
		    Steinberg::kResultOk)
			return nullptr;
		attached = true;
		editor = static_cast<BrakCompressorProEditor*> (view.get ());
		return editor;
	}

	void closeEditor ()
	{
		if (view && attached)
			view->removed ();
		attached = false;
	}

	VSTGUI::CFrame* frame () const { return editor ? editor->getFrame () : nullptr; }

	// The frame's views in order (the frame's own children).
	std::vector<VSTGUI::CView*> views () const
	{
		std::vector<VSTGUI::CView*> result;
		if (auto* f = frame ())
			f->forEachChild ([&] (VSTGUI::CView* v) { result.push_back (v); });
		return result;
	}

	// The SDK's host context does no reference counting (addRef and release answer 1):
	// owned through a pointer it would never be deleted.
	Steinberg::Vst::HostApplication hostContext;
	Steinberg::IPtr<BrakCompressorProController> controller;
	Steinberg::IPtr<RecordingComponentHandler> handler;
	Steinberg::IPtr<IdleHostFrame> hostFrame = Steinberg::owned (new IdleHostFrame);
	Steinberg::IPtr<Steinberg::IPlugView> view;
	BrakCompressorProEditor* editor = nullptr;
	bool attached = false;
};

} // namespace Testing
} // namespace BrakCompressorProVST
