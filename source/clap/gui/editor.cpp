/*
 * Connects the shared panel to the host in both directions. Going out, a control's gesture becomes
 * begin, value and end entries in the edit queue, each followed by a request to flush. Coming in,
 * every tick of the embedding runs followPlugin, which reads the plug-in's values and pushes the
 * changed ones to the controls. Both directions note what a control shows in the same arrays, so
 * an edit is not pushed back to the control it came from.
 */
#include "editor.h"

#include "../../editor/editorsize.h"
#include "../../editor/editorstyle.h"
#include "../../parameters/parametertable.h"

#include <cmath>

namespace BrakCompressorProVST {
namespace Clap {

using namespace VSTGUI;

namespace {

template <typename T>
const T* hostExtension (const clap_host_t* host, const char* id)
{
	return host && host->get_extension ? static_cast<const T*> (host->get_extension (host, id))
	                                   : nullptr;
}

// 121 gives slot 21. An identifier below 100 wraps to a huge number, which the range check in
// performPlainEdit then catches.
size_t slotOf (uint32_t id) { return id - 100u; } // identifiers run from 100 to 121

} // namespace

Editor* Editor::create (const clap_host_t* host, EditQueue& edits, EditorSource source)
{
	auto* editor = new Editor (host, edits, std::move (source));
	// A missing embedding is how the constructor reports failure; the destructor copes with an
	// editor that never got a frame.
	if (!editor->embedding)
	{
		delete editor;
		return nullptr;
	}
	return editor;
}

// The embedding is made before source and panel are initialized, so its tick must not run until
// the constructor has finished.
Editor::Editor (const clap_host_t* host, EditQueue& edits, EditorSource source)
: host (host), hostParams (hostExtension<clap_host_params_t> (host, CLAP_EXT_PARAMS)),
  embedding (EditorEmbedding::create (host, [this] { followPlugin (); })), edits (edits),
  source (std::move (source))
{
	if (!embedding)
		return; // no frame: VSTGUI may not even be started
	frame = new CFrame (CRect (0.0, 0.0, kEditorWidth, kEditorHeight), this);
	frame->setBackgroundColor (kFrameBackground);
	panel.build (*frame);
	followPlugin ();
}

Editor::~Editor ()
{
	// The host's timers and descriptors first: nothing may tick into a closing frame.
	embedding.reset ();
	panel.release ();
	if (frame)
	{
		frame->removeAll (true);
		frame->forget ();
		frame = nullptr;
	}
}

// Works once: after a successful open a second parent is refused, while a failed open leaves the
// way free for another try.
bool Editor::setParent (const clap_window_t& parent)
{
	if (!frame || open)
		return false;
	open = embedding->open (*frame, parent);
	return open;
}

bool Editor::show () { return open && embedding->show (*frame); }

bool Editor::hide () { return open && embedding->hide (*frame); }

void Editor::size (uint32_t& width, uint32_t& height) const
{
	const double zoom = frame ? frame->getZoom () : 1.0;
	// At zoom 1.25 a layout of 880 x 760 gives 1100 x 950. Rounding keeps a product just under a
	// whole pixel from losing one.
	width = uint32_t (std::lround (kEditorWidth * zoom));
	height = uint32_t (std::lround (kEditorHeight * zoom));
}

void Editor::adjust (uint32_t& width, uint32_t& height)
{
	// Only the width counts, and the height follows from it. The cap at 1048576 keeps the
	// conversion to int from turning negative.
	const EditorSize size = constrainedEditorSize (int (std::min<uint32_t> (width, 1u << 20)));
	width = uint32_t (size.width);
	height = uint32_t (size.height);
}

bool Editor::setSize (uint32_t width, uint32_t height)
{
	uint32_t w = width, h = height;
	adjust (w, h);
	// Takes only a size that adjust leaves unchanged, so the host has to adjust first.
	if (w != width || h != height || !frame)
		return false;
	frame->setZoom (w * kZoomPerPixelOfWidth);
	return true;
}

void Editor::onTimer (clap_id id)
{
	if (embedding)
		embedding->onTimer (id);
}

void Editor::onFd (int id)
{
	if (embedding)
		embedding->onFd (id);
}

void Editor::followPlugin ()
{
	for (int32_t i = 0; i < kParameterCount; ++i)
	{
		const ParameterSpec& spec = kParameterTable[size_t (i)];
		if (spec.kind == ParameterKind::meter)
		{
			if (source.meter)
				panel.setMeter (spec.id, source.meter (spec.id));
			continue;
		}
		double plain = 0.0;
		if (!source.setting || !source.setting (spec.id, plain))
			continue;
		const size_t slot = slotOf (spec.id);
		const float value = float (plain);
		// shownValid lets the first value through even when it equals the 0 the array starts with.
		if (shownValid[slot] && shown[slot] == value)
			continue;
		shown[slot] = value;
		shownValid[slot] = true;
		// Showing a value does not call the listener, so following sends nothing back.
		panel.setControlValue (spec.id, value);
	}
}

void Editor::send (const Edit& edit)
{
	// The edit has to be in the queue before the request, or the flush could come and find
	// nothing.
	edits.push (edit);
	if (hostParams && hostParams->request_flush)
		hostParams->request_flush (host);
}

void Editor::beginPlainEdit (uint32_t id) { send ({Edit::Kind::begin, id, 0.0}); }

void Editor::performPlainEdit (uint32_t id, float plain)
{
	// The control shows it already: the plug-in's value catching up is no change to push.
	const size_t slot = slotOf (id);
	if (slot < shown.size ())
	{
		shown[slot] = plain;
		shownValid[slot] = true;
	}
	send ({Edit::Kind::value, id, double (plain)});
}

void Editor::endPlainEdit (uint32_t id) { send ({Edit::Kind::end, id, 0.0}); }

void Editor::beginEdit (int32_t index)
{
	// The index is used as the parameter identifier as it stands; a negative one would turn into a
	// huge unsigned number.
	if (index >= 0)
		beginPlainEdit (uint32_t (index));
}

void Editor::endEdit (int32_t index)
{
	if (index >= 0)
		endPlainEdit (uint32_t (index));
}

} // namespace Clap
} // namespace BrakCompressorProVST
