// The library painter's table that the development core calls through
// (include/kxdevcore/kxdevcore_library.h): installed by the painter when it loads.
#include <atomic>

#include "kxdevcore/kxdevcore_library.h"

namespace {
std::atomic<const KxLibraryPainter*> g_painter{nullptr};
}

void KX_SetLibraryPainter(const KxLibraryPainter* painter) { g_painter.store(painter); }

const KxLibraryPainter* KX_GetLibraryPainter() { return g_painter.load(); }
