// The names of a report that the painter's dialogs offer in their lists.
#include "layout/report_names.h"

#include <cwctype>

#include "canvas/kxdraw.h"
#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"

namespace {

// "3=price * 2" -> "#3 /* price * 2 */"; any other name as it stands.
std::wstring Shown(const wchar_t* name) {
  // A null name gives an empty text. Only the first character decides, so "price=2" passes through
  // unchanged.
  if (!name || !iswdigit(name[0])) return name ? name : L"";
  const std::wstring text(name);
  const size_t equals = text.find(L'=');
  // A bare "3" has no expression to show and becomes "#3".
  if (equals == std::wstring::npos) return L"#" + text;
  return L"#" + text.substr(0, equals) + L" /* " + text.substr(equals + 1) + L" */";
}

// Walks one chain of gobs, the canvas's own or a group's members as `members` says, and calls
// itself for nested groups, so names come out in walk order.
void Computes(HWND canvas, KXDrawGob* first, bool members, const void* leaveOut, std::vector<std::wstring>* names) {
  for (KXDrawGob* gob = first; gob; gob = members ? kxDrawGetGroupNext(canvas, gob) : kxDrawGetGobNext(canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    // A group without a record, or with a selection record, is only a container: its members are
    // searched in its place. A group with a record of another kind is tested below like a single
    // control, and its members are not visited.
    if (gob->kind == KXDRAW_GROUP && (!record || record->kind == GV_KIND_SELECTION)) {
      Computes(canvas, kxDrawGetGroupFirst(canvas, gob), true, leaveOut, names);
      continue;
    }
    if (record && record != leaveOut && record->kind == GV_KIND_COMPUTE && record->name && record->name[0])
      names->push_back(record->name);
  }
}

}  // namespace

std::vector<std::wstring> pgvReportNames(GvPainterContext* context, const void* leaveOut, unsigned flags) {
  std::vector<std::wstring> names;
  // Without a layout the columns and arguments are skipped, but the computed controls can still be
  // listed, since they come from the canvas.
  const GvDataDefinition* data = context && context->layout ? context->layout->data : nullptr;
  if ((flags & GV_NAMES_COLUMNS) && data && context->style != 5)
    for (int i = 0; i < data->columnCount; ++i)
      if (data->columns[i].name && data->columns[i].name[0]) names.push_back(Shown(data->columns[i].name));
  if ((flags & GV_NAMES_COMPUTES) && context && context->canvas)
    Computes(context->canvas, kxDrawGetGobFirst(context->canvas), false, leaveOut, &names);
  if ((flags & GV_NAMES_ARGUMENTS) && data && data->arguments) {
    // Repeats are looked for from here on only, so an argument that shares its name with a column
    // or computed control is still listed.
    const size_t start = names.size();
    for (int i = 0; i < data->arguments->count; ++i) {
      const wchar_t* name = data->arguments->entries[i].name;
      if (!name || !name[0]) continue;
      bool seen = false;
      for (size_t j = start; j < names.size() && !seen; ++j) seen = names[j] == name;
      if (!seen) names.push_back(name);
    }
  }
  return names;
}

int pgvFillColumnList(GvPainterContext* context, HWND target, const void* leaveOut, unsigned flags) {
  if (!target) return 0;
  const std::vector<std::wstring> names = pgvReportNames(context, leaveOut, flags);
  int put = 0;
  // This flag is tested first and wins when both target flags are set; with neither, nothing is
  // put in and the result is 0.
  if (flags & GV_NAMES_REPORT) {
    for (const std::wstring& name : names) {
      const LRESULT row = SendMessageW(target, GV_MSG_INSERT_ROW, 0, 0);
      if (row <= 0) break;
      GveSetItemString(target, static_cast<int32_t>(row), 1, name.c_str());
      ++put;
    }
    return put;
  }
  if (flags & GV_NAMES_LISTBOX) {
    // Starting from the present extent means the list's scroll range can grow here but not shrink.
    int widest = static_cast<int>(SendMessageW(target, LB_GETHORIZONTALEXTENT, 0, 0));
    HDC dc = GetDC(target);
    // A fresh DC does not carry the list box's font, so it is selected before measuring; otherwise
    // the widths would not match the drawn rows.
    HGDIOBJ was = dc ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(target, WM_GETFONT, 0, 0))) : nullptr;
    // These pointers borrow the buffers of `names`, which must stay unchanged until the strings
    // are added.
    std::vector<const wchar_t*> texts;
    texts.reserve(names.size());
    for (const std::wstring& name : names) texts.push_back(name.c_str());
    put = KcListBoxAddStrings(target, texts.data(), static_cast<int>(texts.size()));
    if (put < 0) put = 0;
    for (int i = 0; i < put; ++i) {
      SIZE size{};
      const std::wstring& name = names[static_cast<size_t>(i)];
      if (dc && GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &size) && size.cx + 8 > widest)
        widest = size.cx + 8;
    }
    if (dc) {
      // The DC's former font goes back before the release, as the selected one belongs to the list
      // box.
      if (was) SelectObject(dc, was);
      ReleaseDC(target, dc);
    }
    SendMessageW(target, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
  }
  return put;
}

// For example, `a, f(b, c), "x,y"` gives the three items `a`, `f(b, c)` and `"x,y"`. Null gives no
// items.
std::vector<std::wstring> pgvGroupItems(const wchar_t* columns) {
  std::vector<std::wstring> items;
  std::wstring item;
  int depth = 0;
  wchar_t quote = 0;
  auto take = [&] {
    size_t start = 0, end = item.size();
    while (start < end && iswspace(item[start])) ++start;
    while (end > start && iswspace(item[end - 1])) --end;
    if (end > start) items.push_back(item.substr(start, end - start));
    item.clear();
  };
  for (const wchar_t* at = columns; at && *at; ++at) {
    const wchar_t c = *at;
    if (quote) {
      item += c;
      // Inside quotes a tilde carries the next character along, so `~"` does not end the text;
      // testing at[1] keeps the loop from stepping past the ending zero.
      if (c == L'~' && at[1]) item += *++at;
      else if (c == quote) quote = 0;
      continue;
    }
    // A ")" without an opening one leaves the depth at 0, so later commas still split.
    if (c == L'\'' || c == L'"') quote = c;
    else if (c == L'(') ++depth;
    else if (c == L')' && depth > 0) --depth;
    else if (c == L',' && depth == 0) {
      take();
      continue;
    }
    item += c;
  }
  // The last item has no comma after it; text left in an unclosed quote or parenthesis is also
  // kept here.
  take();
  return items;
}

std::wstring pgvJoinGroupItems(const std::vector<std::wstring>& items) {
  std::wstring text;
  for (const std::wstring& item : items) {
    if (!text.empty()) text += L", ";
    text += item;
  }
  return text;
}
