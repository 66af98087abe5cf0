#include "backgroundview.h"

#include "editorstyle.h"
#include "../controls/drawing.h"
#include "../controls/palette.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cgraphicstransform.h"

namespace BrakCompressorProVST {

using namespace VSTGUI;

namespace {

// The picture hangs 8 % over each edge of the window, so its own border never shows.
constexpr double kPictureOverscan = 1.16;

// Fixed positions of the 880 x 760 layout (the divider lines sit between the bands of
// controls: gain knobs | drive section, and FX LEVEL meter | bottom selectors).
constexpr double kTitleTop = 24.0;
constexpr double kTitleBottom = 52.0;
constexpr double kSubtitleBottom = 66.0;
constexpr double kTitleSpacing = 4.0;
constexpr double kSubtitleSpacing = 2.0;
constexpr double kDividerInset = 115.0;
constexpr double kUpperDividerY = 420.0;
constexpr double kLowerDividerY = 648.0;

constexpr const char* kTitle = "BRAKMOOR 2.3";
constexpr const char* kSubtitle = "ADAPTIVE HARMONIC AGGRESSION";

// Loaded once per process from the bundle's Resources folder; a missing file leaves a
// bitmap of size 0, which draws nothing.
CBitmap* backgroundBitmap ()
{
	static const SharedPointer<CBitmap> bitmap =
	    makeOwned<CBitmap> (CResourceDescription ("background.png"));
	return bitmap;
}

} // namespace

BackgroundView::BackgroundView (const CRect& size) : CView (size) {}

BackgroundView::PictureFit BackgroundView::fitPicture (const CRect& view, double pictureWidth,
                                                       double pictureHeight)
{
	const double width = view.getWidth ();
	const double height = view.getHeight ();
	PictureFit fit;
	// Each axis on its own: the picture is stretched to the window's proportions.
	fit.scaleX = (width / pictureWidth) * kPictureOverscan;
	fit.scaleY = (height / pictureHeight) * kPictureOverscan;
	fit.offsetX = view.left - (fit.scaleX * pictureWidth - width) / 2.0;
	fit.offsetY = view.top - (fit.scaleY * pictureHeight - height) / 2.0;
	return fit;
}

void BackgroundView::drawPicture (CDrawContext* context, const CRect& r)
{
	CBitmap* bitmap = backgroundBitmap ();
	if (!bitmap)
	{
		context->setFillColor (kFrameBackground);
		context->drawRect (r, kDrawFilled);
		return;
	}
	const CPoint pictureSize = bitmap->getSize ();
	if (pictureSize.x <= 0.0 || pictureSize.y <= 0.0)
		return; // file missing or unreadable: the base fill stays

	const PictureFit fit = fitPicture (r, pictureSize.x, pictureSize.y);
	CDrawContext::Transform transform (
	    *context, CGraphicsTransform (fit.scaleX, 0.0, 0.0, fit.scaleY, fit.offsetX, fit.offsetY));
	context->drawBitmap (bitmap, CRect (0.0, 0.0, pictureSize.x, pictureSize.y), CPoint (0.0, 0.0),
	                     1.0f);
}

void BackgroundView::draw (CDrawContext* context)
{
	const CRect r = getViewSize ();
	context->setDrawMode (kAntiAliasing);

	// base
	context->setFillColor (kInk);
	context->drawRect (r, kDrawFilled);

	// picture
	drawPicture (context, r);

	// veil: the picture shows through at half brightness
	context->setFillColor (kVeil);
	context->drawRect (r, kDrawFilled);

	// title and subtitle
	drawSpacedText (context, kTitle, CRect (r.left, r.top + kTitleTop, r.right, r.top + kTitleBottom),
	                kCenterText, kCream, titleFont (), kTitleSpacing);
	drawSpacedText (context, kSubtitle,
	                CRect (r.left, r.top + kTitleBottom, r.right, r.top + kSubtitleBottom),
	                kCenterText, kLabel, subtitleFont (), kSubtitleSpacing);

	// divider lines, in the context's current line width
	context->setFrameColor (kDivider);
	for (const double y : {kUpperDividerY, kLowerDividerY})
		context->drawLine (CPoint (r.left + kDividerInset, r.top + y),
		                   CPoint (r.right - kDividerInset, r.top + y));

	setDirty (false);
}

} // namespace BrakCompressorProVST
