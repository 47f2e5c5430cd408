// The wizard's painter functions: the wizard request built from the script's arguments, and
// its end: the painter opened over it in the wizard's mode, or, in the layout-only and
// database-components hosts, the report built on a hidden canvas and saved into the host's
// library entry as source and as compiled object.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "dialogs/nested_report_dialog.h"
#include "gvdesign/gvdesign.h"
#include "gvdesign/gvdesign_wizard.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_lib.h"
#include "kxhostservices.h"
#include "layout/column_lists.h"
#include "layout/layout_context.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "shell/painter.h"
#include "sourcewriter/source_sections.h"
#include "wizard/new_report.h"
#include "wizard/preview_style.h"
#include "wizard/script_guard.h"
#include "wizard/wizard_apply.h"
#include "wizard/wizard_painter.h"
#include "wizard/wizard_state.h"

namespace {

// The painter's Retrieve command, posted to a new painter when "previewretrieve" is on.
constexpr UINT kRetrieve = 20029;
constexpr size_t kMostPath = 359;
// The notices of the headless hosts: the layout-only host's after the wizard ended, the
// database-components host's after the report was stored.
constexpr uint32_t kWizardEnded = 0x70000103;
constexpr uint32_t kReportStored = 0x70000106;

// Which description a SELECT source prefers after the SELECT host's.
enum class Prefer { QueryThenProcedure, ProcedureThenQuery };

struct Building {
  SyIdeContext* ide = nullptr;
  KCSUBPOOL sub = nullptr;
  GvNewReportRequest* request = nullptr;
};

wchar_t* Copy(const Building& b, const wchar_t* text) {
  return text ? KcPoolStrDup(b.ide->pool, text, b.sub) : nullptr;
}

const wchar_t* CopyUnlessEmpty(const Building& b, const wchar_t* text) {
  return text && text[0] ? Copy(b, text) : nullptr;
}

bool Begin(Building& b) {
  b.ide = SyGetIdeContext();
  if (!b.ide || !b.ide->pool) return false;
  b.sub = KcSubPoolOpen(b.ide->pool);
  b.request = static_cast<GvNewReportRequest*>(KcPoolAlloc(b.ide->pool, sizeof(GvNewReportRequest), b.sub));
  if (!b.request) return false;
  std::memset(b.request, 0, sizeof(GvNewReportRequest));
  return true;
}

// The result-set description of a SELECT source; `fromProcedure` tells whether it is the
// stored-procedure host's arguments block.
void* Description(Prefer prefer, bool* fromProcedure) {
  if (fromProcedure) *fromProcedure = false;
  if (void* select = pgvWizardSelectDescription()) return select;
  void* query = pgvWizardState().queryDescription;
  void* procedure = pgvWizardProcedureArguments();
  if (prefer == Prefer::QueryThenProcedure) {
    if (query) return query;
    if (procedure && fromProcedure) *fromProcedure = true;
    return procedure;
  }
  if (procedure) {
    if (fromProcedure) *fromProcedure = true;
    return procedure;
  }
  return query;
}

// Source kind 0: the syntax of the SELECT (or procedure call) on the current connection.
// False after message 3784 when none is made.
bool GenerateSyntax(Building& b, const wchar_t* source, const wchar_t* options, void* description) {
  void* connection = pgvWizardConnection(b.ide);
  if (!connection) connection = pgvWizardSignon(b.ide->mainWindow);
  wchar_t error[GV_SYNTAX_ERROR_CHARS] = L"";
  const std::wstring text = source ? source : L"";
  wchar_t* syntax = connection ? GveBuildSyntax(connection, text.c_str(), static_cast<GV_SqlArgumentList*>(description),
                                                options ? options : L"", error)
                               : nullptr;
  error[GV_SYNTAX_ERROR_CHARS - 1] = L'\0';
  if (!syntax || error[0]) {
    if (!connection && !error[0]) LoadStringW(kxgvd::Module(), 4076, error, GV_SYNTAX_ERROR_CHARS);
    pgvWizardMessage(MB_ICONSTOP, 3784, error);
    if (syntax) GveFreeString(syntax);
    return false;
  }
  b.request->name = Copy(b, syntax);
  GveFreeString(syntax);
  b.request->arguments = description;
  return true;
}

// Source kind 1: the column list and the style options as given.
void TakeColumnList(Building& b, const wchar_t* columns, const wchar_t* options, const wchar_t* extra) {
  b.request->columnList = Copy(b, columns);
  b.request->texts[1] = Copy(b, options);
  b.request->text80 = CopyUnlessEmpty(b, extra);
  if (pgvWizardState().procedureHost) b.request->arguments = pgvWizardProcedureArguments();
}

// The web-service description of the ten web-service arguments read in order.
GvDataSourceDescription* ReadWebService(Building& b, RtCallContext* call) {
  auto* source =
      static_cast<GvDataSourceDescription*>(KcPoolAlloc(b.ide->pool, sizeof(GvDataSourceDescription), b.sub));
  if (!source) return nullptr;
  std::memset(source, 0, sizeof(GvDataSourceDescription));
  for (int i = 0; i < 5; ++i) source->fields[i] = Copy(b, RtArgString(call, nullptr));
  source->text = Copy(b, RtArgString(call, nullptr));
  source->columnText = Copy(b, RtArgString(call, nullptr));
  source->argumentText = Copy(b, RtArgString(call, nullptr));
  const wchar_t* seventh = Copy(b, RtArgString(call, nullptr));
  source->field32 = static_cast<int32_t>(reinterpret_cast<intptr_t>(seventh));
  source->argumentIndex = RtArgLong(call, nullptr);
  b.request->dataSource = source;
  b.request->columnList = source->columnText;
  return source;
}

// What a painter function's source kind makes of its source: kind 0 the syntax, kind 1 the
// column list; any other leaves the request empty. False when the request is dropped.
bool TakeSource(Building& b, int kind, const wchar_t* source, const wchar_t* options, const wchar_t* extra,
                Prefer prefer, bool* fromProcedure) {
  if (kind == 0) return GenerateSyntax(b, source, options, Description(prefer, fromProcedure));
  if (kind == 1) TakeColumnList(b, source, options, extra);
  return true;
}

int16_t Style(int32_t value) { return static_cast<int16_t>(value); }

// The text of a string object, released; empty for none.
std::wstring Taken(IKcString* string) {
  const wchar_t* text = nullptr;
  std::wstring taken;
  if (string && SUCCEEDED(string->GetText(&text)) && text) taken = text;
  if (string) string->Release();
  return taken;
}

// A service of the IDE's provider, or null.
template <class Service>
Service* HostService(SyIdeContext* ide, const IID& id) {
  Service* service = nullptr;
  if (!ide || !ide->services || FAILED(ide->services->QueryService(id, reinterpret_cast<void**>(&service))))
    return nullptr;
  return service;
}

// The library path and the entry name the layout-only host's target service gives (each
// empty when it gives none or is not there).
void AskLayoutTarget(SyIdeContext* ide, std::wstring* library, std::wstring* entry) {
  library->clear();
  entry->clear();
  auto* target = HostService<ISyLayoutHostTarget>(ide, IID_ISyLayoutHostTarget);
  if (!target) return;
  IKcString* path = nullptr;
  IKcString* name = nullptr;
  if (FAILED(target->GetLibraryPath(&path))) path = nullptr;
  if (FAILED(target->GetEntryName(&name))) name = nullptr;
  target->Release();
  *library = Taken(path);
  *entry = Taken(name);
}

// A notice to a host's notice service (operation 6 with no sender, data or answer).
void NotifyHost(SyIdeContext* ide, const IID& id, uint32_t code) {
  if (auto* host = HostService<ISyHostNotify>(ide, id)) {
    host->Notify(nullptr, code, nullptr, nullptr);
    host->Release();
  }
}

// The layout-only host's target: its library path and entry name (each cut to 359
// characters), or false after message 3784.
bool LayoutTarget(SyIdeContext* ide, std::wstring& library, std::wstring& entry) {
  AskLayoutTarget(ide, &library, &entry);
  if (library.empty() || entry.empty()) {
    pgvWizardMessage(MB_ICONSTOP, 3784, L"Library or Entry name is empty!");
    return false;
  }
  library.resize(std::min(kMostPath, library.size()));
  entry.resize(std::min(kMostPath, entry.size()));
  return true;
}

// The database-components host's target: the library path of its record and the entry of
// its property "newgventry" followed by ".srd", or false after message 3784 with 8504.
bool ComponentTarget(SyIdeContext* ide, std::wstring& library, std::wstring& entry) {
  const wchar_t* path = nullptr;
  const wchar_t* properties = nullptr;
  SyGetWizardTarget(ide, &path, nullptr, &properties);
  const std::wstring name = properties ? gvd::pgvHostPropertyValue(properties, L"newgventry") : L"";
  if (!path || name.empty() || wcslen(path) > kMostPath || name.size() + 4 > kMostPath) {
    pgvWizardMessage(MB_ICONSTOP, 3784, pgvFormatString(8504).c_str());
    return false;
  }
  library = path;
  entry = name + L".srd";
  return true;
}

struct HiddenCanvas {
  HWND view = nullptr;
  GvPainterContext* context = nullptr;
  ~HiddenCanvas() {
    if (context) {
      KCPOOL pool = context->pool;
      pgvFreeLayoutContext(context);
      KcPoolFree(pool, context);
    }
    if (view) DestroyWindow(view);
  }
};

// The syntax of the request for the headless save: the request's, or the one generated
// from its column list (the web-service description's columns first).
std::wstring SaveSyntax(GvPainterContext* context, GvNewReportRequest* request, bool webServiceFirst) {
  auto* columns = static_cast<GvColumnListRequest*>(request->columnRequest);
  const GV_SqlArgumentList* arguments = static_cast<const GV_SqlArgumentList*>(request->arguments);
  auto* source = static_cast<const GvDataSourceDescription*>(request->dataSource);
  if (!columns && webServiceFirst && source) {
    columns = pgvBuildColumnListFromSource(context->pool, context->subPool, source);
    arguments = reinterpret_cast<const GV_SqlArgumentList*>(
        pgvBuildArgumentListFromSource(context->pool, context->subPool, source));
  }
  if (!columns && request->columnList)
    columns = pgvParseColumnListText(context->pool, context->subPool, request->columnList);
  request->columnRequest = columns;
  if (!columns) return request->name ? request->name : L"";
  int style = request->reportKind;
  std::wstring presentation;
  std::wstring styleText;
  if (style != 0 && pgvPreviewStyleText(context->ide, style, nullptr, styleText)) presentation = styleText;
  if (request->texts[1] && request->texts[1][0]) presentation += std::wstring(L" ") + request->texts[1];
  wchar_t error[GV_SYNTAX_ERROR_CHARS] = L"";
  wchar_t* generated = pgvColumnListSyntax(columns, presentation.c_str(), error, arguments);
  if (!generated) return L"";
  std::wstring syntax = generated;
  GveFreeString(generated);
  return syntax;
}

// Writes the source (two bytes a character) and the compiled object into the library: 1,
// or 0 after messages 3776-3778 (a close that fails stops silently).
int Store(SyIdeContext* ide, const std::wstring& library, const std::wstring& entry, const wchar_t* source,
          GveObject* compiled, bool testExists) {
  if (testExists && GetFileAttributesW(library.c_str()) == INVALID_FILE_ATTRIBUTES) {
    pgvWizardMessage(MB_ICONSTOP, 3776, library.c_str());
    return 0;
  }
  KCLIB handle = KcLibOpen(ide->pool, library.c_str(), KC_LIB_READWRITE, 0x2000);
  if (!handle) {
    pgvWizardMessage(MB_ICONSTOP, 3776, library.c_str());
    return 0;
  }
  if (KcLibEntryOpen(handle, entry.c_str(), KC_LIB_READWRITE, nullptr) != 0) {
    pgvWizardMessage(MB_ICONSTOP, 3777, entry.c_str(), library.c_str());
    KcLibFree(handle);
    return 0;
  }
  const uint32_t bytes = static_cast<uint32_t>(wcslen(source) * sizeof(wchar_t));
  if (KcLibEntryWrite(handle, source, bytes) != static_cast<int>(bytes)) {
    pgvWizardMessage(MB_ICONSTOP, 3778, entry.c_str(), library.c_str());
    KcLibEntryClose(handle);
    KcLibFree(handle);
    return 0;
  }
  if (KcLibEntryClose(handle) != 0 || KcLibClose(handle) != 0) return 0;
  // The compiled object goes beside the source, its name from the first "." on ".gvo".
  const size_t dot = entry.find(L'.');
  if (dot == std::wstring::npos) return 0;
  const std::wstring object = entry.substr(0, dot) + L".gvo";
  return GveWriteObjectFile(compiled, library.c_str(), object.c_str()) ? 1 : 0;
}

// Builds the request's report on a hidden canvas and stores it: 1 on success.
int SaveWithoutPainter(SyIdeContext* ide, GvNewReportRequest* request, bool layoutHost) {
  if (!ide || !request) return 0;
  std::wstring library, entry;
  if (layoutHost ? !LayoutTarget(ide, library, entry) : !ComponentTarget(ide, library, entry)) return 0;
  HiddenCanvas canvas;
  canvas.context = pgvWizardCreateCanvas(ide, &canvas.view);
  if (!canvas.context) return 0;
  GvPainterContext* context = canvas.context;
  if (layoutHost && request->reportKind != GV_STYLE_NESTED && request->name && request->name[0]) {
    GveObject* check = GveCreateFromSyntax(request->name, nullptr, ide->session, 0);
    if (!check) return 0;
    GveDestroyObject(check);
  }
  const bool composite = request->reportKind == GV_STYLE_NESTED;
  std::wstring syntax = SaveSyntax(context, request, layoutHost);
  if (syntax.empty() && !composite) {
    if (layoutHost) pgvWizardMessage(MB_ICONSTOP, 3784, L"Syntax is empty!");
    else pgvWizardMessage(MB_ICONSTOP, 3784, pgvFormatString(8503).c_str());
    return 0;
  }
  // A composite without syntax of its own is a new composite report over its members.
  if (composite && syntax.empty()) syntax = pgvCompositeSyntax(ide);
  if (pgvReloadReport(context, syntax.c_str(), GV_RELOAD_SYNTAX) != 0) return 0;
  if (composite && request->text38 && request->text38[0] && request->value42 > 0)
    pgvLoadNestedReports(context, request->text38, request->value42);
  const int style = request->reportKind < 0 ? -request->reportKind : request->reportKind;
  if (style == GV_STYLE_CROSSTAB && !pgvFinishWizardCrosstab(context, request)) return 0;
  pgvApplyWizardGraph(context, request);
  wchar_t* source = nullptr;
  if (!pgvPrepareSource(context, &source) || !source) return 0;
  GveObject* compiled = GveCreateFromSyntax(source, nullptr, ide->session, 0);
  int stored = 0;
  if (compiled) {
    stored = Store(ide, library, entry, source, compiled, !layoutHost);
    GveDestroyObject(compiled);
  }
  KcPoolFree(context->pool, source);
  // The database-components host hears of the stored report.
  if (stored && !layoutHost) NotifyHost(ide, IID_ISyComponentHost, kReportStored);
  return stored;
}

// The current target becomes the workspace's default target before the painter opens.
void MakeCurrentTargetDefault(SyIdeContext* ide) {
  if (!ide->services) return;
  ISyTarget* current = nullptr;
  ISyWorkspace* workspace = nullptr;
  if (FAILED(ide->services->QueryService(IID_ISyCurrentTarget, reinterpret_cast<void**>(&current)))) current = nullptr;
  if (FAILED(ide->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace)))) workspace = nullptr;
  if (current && workspace) workspace->SetDefaultTarget(current);
  if (current) current->Release();
  if (workspace) workspace->Release();
}

}  // namespace

