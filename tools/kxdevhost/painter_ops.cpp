// kxdevhost's report painter group: opens painters through gvdesign.dll's PGV_Create and
// drives the last one opened through its frame's messages.
//
//   --qa-hook PATH          KX_GVQAHOOK in the host: the dump's settings file
//   --size WxH              the painter sheet's client size (800x600)
//   --layout TEXT           the stored arrangement of the painter's views
//   --dump-file PATH        where the dump writes (gvdump.txt)
//   --painter report FILE | entry LIB ENTRY | ole     "opened" or "not opened" (ole: an
//                           OLE document's painter, empty until its storage is loaded)
//   --dump TYPE [NAME|KIND] the settings file written, 9999 sent to the frame, the dump's
//                           lines and "end", or "no file"
//   --save-as-file FILE     message 1110 with {entry "", path FILE}: the result
//   --save-as-entry LIB ENTRY  message 1110 with {entry ENTRY, path LIB}: the result
//   --ole-doc create [ANSWER] | destroy | notify CODE | extent ASPECT | save FILE | load FILE
//           | hostnames NAME | query FORMAT TYMED | getdata FORMAT [WxH]
//                           the painter as an OLE document through the PGV_ole_* exports
//                           on its layout view: the answers (see OpOleDocument); the
//                           container's callback prints "callback CODE" and answers ANSWER
//   --ole-allow LIST        the engine's allow list of OLE classes whose stored objects load
//                           (gvSetOleAllowList): the number of entries kept
//   --close                 "closed" or "refused"
//   --title                 the caption of the frame's parent
//   --open-views            the ids of the open views (0x70000036 answers)
//   --menu ID               "enabled TEXT", "grayed TEXT" or "none"; "checked " before a checked TEXT
//   --send frame|view|canvas|preview MSG [W [L]]   the answer (the preview: preview_ops.cpp)
//   --frame-command ID [CODE]  WM_COMMAND to the frame: the answer
//   --style-font GIVEN APPLY SIZE FACE  the style bar's font notification (code 100) to
//                           the frame: the answer
//   --style-color 700|702 COLOR  the style bar's colour notification (code -1001) from its
//                           text (700) or background (702) colour control: the answer
//   --show-panes            "pane N TEXT" for each status pane set, "pane edit TEXT" for
//                           the edit pane (texts cut at 256 characters)
//   --show-status           "status kind TEXT" and "status position TEXT": the painter bar's
//                           items 2 (the selection's kind and name) and 3 (its position and
//                           size), "status none" for an item not set
//   --trace-props           "prop NAME PROPERTY" for each control property change the layout
//                           editing told the property list since the last --trace-props,
//                           "prop band TEXT PROPERTY" for each band property change,
//                           "prop report SET PROPERTY" for each change of the report's own
//   --entry-answer LIB ENTRY N  the library dialogs' next answer: LIB(ENTRY) with status N
//   --expr-answer TEXT|cancel|clear  the expression dialog's next answer: OK with TEXT,
//                           Cancel, or OK with the text cleared
//   --zoom-answer N|-       the zoom dialog's next answer: OK with the percentage N, or
//                           Cancel
// Without an open painter the operations on it print "no painter".
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "gvdesign/gvdesign.h"
#include "host_ops.h"
#include "kxdevcore/kxdevcore_views.h"
#include "kxsystem.h"
#include "painter_ops.h"
#include "preview_ops.h"
#include "print_ops.h"

namespace kxdevhost {

namespace {

HMODULE g_painter = nullptr;
HWND g_frame = nullptr;
int g_width = 800, g_height = 600;
std::wstring g_layout = L"KXTR{0 GVLO{1 }100 }";
bool g_layoutGiven = false;
std::wstring g_dumpFile = L"gvdump.txt";
std::wstring g_options;  // the option text of the next open request; empty gives none

HMODULE Painter() {
  if (g_painter) return g_painter;
  g_painter = LoadBeside(L"gvdesign.dll");
  if (!g_painter) Fail(L"gvdesign.dll does not load");
  return g_painter;
}

template <class Fn>
Fn Entry(const char* name) {
  auto entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(Painter(), name)));
  if (!entry) Fail(L"gvdesign.dll lacks an export");
  return entry;
}

