// --rte WHAT ...: the rich-text host of the last painter opened, on a rich-text report.
//   state                 header=0|1 fields=N computes=N, then `field NAME input|compute` for
//                         each input field, then each computed field, in list order
//   part detail|header|footer   the band control's plain text (TAB, CR, LF as \t \r \n), or !
//   hf 0|1                PGV_RTE_UpdateHeaderFooter's result
//   add-compute NAME EXPR PGV_RTE_AddCompute's result (then the painter is marked modified)
//   delete-compute NAME   PGV_RTE_DeleteCompute's result
//   verify-name NAME      PGV_RTE_VerifyComputeName's result
//   verify-expr EXPR      PGV_RTE_VerifyExpr's result over an edit 2022 holding EXPR (its
//                         boxes go to the dialog watcher)
//   insert-file PATH      the detail control's answer to inserting the file (1 inserted, -1 not;
//                         the format from the extension: .rtf rich text, any other plain text)
//   click X Y [header|footer]  a left click at (X, Y) of the detail (or the header or footer)
//                         control's editor (its client pixels), the painter's insert tool acting on it (notices 23,
//                         24): 0
//   selection             the active control's `start END align=N bold=0|1 color=N`
//   option N              the detail control's option N (3071)
//   color text|back RGB   the frame's colour tools choose RGB (35013, 35012): 1
//   font APPLY SIZE FACE  the frame's font tools choose (35011): 1
// Each prints its result in decimal; without a rich-text painter "-1".
// --dlg nested [NAME]: the "Select Report" dialog (PGV_ReportProc over template 3453) of the
// last painter opened, over its IDE context's library list, NAME offered: the result (1 OK,
// 0 Cancel), then `name NAME` with the chosen name (`name -` for none).
// --dlg ink OBJECT: the "Ink Picture Database Setup" dialog of the ink picture OBJECT of the
// last painter opened: the result (1 OK, 0 Cancel, -1 no such control).
// --dlg ole-data OBJECT 1|2: the OLE data dialog (PGV_OleProc over template 3490) of the OLE
// object OBJECT of the last painter opened, for its group-by (1) or target-data (2) list:
// the result (1 OK, 0 Cancel, -1 no such control).
// --dlg richtext-def [FIELD=VALUE,...]: the "RichText Definition" dialog (PGV_RTE_DlgProc over
// template 3435) over a record preset as a new rich-text report's (header and footer, pop-up
// menu and input fields visible on, measure 1000, both colours white), then the FIELD=VALUE
// given: the result, then `FIELD=VALUE` for each field of the record in order.
#include "richtext_ops.h"

#include <windows.h>
#include <richedit.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>

#include "gvdesign/gvdesign_dialogs.h"
#include "kxdevcore/kxdevcore_views.h"
#include "host_ops.h"
#include "kxsystem.h"
#include "painter_ops.h"

namespace kxdevhost {
namespace {

std::wstring Take(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  if (next >= args.size()) {
    fwprintf(stderr, L"kxdevhost: --rte: %ls expected\n", what);
    exit(2);
  }
  return args[next++];
}

template <class Fn>
Fn Export(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(PainterExport(name)));
}

GvPainterContext* Painter() {
  HWND view = PainterView();
  return view ? Export<decltype(&PGV_RTE_PainterOf)>("PGV_RTE_PainterOf")(view) : nullptr;
}

std::wstring Shown(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\t') out += L"\\t";
    else if (c == L'\r') out += L"\\r";
    else if (c == L'\n') out += L"\\n";
    else out += c;
  }
  return out;
}

// The band controls are the canvas's KXRICHTEXT children in creation order: detail, then
// header and footer.
struct Controls {
  HWND band[3] = {};
  int count = 0;
};

BOOL CALLBACK Collect(HWND window, LPARAM data) {
  auto* controls = reinterpret_cast<Controls*>(data);
  wchar_t name[32] = L"";
  GetClassNameW(window, name, 32);
  if (wcscmp(name, L"KXRICHTEXT") == 0 && controls->count < 3 && GetParent(window) == PainterCanvas())
    controls->band[controls->count++] = window;
  return TRUE;
}

Controls BandControls() {
  Controls controls;
  if (HWND canvas = PainterCanvas()) EnumChildWindows(canvas, &Collect, reinterpret_cast<LPARAM>(&controls));
  return controls;
}