GvPainterContext* pgvWizardCreateCanvas(SyIdeContext* ide, HWND* view) {
  if (view) *view = nullptr;
  if (!ide || !ide->pool || !view) return nullptr;
  // The canvas's parent: a hidden window of the IDE's main window, never shown.
  *view = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 0, 0, ide->mainWindow, nullptr, kxgvd::Module(), nullptr);
  if (!*view) return nullptr;
  SyIdeContext* creation = ide;
  GvPainterContext* context = pgvCreateLayoutContext(*view, nullptr, &creation);
  if (!context || !context->canvas) {
    if (context) {
      pgvFreeLayoutContext(context);
      KcPoolFree(ide->pool, context);
    }
    DestroyWindow(*view);
    *view = nullptr;
    return nullptr;
  }
  return context;
}

int pgvWizardSaveForLayoutHost(SyIdeContext* ide, GvNewReportRequest* request) {
  return SaveWithoutPainter(ide, request, true);
}

int pgvWizardSaveForComponentHost(SyIdeContext* ide, GvNewReportRequest* request) {
  return SaveWithoutPainter(ide, request, false);
}

void pgvWizardFinish(void* ignored, GvNewReportRequest* request, SyIdeContext* ide) {
  (void)ignored;
  if (!ide) return;
  if (ide->mode & 0x10000) {
    pgvWizardSaveForLayoutHost(ide, request);
    // The host hears that the wizard ended, once its target was asked for again.
    std::wstring library, entry;
    AskLayoutTarget(ide, &library, &entry);
    NotifyHost(ide, IID_ISyLayoutHostNotify, kWizardEnded);
  } else if (ide->mode & 0x8000) {
    pgvWizardSaveForComponentHost(ide, request);
  } else {
    const bool retrieve = SyProfileGetInt(ide, L"Gridvale", L"previewretrieve", 1) != 0;
    if (retrieve) SyProfileWriteString(ide, L"Gridvale", L"PreviewRetrieve", L"0");
    MakeCurrentTargetDefault(ide);
    HWND painter = PGV_Create(0, GV_OPEN_WIZARD, 0, reinterpret_cast<GvOpenRequest*>(request), ide);
    if (retrieve && painter) PostMessageW(painter, WM_COMMAND, kRetrieve, 0);
    SyProfileWriteString(ide, L"Gridvale", L"PreviewRetrieve", retrieve ? L"1" : L"0");
  }
  PgvWizardState& state = pgvWizardState();
  if (state.selectHost) pgvWizardForgetSelectHost(true);
  pgvWizardDestroyProcedureHost();
}

