// kxdevhost's report painter group (painter_ops.cpp).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxdevhost {

// Whether the name is an operation or setting of the group.
bool IsPainterOperation(const std::wstring& name);
// Runs it with its arguments from args[next]; `next` moves past them.
void PainterOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);
// The drawing canvas of the last painter opened, or null.
HWND PainterCanvas();
// Makes the N-th painter opened (from 1) the one the painter operations act on: false
// when there is no such painter.
bool UsePainter(int number);
// Makes another painter's frame (the library painter's) the last painter opened, at the
// client size --size set.
void SetPainterFrame(HWND frame);
// The last painter's frame and its layout view, or null.
HWND PainterFrame();
HWND PainterView();
// The client size --size set (800x600 without it).
SIZE PainterClientSize();
// An export of gvdesign.dll (the host fails without it).
FARPROC PainterExport(const char* name);
// Closes every painter still open.
void PainterShutdown();

}  // namespace kxdevhost