// The last painter's frame, or null (the operations then print "no painter").
HWND Frame() { return g_frame && IsWindow(g_frame) ? g_frame : nullptr; }

void ApplySize() {
  if (!g_frame || !IsWindow(g_frame)) return;
  HWND sheet = GetParent(g_frame);
  RECT box{0, 0, g_width, g_height};
  AdjustWindowRect(&box, static_cast<DWORD>(GetWindowLongW(sheet, GWL_STYLE)), GetMenu(sheet) != nullptr);
  SetWindowPos(sheet, nullptr, 0, 0, box.right - box.left, box.bottom - box.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // A menu bar that wraps takes more height: the client is made the asked size.
  RECT client{};
  GetClientRect(sheet, &client);
  if (client.bottom != g_height)
    SetWindowPos(sheet, nullptr, 0, 0, box.right - box.left, box.bottom - box.top + (g_height - client.bottom),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The layout view: the descendant of the frame with the painter context bound to it.
HWND FindView(HWND parent) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetPropW(child, L"PROPPGV")) return child;
    if (HWND found = FindView(child)) return found;
  }
  return nullptr;
}

HWND Target(const std::wstring& which) {
  HWND frame = Frame();
  if (which == L"frame") return frame;
  HWND view = FindView(frame);
  if (which == L"view") return view;
  if (which == L"canvas") return view ? GetDlgItem(view, 1) : nullptr;
  if (which == L"preview") return PreviewControl();
  Fail(L"--send takes frame, view, canvas, window or preview");
}

std::wstring Escaped(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\t') out += L"\\t";
    else out += c;
  }
  return out;
}

void WriteProfile(const std::wstring& file, const wchar_t* section, const wchar_t* key, const std::wstring& value) {
  WritePrivateProfileStringW(section, key, value.c_str(), file.c_str());
}

void OpPainter(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring kind = TakeArgument(args, next, L"report|entry");
  SyIdeContext* ide = SyGetIdeContext();
  auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(ide->pool, sizeof(GvOpenRequest), 0));
  if (!request) Fail(L"no memory");
  memset(request, 0, sizeof(GvOpenRequest));
  if (kind == L"report") {
    const std::wstring path = WinePathOf(TakeArgument(args, next, L"FILE"));
    wcsncpy(request->path, path.c_str(), 259);
    request->requestKind = GV_REQUEST_FILE;
  } else if (kind == L"ole") {
    request->requestKind = GV_REQUEST_OLE;
  } else if (kind == L"entry") {
    const std::wstring library = WinePathOf(TakeArgument(args, next, L"LIB"));
    const std::wstring entry = TakeArgument(args, next, L"ENTRY");
    wcsncpy(request->path, library.c_str(), 259);
    wcsncpy(request->entry, entry.c_str(), 259);
    request->requestKind = GV_REQUEST_ENTRY;
  } else {
    Fail(L"--painter takes report FILE, entry LIB ENTRY or ole");
  }
  request->recordKind = GV_RECORD_KIND;
  // The request's option text lives in the IDE pool, as the IDE's own does.
  if (!g_options.empty()) request->optionText = KcPoolStrDup(ide->pool, g_options.c_str(), 0);
  if (!g_layoutGiven) SyRegSetValue(ide, L"Layout\\Default", L"Gridvale", g_layout.c_str());
  HWND shown = Entry<PGV_CreateFn>("PGV_Create")(0, 0, 0, request, ide);
  Settle();
  HWND frames[64];
  const int count = SyOpenPainters(frames, 64);
  g_frame = count > 0 && count <= 64 ? frames[count - 1] : nullptr;
  ApplySize();
  Settle();
  HostLine(shown && g_frame && IsWindow(g_frame) ? L"opened" : L"not opened");
}

