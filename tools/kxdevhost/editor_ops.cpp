// kxdevhost's script editor and the IDE frame's painters for the library painter's
// requests.
#include "editor_ops.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "gvdesign/gvdesign.h"
#include "host_ops.h"
#include "kxlibrary/kxobjectbrowser.h"
#include "kxscript/sc_editor.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

std::wstring Flat(const wchar_t* text, size_t most) {
  std::wstring out;
  for (size_t i = 0; text && i < most && text[i]; ++i) {
    if (text[i] == L'\r') out += L"\\r";
    else if (text[i] == L'\n') out += L"\\n";
    else out += text[i];
  }
  return out;
}

void CALLBACK HearEditorNotice(void*, uint32_t code, uintptr_t, const void* data, HWND) {
  // The object browser asks whether a paste is taken at every change: it is, unheard.
  if (code == KXOB_EDITOR_CAN_PASTE) return;
  std::wstring line = L"editor " + std::to_wstring(code);
  if (code == KXOB_EDITOR_PASTE && data) line += L" " + Flat(static_cast<const wchar_t*>(data), 4000);
  if (code == SC_NOTIFY_OPEN_SOURCE && data) {
    const auto* request = static_cast<const SyPainterRequest*>(data);
    line += L" " + std::to_wstring(request->kind) + L" " + std::to_wstring(request->code) + L" " +
            Flat(request->name, 260) + L"|" + Flat(request->library, 260);
  }
  HostLine(line);
}

// The object a stand-in painter window shows: its name, then its library.
struct ShownObject {
  std::wstring name, library;
};

LRESULT CALLBACK PainterWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* shown = reinterpret_cast<ShownObject*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == 0x437 && shown && lparam) {
    auto* buffer = reinterpret_cast<wchar_t*>(lparam);
    wcsncpy(buffer, shown->name.c_str(), 259);
    buffer[259] = L'\0';
    wcsncpy(buffer + 260, shown->library.c_str(), 259);
    buffer[519] = L'\0';
    return 1;
  }
  if (message == WM_NCDESTROY && shown) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete shown;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void OpenPainterWindow(const std::wstring& name, const std::wstring& library) {
  SyIdeContext* ide = SyGetIdeContext();
  HWND client = ide ? ide->clientWindow : nullptr;
  if (!client) Fail(L"--painter-window needs the IDE's client window");
  static ATOM registered = 0;
  if (!registered) {
    WNDCLASSW kind{};
    kind.lpfnWndProc = PainterWindowProc;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"KxdevhostObjectPainter";
    registered = RegisterClassW(&kind);
  }
  HWND window = CreateWindowExW(0, L"KxdevhostObjectPainter", name.c_str(), WS_CHILD, 0, 0, 10, 10, client, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!window) Fail(L"the painter window is not made");
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new ShownObject{name, library}));
  HostLine(L"painter window");
}

void InstallEditorListener() { ScSetEditorListener(HearEditorNotice, nullptr); }

void SetEditorBusy(int busy) { ScSetEditorBusy(busy); }

void OpenRequestedPainter(uint32_t code, const SyPainterRequest* request) {
  if (code != GV_RECORD_KIND || !request) return;
  SyIdeContext* ide = SyGetIdeContext();
  if (!ide) return;
  // The IDE's own open request of a library entry, in its pool.
  auto* open = static_cast<GvOpenRequest*>(KcPoolAlloc(ide->pool, sizeof(GvOpenRequest), 0));
  if (!open) return;
  memset(open, 0, sizeof(GvOpenRequest));
  wcsncpy(open->entry, request->name, 259);
  wcsncpy(open->path, request->library, 259);
  open->requestKind = GV_REQUEST_ENTRY;
  open->recordKind = GV_RECORD_KIND;
  auto create = reinterpret_cast<PGV_CreateFn>(reinterpret_cast<void*>(PainterExport("PGV_Create")));
  HWND shown = create(0, 0, 0, open, ide);
  Settle();
  HWND frames[64];
  const int count = SyOpenPainters(frames, 64);
  if (shown && count > 0 && count <= 64) UsePainter(count);
}

}  // namespace kxdevhost