KXPGV_SCRIPT(kxpgv_gv_painter) {
  (void)count;
  return pgvScriptCall(call, [&] {
    const wchar_t* source = RtArgString(call, nullptr);
    const wchar_t* options = RtArgString(call, nullptr);
    const int32_t style = RtArgLong(call, nullptr);
    const int32_t kind = RtArgLong(call, nullptr);
    const wchar_t* extra = RtArgString(call, nullptr);
    Building b;
    if (!Begin(b)) return;
    if (kind == 0 || kind == 1) b.request->reportKind = Style(style);
    if (!TakeSource(b, kind, source, options, extra, Prefer::QueryThenProcedure, nullptr)) return;
    pgvWizardFinish(nullptr, b.request, b.ide);
    pgvWizardDestroyProcedureHost();
  });
}

KXPGV_SCRIPT(kxpgv_gv_painter_ole) {
  (void)count;
  return pgvScriptCall(call, [&] {
    const wchar_t* source = RtArgString(call, nullptr);
    const wchar_t* options = RtArgString(call, nullptr);
    const wchar_t* target = RtArgString(call, nullptr);
    const wchar_t* groupBy = RtArgString(call, nullptr);
    const int32_t style = RtArgLong(call, nullptr);
    const int32_t kind = RtArgLong(call, nullptr);
    const wchar_t* extra = RtArgString(call, nullptr);
    Building b;
    if (!Begin(b)) return;
    if (kind == 0 || kind == 1) {
      b.request->reportKind = Style(style);
      b.request->lastTexts[0] = Copy(b, target);
      b.request->lastTexts[1] = Copy(b, groupBy);
    }
    if (!TakeSource(b, kind, source, options, extra, Prefer::ProcedureThenQuery, nullptr)) return;
    pgvWizardFinish(nullptr, b.request, b.ide);
  });
}

