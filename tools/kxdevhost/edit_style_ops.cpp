// --edit-style OBJECT: the column OBJECT of the last painter's report (its source built into
// a report control of the host's) described into an edit style record: `style KIND COLUMN`
// (KIND the Style list's 130-135), one FIELD=VALUE line per field of the record, then
// `modify TEXT` (the modify text of the record; TAB written as \t).
// --dlg editstyle OBJECT: the edit style dialog over that record, not in catalogue mode: its
// result, then `modify TEXT` of what OK applied (`modify -` when nothing was applied).
#include "edit_style_ops.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_object.h"
#include "host_ops.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "painter_ops.h"

namespace kxdevhost {
namespace {

using DescribeFn = void(__stdcall*)(GvEditStyleRequest*);
using ModifyTextFn = wchar_t*(__stdcall*)(GvEditStyleRequest*);
using DialogFn = int16_t(__stdcall*)(HWND, GvEditStyleRequest*);
using KindFn = int(__stdcall*)(const KcDbEditStyleBlock*);

std::wstring Escaped(const wchar_t* text) {
  if (!text) return L"-";
  std::wstring out;
  for (const wchar_t* at = text; *at; ++at) {
    if (*at == L'\t') out += L"\\t";
    else if (*at == L'\n') out += L"\\n";
    else if (*at == L'\r') out += L"\\r";
    else out += *at;
  }
  return out;
}

// The last painter's report built from its source into a hidden report control.
struct Report {
  GveObject* object = nullptr;
  HWND parent = nullptr;
  HWND control = nullptr;
  ~Report() {
    if (control) DestroyWindow(control);
    if (parent) DestroyWindow(parent);
    if (object) GveDestroyObject(object);
  }
  bool Open() {
    HWND canvas = PainterCanvas();
    HWND view = canvas ? GetParent(canvas) : nullptr;
    auto write = reinterpret_cast<int32_t(__stdcall*)(HWND, int32_t, const wchar_t*)>(
        reinterpret_cast<void*>(PainterExport("PGV_WriteSourceFile")));
    if (!view) return false;
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    const std::wstring path =
        std::wstring(folder) + L"kxdevhost_edit_style_" + std::to_wstring(GetCurrentProcessId()) + L".srd";
    if (write(view, 0, path.c_str()) < 0) return false;
    std::ifstream in(path.c_str(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DeleteFileW(path.c_str());
    if (bytes.size() < 2) return false;
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    wchar_t error[256] = L"";
    object = GveCreateFromSyntax(text.c_str(), error, nullptr, 0);
    if (!object) {
      HostLine(L"! " + std::wstring(error));
      return false;
    }
    GveRegisterControlClass();
    parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
    control = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 400, 300, parent, 1, nullptr, object);
    return control != nullptr;
  }
};

void PrintRecord(const std::wstring& column, const KcDbEditStyleBlock& b) {
  auto kind = reinterpret_cast<KindFn>(reinterpret_cast<void*>(PainterExport("pgvEditStyleKindOf")));
  HostLine(L"style " + std::to_wstring(kind(&b)) + L" " + column);
  wchar_t flags[16] = {};
  swprintf(flags, 16, L"0x%08X", static_cast<unsigned>(b.editStyle));
  wchar_t name[34] = {};
  wmemcpy(name, b.name, 33);
  const wchar_t accelerator[2] = {b.accelerator, L'\0'};
  const std::pair<const wchar_t*, std::wstring> fields[] = {
      {L"flags", flags},
      {L"values", Escaped(b.codeTable)},
      {L"report", Escaped(b.texts[1])},
      {L"display", Escaped(b.texts[2])},
      {L"data", Escaped(b.texts[3])},
      {L"format", Escaped(b.texts[0])},
      {L"name", name},
      {L"focus", std::to_wstring(b.focusRectangle)},
      {L"width", std::to_wstring(b.kindShorts[0])},
      {L"limit", std::to_wstring(static_cast<int16_t>(b.kindValue))},
      {L"accelerator", b.accelerator ? std::wstring(accelerator) : L"-"},
      {L"type", std::to_wstring(b.kindShorts[2])},
      {L"lines", std::to_wstring(b.kindShorts[1])},
      {L"inkcolor", std::to_wstring(static_cast<uint32_t>(b.inkColor))},
      {L"inkheight", std::to_wstring(b.inkHeight)},
      {L"inkwidth", std::to_wstring(b.inkWidth)},
      {L"pentip", std::to_wstring(static_cast<uint16_t>(b.penTip))},
      {L"transparency", std::to_wstring(static_cast<uint16_t>(b.inkTransparency))},
      {L"inkoptions", std::to_wstring(b.inkFlags)},
      {L"factoid", Escaped(b.factoid)},
      {L"timer", std::to_wstring(static_cast<uint32_t>(b.recognitionTimer))},
      {L"inkmode", std::to_wstring(b.inkMode)},
      {L"inkeditoptions", std::to_wstring(b.inkEditFlags)},
      {L"caltext", std::to_wstring(b.calendarTextColor)},
      {L"caltitletext", std::to_wstring(b.calendarTitleTextColor)},
      {L"caltrailing", std::to_wstring(b.calendarTrailingColor)},
      {L"calback", std::to_wstring(b.calendarBackColor)},
      {L"caltitleback", std::to_wstring(b.calendarTitleBackColor)},
      {L"caloptions", std::to_wstring(b.calendarAlignment)},
  };
  for (const auto& field : fields) HostLine(std::wstring(field.first) + L"=" + field.second);
}

}  // namespace

bool IsEditStyleOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  if (name == L"--edit-style") return true;
  return name == L"--dlg" && next < args.size() && args[next] == L"editstyle";
}

void EditStyleOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  const bool dialog = name == L"--dlg";
  if (dialog) ++next;  // "editstyle"
  const std::wstring column = TakeArgument(args, next, L"OBJECT");
  Report report;
  if (!report.Open()) {
    HostLine(L"no painter");
    return;
  }
  SyIdeContext* ide = SyGetIdeContext();
  KCSUBPOOL sub = KcSubPoolOpen(ide->pool);
  KcDbEditStyleBlock block = {};
  GvEditStyleRequest request = {};
  request.context = ide;
  request.pool = ide->pool;
  request.subPool = sub;
  request.report = report.control;
  request.caption = L"Edit Style";
  request.column = column.c_str();
  request.style = &block;
  reinterpret_cast<DescribeFn>(reinterpret_cast<void*>(PainterExport("pgvDescribeEditStyle")))(&request);
  auto modifyText = reinterpret_cast<ModifyTextFn>(reinterpret_cast<void*>(PainterExport("pgvModifyEditStyleText")));
  if (!dialog) {
    if (!block.editStyle) {
      HostLine(L"! no column " + column);
    } else {
      PrintRecord(column, block);
      wchar_t* text = modifyText(&request);
      HostLine(L"modify " + Escaped(text));
      if (text) KcPoolFree(ide->pool, text);
    }
  } else {
    auto run = reinterpret_cast<DialogFn>(reinterpret_cast<void*>(PainterExport("pdxColEditStyleDialog")));
    request.flags = GV_ES_CALLER_RECORD;
    const int16_t result = run(nullptr, &request);
    HostLine(std::to_wstring(result));
    wchar_t* text = result == 1 && (request.flags & GV_ES_MODIFIED) ? modifyText(&request) : nullptr;
    HostLine(L"modify " + Escaped(text));
    if (text) KcPoolFree(ide->pool, text);
  }
  KcSubPoolClose(ide->pool, sub);
}

}  // namespace kxdevhost
