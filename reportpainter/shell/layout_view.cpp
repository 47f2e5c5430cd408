// The layout view (GVLO): the painter's design view. It owns the painter context with its
// canvas, opens the report the painter was asked for, hands the context out, and passes
// the test dump and the keys on.
#include <cwchar>
#include <cwctype>
#include <new>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "layout/layout_context.h"
#include "layout/layout_writer.h"
#include "layout/painter_bar.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/test_dump.h"
#include "shell/layout_rulers.h"
#include "shell/painter.h"
#include "shell/view_base.h"
#include "shell/view_factory.h"

namespace gvd {

namespace {

// "-NSA" at the start of an option text (letters in any case), then a blank or the end:
// the flag is set and the text after it is given back.
bool TakeNsa(const wchar_t* text, const wchar_t** rest) {
  const wchar_t* p = text ? text : L"";
  while (*p == L' ' || *p == L'\t') ++p;
  if (_wcsnicmp(p, L"-NSA", 4) == 0 && (p[4] == L'\0' || p[4] == L' ' || p[4] == L'\t')) {
    p += 4;
    while (*p == L' ' || *p == L'\t') ++p;
    *rest = p;
    return true;
  }
  *rest = p;
  return false;
}

std::wstring WithoutExtension(const wchar_t* name) {
  std::wstring text = name ? name : L"";
  const size_t dot = text.find_last_of(L'.');
  if (dot != std::wstring::npos) text.resize(dot);
  return text;
}

class CKXWS_GridvaleLayoutView final : public CKXWS_View {
 public:
  CKXWS_GridvaleLayoutView(IKcServiceSite* site, IVS_View* host) : CKXWS_View(site, host) {
    painter_ = PainterOfSite(site);
    if (painter_) {
      ide_ = painter_->ide();
      frame_ = painter_->frame();
    }
    SetId(L"GVLO");
    active_ = 1;
    current_ = 1;
  }

  STDMETHODIMP QueryClose() override {
    if (!context_ || !context_->reportLoaded) {
      SyStatusText(ide_, kxgvd::Module(), 3232, 0x20000000);
      return E_FAIL;
    }
    return S_OK;
  }

