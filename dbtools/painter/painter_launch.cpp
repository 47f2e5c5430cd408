// The painters the database painter opens for a node: the table painter, a data-editing
// request, the data pipeline painter over a table, and a painter context bound to a
// run-time session.
#include <windows.h>

#include <cwchar>
#include <string>

#include "kxdbtools/kxdbtools.h"
#include "kxruntime/rt_session.h"
#include "profiles/dbtools_module.h"

namespace {

// A name as a statement writes it: the database's quoted form, else the name itself.
std::wstring StatementName(KcDbTransaction* t, const wchar_t* name) {
  if (!name) return std::wstring();
  wchar_t quoted[600] = {};
  if (!t || !KcDbQuoteName(t, name, quoted, 600)) quoted[0] = L'\0';
  return quoted[0] ? std::wstring(quoted) : std::wstring(name);
}

// SELECT of the table's columns (every column while they are not described).
std::wstring TableSelect(KcDbTransaction* t, const KcDbTable* table) {
  std::wstring columns;
  if (table->columns) {
    for (void* item = KcListFirst(table->columns); item; item = KcListNext(table->columns)) {
      if (!columns.empty()) columns += L", ";
      columns += StatementName(t, static_cast<KcDbTableColumn*>(item)->name);
    }
  }
  if (columns.empty()) columns = L"*";
  std::wstring from = StatementName(t, table->name);
  if (table->owner && *table->owner) from = StatementName(t, table->owner) + L"." + from;
  return L"SELECT " + columns + L" FROM " + from;
}

void HostOutput(SyIdeContext* ide, const std::wstring& line) {
  if (!ide || !ide->services) return;
  ISyOutput* output = nullptr;
  if (FAILED(ide->services->QueryService(IID_ISyOutput, reinterpret_cast<void**>(&output))) || !output) return;
  ISyOutputTab* tab = nullptr;
  if (SUCCEEDED(output->GetTab(L"Default", 0, &tab)) && tab) {
    IKcString* text = nullptr;
    if (SUCCEEDED(KcStringCreate(line.c_str(), &text)) && text) {
      tab->AppendLine(text);
      text->Release();
    }
    tab->Release();
  }
  output->Release();
}

std::wstring ModuleFolder(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  std::wstring folder(path, length);
  const size_t slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

// The data pipeline painter's request of mode 1: the source connection and its SELECT.
struct PipelineSelectRequest {
  KcDbTransaction* connection;
  wchar_t* select;
};
using PipelineCreateFn = HWND(__stdcall*)(int32_t, int32_t, int16_t mode, void* request, SyIdeContext* ide);

// A copy of a painter context bound to a session; the session is the copy's own when it
// made it.
constexpr uint32_t kRuntimeCopyMagic = 0x4B585254u;
struct RuntimeCopy {
  KX_DBPainterContext context;
  uint32_t magic;
  RtSession* ownSession;
};

bool HasCurrentTarget(SyIdeContext* ide) {
  if (!ide || !ide->services) return false;
  ISyWorkspace* workspace = nullptr;
  if (FAILED(ide->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) || !workspace)
    return false;
  ISyTarget* target = nullptr;
  const bool found = SUCCEEDED(workspace->GetCurrentTarget(&target)) && target;
  if (target) target->Release();
  workspace->Release();
  return found;
}

}  // namespace

KXDBAPI HWND __stdcall PT_Create(KX_DBTableRequest* request, int32_t, int32_t, int32_t, KX_DBTableRequest*,
                                 KX_DBPainterContext* context) {
  if (!request || !context) return nullptr;
  // The table painter is not part of this system: the host is told what was asked of it.
  const std::wstring owner(request->owner, wcsnlen(request->owner, 128));
  const std::wstring name(request->name, wcsnlen(request->name, 129));
  wchar_t mode[16];
  _snwprintf(mode, 15, L"%d", static_cast<int>(request->mode));
  mode[15] = L'\0';
  HostOutput(context->ide, L"tablepainter " + owner + L"|" + name + L"|" + mode);
  return nullptr;
}

KXDBAPI int __stdcall PDT_PrepareDataEdit(KX_DBPainterContext* context, IKX_DBConnection* connection, KcDbTable* table,
                                          HWND tree, int command, KX_DBDataRequest* request) {
  if (!context || !context->pool || !table || !request) return 0;
  if (command != 1682 && command != 1688 && command != 1690) return 0;
  KcDbTransaction* t = nullptr;
  if (connection) connection->GetTransaction(&t);
  wchar_t* select = KcPoolStrDup(context->pool, TableSelect(t, table).c_str(), context->subPool);
  if (!select) return 0;
  request->magic = KX_DBDATA_REQUEST_MAGIC;
  request->command = command;
  request->table = table;
  request->window = tree;
  request->select = select;
  request->retrieve = 1;
  request->context = context;
  request->reserved = 0;
  return 1;
}

KXDBAPI int __stdcall PDT_StartTablePipeline(KX_DBPainterContext* context, KcDbTransaction* t, KcDbTable* table, HWND) {
  if (!context || !t || !table) return 0;
  SyIdeContext* ide = context->ide;
  const std::wstring path = ModuleFolder(kxdb::ThisModule()) + L"kxpipepainter.dll";
  HMODULE pipeline = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!pipeline) {
    SyStatusText(ide, kxdb::ThisModule(), 8598, SY_STATUS_ERROR, L"kxpipepainter.dll");
    MessageBeep(MB_ICONHAND);
    return 0;
  }
  auto create = reinterpret_cast<PipelineCreateFn>(reinterpret_cast<void*>(GetProcAddress(pipeline, "PDP_Create")));
  if (!create) {
    SyStatusText(ide, kxdb::ThisModule(), 8599, SY_STATUS_ERROR, L"kxpipepainter.dll", L"PDP_Create");
    MessageBeep(MB_ICONHAND);
    FreeLibrary(pipeline);
    return 0;
  }
  // The request lives in the IDE's pool; the pipeline painter owns it from here on.
  KCPOOL pool = ide && ide->pool ? ide->pool : context->pool;
  auto* request = static_cast<PipelineSelectRequest*>(KcPoolAlloc(pool, sizeof(PipelineSelectRequest), nullptr));
  if (!request) return 0;
  request->connection = t;
  request->select = KcPoolStrDup(pool, TableSelect(t, table).c_str(), nullptr);
  if (!request->select) {
    KcPoolFree(pool, request);
    return 0;
  }
  // The pipeline painter's window keeps the module loaded for as long as the process.
  return create(0, 0, 1, request, ide) ? 1 : 0;
}

