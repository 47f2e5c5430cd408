// The painter as an OLE document: the exports its container calls with the layout view
// window, over the report writer, the reload and a temporary report control.
#include "layout/ole_document.h"

#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "gvengine/gve_storage.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/layout_context.h"
#include "layout/layout_writer.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"

namespace {

// The callback record of a view window, in the painter's pool.
const wchar_t kRecordProperty[] = L"PGVOLEDOC";

struct CallbackRecord {
  PGV_OleDocumentCallback callback;
  void* user;
};

// The context of a layout view window when it has one.
GvPainterContext* ContextOf(HWND window) {
  if (!window || !IsWindow(window) || !GetPropW(window, L"PROPPGV")) return nullptr;
  return pgvContextOfWindow(window);
}

CallbackRecord* RecordOf(HWND window) {
  return window ? static_cast<CallbackRecord*>(GetPropW(window, kRecordProperty)) : nullptr;
}

bool IsMetafileFormat(const FORMATETC* f) {
  return f->cfFormat == CF_METAFILEPICT && f->dwAspect == DVASPECT_CONTENT && (f->tymed & TYMED_MFPICT);
}

bool IsTextFormat(const FORMATETC* f) {
  return f->cfFormat == CF_UNICODETEXT && f->dwAspect == DVASPECT_CONTENT && (f->tymed & TYMED_HGLOBAL);
}

// The rows the painter retains (its temporary file, once a storage gave it rows) read into
// a report built from the layout.
void TakeRetainedRows(GvPainterContext* context, GveObject* report) {
  if (context->tempFile && context->tempFile[0] && StgIsStorageFile(context->tempFile) == S_OK) {
    GveAttachRetainedData(report, context->tempFile);
    GveReadRetainedData(report, context->tempFile);
  }
}

// A report control over the report as it is designed, for the two data formats; both go
// with the object.
struct TemporaryControl {
  GveObject* report = nullptr;
  HWND window = nullptr;
  explicit TemporaryControl(GvPainterContext* context) {
    if (!context->reportLoaded) return;
    report = pgvBuildSavedReport(context);
    if (!report) return;
    TakeRetainedRows(context, report);
    window = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 10, 10, context->viewWindow, 0, nullptr, report);
  }
  ~TemporaryControl() {
    if (window && IsWindow(window)) DestroyWindow(window);
    GveDestroyObject(report);
  }
  TemporaryControl(const TemporaryControl&) = delete;
  TemporaryControl& operator=(const TemporaryControl&) = delete;
};

HRESULT MetafileData(GvPainterContext* context, STGMEDIUM* medium, int width, int height) {
  if (width <= 0 || height <= 0) {
    RECT client{};
    if (context->canvas) GetClientRect(context->canvas, &client);
    width = client.right > 0 ? client.right : 1;
    height = client.bottom > 0 ? client.bottom : 1;
  }
  width = width > 32767 ? 32767 : width;
  height = height > 32767 ? 32767 : height;
  TemporaryControl control(context);
  if (!control.window) return DV_E_FORMATETC;
  HMETAFILE picture = GveDrawMetafile(control.report, width, height);
  if (!picture) return DV_E_FORMATETC;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sizeof(METAFILEPICT));
  auto* header = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
  if (!header) {
    if (block) GlobalFree(block);
    DeleteMetaFile(picture);
    return E_OUTOFMEMORY;
  }
  // The picture's extent in 0.01 mm of the screen.
  HDC screen = GetDC(nullptr);
  const int across = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int down = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  header->mm = MM_ANISOTROPIC;
  header->xExt = MulDiv(width, 2540, across);
  header->yExt = MulDiv(height, 2540, down);
  header->hMF = picture;
  GlobalUnlock(block);
  medium->tymed = TYMED_MFPICT;
  medium->hMetaFilePict = block;
  return S_OK;
}

HRESULT TextData(GvPainterContext* context, STGMEDIUM* medium) {
  TemporaryControl control(context);
  if (!control.window) return DV_E_FORMATETC;
  wchar_t* data = GveDescribe(control.report, L"gridvale.data");
  const std::wstring text = data && wcscmp(data, L"!") != 0 && wcscmp(data, L"?") != 0 ? data : L"";
  GveFreeString(data);
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, bytes);
  void* at = block ? GlobalLock(block) : nullptr;
  if (!at) {
    if (block) GlobalFree(block);
    return E_OUTOFMEMORY;
  }
  memcpy(at, text.c_str(), bytes);
  GlobalUnlock(block);
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = block;
  return S_OK;
}

}  // namespace

int pgvStoreReport(GvPainterContext* context, IStorage* storage, GveObject* report) {
  if (!context || !storage || !report) return 0;
  TakeRetainedRows(context, report);
  // The engine takes the source's stored rows into the report when a control shows it:
  // a hidden one while the storage is written puts them in its data stream.
  HWND shown = context->viewWindow ? GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 10, 10,
                                                      context->viewWindow, 0, nullptr, report)
                                   : nullptr;
  const int written = GveSaveToStorage(report, storage);
  if (shown && IsWindow(shown)) DestroyWindow(shown);
  if (written < 0) return 0;
  // The report's own name, when it has one, names the document.
  wchar_t* name = GveDescribe(report, L"gridvale.name");
  if (name && name[0] && wcscmp(name, L"!") != 0 && wcscmp(name, L"?") != 0) {
    wcsncpy(context->displayName, name, GV_DISPLAY_NAME - 1);
    context->displayName[GV_DISPLAY_NAME - 1] = L'\0';
  }
  GveFreeString(name);
  pgvClearModifiedMarks(context);
  return 1;
}

