// The preview's run request: the report object of the report as the painter holds it,
// loaded again from its file or entry while unchanged, else compiled from the layout with
// the OLE controls' objects.
#include "layout/preview_request.h"

#include <wchar.h>

#include <string>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "layout/layout_writer.h"
#include "layout/painter_utils.h"
#include "layout/report_records.h"

namespace {

bool HasExtension(const wchar_t* path, const wchar_t* extension) {
  const wchar_t* dot = path ? wcsrchr(path, L'.') : nullptr;
  return dot && _wcsicmp(dot, extension) == 0;
}

// The file a report from a file was read from: the save-as name when set, else the
// display name.
const wchar_t* FilePath(const GvPainterContext* context) {
  return context->fileName && context->fileName[0] ? context->fileName : context->displayName;
}

bool FromFile(const GvPainterContext* context) { return (context->flags & GVF_NOT_ENTRY) || context->fileMode == 1; }

bool CanvasModified(const GvPainterContext* context) {
  return context->canvas && kxDrawIsModified(context->canvas) != 0;
}

std::wstring Lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// Keeps a report object made for a preview until the context goes: false when there is no
// room to keep it.
bool KeepObject(GvPainterContext* context, GveObject* report) {
  if (!context->previewObjects) context->previewObjects = KcListCreate(context->pool, context->subPool);
  return context->previewObjects && KcListAppend(context->previewObjects, report);
}

}  // namespace

std::wstring pgvPreviewReportName(const GvPainterContext* context) {
  if (!context) return L"";
  wchar_t* library = nullptr;
  wchar_t* entry = nullptr;
  int length = 0;
  std::wstring name;
  if (!FromFile(context) &&
      pgvSplitEntryName(context->pool, context->subPool, context->displayName, &library, &entry, &length) && entry) {
    name = entry;
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name.resize(dot);
  } else {
    name = std::wstring(context->displayName).substr(0, 100);
  }
  if (library) KcPoolFree(context->pool, library);
  if (entry) KcPoolFree(context->pool, entry);
  return Lower(name);
}

void pgvBuildPreviewRequest(GvPainterContext* context) {
  if (!context || !context->pool || !context->layout) return;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const bool unchanged = !context->modified && !CanvasModified(context);
  const bool inOle = (context->flags & GVF_IN_OLE) != 0;
  const bool fromFile = FromFile(context);
  // A source file keeps no rows: only a report file is loaded again or gives its rows.
  const bool reportFile = fromFile && !(context->flags & GVF_SRD) && !HasExtension(FilePath(context), L".srd");
  GveObject* report = nullptr;
  if (unchanged && reportFile && !context->untitled && !inOle) {
    report = GveLoadReportFile(FilePath(context), FilePath(context), nullptr);
  } else if (unchanged && !fromFile && !context->untitled && !inOle) {
    wchar_t* library = nullptr;
    wchar_t* entry = nullptr;
    int length = 0;
    if (pgvSplitEntryName(context->pool, context->subPool, context->displayName, &library, &entry, &length) &&
        library && entry) {
      std::wstring bare = entry;
      bare.resize(bare.size() > 4 ? bare.size() - 4 : 0);
      report = GveLoadObject(library, bare.c_str());
    }
    if (library) KcPoolFree(context->pool, library);
    if (entry) KcPoolFree(context->pool, entry);
  }
  if (!report) {
    // Built as a save builds it, so the OLE controls show the objects the painter holds.
    report = pgvBuildSavedReport(context);
    if (report && reportFile && !context->untitled && !inOle && !CanvasModified(context))
      GveAttachRetainedData(report, FilePath(context));
  }
  SetCursor(previous);
  const std::wstring name = pgvPreviewReportName(context);
  if (!report) {
    pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, 3779, name.c_str());
    return;
  }
  auto* request = static_cast<GvRunRequest*>(KcPoolAlloc(context->pool, sizeof(GvRunRequest), context->subPool));
  if (!request || !KeepObject(context, report)) {
    if (request) KcPoolFree(context->pool, request);
    GveDestroyObject(report);
    return;
  }
  memset(request, 0, sizeof(GvRunRequest));
  const std::wstring title = pgvFormatString(4070) + L" - " + name;
  SyIdeContext* ide = context->ide;
  if (ide && !ide->transaction && pgvSignon(context, ide, context->painterName, context->viewWindow, 0))
    context->connected = 1;
  request->report = report;
  request->context = context;
  request->title = KcPoolStrDup(context->pool, title.c_str(), context->subPool);
  if (context->records && context->records->richText) request->flags |= GV_RUN_DATA_ENTRY_MENU;
  if (SyProfileGetInt(ide, L"gridvale", L"previewretrieve", 1)) request->flags |= GV_RUN_RETRIEVE_SETTING;
  if (ide && (ide->mode & 0x6)) request->flags |= GV_RUN_NO_BORDER;
  request->retained = context->retained;
  request->retain = context->style != 4 && SyProfileGetInt(ide, L"gridvale", L"preview_retaindata", 0) > 0;
  request->frame = context->frame;
  context->runRequest = request;
}

void pgvFreePreviewObjects(GvPainterContext* context) {
  if (!context || !context->previewObjects) return;
  for (void* report = KcListFirst(context->previewObjects); report; report = KcListNext(context->previewObjects))
    GveDestroyObject(static_cast<GveObject*>(report));
  KcListDestroy(context->previewObjects);
  context->previewObjects = nullptr;
}