void OpDump(const std::vector<std::wstring>& args, size_t& next) {
  const long type = TakeNumber(args, next, L"TYPE");
  std::wstring extra;
  if (HasArgument(args, next)) extra = TakeArgument(args, next, L"NAME|KIND");
  wchar_t settings[MAX_PATH + 1] = L"";
  const DWORD length = GetEnvironmentVariableW(L"KX_GVQAHOOK", settings, MAX_PATH + 1);
  const std::wstring dump = WinePathOf(g_dumpFile);
  DeleteFileW(dump.c_str());
  if (length > 0 && length <= MAX_PATH) {
    DeleteFileW(settings);
    WriteProfile(settings, L"Output", L"Filename", dump);
    if (type == 2) WriteProfile(settings, L"Object", L"ObjectName", extra);
    if (type == 3) WriteProfile(settings, L"Object", L"ObjectType", extra);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, settings);
  }
  SendMessageW(Frame(), 9999, static_cast<WPARAM>(type), 0);
  HANDLE file = CreateFileW(dump.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    HostLine(L"no file");
    return;
  }
  std::vector<char> bytes(static_cast<size_t>(GetFileSize(file, nullptr)));
  DWORD read = 0;
  if (!bytes.empty()) ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), read / sizeof(wchar_t));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    HostLine(text.substr(start, end - start));
    start = end + 2;
  }
  HostLine(L"end");
}

void OpSaveAs(const std::vector<std::wstring>& args, size_t& next) {
  GvOpenRequest save{};
  const std::wstring path = WinePathOf(TakeArgument(args, next, L"FILE"));
  wcsncpy(save.path, path.c_str(), 259);
  const LRESULT result = SendMessageW(Frame(), 1110, 0, reinterpret_cast<LPARAM>(&save));
  HostLine(std::to_wstring(result));
}

void OpSaveAsEntry(const std::vector<std::wstring>& args, size_t& next) {
  GvOpenRequest save{};
  const std::wstring library = WinePathOf(TakeArgument(args, next, L"LIB"));
  const std::wstring entry = TakeArgument(args, next, L"ENTRY");
  wcsncpy(save.path, library.c_str(), 259);
  wcsncpy(save.entry, entry.c_str(), 259);
  const LRESULT result = SendMessageW(Frame(), 1110, 0, reinterpret_cast<LPARAM>(&save));
  HostLine(std::to_wstring(result));
}

void OpOleAllow(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring list = TakeArgument(args, next, L"LIST");
  // The list lives in the engine, which stays loaded from here on.
  HMODULE engine = LoadBeside(L"gvnetengine.dll");
  using SetFn = int32_t(__stdcall*)(const wchar_t*);
  auto set =
      engine ? reinterpret_cast<SetFn>(reinterpret_cast<void*>(GetProcAddress(engine, "gvSetOleAllowList"))) : nullptr;
  if (!set) Fail(L"gvnetengine.dll lacks gvSetOleAllowList");
  HostLine(std::to_wstring(set(list.c_str())));
}

int32_t g_callbackAnswer = 0;

int32_t __stdcall DocumentCallback(int32_t code, void*, int32_t) {
  HostLine(L"callback " + std::to_wstring(code));
  return g_callbackAnswer;
}

std::wstring Hex(HRESULT value) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(value));
  return text;
}

