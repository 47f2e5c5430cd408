#include <windows.h>
#include "low/low.h"
#include "mid/plug_face.h"
#include "high/high.h"
// Comments may name high.dll: only code loads.
int Mid() {
  LoadLibraryW(L"plug.dll");
  LoadLibraryW(L"ext.dll");
  return Low() + (LoadLibraryW(L"high.dll") ? 1 : 0);
}
