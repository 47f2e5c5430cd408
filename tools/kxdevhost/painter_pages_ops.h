// kxdevhost's graph data dialog and nested report controls of the report painter
// (painter_pages_ops.cpp), found by name in gvdesign.dll.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) and what follows are one of painter_pages_ops.cpp's.
bool IsPainterPagesOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void PainterPagesOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