KXPGV_SCRIPT(kxpgv_gv_painter_crosstab) {
  (void)count;
  return pgvScriptCall(call, [&] {
    const wchar_t* source = RtArgString(call, nullptr);
    const wchar_t* options = RtArgString(call, nullptr);
    const wchar_t* rows = RtArgString(call, nullptr);
    const wchar_t* values = RtArgString(call, nullptr);
    const wchar_t* columns = RtArgString(call, nullptr);
    const int32_t style = RtArgLong(call, nullptr);
    const int32_t kind = RtArgLong(call, nullptr);
    const int32_t isStatic = RtArgLong(call, nullptr);
    const wchar_t* extra = RtArgString(call, nullptr);
    Building b;
    if (!Begin(b)) return;
    if (kind == 0 || kind == 1) {
      b.request->reportKind = Style(style);
      b.request->texts[0] = Copy(b, source);
      b.request->texts[2] = Copy(b, rows);
      b.request->texts[3] = Copy(b, values);
      b.request->texts[4] = Copy(b, columns);
      b.request->values[0] = isStatic;
    }
    bool fromProcedure = false;
    if (!TakeSource(b, kind, source, options, extra, Prefer::QueryThenProcedure, &fromProcedure)) return;
    if (kind == 0) b.request->values[1] = fromProcedure ? 1 : 0;
    pgvWizardFinish(nullptr, b.request, b.ide);
  });
}