int pgvSaveToStorage(GvPainterContext* context, IStorage* storage) {
  if (!context || !storage) return 0;
  SyStatusText(context->ide, kxgvd::Module(), 3645, 0);
  GveObject* report = pgvBuildSavedReport(context);
  int saved = 0;
  if (!report) {
    // A rich-text report's source fails on its contents; any other has no source.
    if (context->style == 7) pgvMessageBox(context, nullptr, MB_ICONSTOP, 3974);
    else pgvMessageBox(context, nullptr, MB_ICONSTOP, 3776, context->displayName);
  } else {
    saved = pgvStoreReport(context, storage, report);
    GveDestroyObject(report);
  }
  SyStatusText(context->ide, kxgvd::Module(), 3600, 0);
  return saved;
}

namespace {

GvContainerSave gContainerSave = nullptr;

}  // namespace

void pgvSetContainerSave(GvContainerSave save) { gContainerSave = save; }

int pgvOleDocumentNotify(GvPainterContext* context, int code) {
  CallbackRecord* record = context ? RecordOf(context->viewWindow) : nullptr;
  return record && record->callback ? record->callback(code, record->user, code) : 0;
}

extern "C" {

void* __stdcall PGV_ole_create(HWND window, void* user, PGV_OleDocumentCallback callback) {
  GvPainterContext* context = ContextOf(window);
  if (!context) return nullptr;
  CallbackRecord* record = RecordOf(window);
  if (!record) {
    record = static_cast<CallbackRecord*>(KcPoolAlloc(context->pool, sizeof(CallbackRecord), context->subPool));
    if (!record) return nullptr;
    if (!SetPropW(window, kRecordProperty, record)) {
      KcPoolFree(context->pool, record);
      return nullptr;
    }
  }
  record->callback = callback;
  record->user = user;
  return record;
}

void __stdcall PGV_ole_destroy(HWND window) {
  GvPainterContext* context = ContextOf(window);
  CallbackRecord* record = context ? RecordOf(window) : nullptr;
  if (!record) return;
  RemovePropW(window, kRecordProperty);
  KcPoolFree(context->pool, record);
}

int32_t __stdcall PGV_ole_notify(HWND window, int32_t code) { return pgvOleDocumentNotify(ContextOf(window), code); }

int32_t __stdcall PGV_ole_getextent(HWND window, int32_t aspect, SIZE* size) {
  if (!ContextOf(window) || !size || aspect != DVASPECT_CONTENT) return 1;
  size->cx = 1000;
  size->cy = 1000;
  return 0;
}

int32_t __stdcall PGV_ole_initnew(HWND window, void*) {
  GvPainterContext* context = ContextOf(window);
  if (!context) return 0;
  const LRESULT answer = SendMessageW(window, WM_COMMAND, 2304, 0);
  if (!context->reportLoaded) return static_cast<int32_t>(answer);
  SendMessageW(window, WM_COMMAND, 1814, 0);
  return 1;
}

int32_t __stdcall PGV_ole_loadfromstorage(HWND window, IStorage* storage) {
  GvPainterContext* context = ContextOf(window);
  if (!context || !storage) return 0;
  GveObject* report = GveReadFromStorage(storage, context->ide ? context->ide->session : nullptr);
  if (!report) return 0;
  const int failed = pgvReloadReport(context, report, GV_RELOAD_OBJECT);
  GveDestroyObject(report);
  // The storage's rows are retained in the painter's temporary file.
  if (!failed && context->tempFile && context->tempFile[0]) GveCopyStorageToFile(storage, context->tempFile);
  return failed ? 0 : 1;
}

int32_t __stdcall PGV_ole_savetostorage(HWND window, IStorage* storage) {
  GvPainterContext* context = ContextOf(window);
  if (!context || !context->reportLoaded) return 0;
  const int saved = (gContainerSave ? gContainerSave : pgvSaveToStorage)(context, storage);
  if (saved) {
    context->flags |= GVF_NOT_ENTRY;
    context->untitled = 0;
    pgvClearModifiedMarks(context);
  }
  return saved;
}

int32_t __stdcall PGV_ole_sethostnames(HWND window, const wchar_t*, const wchar_t* name) {
  GvPainterContext* context = ContextOf(window);
  if (!context) return 1;
  wcsncpy(context->displayName, name ? name : L"", GV_DISPLAY_NAME - 1);
  context->displayName[GV_DISPLAY_NAME - 1] = L'\0';
  if (context->frame && IsWindow(context->frame)) {
    void* record[2] = {context->displayName, context};
    SendMessageW(context->frame, 3201, 0, reinterpret_cast<LPARAM>(record));
  }
  return 1;
}

HRESULT __stdcall PGV_ole_querygetdata(HWND window, const FORMATETC* format) {
  if (!ContextOf(window) || !format) return DV_E_FORMATETC;
  return IsMetafileFormat(format) || IsTextFormat(format) ? S_OK : DV_E_FORMATETC;
}

HRESULT __stdcall PGV_ole_getdata(HWND window, const FORMATETC* format, STGMEDIUM* medium, int32_t width,
                                  int32_t height) {
  GvPainterContext* context = ContextOf(window);
  if (!medium) return E_INVALIDARG;
  *medium = STGMEDIUM{};
  if (!context || !format) return DV_E_FORMATETC;
  if (IsMetafileFormat(format)) return MetafileData(context, medium, width, height);
  if (IsTextFormat(format)) return TextData(context, medium);
  return DV_E_FORMATETC;
}

}  // extern "C"