std::wstring PlainText(HWND control) {
  const LRESULT length = SendMessageW(control, 3158, 0, 0);
  if (length <= 0) return L"";
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(control, 3159, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return text;
}

struct DefinitionField {
  const wchar_t* name;
  int32_t GvRichTextDefinition::*field;
};
const DefinitionField kDefinitionFields[] = {{L"wordwrap", &GvRichTextDefinition::wordWrap},
                                             {L"popmenu", &GvRichTextDefinition::popMenu},
                                             {L"pictureframe", &GvRichTextDefinition::pictureFrame},
                                             {L"headerfooter", &GvRichTextDefinition::headerFooter},
                                             {L"inputfieldnamesvisible", &GvRichTextDefinition::inputFieldNamesVisible},
                                             {L"inputfieldsvisible", &GvRichTextDefinition::inputFieldsVisible},
                                             {L"tabsvisible", &GvRichTextDefinition::tabsVisible},
                                             {L"spacesvisible", &GvRichTextDefinition::spacesVisible},
                                             {L"returnsvisible", &GvRichTextDefinition::returnsVisible},
                                             {L"rulerbar", &GvRichTextDefinition::rulerBar},
                                             {L"tabbar", &GvRichTextDefinition::tabBar},
                                             {L"toolbar", &GvRichTextDefinition::toolBar},
                                             {L"displayonly", &GvRichTextDefinition::displayOnly},
                                             {L"measure", &GvRichTextDefinition::measure}};

void RichTextDefinition(const std::vector<std::wstring>& args, size_t& next) {
  GvRichTextDefinition definition{};
  definition.headerFooter = 1;
  definition.popMenu = 1;
  definition.inputFieldsVisible = 1;
  definition.measure = 1000;
  definition.backColor = definition.inputFieldBackColor = 0xFFFFFF;
  definition.ide = SyGetIdeContext();
  if (next < args.size() && args[next].rfind(L"--", 0) != 0) {
    const std::wstring preset = args[next++];
    size_t start = 0;
    while (start < preset.size()) {
      size_t end = preset.find(L',', start);
      if (end == std::wstring::npos) end = preset.size();
      const std::wstring item = preset.substr(start, end - start);
      start = end + 1;
      const size_t equals = item.find(L'=');
      if (equals == std::wstring::npos) continue;
      const std::wstring key = item.substr(0, equals);
      const uint32_t value = static_cast<uint32_t>(wcstoul(item.c_str() + equals + 1, nullptr, 0));
      if (key == L"backcolor") definition.backColor = value;
      else if (key == L"inputfieldbackcolor") definition.inputFieldBackColor = value;
      for (const DefinitionField& f : kDefinitionFields)
        if (key == f.name) definition.*f.field = static_cast<int32_t>(value);
    }
  }
  HMODULE module = GetModuleHandleW(L"gvdesign.dll");
  auto procedure = Export<DLGPROC>("PGV_RTE_DlgProc");
  const INT_PTR result =
      DialogBoxParamW(module, MAKEINTRESOURCEW(3435), PainterView(), procedure, reinterpret_cast<LPARAM>(&definition));
  HostLine(std::to_wstring(result));
  for (const DefinitionField& f : kDefinitionFields)
    HostLine(std::wstring(f.name) + L"=" + std::to_wstring(definition.*f.field));
  HostLine(L"backcolor=" + std::to_wstring(definition.backColor));
  HostLine(L"inputfieldbackcolor=" + std::to_wstring(definition.inputFieldBackColor));
}

}  // namespace

bool IsRichTextOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  return name == L"--rte" || (name == L"--dlg" && next < args.size() &&
                              (args[next] == L"nested" || args[next] == L"richtext-def" || args[next] == L"ink" ||
                               args[next] == L"ole-data"));
}

void RichTextOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  if (name == L"--dlg" && args[next] == L"ink") {
    ++next;
    const std::wstring object = Take(args, next, L"OBJECT");
    auto dialog = Export<decltype(&PGV_InkPictureDialog)>("PGV_InkPictureDialog");
    HostLine(std::to_wstring(dialog(PainterView(), object.c_str())));
    return;
  }
  if (name == L"--dlg" && args[next] == L"ole-data") {
    ++next;
    const std::wstring object = Take(args, next, L"OBJECT");
    const std::wstring kind = Take(args, next, L"1|2");
    auto dialog = Export<decltype(&PGV_OleDataDialog)>("PGV_OleDataDialog");
    HostLine(std::to_wstring(dialog(PainterView(), object.c_str(), kind == L"2" ? 2 : 1)));
    return;
  }
  if (name == L"--dlg" && args[next] == L"richtext-def") {
    ++next;
    RichTextDefinition(args, next);
    return;
  }
  if (name == L"--dlg") {
    ++next;  // "nested"
    GvPainterContext* painter = Painter();
    SyIdeContext* ide = SyGetIdeContext();
    GvReportSelection selection{};
    selection.painter = painter;
    selection.ide = ide;
    selection.pool = ide->pool;
    if (next < args.size() && args[next].rfind(L"--", 0) != 0) {
      wcsncpy(selection.name, args[next].c_str(), 255);
      ++next;
    }
    HMODULE module = GetModuleHandleW(L"gvdesign.dll");
    auto procedure = Export<DLGPROC>("PGV_ReportProc");
    const INT_PTR result =
        DialogBoxParamW(module, MAKEINTRESOURCEW(3453), PainterView(), procedure, reinterpret_cast<LPARAM>(&selection));
    HostLine(std::to_wstring(result));
    HostLine(std::wstring(L"name ") + (selection.name[0] ? selection.name : L"-"));
    return;
  }
  const std::wstring what = Take(args, next, L"WHAT");
  GvPainterContext* painter = Painter();
  auto text = [&](const wchar_t* label) {
    std::wstring value = Take(args, next, label);
    return value;
  };
  if (what == L"state") {
    if (!painter) return HostLine(L"-1");
    const Controls controls = BandControls();
    auto list = Export<decltype(&PGV_RTE_FieldList)>("PGV_RTE_FieldList");
    std::wstring buffer(65536, L'\0');
    const int32_t inputs = list(painter, 0, buffer.data(), static_cast<int32_t>(buffer.size()));
    const std::wstring inputNames = buffer.c_str();
    const int32_t computes = list(painter, 1, buffer.data(), static_cast<int32_t>(buffer.size()));
    const std::wstring computeNames = buffer.c_str();
    HostLine(L"header=" + std::to_wstring(controls.count > 1 ? 1 : 0) + L" fields=" + std::to_wstring(inputs) +
             L" computes=" + std::to_wstring(computes));
    auto lines = [](const std::wstring& names, const wchar_t* kind) {
      size_t start = 0;
      while (start < names.size()) {
        size_t end = names.find(L'\t', start);
        if (end == std::wstring::npos) end = names.size();
        HostLine(L"field " + names.substr(start, end - start) + L" " + kind);
        start = end + 1;
      }
    };
    lines(inputNames, L"input");
    lines(computeNames, L"compute");
    return;
  }
  if (what == L"part") {
    const std::wstring band = Take(args, next, L"detail|header|footer");
    const int index = band == L"detail" ? 0 : band == L"header" ? 1 : band == L"footer" ? 2 : -1;
    if (index < 0) {
      fwprintf(stderr, L"kxdevhost: --rte part detail|header|footer, not %ls\n", band.c_str());
      exit(2);
    }
    const Controls controls = BandControls();
    HWND control = index < controls.count ? controls.band[index] : nullptr;
    return HostLine(control ? Shown(PlainText(control)) : L"!");
  }
  if (what == L"hf") {
    const std::wstring flag = Take(args, next, L"0|1");
    if (!painter) return HostLine(L"-1");
    auto update = Export<decltype(&PGV_RTE_UpdateHeaderFooter)>("PGV_RTE_UpdateHeaderFooter");
    return HostLine(std::to_wstring(update(painter, flag == L"0" ? 0 : 1)));
  }
  if (what == L"add-compute") {
    std::wstring name = text(L"NAME");
    const std::wstring expression = text(L"EXPR");
    if (!painter) return HostLine(L"-1");
    auto add = Export<decltype(&PGV_RTE_AddCompute)>("PGV_RTE_AddCompute");
    const int32_t result = add(painter, name.data(), expression.c_str(), 0x20, 0, 1);
    if (result) Export<decltype(&PGV_RTE_SetNeedSave)>("PGV_RTE_SetNeedSave")(painter);
    return HostLine(std::to_wstring(result));
  }
  if (what == L"delete-compute" || what == L"verify-name") {
    std::wstring name = text(L"NAME");
    if (!painter) return HostLine(L"-1");
    if (what == L"verify-name")
      return HostLine(std::to_wstring(
          Export<decltype(&PGV_RTE_VerifyComputeName)>("PGV_RTE_VerifyComputeName")(painter, name.data())));
    const int32_t result = Export<decltype(&PGV_RTE_DeleteCompute)>("PGV_RTE_DeleteCompute")(painter, name.data());
    if (result) Export<decltype(&PGV_RTE_SetNeedSave)>("PGV_RTE_SetNeedSave")(painter);
    return HostLine(std::to_wstring(result));
  }
  if (what == L"verify-expr") {
    const std::wstring expression = text(L"EXPR");
    if (!painter) return HostLine(L"-1");
    HWND dialog = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 50, PainterFrame(), nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    CreateWindowExW(0, L"EDIT", expression.c_str(), WS_CHILD | ES_MULTILINE, 0, 0, 200, 20, dialog,
                    reinterpret_cast<HMENU>(2022), GetModuleHandleW(nullptr), nullptr);
    const int32_t type = Export<decltype(&PGV_RTE_VerifyExpr)>("PGV_RTE_VerifyExpr")(painter, dialog, 0);
    DestroyWindow(dialog);
    return HostLine(std::to_wstring(type));
  }
  if (what == L"insert-file") {
    std::wstring path = text(L"PATH");
    if (!path.empty() && path[0] == L'/') {
      path = L"Z:" + path;
      for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    }
    const Controls controls = BandControls();
    if (!painter || !controls.count) return HostLine(L"-1");
    const size_t slash = path.find_last_of(L"\\/");
    const size_t dot = path.find_last_of(L'.');
    std::wstring extension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)
                                 ? path.substr(dot + 1)
                                 : std::wstring();
    for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
    const WPARAM format = extension == L"rtf" ? 3 : 1;
    const LRESULT answer = SendMessageW(controls.band[0], 3000, format, reinterpret_cast<LPARAM>(path.c_str()));
    if (answer == 1) Export<decltype(&PGV_RTE_SetNeedSave)>("PGV_RTE_SetNeedSave")(painter);
    return HostLine(std::to_wstring(answer));
  }
  if (what == L"click") {
    const int x = _wtoi(Take(args, next, L"X").c_str()), y = _wtoi(Take(args, next, L"Y").c_str());
    int band = 0;
    if (next < args.size() && (args[next] == L"header" || args[next] == L"footer"))
      band = args[next++] == L"header" ? 1 : 2;
    const Controls controls = BandControls();
    if (!painter || band >= controls.count) return HostLine(L"-1");
    HWND editor = GetWindow(controls.band[band], GW_CHILD);
    if (!editor) return HostLine(L"-1");
    PostMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(editor, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    const DWORD until = GetTickCount() + 300;
    MSG message;
    while (GetTickCount() < until) {
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      Sleep(10);
    }
    return HostLine(L"0");
  }
  if (what == L"selection" || what == L"option") {
    const UINT option = what == L"option" ? static_cast<UINT>(_wtoi(Take(args, next, L"N").c_str())) : 0;
    const Controls controls = BandControls();
    if (!painter || !controls.count) return HostLine(L"-1");
    if (option) return HostLine(std::to_wstring(SendMessageW(controls.band[0], 3071, option, 0)));
    HWND active = static_cast<HWND>(GetPropW(PainterCanvas(), L"RTC"));
    if (!active) active = controls.band[0];
    CHARRANGE range{};
    SendMessageW(GetWindow(active, GW_CHILD), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return HostLine(std::to_wstring(range.cpMin) + L" " + std::to_wstring(range.cpMax) + L" align=" +
                    std::to_wstring(SendMessageW(active, 3071, 3153, 0)) + L" bold=" +
                    std::to_wstring(SendMessageW(active, 3071, 3145, 0)) + L" color=" +
                    std::to_wstring(SendMessageW(active, 3071, 3151, 0)));
  }
  if (what == L"color" || what == L"font") {
    auto publish = Export<int32_t(__stdcall*)(HWND, uint32_t, void*)>("PGV_PainterPublish");
    if (!painter) {
      next += what == L"color" ? 2 : 3;
      return HostLine(L"-1");
    }
    if (what == L"color") {
      const std::wstring which = Take(args, next, L"text|back");
      KX_StyleColorNotify notify{};
      notify.color = static_cast<uint32_t>(wcstoul(Take(args, next, L"RGB").c_str(), nullptr, 0));
      publish(PainterFrame(), which == L"text" ? 35013 : 35012, &notify);
      return HostLine(L"1");
    }
    KX_StyleFontNotify notify{};
    notify.apply = static_cast<uint32_t>(wcstoul(Take(args, next, L"APPLY").c_str(), nullptr, 0));
    notify.given = notify.apply;
    notify.size = static_cast<int16_t>(_wtoi(Take(args, next, L"SIZE").c_str()));
    wcsncpy(notify.face, Take(args, next, L"FACE").c_str(), 31);
    publish(PainterFrame(), 35011, &notify);
    return HostLine(L"1");
  }
  fwprintf(stderr,
           L"kxdevhost: --rte state|part|hf|add-compute|delete-compute|verify-name|verify-expr|"
           L"insert-file|click|selection|option|color|font, not %ls\n",
           what.c_str());
  exit(2);
}

}  // namespace kxdevhost