// The painter as an OLE document: create prints 1 when the callback record was made;
// notify, load, save and hostnames print the export's answer; extent "ANSWER CX CY";
// query the HRESULT; getdata 3 "HRESULT mm xExt yExt BYTES" (the metafile's bits), getdata
// 13 "HRESULT TEXT" (TABs as \t, line ends as \n).
void OpOleDocument(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring what = TakeArgument(args, next, L"create|destroy|notify|extent|save|load|hostnames|query|getdata");
  HWND view = FindView(Frame());
  if (what == L"create") {
    g_callbackAnswer = HasArgument(args, next) ? static_cast<int32_t>(TakeNumber(args, next, L"ANSWER")) : 0;
    HostLine(Entry<PGV_ole_createFn>("PGV_ole_create")(view, nullptr, DocumentCallback) ? L"1" : L"0");
  } else if (what == L"destroy") {
    Entry<PGV_ole_destroyFn>("PGV_ole_destroy")(view);
    HostLine(L"");
  } else if (what == L"notify") {
    const long code = TakeNumber(args, next, L"CODE");
    HostLine(std::to_wstring(Entry<PGV_ole_notifyFn>("PGV_ole_notify")(view, code)));
  } else if (what == L"extent") {
    const long aspect = TakeNumber(args, next, L"ASPECT");
    SIZE size{};
    const int32_t answer = Entry<PGV_ole_getextentFn>("PGV_ole_getextent")(view, aspect, &size);
    HostLine(std::to_wstring(answer) + L" " + std::to_wstring(size.cx) + L" " + std::to_wstring(size.cy));
  } else if (what == L"save" || what == L"load") {
    const std::wstring path = WinePathOf(TakeArgument(args, next, L"FILE"));
    IStorage* storage = nullptr;
    const HRESULT opened =
        what == L"save"
            ? StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage)
            : StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage);
    if (FAILED(opened) || !storage) Fail(L"the compound file cannot be opened");
    int32_t answer =
        Entry<PGV_ole_storageFn>(what == L"save" ? "PGV_ole_savetostorage" : "PGV_ole_loadfromstorage")(view, storage);
    if (what == L"save" && answer && FAILED(storage->Commit(STGC_DEFAULT))) answer = -1;
    storage->Release();
    Settle();
    HostLine(std::to_wstring(answer));
  } else if (what == L"hostnames") {
    const std::wstring name = TakeArgument(args, next, L"NAME");
    HostLine(std::to_wstring(Entry<PGV_ole_sethostnamesFn>("PGV_ole_sethostnames")(view, L"kxdevhost", name.c_str())));
  } else if (what == L"query" || what == L"getdata") {
    FORMATETC format{};
    format.cfFormat = static_cast<CLIPFORMAT>(TakeNumber(args, next, L"FORMAT"));
    format.dwAspect = DVASPECT_CONTENT;
    format.lindex = -1;
    if (what == L"query") {
      format.tymed = static_cast<DWORD>(TakeNumber(args, next, L"TYMED"));
      HostLine(Hex(Entry<PGV_ole_querygetdataFn>("PGV_ole_querygetdata")(view, &format)));
      return;
    }
    int width = 0, height = 0;
    if (HasArgument(args, next) && swscanf(TakeArgument(args, next, L"WxH").c_str(), L"%dx%d", &width, &height) != 2)
      Fail(L"getdata takes WxH");
    format.tymed = format.cfFormat == CF_METAFILEPICT ? TYMED_MFPICT : TYMED_HGLOBAL;
    STGMEDIUM medium{};
    const HRESULT got = Entry<PGV_ole_getdataFn>("PGV_ole_getdata")(view, &format, &medium, width, height);
    std::wstring line = Hex(got);
    if (SUCCEEDED(got) && medium.tymed == TYMED_MFPICT && medium.hMetaFilePict) {
      if (const auto* header = static_cast<const METAFILEPICT*>(GlobalLock(medium.hMetaFilePict))) {
        line += L" " + std::to_wstring(header->mm) + L" " + std::to_wstring(header->xExt) + L" " +
                std::to_wstring(header->yExt) + L" " + std::to_wstring(GetMetaFileBitsEx(header->hMF, 0, nullptr));
        GlobalUnlock(medium.hMetaFilePict);
      }
    } else if (SUCCEEDED(got) && medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
      if (const auto* text = static_cast<const wchar_t*>(GlobalLock(medium.hGlobal))) {
        std::wstring shown;
        for (const wchar_t* c = text; *c; ++c) {
          if (*c == L'\t') shown += L"\\t";
          else if (*c == L'\n') shown += L"\\n";
          else if (*c != L'\r') shown += *c;
        }
        line += L" " + shown;
        GlobalUnlock(medium.hGlobal);
      }
    }
    if (SUCCEEDED(got)) ReleaseStgMedium(&medium);
    HostLine(line);
  } else {
    Fail(L"--ole-doc takes create, destroy, notify, extent, save, load, hostnames, query or getdata");
  }
}

void OpClose() {
  HWND sheet = GetParent(Frame());
  SendMessageW(sheet, WM_CLOSE, 0, 0);
  Settle();
  const bool closed = !IsWindow(sheet);
  if (closed) g_frame = nullptr;
  HostLine(closed ? L"closed" : L"refused");
}

void OpOpenViews() {
  static const wchar_t* const kIds[] = {L"GVLO", L"GVPR", L"GVCS", L"GVDA", L"GVCL", L"KXPL", L"GVEX", L"GVEH"};
  std::wstring open;
  auto publish = Entry<PGV_PainterPublishFn>("PGV_PainterPublish");
  for (const wchar_t* id : kIds)
    if (publish(Frame(), 0x70000036u, const_cast<wchar_t*>(id))) open += (open.empty() ? L"" : L" ") + std::wstring(id);
  HostLine(open);
}

