// kxdevhost's preview and OLE-document operations on the last painter opened
// (preview_ops.cpp).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxdevhost {

// The report control of the painter's preview view, or null.
HWND PreviewControl();
// --describe preview REQ: the engine's answer to REQ on the preview's report, "no answer"
// when it gives none, "no preview" without a preview.
void PreviewDescribe(const std::vector<std::wstring>& args, size_t& next);
// --preview-grab FILE: the preview's control as the screen shows it, a 24-bit BMP.
void PreviewGrab(const std::vector<std::wstring>& args, size_t& next);
// --ole getextent ASPECT | querygetdata FORMAT | savetostorage FILE | loadfromstorage FILE.
void OleOperation(const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
