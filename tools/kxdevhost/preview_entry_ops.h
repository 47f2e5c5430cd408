// kxdevhost's preview entry operations (preview_entry_ops.cpp): gvdesign's pgvPreview and
// pgvPreviewObjects, found by name, over a report object of a library.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) is an operation of the group: --preview-object and
// --object-catalogue.
bool IsPreviewEntryOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void PreviewEntryOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
