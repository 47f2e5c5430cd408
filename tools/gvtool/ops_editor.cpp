// Operations on the report's in-place editor: what has the focus and what it holds.
#include "session.h"

namespace gvtool {
namespace {

// --editor: the focus window's class name, a tab, and its text.
void Editor(Session&, const std::vector<std::wstring>&) {
  HWND focus = GetFocus();
  wchar_t className[256] = {};
  if (focus) GetClassNameW(focus, className, static_cast<int>(std::size(className)));
  std::wstring text;
  if (focus) {
    const int length = GetWindowTextLengthW(focus);
    text.assign(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    const int got = GetWindowTextW(focus, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
  }
  Print(std::wstring(className) + L"\t" + text);
}

const ToolOperation kOperations[] = {
    {L"--editor", 0, 0, Editor, "--editor               the focus window's class name, a tab, and its text"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
