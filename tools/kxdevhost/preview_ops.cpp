// kxdevhost's preview and OLE-document operations:
//
//   --send preview MSG [W [L]]   the message to the preview's report control: the answer
//   --describe preview REQ       the engine's answer to REQ on the preview's report
//   --preview-grab FILE          the preview's control as the screen shows it (24-bit BMP):
//                                an empty line, or "no preview"
//   --ole getextent ASPECT       PGV_ole_getextent on the layout view: the result, and the
//                                width and height when it is 0
//   --ole querygetdata FORMAT    PGV_ole_querygetdata for FORMAT (content, any medium):
//                                the result as 0x%08x
//   --ole savetostorage FILE     PGV_ole_savetostorage into a new compound file, committed:
//                                the result
//   --ole loadfromstorage FILE   PGV_ole_loadfromstorage from FILE: the result, or
//                                "no storage" when FILE does not open as one
#include "preview_ops.h"

#include <objbase.h>

#include <cwchar>

#include "gvdesign/gvdesign.h"
#include "gvengine/gve_object.h"
#include "host_ops.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

// The preview's control: a report control with id 5007 in a painter view.
BOOL CALLBACK FindControl(HWND window, LPARAM found) {
  wchar_t name[32] = L"";
  GetClassNameW(window, name, 32);
  if (_wcsicmp(name, L"kxgv170") != 0 || GetDlgCtrlID(window) != 5007) return TRUE;
  wchar_t parent[32] = L"";
  GetClassNameW(GetParent(window), parent, 32);
  if (wcscmp(parent, L"CKXWS_View") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

std::wstring Hex(HRESULT value) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08lx", static_cast<unsigned long>(value));
  return text;
}

template <class F>
F Export(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(PainterExport(name)));
}

}  // namespace

HWND PreviewControl() {
  HWND frame = PainterFrame();
  if (!frame) return nullptr;
  HWND found = nullptr;
  HWND top = GetAncestor(frame, GA_ROOT);
  EnumChildWindows(top ? top : frame, FindControl, reinterpret_cast<LPARAM>(&found));
  return found;
}

void PreviewDescribe(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring which = TakeArgument(args, next, L"preview");
  const std::wstring request = TakeArgument(args, next, L"REQ");
  if (which != L"preview") Fail(L"--describe takes preview");
  HWND control = PreviewControl();
  if (!control) {
    HostLine(L"no preview");
    return;
  }
  wchar_t* answer = GveDescribeWindow(control, request.c_str());
  HostLine(answer ? answer : L"no answer");
  GveFreeString(answer);
}

void PreviewGrab(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring path = TakeArgument(args, next, L"FILE");
  HWND control = PreviewControl();
  if (!control) {
    HostLine(L"no preview");
    return;
  }
  RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Settle();
  RECT client{};
  GetClientRect(control, &client);
  MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&client), 2);
  HostLine(SaveScreen(client, WinePathOf(path)) ? L"" : L"the file cannot be written: " + path);
}

void OleOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring what = TakeArgument(args, next, L"getextent|querygetdata|savetostorage|loadfromstorage");
  HWND view = PainterView();
  if (!view) {
    while (HasArgument(args, next)) ++next;
    HostLine(L"no painter");
    return;
  }
  if (what == L"getextent") {
    const long aspect = TakeNumber(args, next, L"ASPECT");
    SIZE size{};
    const int32_t answer = Export<PGV_ole_getextentFn>("PGV_ole_getextent")(view, aspect, &size);
    HostLine(answer == 0 ? L"0 " + std::to_wstring(size.cx) + L" " + std::to_wstring(size.cy)
                         : std::to_wstring(answer));
  } else if (what == L"querygetdata") {
    FORMATETC format{};
    format.cfFormat = static_cast<CLIPFORMAT>(TakeNumber(args, next, L"FORMAT"));
    format.dwAspect = DVASPECT_CONTENT;
    format.lindex = -1;
    format.tymed = TYMED_HGLOBAL | TYMED_MFPICT;
    HostLine(Hex(Export<PGV_ole_querygetdataFn>("PGV_ole_querygetdata")(view, &format)));
  } else if (what == L"savetostorage" || what == L"loadfromstorage") {
    const std::wstring path = WinePathOf(TakeArgument(args, next, L"FILE"));
    const bool save = what == L"savetostorage";
    IStorage* storage = nullptr;
    const HRESULT opened =
        save ? StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage)
             : StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage);
    if (FAILED(opened) || !storage) {
      HostLine(L"no storage");
      return;
    }
    int32_t answer =
        Export<PGV_ole_storageFn>(save ? "PGV_ole_savetostorage" : "PGV_ole_loadfromstorage")(view, storage);
    if (save && answer && FAILED(storage->Commit(STGC_DEFAULT))) answer = -1;
    storage->Release();
    Settle();
    HostLine(std::to_wstring(answer));
  } else {
    Fail(L"--ole takes getextent, querygetdata, savetostorage or loadfromstorage");
  }
}

}  // namespace kxdevhost
