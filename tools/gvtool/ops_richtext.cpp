// Operations of rich text: an item's rich text as the rich-text control turns it into
// plain text, HTML or a height, and a rich-text report's computed field as the control
// asks for it when it prints.
#include "session.h"

namespace gvtool {
namespace {

// A rich-text report gets its control window as a host makes it before the control
// is asked anything.
void EnsureRichTextWindow(Session& session) {
  if (session.Describe(L"gridvale.processing") == L"7") session.EnsureWindow();
  session.EnsureData();
}

// A code of the rich-text entries as the text the tool prints.
std::wstring Failure(int32_t code) { return L"! " + Number(code); }

template <class Entry>
void ItemText(Session& session, const std::vector<std::wstring>& args, const char* name) {
  EnsureRichTextWindow(session);
  auto entry = g_engine->Export<Entry>(name);
  const int32_t column = session.ColumnOf(args[1]);
  if (!entry) return Print(L"! the engine has no " + kxsupport::FromUtf8(name).value_or(L""));
  const int32_t row = RowOf(args[0]);
  const int32_t length = entry(session.instance(), row, column, nullptr, 0);
  if (length < 0) return Print(Failure(length));
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  entry(session.instance(), row, column, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  Print(text);
}

// --rtf-plain ROW COL: the item's rich text as plain text.
void Plain(Session& session, const std::vector<std::wstring>& args) {
  ItemText<GV_PFN_gvRichTextItemPlain>(session, args, "gvRichTextItemPlain");
}

// --rtf-html ROW COL: the item's rich text as an HTML fragment.
void Html(Session& session, const std::vector<std::wstring>& args) {
  ItemText<GV_PFN_gvRichTextItemHtml>(session, args, "gvRichTextItemHtml");
}

// --rtf-measure ROW COL WIDTH: the height in pixels at WIDTH pixels.
void Measure(Session& session, const std::vector<std::wstring>& args) {
  EnsureRichTextWindow(session);
  auto entry = g_engine->Export<GV_PFN_gvRichTextItemHeight>("gvRichTextItemHeight");
  if (!entry) return Print(L"! the engine has no gvRichTextItemHeight");
  long width = 0;
  if (!WholeNumber(args[2], &width)) return Print(L"! " + args[2] + L" is no width");
  const int32_t height =
      entry(session.instance(), RowOf(args[0]), session.ColumnOf(args[1]), static_cast<int32_t>(width));
  Print(height < 0 ? Failure(height) : Number(height));
}

// --rtf-compute NAME ROW: the computed field's text at ROW with its page calls made
// the control's page-number literal (semantic entry 162 with the page flag).
void Compute(Session& session, const std::vector<std::wstring>& args) {
  EnsureRichTextWindow(session);
  auto find = g_engine->Export<GV_PFN_gvRichTextFindField>("gvRichTextFindField");
  if (!find) return Print(L"! the engine has no gvRichTextFindField");
  void* field = nullptr;
  if (find(session.instance(), args[0].c_str(), &field) != 1) return Print(L"! no field " + args[0]);
  wchar_t* text = nullptr;
  const int32_t row = RowOf(args[1]);
  if (row < 1) return Print(L"! " + args[1] + L" is no row");
  if (!SEM(RtcComputeText, session.instance(), field, row - 1, 1, &text)) return Print(L"! no instance");
  Print(TakeText(session.instance(), text));
}

const ToolOperation kOperations[] = {
    {L"--rtf-plain", 2, 0, Plain, "--rtf-plain ROW COL    the item's rich text as plain text"},
    {L"--rtf-html", 2, 0, Html, "--rtf-html ROW COL     the item's rich text as an HTML fragment"},
    {L"--rtf-measure", 3, 0, Measure, "--rtf-measure ROW COL WIDTH  the item's rich text's height in pixels at WIDTH"},
    {L"--rtf-compute", 2, 0, Compute,
     "--rtf-compute NAME ROW the computed field's text at ROW as the rich-text control prints it"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