void OpMenu(const std::vector<std::wstring>& args, size_t& next) {
  const long id = TakeNumber(args, next, L"ID");
  HWND frame = Frame();
  HMENU menu = SyGetFrameMenu(nullptr, frame);
  SendMessageW(frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  const UINT state = menu ? GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) : static_cast<UINT>(-1);
  if (state == static_cast<UINT>(-1)) {
    HostLine(L"none");
    return;
  }
  wchar_t text[256] = L"";
  GetMenuStringW(menu, static_cast<UINT>(id), text, 256, MF_BYCOMMAND);
  HostLine(std::wstring((state & (MF_GRAYED | MF_DISABLED)) ? L"grayed " : L"enabled ") +
           ((state & MF_CHECKED) ? L"checked " : L"") + Escaped(text));
}

void OpSend(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring which = TakeArgument(args, next, L"frame|view|canvas");
  const long message = TakeNumber(args, next, L"MSG");
  long wparam = 0, lparam = 0;
  if (HasArgument(args, next)) wparam = TakeNumber(args, next, L"W");
  if (HasArgument(args, next)) lparam = TakeNumber(args, next, L"L");
  HWND target = which == L"window" ? TestWindow() : Target(which);
  if (!target) Fail(L"no such window");
  const LRESULT answer =
      SendMessageW(target, static_cast<UINT>(message), static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam));
  Settle();
  HostLine(std::to_wstring(static_cast<long>(answer)));
}

// The style bar's notifications as the frame receives them (WM_NOTIFY).
void OpStyleBar(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  HWND frame = Frame();
  LRESULT answer = 0;
  if (name == L"--style-font") {
    KX_StyleFontNotify chosen{};
    chosen.given = static_cast<uint32_t>(TakeNumber(args, next, L"GIVEN"));
    chosen.apply = static_cast<uint32_t>(TakeNumber(args, next, L"APPLY"));
    chosen.size = static_cast<int16_t>(TakeNumber(args, next, L"SIZE"));
    wcsncpy(chosen.face, TakeArgument(args, next, L"FACE").c_str(), 31);
    chosen.header = {frame, 0, 100u};
    answer = SendMessageW(frame, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&chosen));
  } else {
    KX_StyleColorNotify chosen{};
    const long control = TakeNumber(args, next, L"700|702");
    chosen.color = static_cast<uint32_t>(TakeNumber(args, next, L"COLOR"));
    chosen.header = {frame, static_cast<UINT_PTR>(control), static_cast<UINT>(-1001)};
    answer = SendMessageW(frame, WM_NOTIFY, static_cast<WPARAM>(control), reinterpret_cast<LPARAM>(&chosen));
  }
  Settle();
  HostLine(std::to_wstring(static_cast<long>(answer)));
}

void OpFrameCommand(const std::vector<std::wstring>& args, size_t& next) {
  const long id = TakeNumber(args, next, L"ID");
  const long code = HasArgument(args, next) ? TakeNumber(args, next, L"CODE") : 0;
  const LRESULT answer = SendMessageW(Frame(), WM_COMMAND, MAKEWPARAM(id, code), 0);
  Settle();
  HostLine(std::to_wstring(static_cast<long>(answer)));
}

// The frame's pane texts, each cut at 256 characters.
void OpShowPanes() {
  HWND frame = Frame();
  auto text = [&](int pane, std::wstring* out) {
    wchar_t buffer[257] = L"";
    if (SyGetPaneText(frame, pane, buffer, 257) < 0) return false;
    buffer[256] = L'\0';
    *out = Escaped(buffer);
    return true;
  };
  std::wstring shown;
  for (int pane = 1; pane <= 16; ++pane)
    if (text(pane, &shown)) HostLine(L"pane " + std::to_wstring(pane) + L" " + shown);
  if (text(0, &shown)) HostLine(L"pane edit " + shown);
}