KXDBAPI KX_DBPainterContext* __stdcall PDT_FindRuntimeLibraryPath(KX_DBPainterContext* context, const wchar_t* prompt,
                                                                  int create) {
  if (!context) return nullptr;
  if (context->session) return context;
  SyIdeContext* ide = context->ide;
  RtSession* session = nullptr;
  RtSession* own = nullptr;
  if (ide && ide->session && HasCurrentTarget(ide)) {
    session = ide->session;
  } else if (create) {
    // The run-time library beside the IDE's own program.
    std::wstring library = ModuleFolder(nullptr) + L"kxruntime.dll";
    if (GetFileAttributesW(library.c_str()) == INVALID_FILE_ATTRIBUTES) library.clear();
    RtSession* previous = RtGetCurrentSession();
    own = RtSessionCreate(nullptr, nullptr, library.empty() ? nullptr : library.c_str());
    RtSetCurrentSession(previous);
    session = own;
  }
  if (!session) {
    if (prompt && *prompt)
      SyMessageBoxText(ide, context->mainWindow, context->title ? context->title : L"Database Painter", prompt,
                       MB_OK | MB_ICONINFORMATION);
    return nullptr;
  }
  KCPOOL pool = context->pool ? context->pool : (ide ? ide->pool : nullptr);
  auto* copy = static_cast<RuntimeCopy*>(KcPoolAlloc(pool, sizeof(RuntimeCopy), nullptr));
  if (!copy) {
    RtSessionDestroy(own);
    return nullptr;
  }
  copy->context = *context;
  copy->context.session = session;
  copy->magic = kRuntimeCopyMagic;
  copy->ownSession = own;
  return &copy->context;
}

KXDBAPI void __stdcall PDT_ReleaseRuntimeContext(KX_DBPainterContext* context, KX_DBPainterContext* found) {
  if (!found || found == context) return;
  auto* copy = reinterpret_cast<RuntimeCopy*>(found);
  if (copy->magic != kRuntimeCopyMagic) return;
  copy->magic = 0;
  RtSessionDestroy(copy->ownSession);
  KcPoolFree(nullptr, copy);
}