KXPGV_SCRIPT(kxpgv_gv_painter_composite) {
  (void)count;
  return pgvScriptCall(call, [&] {
    const wchar_t* names = RtArgString(call, nullptr);
    const int32_t reports = RtArgLong(call, nullptr);
    const int32_t style = RtArgLong(call, nullptr);
    Building b;
    if (!Begin(b)) return;
    b.request->text38 = Copy(b, names);
    b.request->value42 = reports;
    b.request->reportKind = Style(style);
    pgvWizardFinish(nullptr, b.request, b.ide);
  });
}

KXPGV_SCRIPT(kxpgv_gv_painter_graph) {
  (void)count;
  return pgvScriptCall(call, [&] {
    const wchar_t* source = RtArgString(call, nullptr);
    const wchar_t* options = RtArgString(call, nullptr);
    const wchar_t* category = RtArgString(call, nullptr);
    const wchar_t* values = RtArgString(call, nullptr);
    const wchar_t* series = RtArgString(call, nullptr);
    const wchar_t* title = RtArgString(call, nullptr);
    const int32_t graphType = RtArgLong(call, nullptr);
    const int32_t style = RtArgLong(call, nullptr);
    const int32_t kind = RtArgLong(call, nullptr);
    const wchar_t* extra = RtArgString(call, nullptr);
    Building b;
    if (!Begin(b)) return;
    if (kind == 0 || kind == 1) {
      b.request->reportKind = Style(style);
      b.request->moreTexts[0] = Copy(b, category);
      b.request->moreTexts[1] = Copy(b, values);
      b.request->moreTexts[2] = CopyUnlessEmpty(b, series);
      b.request->moreTexts[3] = CopyUnlessEmpty(b, title);
      b.request->value62 = static_cast<int16_t>(graphType);
    }
    if (!TakeSource(b, kind, source, options, extra, Prefer::ProcedureThenQuery, nullptr)) return;
    pgvWizardFinish(nullptr, b.request, b.ide);
  });
}