  LRESULT OnCreate(CREATESTRUCTW* creation) override {
    CKXWS_View::OnCreate(creation);
    CREATESTRUCTW copy = creation ? *creation : CREATESTRUCTW{};
    copy.lpCreateParams = ide_;
    context_ = pgvCreateLayoutContext(window(), frame_, &copy);
    if (context_) {
      context_->site = site_;
      if (painter_) context_->undo = painter_->undo();
    }
    InitialOpen();
    SetTitle(context_ ? context_->displayName : nullptr);
    return 0;
  }

  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
    if (code == PGVN_CONTEXT) {
      if (data && context_) {
        *static_cast<GvPainterContext**>(data) = context_;
        if (answer) *answer = 1;
      }
      return S_OK;
    }
    if (code == PGVN_MAY_CLOSE) return S_OK;
    return CKXWS_View::OnNotify(code, data, answer);
  }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_DESTROY: {
        GvPainterContext* context = context_;
        if (context) {
          pgvFreeLayoutContext(context);
          Publish(PGVN_CONTEXT_GONE, context);
        }
        context_ = nullptr;
        break;
      }
      case WM_SIZE:
        pgvPositionCanvas(context_, lparam, static_cast<int>(wparam));
        break;
      case WM_PAINT:
        Paint();
        return 0;
      case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(window(), &client);
        pgvPaintLayoutView(context_, reinterpret_cast<HDC>(wparam), client, client);
        return 0;
      }
      case WM_SETFOCUS:
        Activate();
        break;
      case WM_KEYDOWN:
      case WM_CHAR:
      case WM_QUERYNEWPALETTE:
      case WM_PALETTECHANGED:
        if (context_ && context_->canvas) return SendMessageW(context_->canvas, message, wparam, lparam);
        break;
      case PGV_MSG_TEST_DUMP:
        if (context_) pgvTestDump(context_, static_cast<int>(wparam));
        return 0;
      default:
        break;
    }
    return CKXWS_View::WindowProc(message, wparam, lparam);
  }

  GvPainterContext* context() const { return context_; }

 private:
  // The update drawn off screen, then copied (straight into the window when no bitmap can
  // be made).
  void Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window(), &paint);
    RECT client{};
    GetClientRect(window(), &client);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, client.right, client.bottom) : nullptr;
    if (bitmap) {
      HGDIOBJ old = SelectObject(memory, bitmap);
      pgvPaintLayoutView(context_, memory, client, paint.rcPaint);
      BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
             paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
      SelectObject(memory, old);
      DeleteObject(bitmap);
    } else {
      pgvPaintLayoutView(context_, dc, client, paint.rcPaint);
    }
    if (memory) DeleteDC(memory);
    EndPaint(window(), &paint);
  }

  void InitialOpen() {
    if (!context_ || !painter_) return;
    const uint32_t mode = painter_->openMode();
    GvOpenRequest* request = painter_->openRequest();
    if (mode == GV_OPEN_VARIANT) {
      if (context_->fileMode < 0 || context_->fileMode > 2) context_->fileMode = 0;
    } else {
      context_->fileMode = 0;
    }
    context_->flags &= ~static_cast<uint32_t>(GVF_IN_OLE);
    if (!request) return;
    const wchar_t* rest = nullptr;
    if (TakeNsa(request->optionText, &rest)) context_->flags |= GVF_NSA;
    else context_->flags &= ~static_cast<uint32_t>(GVF_NSA);
    int failed = 0;
    switch (request->requestKind) {
      case GV_REQUEST_ZOOM:
      case GV_REQUEST_OLE:
        break;
      case GV_REQUEST_FILE:
        SendMessageW(window(), WM_SETREDRAW, 0, 0);
        failed = pgvReloadReport(context_, request->path, GV_RELOAD_FILE);
        SendMessageW(window(), WM_SETREDRAW, 1, 0);
        break;
      default: {
        std::wstring name = std::wstring(request->path) + L"(" + WithoutExtension(request->entry) + L")";
        if (request->requestKind == GV_REQUEST_ENTRY) SendMessageW(window(), WM_SETREDRAW, 0, 0);
        failed = pgvReloadReport(context_, name.c_str(), GV_RELOAD_ENTRY);
        if (request->requestKind == GV_REQUEST_ENTRY) SendMessageW(window(), WM_SETREDRAW, 1, 0);
        break;
      }
    }
    if (failed) {
      SyMessageBox(ide_, window(), context_->painterName ? context_->painterName : L"", MB_ICONEXCLAMATION,
                   kxgvd::Module(), 3238);
      if (frame_) PostMessageW(GetParent(frame_), WM_CLOSE, 0, 0);
    } else {
      InvalidateRect(window(), nullptr, TRUE);
    }
    painter_->SetOpenRequest(nullptr);
  }

  void SetTitle(const wchar_t* name) {
    if (!host_ || !context_) return;
    const std::wstring prefix = pgvFormatString(4069);
    std::wstring title;
    if (context_->flags & GVF_IN_OLE) {
      title = pgvFormatString(3968, context_->displayName);
    } else if (context_->fileMode == 1 || (context_->flags & GVF_NOT_ENTRY)) {
      title = prefix + L" - " + (name && name[0] ? name : context_->displayName);
    } else {
      std::wstring shown;
      wchar_t* library = nullptr;
      wchar_t* entry = nullptr;
      if (name && name[0] && pgvSplitEntryName(context_->pool, context_->subPool, name, &library, &entry, nullptr)) {
        shown = WithoutExtension(entry);
        KcPoolFree(context_->pool, library);
        KcPoolFree(context_->pool, entry);
      } else if (context_->objectName) {
        shown = std::wstring(context_->objectName).substr(0, 100);
      }
      for (wchar_t& c : shown) c = static_cast<wchar_t>(towlower(c));
      title = prefix + L" - " + shown;
    }
    IKcString* text = nullptr;
    KcStringCreate(title.c_str(), &text);
    if (text) {
      host_->SetTitle(text);
      text->Release();
    }
  }

  CKXWS_GridvalePainter* painter_ = nullptr;
  SyIdeContext* ide_ = nullptr;
  HWND frame_ = nullptr;
  GvPainterContext* context_ = nullptr;
};

}  // namespace

}  // namespace gvd

extern "C" HRESULT __stdcall KXWS_CreateGridvaleLayoutView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                           IVS_ViewWindow** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto* view = new (std::nothrow) gvd::CKXWS_GridvaleLayoutView(site, host);
  if (!view) return E_OUTOFMEMORY;
  view->Create(parent);
  const HRESULT result = view->QueryInterface(IID_IVS_ViewWindow, reinterpret_cast<void**>(out));
  view->Release();
  return result;
}
