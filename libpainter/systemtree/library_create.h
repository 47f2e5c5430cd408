// The library painter's new-library dialog: a library file chosen in a save dialog and made
// empty, of the Unicode form.
#pragma once

#include "painter/library_painter_service.h"

// Asks for the new library's file ("New Library", the libraries' filter; ".kxl" added to a
// name without extension) and creates it. A file that exists already, or one that cannot
// be made, is named in the painter's box. Nonzero when a library was created.
int PL_SaveCreateLibrary(PL_PainterContext* painter);