KXPGV_SCRIPT(kxpgv_gv_painterwebservice) {
  (void)count;
  return pgvScriptCall(call, [&] {
    const wchar_t* options = RtArgString(call, nullptr);
    Building b;
    if (!Begin(b)) return;
    ReadWebService(b, call);
    b.request->texts[1] = Copy(b, options);
    pgvWizardFinish(nullptr, b.request, b.ide);
  });
}

KXPGV_SCRIPT(kxpgv_wsgv_painter_crosstab) {
  (void)count;
  return pgvScriptCall(call, [&] {
    const wchar_t* options = RtArgString(call, nullptr);
    Building b;
    if (!Begin(b)) return;
    ReadWebService(b, call);
    b.request->texts[1] = Copy(b, options);
    b.request->texts[2] = Copy(b, RtArgString(call, nullptr));
    b.request->texts[3] = Copy(b, RtArgString(call, nullptr));
    b.request->texts[4] = Copy(b, RtArgString(call, nullptr));
    b.request->values[0] = RtArgLong(call, nullptr);
    b.request->reportKind = GV_STYLE_CROSSTAB;
    pgvWizardFinish(nullptr, b.request, b.ide);
  });
}

KXPGV_SCRIPT(kxpgv_wsgv_painter_graph) {
  (void)count;
  return pgvScriptCall(call, [&] {
    const wchar_t* options = RtArgString(call, nullptr);
    Building b;
    if (!Begin(b)) return;
    ReadWebService(b, call);
    b.request->texts[1] = Copy(b, options);
    b.request->moreTexts[0] = Copy(b, RtArgString(call, nullptr));
    b.request->moreTexts[1] = Copy(b, RtArgString(call, nullptr));
    b.request->moreTexts[2] = CopyUnlessEmpty(b, RtArgString(call, nullptr));
    b.request->moreTexts[3] = CopyUnlessEmpty(b, RtArgString(call, nullptr));
    b.request->value62 = static_cast<int16_t>(RtArgLong(call, nullptr));
    b.request->reportKind = Style(RtArgLong(call, nullptr));
    pgvWizardFinish(nullptr, b.request, b.ide);
  });
}