// The painter bar's status items 2 and 3, texts the painter keeps for the frame.
void OpShowStatus() {
  HWND frame = Frame();
  for (int item : {2, 3}) {
    intptr_t value = 0;
    const wchar_t* label = item == 2 ? L"status kind " : L"status position ";
    if (SyGetPainterToolbarItem(frame, item, &value) && value)
      HostLine(label + Escaped(std::wstring(reinterpret_cast<const wchar_t*>(value)).substr(0, 256)));
    else HostLine(L"status none");
  }
}

// The property changes recorded since the last call ("ControlChanged NAME PROPERTY").
void OpTraceProps() {
  static size_t shown = 0;
  static HWND shownFor = nullptr;
  auto calls = Entry<PGV_PainterCallsFn>("PGV_PainterCalls");
  HWND frame = Frame();
  if (frame != shownFor) shown = 0;
  shownFor = frame;
  const int32_t length = calls(frame, nullptr, 0);
  if (length < 0) return;
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  calls(frame, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  size_t line = 0, start = 0;
  const std::wstring mark = L"ControlChanged ", band = L"BandChanged ", report = L"ReportChanged ";
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring call = text.substr(start, end - start);
    if (line++ >= shown) {
      if (call.compare(0, mark.size(), mark) == 0) HostLine(L"prop " + call.substr(mark.size()));
      else if (call.compare(0, band.size(), band) == 0) HostLine(L"prop band " + call.substr(band.size()));
      else if (call.compare(0, report.size(), report) == 0) HostLine(L"prop report " + call.substr(report.size()));
    }
    start = end + 1;
  }
  shown = line;
}

}  // namespace

bool IsPainterOperation(const std::wstring& name) {
  static const wchar_t* const kNames[] = {
      L"--qa-hook", L"--size", L"--layout", L"--dump-file", L"--painter", L"--dump", L"--save-as-file", L"--close",
      L"--title", L"--open-views", L"--menu", L"--send", L"--options", L"--saved-object", L"--save-as-entry",
      L"--ole-allow", L"--ole-doc", L"--frame-command", L"--show-panes", L"--entry-answer", L"--expr-answer",
      L"--zoom-answer", L"--trace-props", L"--style-font", L"--style-color", L"--show-status",
      // The preview and OLE-document operations.
      L"--describe", L"--ole", L"--preview-grab"};
  for (const wchar_t* known : kNames)
    if (name == known) return true;
  return false;
}

HWND PainterFrame() { return Frame(); }

void SetPainterFrame(HWND frame) {
  g_frame = frame;
  ApplySize();
}

HWND PainterView() { return Frame() ? FindView(Frame()) : nullptr; }

SIZE PainterClientSize() { return SIZE{g_width, g_height}; }

FARPROC PainterExport(const char* name) { return Entry<FARPROC>(name); }

void PainterOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  static const wchar_t* const kOnPainter[] = {L"--dump",       L"--save-as-file",  L"--save-as-entry", L"--close",
                                              L"--title",      L"--open-views",    L"--menu",          L"--send",
                                              L"--ole-doc",    L"--frame-command", L"--show-panes",    L"--trace-props",
                                              L"--style-font", L"--style-color",   L"--show-status"};
  // The window of --window takes messages without a painter.
  const bool toWindow = name == L"--send" && next < args.size() && args[next] == L"window";
  for (const wchar_t* needs : kOnPainter)
    if (name == needs && !Frame() && !toWindow) {
      // Its arguments are taken all the same, so that the next operation is read right.
      while (HasArgument(args, next)) ++next;
      HostLine(L"no painter");
      return;
    }
  if (name == L"--qa-hook") {
    SetEnvironmentVariableW(L"KX_GVQAHOOK", WinePathOf(TakeArgument(args, next, L"PATH")).c_str());
  } else if (name == L"--size") {
    const std::wstring size = TakeArgument(args, next, L"WxH");
    if (swscanf(size.c_str(), L"%dx%d", &g_width, &g_height) != 2 || g_width <= 0 || g_height <= 0)
      Fail(L"--size takes WxH");
    ApplySize();
    Settle();
  } else if (name == L"--layout") {
    g_layout = TakeArgument(args, next, L"TEXT");
    g_layoutGiven = true;
    SyRegSetValue(SyGetIdeContext(), L"Layout\\Default", L"Gridvale", g_layout.c_str());
  } else if (name == L"--dump-file") {
    g_dumpFile = TakeArgument(args, next, L"PATH");
  } else if (name == L"--options") {
    g_options = TakeArgument(args, next, L"TEXT");
  } else if (name == L"--saved-object") {
    // The IDE's record of the object it saved last: a library entry's open request of the
    // record kind given ("-" clears the record).
    const std::wstring library = TakeArgument(args, next, L"LIB");
    if (library == L"-") {
      SySetLastSavedObject(SyGetIdeContext(), nullptr, 0);
    } else {
      GvOpenRequest saved{};
      const std::wstring entry = TakeArgument(args, next, L"ENTRY");
      wcsncpy(saved.entry, entry.c_str(), 259);
      wcsncpy(saved.path, WinePathOf(library).c_str(), 259);
      saved.requestKind = GV_REQUEST_ENTRY;
      saved.recordKind = static_cast<uint16_t>(_wtoi(TakeArgument(args, next, L"KIND").c_str()));
      SySetLastSavedObject(SyGetIdeContext(), &saved, sizeof saved);
    }
  } else if (name == L"--painter") {
    OpPainter(args, next);
  } else if (name == L"--dump") {
    OpDump(args, next);
  } else if (name == L"--save-as-file") {
    OpSaveAs(args, next);
  } else if (name == L"--save-as-entry") {
    OpSaveAsEntry(args, next);
  } else if (name == L"--ole-allow") {
    OpOleAllow(args, next);
  } else if (name == L"--ole-doc") {
    OpOleDocument(args, next);
  } else if (name == L"--close") {
    OpClose();
  } else if (name == L"--title") {
    wchar_t text[1024] = L"";
    GetWindowTextW(GetParent(Frame()), text, 1024);
    HostLine(text);
  } else if (name == L"--open-views") {
    OpOpenViews();
  } else if (name == L"--menu") {
    OpMenu(args, next);
  } else if (name == L"--send") {
    OpSend(args, next);
  } else if (name == L"--show-status") {
    OpShowStatus();
  } else if (name == L"--style-font" || name == L"--style-color") {
    OpStyleBar(name, args, next);
  } else if (name == L"--frame-command") {
    OpFrameCommand(args, next);
  } else if (name == L"--show-panes") {
    OpShowPanes();
  } else if (name == L"--trace-props") {
    OpTraceProps();
  } else if (name == L"--entry-answer") {
    const std::wstring library = WinePathOf(TakeArgument(args, next, L"LIB"));
    const std::wstring entry = TakeArgument(args, next, L"ENTRY");
    const std::wstring status = TakeArgument(args, next, L"N");
    QueueKindAnswer(L"open-object", library + L"\t" + entry + L"\t" + status);
  } else if (name == L"--expr-answer") {
    const std::wstring answer = TakeArgument(args, next, L"TEXT|cancel|clear");
    QueueKindAnswer(L"expression", answer == L"cancel" ? L"-" : answer == L"clear" ? L"" : answer);
  } else if (name == L"--describe") {
    // The preview and OLE-document operations.
    PreviewDescribe(args, next);
  } else if (name == L"--ole") {
    OleOperation(args, next);
  } else if (name == L"--preview-grab") {
    PreviewGrab(args, next);
  } else if (name == L"--zoom-answer") {
    QueueKindAnswer(L"zoom", TakeArgument(args, next, L"N|-"));
  }
}

HWND PainterCanvas() {
  HWND frame = Frame();
  HWND view = frame ? FindView(frame) : nullptr;
  return view ? GetDlgItem(view, 1) : nullptr;
}

bool UsePainter(int number) {
  HWND frames[64];
  const int count = SyOpenPainters(frames, 64);
  if (number < 1 || number > count || number > 64 || !IsWindow(frames[number - 1])) return false;
  g_frame = frames[number - 1];
  return true;
}

void PainterShutdown() {
  HWND frames[64];
  const int count = SyOpenPainters(frames, 64);
  for (int i = 0; i < count && i < 64; ++i)
    if (IsWindow(frames[i])) DestroyWindow(GetParent(frames[i]));
  Settle();
  g_frame = nullptr;
}

}  // namespace kxdevhost
