// --dlg modify-select: the Modify SQL Select dialog over the open painter's report (the
// connection of the settings' [Database] section when the IDE has none); the boxes it shows,
// then its result: "1" when the report took the typed statement, else "0". --dlg newresult:
// the Result Set Description dialog of a new report: its result, then `column NAME TYPE LEN
// DEC` for each column it described (TYPE the type word).
#include "modify_select_ops.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "gvdesign/gvdesign_dialogs.h"
#include "host_ops.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

const wchar_t* TypeWord(int code) {
  switch (code) {
    case 1:
      return L"string";
    case 2:
      return L"number";
    case 3:
      return L"datetime";
    case 4:
      return L"date";
    case 5:
      return L"time";
    case 10:
      return L"decimal";
    case 11:
      return L"real";
    case 12:
      return L"long";
    case 13:
      return L"ulong";
    default:
      return L"?";
  }
}

void NewResultSet(HWND frame) {
  auto dialog = reinterpret_cast<pgvNewResultSetDescriptionFn>(
      reinterpret_cast<void*>(PainterExport("pgvNewResultSetDescription")));
  std::wstring text(1 << 20, L'\0');
  const int32_t result = dialog(frame, text.data(), static_cast<int32_t>(text.size()));
  HostLine(std::to_wstring(result));
  text.resize(wcslen(text.c_str()));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring fields[4];
    size_t field = 0, at = start;
    for (; field < 4 && at <= end; ++field) {
      size_t tab = text.find(L'\t', at);
      if (tab == std::wstring::npos || tab > end || field == 3) tab = end;
      fields[field] = text.substr(at, tab - at);
      at = tab + 1;
    }
    HostLine(L"column " + fields[0] + L" " + TypeWord(_wtoi(fields[1].c_str())) + L" " + fields[2] + L" " + fields[3]);
    start = end + 1;
  }
}

}  // namespace

bool IsModifySelectOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  return name == L"--dlg" && next < args.size() && (args[next] == L"modify-select" || args[next] == L"newresult");
}

void ModifySelectOperation(const std::wstring&, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring kind = args[next++];
  HWND frame = PainterFrame();
  if (!frame) {
    HostLine(L"no painter");
    return;
  }
  if (kind == L"newresult") {
    NewResultSet(frame);
    return;
  }
  auto dialog =
      reinterpret_cast<pgvModifySelectDialogFn>(reinterpret_cast<void*>(PainterExport("pgvModifySelectDialog")));
  HostLine(std::to_wstring(dialog(frame)));
}

}  // namespace kxdevhost
