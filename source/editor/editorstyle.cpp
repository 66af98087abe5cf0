#include "editorstyle.h"

namespace BrakCompressorProVST {

using namespace VSTGUI;

// Function-local statics: built once on first use (thread-safe), released when the
// module unloads.
CFontDesc* titleFont ()
{
	static const SharedPointer<CFontDesc> font = makeOwned<CFontDesc> ("Georgia", 22, kBoldFace);
	return font;
}

CFontDesc* subtitleFont ()
{
	static const SharedPointer<CFontDesc> font =
	    makeOwned<CFontDesc> ("Georgia", 10, kNormalFace);
	return font;
}

} // namespace BrakCompressorProVST
