#pragma once

#include "vstgui/lib/cview.h"

namespace BrakCompressorProVST {

// The painted panel under every other view of the editor: a base fill, the picture
// "background.png" enlarged to 116 % and centred, a half-opaque veil, the title and
// subtitle, and the two divider lines between the bands of controls. No state, no
// input. The picture is optional: without it the dark panel shows.
class BackgroundView : public VSTGUI::CView
{
public:
	explicit BackgroundView (const VSTGUI::CRect& size);
	~BackgroundView () noexcept override = default;

	void draw (VSTGUI::CDrawContext* context) override;

	// How the picture is laid over a view: scale per axis and offset of its top-left
	// corner, so that it covers 116 % of the view centred on it.
	struct PictureFit
	{
		double scaleX;
		double scaleY;
		double offsetX;
		double offsetY;
	};
	static PictureFit fitPicture (const VSTGUI::CRect& view, double pictureWidth,
	                              double pictureHeight);

private:
	void drawPicture (VSTGUI::CDrawContext* context, const VSTGUI::CRect& r);
};

} // namespace BrakCompressorProVST
