// The library painter view's source-control commands that move entries between their
// libraries and the provider. Check Out (1624), Get Latest Version (20104) and Undo Check
// Out (20023) each run the source options dialog over the selection, hand the kept files
// to the source-control engine (the extended call when the provider has one), read back
// every file's status, import the fetched sources of library entries into their libraries
// and compile them, and write each file's outcome to the source-control log. Check out and
// get latest keep a rollback image of each entry first: when the compile fails the developer
// may have the whole operation rolled back. An entry whose image could not be written is not
// imported (nothing could restore it). Check In (1622) exports each entry's source into its
// working file and sends the files. Show History (20036) and Properties (20110) show the
// provider's windows for each file; Refresh Status (20058) reads the files' statuses again.
#include <windows.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "entry_utilities.h"
#include "export_import.h"
#include "file_operations.h"
#include "gitsvn/library_view.h"
#include "gitsvn/rollback_images.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_lib.h"
#include "kxlibrary/kxsourcecontrol.h"
#include "scc_map_group.h"
#include "sourcecontrol/library_module.h"
#include "sourcecontrol/entry_import.h"
#include "sourcecontrol/scc_services.h"
#include "view/command_table.h"
#include "view/library_view.h"
#include "view/view_status.h"

extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);
extern "C" HRESULT KX_GetSourceControlProperties(IUnknown* host, IKX_SourceControlProperties** out);
extern "C" int KX_ShowSourceOptionsDialog(IUnknown* host, void* painter, IKcObjectList* selection, int command,
                                          IKcObjectList* result, IKcString** comment, uint32_t* advanced);

namespace {

enum Operation { kCheckOut, kGetLatest, kUndoCheckOut };

// What differs among the three commands.
struct Kind {
  UINT command;
  int dialogMode;           // the source options dialog's mode
  const wchar_t* name;      // in 30643
  const wchar_t* caption;   // of 30643's box
  UINT statusText;          // the status bar and the log run's first line
  const wchar_t* setting;   // the import setting of section "library"
  UINT compileFailureText;  // 0: no compile-failure box
  uint32_t notifyData;
};
constexpr Kind kKinds[] = {
    {1624, 1, L"Check Out", L"Check Out failed", 30154, L"sccCOimport", 7074, 1},
    {20104, 0, L"Get Latest Version", L"Get Latest Version failed", 30557, L"sccGLimport", 7076, 0},
    {20023, 3, L"Undo Check Out", L"Check Out failed", 30159, L"sccUCimport", 0, 1},
};

constexpr uint32_t kControlled = 0x0001, kCheckedOut = 0x0002, kDeleted = 0x0040, kOutOfDate = 0x0020;
constexpr uint32_t kOutByUser = 0x1000, kNotDecided = KX_SCC_STATUS_DIFF_NOT_DONE;

std::wstring Format(UINT id, const wchar_t* a = L"", const wchar_t* b = L"") {
  const std::wstring pattern = kxscc::LoadText(id);
  std::wstring text(pattern.size() + wcslen(a) + wcslen(b) + 16, L'\0');
  const int length = _snwprintf(text.data(), text.size(), pattern.c_str(), a, b);
  text.resize(length < 0 ? wcsnlen(text.c_str(), text.size()) : static_cast<size_t>(length));
  return text;
}

// The engine of the view (its services' first, else the open workspace's) and the host
// that gave it, both with a reference; false without one.
bool FindEngine(CPL_View& view, IUnknown** host, IKX_SourceControl** engine) {
  *host = nullptr;
  *engine = nullptr;
  ISyWorkspace* workspace = nullptr;
  if (SUCCEEDED(view.GetWorkspace(&workspace)) && workspace) {
    if (SUCCEEDED(KX_GetSourceControl(workspace, engine)) && *engine) {
      *host = workspace;
      return true;
    }
    workspace->Release();
  }
  *engine = nullptr;
  if (view.Services() && SUCCEEDED(KX_GetSourceControl(view.Services(), engine)) && *engine) {
    view.Services()->AddRef();
    *host = view.Services();
    return true;
  }
  *engine = nullptr;
  return false;
}

// The rebuild mode and the out-of-date test of an import setting: check out and undo check
// out look for the words anywhere in the lower-cased value, get latest only at its start.
void ReadImportSetting(SyIdeContext* context, Operation operation, int* rebuild, bool* outOfDate) {
  wchar_t value[21] = {};
  SyProfileGetString(context, L"library", kKinds[operation].setting, L"", value, operation == kGetLatest ? 10 : 20);
  *rebuild = 0;
  *outOfDate = false;
  if (!*value) return;
  if (operation == kGetLatest) {
    *rebuild = _wcsnicmp(value, L"full", 4) == 0 ? 2 : _wcsnicmp(value, L"inc", 3) == 0 ? 1 : 0;
    return;
  }
  CharLowerBuffW(value, static_cast<DWORD>(wcslen(value)));
  *rebuild = wcsstr(value, L"full") ? 2 : wcsstr(value, L"inc") ? 1 : 0;
  *outOfDate = wcsstr(value, L"outofdate") != nullptr;
}

// The items of an enumerator, each with a reference.
std::vector<IUnknown*> Items(IKcEnumUnknown* items) {
  std::vector<IUnknown*> all;
  if (!items) return all;
  items->Reset();
  IUnknown* item = nullptr;
  ULONG fetched = 0;
  while (items->Next(1, &item, &fetched) == S_OK && fetched == 1 && item) all.push_back(item);
  items->Reset();
  return all;
}

void ReleaseAll(std::vector<IUnknown*>& items) {
  for (IUnknown* item : items) item->Release();
  items.clear();
}

// One file of the operation: a plain file, or a library entry's source file.
struct File {
  std::wstring name;
  PL_ImportEntry* entry = nullptr;  // the entry's record (in the command's list), or null
};

// A library entry item's source entry name ("w_main.srw"), its library and its source file
// (the library's folder, a backslash and the source name); false when the item names none.
bool EntrySourceOf(CPL_View& view, KCPOOL pool, IUnknown* item, std::wstring* source, std::wstring* library,
                   std::wstring* path) {
  PL_EntryRecord* record = PL_NewEntryRecord(pool);
  if (!record) return false;
  bool found = false;
  if (view.RefreshEntryChain(item, record) && record->name) {
    std::wstring entry(record->name, wcsnlen(record->name, 260));
    const size_t dot = entry.rfind(L'.');
    if (dot != std::wstring::npos && entry.size() > dot + 4) entry.resize(dot + 4);
    *source = PL_SourceEntryName(entry);
    *library = PL_RecordLibrary(record);
    const size_t slash = library->find_last_of(L"\\/");
    if (!source->empty() && slash != std::wstring::npos) {
      *path = library->substr(0, slash) + L"\\" + *source;
      found = true;
    }
  }
  PL_FreeEntryRecords(pool, record);
  return found;
}

// The files of the kept items in their order, the entries' records appended to the list.
std::vector<File> CollectFiles(CPL_View& view, KCPOOL pool, KCLIST list, const std::vector<IUnknown*>& items) {
  std::vector<File> files;
  for (IUnknown* item : items) {
    if (!CPL_View::IsLibraryEntryItem(item)) {
      const std::wstring path = CPL_View::ItemPath(item);
      if (!path.empty()) files.push_back({path, nullptr});
      continue;
    }
    std::wstring source, library, path;
    if (EntrySourceOf(view, pool, item, &source, &library, &path))
      if (PL_ImportEntry* added = PL_AppendImportEntry(pool, list, source.c_str(), library.c_str(), path.c_str(), 0))
        files.push_back({path, added});
  }
  return files;
}

// The entry's text in the log: "LIBRARY(ENTRY)".
std::wstring EntryText(const PL_ImportEntry& entry) {
  return std::wstring(entry.library).substr(0, 519) + L"(" + entry.objectName + L")";
}

bool Readable(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

void SetReadOnly(const std::wstring& path, bool readOnly) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributesW(path.c_str(),
                     readOnly ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~FILE_ATTRIBUTE_READONLY));
}

// What the first steps of a command give the rest: the engine, its operations, the items
// the developer kept in the source options dialog (each with a reference), the comment and
// the options word. Released when it goes.
struct Start {
  IUnknown* host = nullptr;
  IKX_SourceControl* engine = nullptr;
  IKX_SourceControlOperations* operations = nullptr;
  std::vector<IUnknown*> items;
  std::wstring comment;
  bool withComment = false;
  uint32_t options = 0;
  Start() = default;
  Start(const Start&) = delete;
  Start& operator=(const Start&) = delete;
  ~Start() {
    ReleaseAll(items);
    if (operations) operations->Release();
    if (engine) engine->Release();
    if (host) host->Release();
  }
};

// The engine (connected when asked), the source options dialog over the selection in the
// mode; false when the command ends there (no engine, no selection, Cancel, nothing kept).
bool StartCommand(CPL_View& view, int dialogMode, bool connectedOnly, Start& start) {
  if (!FindEngine(view, &start.host, &start.engine)) return false;
  int connected = 0;
  if (connectedOnly && (FAILED(start.engine->IsConnected(&connected)) || !connected)) return false;
  if (FAILED(
          start.engine->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&start.operations))) ||
      !start.operations) {
    start.operations = nullptr;
    return false;
  }
  IKcEnumUnknown* selectionItems = view.GetSelection();
  std::vector<IUnknown*> selected = Items(selectionItems);
  if (selectionItems) selectionItems->Release();
  if (selected.empty()) return false;
  IKcObjectList* selection = nullptr;
  IKcObjectList* kept = nullptr;
  KcObjectListCreate(&selection);
  KcObjectListCreate(&kept);
  IKcString* comment = nullptr;
  bool accepted = false;
  if (selection && kept) {
    for (IUnknown* item : selected) selection->Append(item);
    accepted = KX_ShowSourceOptionsDialog(start.host, view.Window(), selection, dialogMode, kept, &comment,
                                          &start.options) == 1;
  }
  ReleaseAll(selected);
  if (selection) selection->Release();
  if (accepted) {
    IKcEnumUnknown* keptItems = nullptr;
    if (SUCCEEDED(kept->GetEnumerator(&keptItems)) && keptItems) {
      start.items = Items(keptItems);
      keptItems->Release();
    }
  }
  if (kept) kept->Release();
  start.withComment = comment != nullptr;
  if (comment) {
    const wchar_t* chars = nullptr;
    if (SUCCEEDED(comment->GetText(&chars)) && chars) start.comment = chars;
    comment->Release();
  }
  return !start.items.empty();
}

// The working files go when the settings say so ("delete generated files").
void DeleteWorkingFiles(IUnknown* host, const std::vector<std::wstring>& files) {
  IKX_SourceControlProperties* properties = nullptr;
  int remove = 0;
  if (SUCCEEDED(KX_GetSourceControlProperties(host, &properties)) && properties) {
    properties->GetDelGenFiles(&remove);
    properties->Release();
  }
  if (!remove) return;
  for (const std::wstring& file : files) {
    // Only a read-only file needs its attributes changed before it can go.
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(file.c_str());
  }
}
void DeleteWorkingFiles(IUnknown* host, const std::vector<PL_ImportEntry*>& entries) {
  std::vector<std::wstring> files;
  for (const PL_ImportEntry* entry : entries) files.push_back(entry->sourceFile);
  DeleteWorkingFiles(host, files);
}

// An entry's source exported into its working file: the engine's answer (1 a new file, 2
// one it replaced; a negative value or 4 when it could not be written), E_FAIL when the
// library cannot be opened or holds no such entry.
HRESULT ExportEntryFile(KCPOOL pool, IKX_SourceControl* engine, const wchar_t* library, const wchar_t* entry,
                        const wchar_t* file) {
  wchar_t* text = nullptr;
  uint32_t length = 0;
  KCLIB handle = KcLibOpen(pool, library, KC_LIB_READ, 0);
  if (handle) {
    if (!PL_ExportEntryText(pool, handle, entry, &text, &length, nullptr)) text = nullptr;
    KcLibClose(handle);
  }
  const HRESULT result = text ? engine->WriteLocalFile(file, text, length * sizeof(wchar_t), 3) : E_FAIL;
  if (text) KcPoolFree(pool, text);
  return result;
}

// A byte copy of a library taken with the rollback images of its entries, beside them in
// its image folder under the library's file name (no source entry has a library's
// extension). Restoring the images re-imports the entries, which gives them new times and
// new blocks; the copy then puts the library back byte for byte.
struct LibraryCopy {
  std::wstring library;
  std::wstring copy;
};

// Copies of the libraries of the entries still to be imported (those whose images were
// written, and new objects), each library once.
std::vector<LibraryCopy> CopyLibraries(const std::vector<PL_ImportEntry*>& entries) {
  std::vector<LibraryCopy> copies;
  for (const PL_ImportEntry* entry : entries) {
    if (!(entry->flags & PL_IMPORT_ENTRY) || !entry->library) continue;
    bool known = false;
    for (const LibraryCopy& copy : copies)
      if (_wcsicmp(copy.library.c_str(), entry->library) == 0) known = true;
    if (known) continue;
    const std::wstring library = entry->library;
    const std::wstring folder = SourceControlNS::RollbackImageFolder(entry->library);
    const size_t slash = library.find_last_of(L"\\/");
    if (folder.empty() || slash == std::wstring::npos) continue;
    const std::wstring copy = folder + library.substr(slash + 1);
    SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (CopyFileW(library.c_str(), copy.c_str(), FALSE)) copies.push_back({library, copy});
  }
  return copies;
}

// After the images restored the entries: each library becomes its copy again.
void RestoreLibraries(const std::vector<LibraryCopy>& copies) {
  for (const LibraryCopy& copy : copies) CopyFileW(copy.copy.c_str(), copy.library.c_str(), FALSE);
}

// The copies go at the command's end, and an image folder with them when nothing else is
// left in it.
void DeleteLibraryCopies(const std::vector<LibraryCopy>& copies) {
  for (const LibraryCopy& copy : copies) {
    SetFileAttributesW(copy.copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(copy.copy.c_str());
    RemoveDirectoryW(copy.copy.substr(0, copy.copy.find_last_of(L'\\')).c_str());
  }
}

// The whole command.
void RunFetch(CPL_View& view, Operation operation) {
  const Kind& kind = kKinds[operation];
  PL_PainterContext* painter = view.Context();
  SyIdeContext* context = view.IdeContext();
  if (!painter || !context || !painter->pool) return;
  Start start;
  if (!StartCommand(view, kind.dialogMode, operation != kUndoCheckOut, start)) return;
  IUnknown* host = start.host;
  IKX_SourceControl* engine = start.engine;
  IKX_SourceControlOperations* operations = start.operations;
  std::vector<IUnknown*>& items = start.items;
  const std::wstring& commentText = start.comment;
  const bool withComment = start.withComment;
  uint32_t& options = start.options;

  // An object open in a painter stops the command before anything reaches the provider.
  for (IUnknown* item : items) {
    if (view.IsItemOpenInPainter(item) == 1) {
      const std::wstring text = Format(30643, kind.name).substr(0, 512);
      SyMessageBoxText(context, context->mainWindow, kind.caption, text.c_str(), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }

  // The files and entries.
  SyStatusText(context, PL_LibraryModule(), kind.statusText, 0);
  kxscc::EngineLog(engine, kxscc::LoadText(kind.statusText).c_str(), 1, 0);
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  KCLIST list = KcListCreate(painter->pool, nullptr);
  std::vector<File> files;
  if (list) files = CollectFiles(view, painter->pool, list, items);
  ReleaseAll(items);
  std::vector<PL_ImportEntry*> entries;
  for (const File& file : files)
    if (file.entry) entries.push_back(file.entry);
  const kxscc::LogTarget log = SourceControlNS::ImporterLog(host);
  bool changed = false, rolledBack = false;
  const int n = static_cast<int>(files.size());
  if (n > 0) {
    std::vector<const wchar_t*> names;
    for (const File& file : files) names.push_back(file.name.c_str());
    std::vector<int32_t> statuses(files.size(), 0);
    std::vector<wchar_t*> versions(files.size(), nullptr);
    std::vector<int32_t> found(files.size(), 0);
    SccBatchResult results{painter->pool, 0, n, 0, found.data(), nullptr, nullptr, versions.data(), 0};

    // Rollback images of the entries before anything is fetched, and copies of their
    // libraries.
    std::vector<LibraryCopy> copies;
    if (operation != kUndoCheckOut) {
      for (PL_ImportEntry* entry : entries) entry->flags |= PL_IMPORT_ENTRY;
      SourceControlNS::MakeRollbackImages(context, entries);
      SourceControlNS::LogRollbackImageFailures(log, entries);
      copies = CopyLibraries(entries);
      for (PL_ImportEntry* entry : entries) entry->flags &= ~PL_IMPORT_ENTRY;
      SyStatusText(context, PL_LibraryModule(), kind.statusText, 0);
    }

    // The provider call and the statuses.
    int extended = 0, queryEx = 0;
    if (operation == kCheckOut) operations->SupportsCheckoutEx(&extended);
    else if (operation == kUndoCheckOut) operations->SupportsUncheckoutEx(&extended);
    operations->SupportsQueryInfoEx(&queryEx);
    void* optionWord = options ? &options : nullptr;
    const wchar_t* text = withComment ? commentText.c_str() : nullptr;
    HRESULT rc = S_OK;
    switch (operation) {
      case kCheckOut:
        rc = extended ? operations->CheckoutEx(n, names.data(), text, optionWord, &results)
                      : operations->Checkout(n, names.data(), text, optionWord);
        break;
      case kGetLatest:
        rc = operations->GetLatest(n, names.data(), optionWord);
        break;
      case kUndoCheckOut:
        rc = extended ? operations->UncheckoutEx(n, names.data(), optionWord, &results)
                      : operations->Uncheckout(n, names.data(), optionWord);
        break;
    }
    const bool read = operation != kGetLatest || rc == S_OK;
    if (read) {
      if (!extended && queryEx) {
        SccBatchResult query{painter->pool, 0, n, 0, found.data(), nullptr, nullptr, versions.data(), 0};
        if (FAILED(operations->QueryInfoEx(n, names.data(), statuses.data(), &query)))
          operations->QueryInfo(n, names.data(), statuses.data());
      } else {
        operations->QueryInfo(n, names.data(), statuses.data());
      }
    }
    int rebuild = 0;
    bool outOfDate = false;
    ReadImportSetting(context, operation, &rebuild, &outOfDate);
    uint32_t strategy = 0;
    if (operation == kCheckOut && outOfDate && (extended || queryEx)) {
      IKX_SourceControlProperties* properties = nullptr;
      if (SUCCEEDED(KX_GetSourceControlProperties(host, &properties)) && properties) {
        properties->GetDiffStrategy(&strategy);
        properties->Release();
      }
    }
    int noLock = 0;
    if (operation == kCheckOut) engine->IsCheckoutNoLock(&noLock);

    // Per-file results: plain files are finished here, entries are marked for import.
    for (int i = 0; read && i < n; ++i) {
      const uint32_t status = static_cast<uint32_t>(statuses[i]);
      const wchar_t* version = versions[i] && *versions[i] ? versions[i] : nullptr;
      PL_ImportEntry* entry = files[i].entry;
      const wchar_t* name = files[i].name.c_str();
      bool failed = false;
      if (operation == kCheckOut) failed = !(status & kOutByUser) && (!noLock || rc != S_OK);
      else if (operation == kGetLatest) failed = statuses[i] == -1 || status == 0 || (status & kDeleted);
      else failed = (status & kCheckedOut) != 0;
      const UINT failure = operation == kCheckOut ? 7088 : operation == kGetLatest ? 7034 : 7080;
      if (!entry) {
        if (failed) {
          kxscc::WriteLog(log, Format(failure, name).c_str(), 1, 1);
          continue;
        }
        SetReadOnly(name, operation == kCheckOut ? false : operation == kUndoCheckOut || !(status & kOutByUser));
        engine->SetRefreshStatus(name, statuses[i], version);
        const UINT success = operation == kCheckOut    ? (version ? 7084 : 7086)
                             : operation == kGetLatest ? (version ? 7092 : 7091)
                                                       : (version ? 7090 : 7089);
        kxscc::WriteLog(log, Format(success, name, version ? version : L"").c_str(), 1, 1);
        changed = true;
        const size_t length = wcslen(name);
        if (length >= 3 && _wcsicmp(name + length - 3, L"kxt") == 0) view.ReloadTarget(name);
        continue;
      }
      entry->reserved = statuses[i];
      if (version && !entry->version) entry->version = KcPoolStrDup(painter->pool, version, nullptr);
      if (entry->version) entry->flags |= PL_IMPORT_VERSION;
      changed = true;
      if (entry->status != 0) continue;  // its rollback image failed: it stays as it is
      if (failed) {
        entry->status = static_cast<int32_t>(failure);
        continue;
      }
      if (operation == kGetLatest && (status & kOutByUser)) {
        const std::wstring question = kxscc::LoadText(30682) + name;
        if (SyMessageBoxText(context, context->mainWindow, kxscc::LoadText(30556).c_str(), question.c_str(),
                             MB_YESNO | MB_ICONHAND | MB_DEFBUTTON2) != IDYES) {
          entry->status = 7031;
          continue;
        }
      }
      if (operation == kUndoCheckOut && !Readable(entry->sourceFile)) {
        const wchar_t* one[] = {entry->sourceFile};
        if (operations->GetLatest(1, one, nullptr) != S_OK || !Readable(entry->sourceFile)) {
          entry->status = 7081;
          entry->flags &= ~PL_IMPORT_VERSION;
          continue;
        }
      }
      if (outOfDate && operation != kGetLatest) {
        int32_t compared = statuses[i];
        const uint32_t flags = operation == kCheckOut && (strategy & 0x2) && entry->version ? 0x2a : 0x28;
        const wchar_t* compareVersion = operation == kCheckOut ? entry->version : nullptr;
        if (SUCCEEDED(operations->Diff(entry->sourceFile, entry->library, entry->objectName, flags, &compared,
                                       compareVersion)) &&
            !(static_cast<uint32_t>(compared) & (kOutOfDate | kNotDecided)))
          continue;
      }
      entry->flags |= PL_IMPORT_ENTRY;
    }

    // The import and compile of the marked entries.
    int marked = 0;
    for (PL_ImportEntry* entry : entries)
      if (entry->flags & PL_IMPORT_ENTRY) ++marked;
    const bool import = !entries.empty() && (operation == kGetLatest ? rc == S_OK : marked > 0);
    if (import) {
      if (operation == kGetLatest)
        for (PL_ImportEntry* entry : entries) KcLibCreate(painter->pool, entry->library, nullptr);
      int passed = 0;
      try {
        passed = marked ? PL_UtilEntryDeleteEx(context, nullptr, painter->painterWindow,
                                               static_cast<int>(entries.size()), list, rebuild)
                        : 1;
      } catch (...) {
        SySetBuildMode(context, 0);
        passed = 0;
      }
      if (!passed && kind.compileFailureText) {
        if (operation == kGetLatest)
          for (PL_ImportEntry* entry : entries) {
            if (entry->status == PL_STATUS_NOT_CONTROLLED)
              kxscc::WriteLog(log, Format(7034, entry->sourceFile).c_str(), 1, 1);
            else if (entry->status >= PL_STATUS_IMPORT && entry->status <= PL_STATUS_REGENERATE)
              kxscc::WriteLog(log, Format(static_cast<UINT>(entry->status), entry->library, entry->objectName).c_str(),
                              1, 1);
          }
        const std::wstring message =
            kxscc::LoadText(kind.compileFailureText).substr(0, 250) + kxscc::LoadText(7075).substr(0, 150);
        if (SyMessageBoxText(context, context->mainWindow, L"Compile failure", message.c_str(),
                             MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL) {
          if (operation == kCheckOut) operations->Uncheckout(n, names.data(), optionWord);
          SourceControlNS::RollbackImport(context, log, entries, painter->painterWindow);
          RestoreLibraries(copies);
          rolledBack = true;
        }
      }
    }

    // The entries' outcomes.
    if (!rolledBack) {
      for (PL_ImportEntry* entry : entries) {
        if (entry->status == 0) {
          engine->SetRefreshStatus(entry->sourceFile, entry->reserved, entry->version);
          const UINT success = operation == kCheckOut    ? (entry->version ? 7084 : 7086)
                               : operation == kGetLatest ? (entry->version ? 7092 : 7091)
                                                         : (entry->version ? 7090 : 7089);
          kxscc::WriteLog(
              log, Format(success, EntryText(*entry).c_str(), entry->version ? entry->version : L"").c_str(), 1, 1);
        } else if (operation == kGetLatest) {
          continue;
        } else if (entry->status >= PL_STATUS_IMPORT && entry->status <= PL_STATUS_REGENERATE) {
          kxscc::WriteLog(log, Format(static_cast<UINT>(entry->status), entry->library, entry->objectName).c_str(), 1,
                          1);
        } else if (entry->status == 7080) {
          const std::wstring part = L"(" + std::wstring(entry->objectName).substr(0, 120) + L")";
          kxscc::WriteLog(log, Format(7080, entry->library, part.c_str()).c_str(), 1, 1);
        } else if (entry->status == 7081) {
          kxscc::WriteLog(log, Format(7081, entry->sourceFile, kxscc::LoadText(7082).c_str()).c_str(), 1, 1);
        } else if (entry->status == 7088) {
          kxscc::WriteLog(log, Format(7088, entry->sourceFile).c_str(), 1, 1);
        }
      }
    }
    kxscc::WriteLog(log, kxscc::LoadText(30602).c_str(), 1, 2);
    DeleteWorkingFiles(host, entries);
    if (!rolledBack) SourceControlNS::DeleteRollbackImages(log, entries);
    DeleteLibraryCopies(copies);
    for (wchar_t*& version : versions)
      if (version) CoTaskMemFree(version);
  } else {
    kxscc::WriteLog(log, kxscc::LoadText(30602).c_str(), 1, 2);
  }
  if (changed) {
    view.MakeOwningTargetCurrent(nullptr);
    PL_AnnounceContentsChanged(view, kind.notifyData);
  }
  SetCursor(cursor);
  SyRefreshCommandUI(context, painter->painterWindow);
  if (list) PL_FreeEntryList(painter->pool, list);
  SyStatusText(context, PL_LibraryModule(), 150, 0);
}

// Check In (1622): each entry's source is exported into its working file first (the first
// that cannot be stops the whole check-in: nothing reaches the provider), then the files go
// to the provider; a file still checked out or not controlled afterwards failed.
void RunCheckIn(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  SyIdeContext* context = view.IdeContext();
  if (!painter || !context || !painter->pool) return;
  Start start;
  if (!StartCommand(view, 2, false, start)) return;
  SyStatusText(context, PL_LibraryModule(), 30158, 0);
  kxscc::EngineLog(start.engine, kxscc::LoadText(30158).c_str(), 1, 0);
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  KCLIST list = KcListCreate(painter->pool, nullptr);
  std::vector<File> files;
  if (list) files = CollectFiles(view, painter->pool, list, start.items);
  ReleaseAll(start.items);
  std::vector<PL_ImportEntry*> entries;
  for (const File& file : files)
    if (file.entry) entries.push_back(file.entry);
  const kxscc::LogTarget log = SourceControlNS::ImporterLog(start.host);
  bool changed = false;
  const int n = static_cast<int>(files.size());

  // The entries' sources into their working files.
  bool exported = true;
  for (PL_ImportEntry* entry : entries) {
    SyStatusText(context, PL_LibraryModule(), 30616, 0, entry->library, entry->objectName);
    // The engine answers 1 for a new file and 2 for one it replaced.
    const HRESULT result =
        ExportEntryFile(painter->pool, start.engine, entry->library, entry->objectName, entry->sourceFile);
    const bool written = result == 1 || result == 2;
    if (!written) {
      kxscc::WriteLog(log, Format(7095, entry->sourceFile).c_str(), 1, 1);
      exported = false;
      break;
    }
  }

  if (n > 0 && exported) {
    std::vector<const wchar_t*> names;
    for (const File& file : files) names.push_back(file.name.c_str());
    std::vector<int32_t> statuses(files.size(), 0);
    std::vector<wchar_t*> versions(files.size(), nullptr);
    std::vector<int32_t> found(files.size(), 0);
    int extended = 0, queryEx = 0;
    start.operations->SupportsCheckinEx(&extended);
    start.operations->SupportsQueryInfoEx(&queryEx);
    void* optionWord = start.options ? &start.options : nullptr;
    const wchar_t* comment = start.withComment ? start.comment.c_str() : nullptr;
    SccBatchResult results{painter->pool, 1, n, 0, found.data(), nullptr, nullptr, versions.data(), 0};
    const HRESULT rc = extended ? start.operations->CheckinEx(n, names.data(), comment, optionWord, &results)
                                : start.operations->Checkin(n, names.data(), comment, optionWord);
    if (rc == 1) {
      kxscc::WriteLog(log, kxscc::LoadText(30591).c_str(), 1, 2);
    } else {
      if (!extended && queryEx) {
        SccBatchResult query{painter->pool, 0, n, 0, found.data(), nullptr, nullptr, versions.data(), 0};
        if (FAILED(start.operations->QueryInfoEx(n, names.data(), statuses.data(), &query)))
          start.operations->QueryInfo(n, names.data(), statuses.data());
      } else {
        start.operations->QueryInfo(n, names.data(), statuses.data());
      }
      for (int i = 0; i < n; ++i) {
        const uint32_t status = static_cast<uint32_t>(statuses[i]);
        const wchar_t* name = files[i].name.c_str();
        const wchar_t* version = versions[i] && *versions[i] ? versions[i] : nullptr;
        if (statuses[i] == -1 || status == 0 || (status & (kDeleted | kOutByUser))) {
          kxscc::WriteLog(log, Format(30605, name).c_str(), 1, 1);
          continue;
        }
        if (!files[i].entry) SetReadOnly(name, true);
        else if (version) files[i].entry->flags |= PL_IMPORT_VERSION;
        start.engine->SetRefreshStatus(name, statuses[i], version);
        kxscc::WriteLog(log, (version ? Format(7085, name, version) : Format(7087, name)).c_str(), 1, 1);
        changed = true;
      }
      kxscc::WriteLog(log, kxscc::LoadText(30602).c_str(), 1, 2);
    }
    for (wchar_t*& version : versions)
      if (version) CoTaskMemFree(version);
  }
  DeleteWorkingFiles(start.host, entries);
  if (changed) {
    view.MakeOwningTargetCurrent(nullptr);
    PL_AnnounceContentsChanged(view, 1);
  }
  SetCursor(cursor);
  SyRefreshCommandUI(context, painter->painterWindow);
  if (list) PL_FreeEntryList(painter->pool, list);
  SyStatusText(context, PL_LibraryModule(), 150, 0);
}

// Show History (20036, mode 1) and the source-control Properties (20110, mode 2) of each
// selected item: a library entry through its source file. When the provider replaced an
// entry's file (its reload answer), the file is imported into the entry and compiled.
void RunHistoryOrProperties(CPL_View& view, UINT id) {
  const bool history = id == 20036;
  PL_PainterContext* painter = view.Context();
  SyIdeContext* context = view.IdeContext();
  IUnknown* host = nullptr;
  IKX_SourceControl* engine = nullptr;
  if (painter && context && painter->pool && FindEngine(view, &host, &engine)) {
    IKX_SourceControlOperations* operations = nullptr;
    if (FAILED(engine->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&operations))))
      operations = nullptr;
    IKcEnumUnknown* selection = view.GetSelection();
    std::vector<IUnknown*> items = Items(selection);
    if (selection) selection->Release();
    KCLIST list = operations ? KcListCreate(painter->pool, nullptr) : nullptr;
    for (IUnknown* item : items) {
      if (!list) break;
      const std::vector<File> files = CollectFiles(view, painter->pool, list, {item});
      for (const File& file : files) {
        const wchar_t* name = file.name.c_str();
        const HRESULT result = history ? operations->History(1, &name, nullptr) : operations->Properties(name);
        if (!file.entry || result < 0 || (static_cast<uint32_t>(result) & 0xFFFF) != 4) continue;
        // The provider replaced the working file: it goes into the entry.
        const kxscc::LogTarget log = SourceControlNS::ImporterLog(host);
        kxscc::WriteLog(log, Format(7208, name).c_str(), 1, 0);
        HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        if (PL_UtilImportFile(context, painter->entryTable, painter->painterWindow, name, file.entry->library,
                              file.entry->objectName, 4, 0, 1)) {
          PL_AnnounceContentsChanged(view, 0);
          DeleteWorkingFiles(host, {file.entry});
        }
        kxscc::WriteLog(log, kxscc::LoadText(30602).c_str(), 1, 2);
        SetCursor(cursor);
      }
    }
    ReleaseAll(items);
    if (list) PL_FreeEntryList(painter->pool, list);
    if (operations) operations->Release();
    engine->Release();
    host->Release();
  }
  view.MakeOwningTargetCurrent(nullptr);
  if (context && painter) SyRefreshCommandUI(context, painter->painterWindow);
  if (context) SyStatusText(context, PL_LibraryModule(), 150, 0);
}

// Refresh Status (20058): a single plain item or entry is refreshed at once; a library, a
// workspace, a target folder, a target or several items go through the options dialog, and a
// container's files are read on the worker thread when the engine works with threads (the
// command returns at once). The synchronous refresh compares each entry with its file.
void RunRefreshStatus(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  SyIdeContext* context = view.IdeContext();
  if (!painter || !context || !painter->pool) return;
  IUnknown* host = nullptr;
  IKX_SourceControl* engine = nullptr;
  if (!FindEngine(view, &host, &engine)) return;
  Start start;
  start.host = host;
  start.engine = engine;
  int connected = 0;
  if (FAILED(engine->IsConnected(&connected)) || !connected) return;
  IKcEnumUnknown* selection = view.GetSelection();
  std::vector<IUnknown*> selected = Items(selection);
  if (selection) selection->Release();
  if (selected.empty()) return;
  IUnknown* first = selected.front();
  const bool target = CPL_View::IsTargetItem(first);
  const bool container =
      target || CPL_View::IsWorkspaceItem(first) || CPL_View::IsLibraryItem(first) || view.IsTargetFolderItem(first);
  if (selected.size() == 1 && !container) {
    start.items = selected;
    selected.clear();
  } else {
    ReleaseAll(selected);
    Start chosen;
    if (!StartCommand(view, 12, true, chosen)) return;
    start.items = chosen.items;
    chosen.items.clear();
  }
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  int threads = 0;
  if (container && SUCCEEDED(engine->IsMultiThreaded(&threads)) && threads) {
    PL_StatusRefreshRecord* record = PL_NewStatusRefreshRecord();
    KCLIST list = record ? KcListCreate(painter->pool, nullptr) : nullptr;
    if (list) {
      for (const File& file : CollectFiles(view, painter->pool, list, start.items))
        PL_AddStatusRefreshFile(record, file.name.c_str(), file.entry ? file.entry->library : nullptr,
                                file.entry ? file.entry->objectName : nullptr);
      PL_FreeEntryList(painter->pool, list);
    }
    ReleaseAll(start.items);
    if (!record || PL_StartStatusRefresh(record) == E_FAIL)
      PL_MessageBox(painter->painterWindow, 30343, MB_ICONEXCLAMATION);
    SetCursor(cursor);
    SyRefreshCommandUI(context, painter->painterWindow);
    return;
  }
  bool changed = false;
  KCLIST list = KcListCreate(painter->pool, nullptr);
  IKX_SourceControlOperations* operations = nullptr;
  if (list &&
      SUCCEEDED(engine->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&operations))) &&
      operations) {
    const std::vector<File> files = CollectFiles(view, painter->pool, list, start.items);
    if (!files.empty()) {
      const int n = static_cast<int>(files.size());
      std::vector<const wchar_t*> names, libraries, entries;
      for (const File& file : files) {
        names.push_back(file.name.c_str());
        libraries.push_back(file.entry ? file.entry->library : nullptr);
        entries.push_back(file.entry ? file.entry->objectName : nullptr);
      }
      std::vector<int32_t> results(files.size(), 0);
      operations->StatusAndDiff(n, names.data(), libraries.data(), entries.data(), 5, 1, results.data(), nullptr);
      changed = true;
    }
    operations->Release();
  }
  ReleaseAll(start.items);
  if (list) PL_FreeEntryList(painter->pool, list);
  if (changed) {
    view.MakeOwningTargetCurrent(nullptr);
    PL_AnnounceContentsChanged(view, 1);
  }
  SetCursor(cursor);
  SyRefreshCommandUI(context, painter->painterWindow);
  SyStatusText(context, PL_LibraryModule(), 150, 0);
}

// ---- Add to Source Control (20028), Remove from Source Control (20030)

constexpr wchar_t kPerforce[] = L"Perforce SCM";

bool IsPerforce(IUnknown* host) {
  IKX_SourceControlProperties* properties = nullptr;
  if (FAILED(KX_GetSourceControlProperties(host, &properties)) || !properties) return false;
  IKcString* provider = nullptr;
  bool perforce = false;
  if (SUCCEEDED(properties->GetProvider(&provider)) && provider) {
    const wchar_t* text = nullptr;
    perforce = SUCCEEDED(provider->GetText(&text)) && text && wcscmp(text, kPerforce) == 0;
    provider->Release();
  }
  properties->Release();
  return perforce;
}

// A file is under source control after an add when its status is known, not 0 and lacks
// the deleted bit; it is out of source control after a remove otherwise.
bool Controlled(int32_t status) { return status != -1 && status != 0 && !(static_cast<uint32_t>(status) & kDeleted); }

// The statuses (and versions, through the extended query when the provider has it) of the
// files after a provider call.
void ReadStatuses(IKX_SourceControlOperations* operations, KCPOOL pool, const std::vector<const wchar_t*>& names,
                  bool queryEx, std::vector<int32_t>* statuses, std::vector<wchar_t*>* versions) {
  const int n = static_cast<int>(names.size());
  statuses->assign(names.size(), 0);
  versions->assign(names.size(), nullptr);
  if (!n) return;
  std::vector<int32_t> found(names.size(), 0);
  SccBatchResult query{pool, 0, n, 0, found.data(), nullptr, nullptr, versions->data(), 0};
  if (!queryEx || FAILED(operations->QueryInfoEx(n, names.data(), statuses->data(), &query)))
    operations->QueryInfo(n, names.data(), statuses->data());
}

void FreeVersions(std::vector<wchar_t*>& versions) {
  for (wchar_t*& version : versions)
    if (version) CoTaskMemFree(version);
  versions.clear();
}

// The source-control map an item belongs to, open for writing (with a reference): a library
// entry's is its library's map, a plain file's the map of the workspace's folder target that
// holds it. Null, with `none` set, when the item belongs to no map; null alone when the map
// cannot be opened.
IKX_SourceControlMap* ItemMap(CPL_View& view, IUnknown* host, IKX_SourceControl* engine, IUnknown* item, bool* none,
                              std::wstring* entryPath, std::wstring* entryLibrary) {
  *none = false;
  std::wstring mapFile;
  uint32_t kind = 0;
  if (CPL_View::IsLibraryEntryItem(item)) {
    std::wstring source;
    if (!EntrySourceOf(view, view.Context()->pool, item, &source, entryLibrary, entryPath)) {
      *none = true;
      return nullptr;
    }
    mapFile = CPL_SccMapGroup::MapPathOf(*entryLibrary);
    kind = 0x10;
  } else {
    CUB_ProviderItem* own = CUB_ProviderItem::From(item);
    ISyTarget* target = nullptr;
    if (!own || !view.FindWorkspaceTargets(own, &target) || !target) {
      *none = true;
      return nullptr;
    }
    IKcString* path = nullptr;
    if (SUCCEEDED(target->GetPath(&path)) && path) {
      const wchar_t* text = nullptr;
      if (SUCCEEDED(path->GetText(&text)) && text) mapFile = text;
      path->Release();
    }
    target->Release();
    if (mapFile.empty()) {
      *none = true;
      return nullptr;
    }
  }
  IKcString* name = nullptr;
  IKX_SourceControlMap* map = nullptr;
  if (SUCCEEDED(KcStringCreate(mapFile.c_str(), &name)) && name) {
    if (FAILED(engine->GetSourceControlMap(host, name, kind, &map))) map = nullptr;
    name->Release();
  }
  if (map && map->OpenMap(host, 1) < 0) {
    map->Release();
    map = nullptr;
  }
  return map;
}

// The items' entries added to (or removed from) their source-control maps, left open until
// FinishSccMaps: false when a map could not be opened or changed.
bool UpdateSccMaps(CPL_View& view, IUnknown* host, IKX_SourceControl* engine, bool add,
                   const std::vector<IUnknown*>& items) {
  bool passed = true;
  for (IUnknown* item : items) {
    bool none = false;
    std::wstring entryPath, entryLibrary;
    IKX_SourceControlMap* map = ItemMap(view, host, engine, item, &none, &entryPath, &entryLibrary);
    if (none) continue;
    if (!map) {
      passed = false;
      continue;
    }
    HRESULT changed = E_FAIL;
    if (entryPath.empty()) {
      changed = add ? map->AddObject(item, host) : map->RemoveObject(item, host);
    } else {
      // An entry is recorded as the file the provider got, with its library.
      IKcString* file = nullptr;
      IKcString* library = nullptr;
      if (SUCCEEDED(KcStringCreate(entryPath.c_str(), &file)) &&
          SUCCEEDED(KcStringCreate(entryLibrary.c_str(), &library)))
        changed = add ? map->AddEntry(file, library) : map->RemoveEntry(file);
      if (library) library->Release();
      if (file) file->Release();
    }
    if (FAILED(changed)) passed = false;
    map->Release();
  }
  return passed;
}

// Every open map closed: checked in (or added) with `commit`, else its changes given up.
bool FinishSccMaps(IKX_SourceControl* engine, bool commit) { return SUCCEEDED(engine->FlushMaps(commit ? 1 : 0)); }

// The plain items of the kept items (their files in order) and one map group per library of
// the entries, libraries compared without regard to case.
void CollectMapGroups(CPL_View& view, IUnknown* host, IKX_SourceControl* engine, const std::vector<IUnknown*>& items,
                      std::vector<IUnknown*>* plainItems, std::vector<std::wstring>* plainFiles,
                      std::vector<std::unique_ptr<CPL_SccMapGroup>>* groups) {
  for (IUnknown* item : items) {
    if (!CPL_View::IsLibraryEntryItem(item)) {
      const std::wstring path = CPL_View::ItemPath(item);
      if (path.empty()) continue;
      plainItems->push_back(item);
      plainFiles->push_back(path);
      continue;
    }
    std::wstring source, library, path;
    if (!EntrySourceOf(view, view.Context()->pool, item, &source, &library, &path)) continue;
    CPL_SccMapGroup* group = nullptr;
    for (auto& candidate : *groups)
      if (_wcsicmp(candidate->LibraryPath().c_str(), library.c_str()) == 0) group = candidate.get();
    if (!group) {
      groups->push_back(std::make_unique<CPL_SccMapGroup>(host, engine, CPL_SccMapGroup::MapPathOf(library)));
      group = groups->back().get();
      group->SetLibraryPath(library);
    }
    group->Append({source, library, path}, item);
  }
}

// What the add sends: the files, their type flags (0 a plain file, 1 an exported entry) and
// the index of each in the command's list.
struct AddList {
  std::vector<std::wstring> files;
  std::vector<long> types;
  std::vector<size_t> from;
};

// The files ready for an add: plain files that exist, entries exported into their files
// (7095 in the log for an entry that cannot be, which is left out).
AddList PrepareFilesForAdd(KCPOOL pool, IKX_SourceControl* engine, const kxscc::LogTarget& log,
                           const std::vector<std::wstring>& files,
                           const std::vector<const CPL_SccMapGroup::Entry*>& entries) {
  AddList list;
  for (size_t i = 0; i < files.size(); ++i) {
    if (const CPL_SccMapGroup::Entry* entry = entries[i]) {
      const HRESULT written =
          ExportEntryFile(pool, engine, entry->library.c_str(), entry->entryFile.c_str(), entry->sourcePath.c_str());
      if (written != 1 && written != 2) {
        kxscc::WriteLog(log, Format(7095, entry->sourcePath.c_str()).c_str(), 1, 1);
        continue;
      }
    } else if (GetFileAttributesW(files[i].c_str()) == INVALID_FILE_ATTRIBUTES) {
      kxscc::WriteLog(log, Format(7095, files[i].c_str()).c_str(), 1, 1);
      continue;
    }
    list.files.push_back(files[i]);
    list.types.push_back(entries[i] ? 1 : 0);
    list.from.push_back(i);
  }
  return list;
}

// Sends the add (and, under Perforce, checks the added files in at once), reads the
// statuses and writes each file's line: 30313 for a file the provider did not take, the
// success line (with the version when there is one) for the others, whose status goes to
// the engine's cache and whose plain files become read-only. The added flags per file of
// the list, in the list's order.
std::vector<bool> AddAndReport(IKX_SourceControl* engine, IKX_SourceControlOperations* operations, KCPOOL pool,
                               const kxscc::LogTarget& log, AddList& list, const Start& start, bool perforce,
                               bool queryEx, bool* changed) {
  std::vector<const wchar_t*> names;
  for (const std::wstring& file : list.files) names.push_back(file.c_str());
  const int k = static_cast<int>(names.size());
  void* optionWord = start.options ? const_cast<uint32_t*>(&start.options) : nullptr;
  const wchar_t* comment = start.withComment ? start.comment.c_str() : nullptr;
  HRESULT rc = operations->Add(k, names.data(), comment, optionWord, list.types.data());
  if (rc == S_OK && perforce) rc = operations->Checkin(k, names.data(), L"Add objects.", optionWord);
  std::vector<int32_t> statuses;
  std::vector<wchar_t*> versions;
  ReadStatuses(operations, pool, names, queryEx, &statuses, &versions);
  std::vector<bool> added(names.size(), false);
  for (int i = 0; i < k; ++i) {
    if (!Controlled(statuses[i])) {
      kxscc::WriteLog(log, Format(30313, names[i]).c_str(), 1, 1);
      continue;
    }
    added[i] = true;
    const wchar_t* version = versions[i] && *versions[i] ? versions[i] : nullptr;
    if (!list.types[i]) SetReadOnly(names[i], true);
    engine->SetRefreshStatus(names[i], statuses[i], version);
    kxscc::WriteLog(log, (version ? Format(30672, names[i], version) : Format(30603, names[i])).c_str(), 1, 1);
    *changed = true;
  }
  FreeVersions(versions);
  return added;
}

// Groups are tried in rounds: a group whose map cannot be opened for writing yet (its map
// file checked out elsewhere) is tried again after 500 ms, ten rounds at most. A group still
// waiting then (its map never opened, or one its reader refuses) is dropped, and each of its
// files is logged with `failed` (the command's failure line): nothing was sent for them.
template <class Process>
void RunMapGroups(std::vector<std::unique_ptr<CPL_SccMapGroup>>& groups, const kxscc::LogTarget& log, UINT failed,
                  Process process) {
  for (int round = 0; round < 10 && !groups.empty(); ++round) {
    for (auto group = groups.begin(); group != groups.end();) {
      if (!(*group)->Open()) {
        ++group;
        continue;
      }
      process(**group);
      (*group)->Close();
      group = groups.erase(group);
    }
    if (!groups.empty() && round < 9) Sleep(500);
  }
  for (const auto& group : groups)
    for (const CPL_SccMapGroup::Entry& entry : group->Entries())
      kxscc::WriteLog(log, Format(failed, entry.sourcePath.c_str()).c_str(), 1, 1);
  groups.clear();
}

// The common end of the add and remove: the owning target made current and the change
// announced when something changed, the cursor, the command state and the idle text.
void FinishCommand(CPL_View& view, bool changed, uintptr_t data, HCURSOR cursor) {
  SyIdeContext* context = view.IdeContext();
  if (changed) {
    view.MakeOwningTargetCurrent(nullptr);
    PL_AnnounceContentsChanged(view, data);
  }
  SetCursor(cursor);
  SyRefreshCommandUI(context, view.Context()->painterWindow);
  SyStatusText(context, PL_LibraryModule(), 150, 0);
}

void RunAdd(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  SyIdeContext* context = view.IdeContext();
  if (!painter || !context || !painter->pool) return;
  Start start;
  if (!StartCommand(view, 4, false, start)) return;
  IKX_SourceControl* engine = start.engine;
  IKX_SourceControlOperations* operations = start.operations;
  const bool perforce = IsPerforce(start.host);
  SyStatusText(context, PL_LibraryModule(), 30185, 0);
  kxscc::EngineLog(engine, kxscc::LoadText(30185).c_str(), 1, 0);
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const kxscc::LogTarget log = SourceControlNS::ImporterLog(start.host);
  int queryEx = 0;
  operations->SupportsQueryInfoEx(&queryEx);
  bool changed = false;

  if (!perforce) {
    std::vector<IUnknown*> plainItems;
    std::vector<std::wstring> plainFiles;
    std::vector<std::unique_ptr<CPL_SccMapGroup>> groups;
    CollectMapGroups(view, start.host, engine, start.items, &plainItems, &plainFiles, &groups);
    AddList list;
    if (!plainFiles.empty())
      list = PrepareFilesForAdd(painter->pool, engine, log, plainFiles,
                                std::vector<const CPL_SccMapGroup::Entry*>(plainFiles.size(), nullptr));
    if (list.files.empty()) {
      if (groups.empty()) kxscc::WriteLog(log, kxscc::LoadText(30590).c_str(), 1, 1);
    } else {
      const std::vector<bool> added =
          AddAndReport(engine, operations, painter->pool, log, list, start, false, queryEx != 0, &changed);
      std::vector<IUnknown*> sent, failed;
      for (size_t i = 0; i < added.size(); ++i) {
        sent.push_back(plainItems[list.from[i]]);
        if (!added[i]) failed.push_back(plainItems[list.from[i]]);
      }
      // The files go into their targets' maps; the ones the provider did not take come out.
      bool commit = true;
      if (!UpdateSccMaps(view, start.host, engine, true, sent)) {
        kxscc::WriteLog(log, kxscc::LoadText(7205).c_str(), 1, 1);
      } else {
        if (!failed.empty() && !UpdateSccMaps(view, start.host, engine, false, failed)) {
          kxscc::WriteLog(log, kxscc::LoadText(7205).c_str(), 1, 1);
          commit = false;
        }
        if (!FinishSccMaps(engine, commit)) kxscc::WriteLog(log, kxscc::LoadText(7206).c_str(), 1, 1);
      }
    }
    RunMapGroups(groups, log, 30313, [&](CPL_SccMapGroup& group) {
      const wchar_t* const* files = nullptr;
      const int j = group.GetFileList(&files);
      if (!j) {
        kxscc::WriteLog(log, kxscc::LoadText(30590).c_str(), 1, 1);
        return;
      }
      std::vector<std::wstring> names;
      std::vector<const CPL_SccMapGroup::Entry*> entries;
      for (const CPL_SccMapGroup::Entry& entry : group.Entries()) {
        names.push_back(entry.sourcePath);
        entries.push_back(&entry);
      }
      AddList ready = PrepareFilesForAdd(painter->pool, engine, log, names, entries);
      if (!ready.files.empty()) {
        const std::vector<bool> added =
            AddAndReport(engine, operations, painter->pool, log, ready, start, false, queryEx != 0, &changed);
        for (size_t i = 0; i < added.size(); ++i)
          if (added[i]) group.AddEntry(group.Items()[ready.from[i]], start.host);
      }
      DeleteWorkingFiles(start.host, names);
    });
    kxscc::WriteLog(log, kxscc::LoadText(30602).c_str(), 1, 2);
  } else {
    // Perforce: every file in one call, checked in at once; the maps follow.
    KCLIST entryList = KcListCreate(painter->pool, nullptr);
    std::vector<File> files;
    if (entryList) files = CollectFiles(view, painter->pool, entryList, start.items);
    std::vector<std::wstring> names;
    std::vector<CPL_SccMapGroup::Entry> kept;
    kept.reserve(files.size());
    std::vector<const CPL_SccMapGroup::Entry*> entries;
    std::vector<std::wstring> working;
    for (const File& file : files) {
      names.push_back(file.name);
      if (file.entry) {
        kept.push_back({file.entry->objectName, file.entry->library, file.entry->sourceFile});
        entries.push_back(&kept.back());
        working.push_back(file.entry->sourceFile);
      } else {
        entries.push_back(nullptr);
      }
    }
    AddList list = PrepareFilesForAdd(painter->pool, engine, log, names, entries);
    if (list.files.empty()) {
      kxscc::WriteLog(log, kxscc::LoadText(30590).c_str(), 1, 2);
    } else {
      const std::vector<bool> added =
          AddAndReport(engine, operations, painter->pool, log, list, start, true, queryEx != 0, &changed);
      std::vector<IUnknown*> failed;
      for (size_t i = 0; i < added.size(); ++i)
        if (!added[i] && list.from[i] < start.items.size()) failed.push_back(start.items[list.from[i]]);
      bool commit = true;
      if (!UpdateSccMaps(view, start.host, engine, true, start.items)) {
        kxscc::WriteLog(log, kxscc::LoadText(7205).c_str(), 1, 1);
      } else {
        if (!failed.empty() && !UpdateSccMaps(view, start.host, engine, false, failed)) {
          kxscc::WriteLog(log, kxscc::LoadText(7205).c_str(), 1, 1);
          commit = false;
        }
        if (!FinishSccMaps(engine, commit)) kxscc::WriteLog(log, kxscc::LoadText(7206).c_str(), 1, 1);
      }
      kxscc::WriteLog(log, kxscc::LoadText(30602).c_str(), 1, 2);
    }
    DeleteWorkingFiles(start.host, working);
    if (entryList) PL_FreeEntryList(painter->pool, entryList);
  }
  FinishCommand(view, changed, 0, cursor);
}

void RunRemove(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  SyIdeContext* context = view.IdeContext();
  if (!painter || !context || !painter->pool) return;
  Start start;
  if (!StartCommand(view, 5, false, start)) return;
  IKX_SourceControl* engine = start.engine;
  IKX_SourceControlOperations* operations = start.operations;
  const bool perforce = IsPerforce(start.host);
  SyStatusText(context, PL_LibraryModule(), 30186, 0);
  kxscc::EngineLog(engine, kxscc::LoadText(30186).c_str(), 1, 0);
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const kxscc::LogTarget log = SourceControlNS::ImporterLog(start.host);
  void* optionWord = start.options ? &start.options : nullptr;
  const wchar_t* comment = start.withComment ? start.comment.c_str() : nullptr;
  bool changed = false;

  // The provider removes the files; their statuses are read again into the engine's cache.
  auto remove = [&](const std::vector<std::wstring>& files, std::vector<int32_t>* statuses, bool checkIn) {
    std::vector<const wchar_t*> names;
    for (const std::wstring& file : files) names.push_back(file.c_str());
    const int n = static_cast<int>(names.size());
    HRESULT rc = operations->Remove(n, names.data(), comment, optionWord);
    if (rc == S_OK && checkIn) rc = operations->Checkin(n, names.data(), L"Remove objects.", optionWord);
    statuses->assign(names.size(), 0);
    operations->Status(n, names.data(), 5, statuses->data(), nullptr, nullptr);
    return rc;
  };

  if (!perforce) {
    std::vector<IUnknown*> plainItems;
    std::vector<std::wstring> plainFiles;
    std::vector<std::unique_ptr<CPL_SccMapGroup>> groups;
    CollectMapGroups(view, start.host, engine, start.items, &plainItems, &plainFiles, &groups);
    if (plainFiles.empty()) {
      if (groups.empty()) kxscc::WriteLog(log, kxscc::LoadText(30590).c_str(), 1, 1);
    } else if (!UpdateSccMaps(view, start.host, engine, false, plainItems)) {
      // The maps could not be changed: nothing is removed for the plain files.
      FinishSccMaps(engine, false);
      kxscc::WriteLog(log, kxscc::LoadText(30590).c_str(), 1, 1);
    } else {
      std::vector<int32_t> statuses;
      if (remove(plainFiles, &statuses, false) == 1) {
        FinishSccMaps(engine, false);
        kxscc::WriteLog(log, kxscc::LoadText(30591).c_str(), 1, 1);
      } else {
        for (size_t i = 0; i < plainFiles.size(); ++i) {
          if (Controlled(statuses[i])) {
            kxscc::WriteLog(log, Format(30315, plainFiles[i].c_str()).c_str(), 1, 1);
            continue;
          }
          SetReadOnly(plainFiles[i], false);
          kxscc::WriteLog(log, Format(30193, plainFiles[i].c_str()).c_str(), 1, 1);
          changed = true;
        }
        FinishSccMaps(engine, true);
        kxscc::WriteLog(log, kxscc::LoadText(30602).c_str(), 1, 1);
      }
    }
    RunMapGroups(groups, log, 30315, [&](CPL_SccMapGroup& group) {
      std::vector<std::wstring> files;
      for (const CPL_SccMapGroup::Entry& entry : group.Entries()) files.push_back(entry.sourcePath);
      if (files.empty()) return;
      std::vector<int32_t> statuses;
      if (remove(files, &statuses, false) == 1) {
        kxscc::WriteLog(log, kxscc::LoadText(30591).c_str(), 1, 1);
        return;
      }
      for (size_t i = 0; i < files.size(); ++i) {
        if (Controlled(statuses[i])) {
          kxscc::WriteLog(log, Format(30315, files[i].c_str()).c_str(), 1, 1);
          continue;
        }
        group.RemoveEntry(group.Items()[i], start.host);
        kxscc::WriteLog(log, Format(30193, files[i].c_str()).c_str(), 1, 1);
        changed = true;
      }
    });
    kxscc::WriteLog(log, kxscc::LoadText(30602).c_str(), 1, 2);
  } else {
    KCLIST entryList = KcListCreate(painter->pool, nullptr);
    std::vector<File> files;
    if (entryList) files = CollectFiles(view, painter->pool, entryList, start.items);
    std::vector<std::wstring> names, working;
    for (const File& file : files) {
      names.push_back(file.name);
      if (file.entry) working.push_back(file.entry->sourceFile);
    }
    if (names.empty()) {
      kxscc::WriteLog(log, kxscc::LoadText(30590).c_str(), 1, 2);
    } else {
      std::vector<int32_t> statuses;
      if (remove(names, &statuses, true) == 1) {
        kxscc::WriteLog(log, kxscc::LoadText(30591).c_str(), 1, 2);
      } else {
        for (size_t i = 0; i < names.size(); ++i) {
          if (Controlled(statuses[i])) {
            kxscc::WriteLog(log, Format(30315, names[i].c_str()).c_str(), 1, 1);
            continue;
          }
          if (!files[i].entry) SetReadOnly(names[i], false);
          kxscc::WriteLog(log, Format(30193, names[i].c_str()).c_str(), 1, 1);
          changed = true;
        }
        if (UpdateSccMaps(view, start.host, engine, false, start.items)) FinishSccMaps(engine, true);
        kxscc::WriteLog(log, kxscc::LoadText(30602).c_str(), 1, 2);
      }
    }
    DeleteWorkingFiles(start.host, working);
    if (entryList) PL_FreeEntryList(painter->pool, entryList);
  }
  FinishCommand(view, changed, 0, cursor);
}

// ---- Show Differences (1632)

// The engine's comparison of a file with its archived version in the provider's window: 1
// equal, 2 different, -1 when it failed or the engine has no connection.
int ShowFileDifferences(IKX_SourceControl* engine, const wchar_t* file, int deleteAfterwards, int mode) {
  CKX_SccConnection* connection = nullptr;
  if (!engine || !file || FAILED(engine->GetConnection(&connection)) || !connection) return -1;
  IKX_SourceControlOperations* operations = nullptr;
  if (FAILED(engine->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&operations))) ||
      !operations)
    return -1;
  const HRESULT compared = operations->QuickDiff(file, deleteAfterwards, mode);
  operations->Release();
  return compared == 0 ? 1 : compared == 1 ? 2 : -1;
}

// Each selected item compared with its archived version, in selection order: a file as it
// is, a library entry through its source exported into its working file (a new working file
// goes after the comparison when the engine deletes working files). The walk stops at the
// first item whose comparison failed; under Perforce an entry the developer has not checked
// out is refused with a box and skipped.
void RunShowDifferences(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  SyIdeContext* context = view.IdeContext();
  IUnknown* host = nullptr;
  IKX_SourceControl* engine = nullptr;
  if (painter && context && painter->pool && FindEngine(view, &host, &engine)) {
    HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const bool perforce = IsPerforce(host);
    IKcEnumUnknown* selection = view.GetSelection();
    std::vector<IUnknown*> items = Items(selection);
    if (selection) selection->Release();
    for (IUnknown* item : items) {
      int result = 0;
      if (!CPL_View::IsLibraryEntryItem(item)) {
        const std::wstring file = CPL_View::ItemPath(item);
        if (file.empty()) continue;
        SyStatusText(context, PL_LibraryModule(), 30245, 0, file.c_str());
        result = ShowFileDifferences(engine, file.c_str(), 0, 0);
      } else {
        std::wstring source, library, path;
        if (!EntrySourceOf(view, painter->pool, item, &source, &library, &path)) continue;
        int32_t status = 0;
        if (perforce && engine->GetCachedStatus(path.c_str(), &status, nullptr) == S_OK &&
            !(static_cast<uint32_t>(status) & (kCheckedOut | 0x0008 | kOutByUser))) {
          SyMessageBoxText(context, context->mainWindow, kxscc::LoadText(1632).c_str(), kxscc::LoadText(30669).c_str(),
                           MB_OK | MB_ICONEXCLAMATION);
          continue;
        }
        const std::wstring stem = source.substr(0, source.rfind(L'.'));
        const std::wstring title = library + L"(" + stem + L")";
        SyStatusText(context, PL_LibraryModule(), 30245, 0, title.c_str());
        // Only a working file this command made may go after the comparison: one that was
        // there before is the developer's.
        const bool existed = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        const HRESULT written = ExportEntryFile(painter->pool, engine, library.c_str(), source.c_str(), path.c_str());
        if (written == E_FAIL) continue;  // no text: nothing to compare
        if ((static_cast<uint32_t>(written) & 0xFFFF) == 4 || written < 0) result = -1;
        else result = ShowFileDifferences(engine, path.c_str(), existed || written != 1 ? 0 : 1, 0);
      }
      if (result == -1) break;
    }
    ReleaseAll(items);
    SetCursor(cursor);
    engine->Release();
    host->Release();
  }
  view.MakeOwningTargetCurrent(nullptr);
  if (context && painter) SyRefreshCommandUI(context, painter->painterWindow);
  if (context) SyStatusText(context, PL_LibraryModule(), 150, 0);
}

void RunCheckOut(CPL_View& view, UINT) { RunFetch(view, kCheckOut); }
void RunGetLatest(CPL_View& view, UINT) { RunFetch(view, kGetLatest); }
void RunUndoCheckOut(CPL_View& view, UINT) { RunFetch(view, kUndoCheckOut); }

// The viewless painter runs these too, over the items it was given.
constexpr unsigned kViewless = PL_COMMAND_VIEWLESS;
constexpr PL_ViewCommand kCommands[] = {
    {1624, 1624, RunCheckOut, kViewless},
    {20104, 20104, RunGetLatest, kViewless},
    {20023, 20023, RunUndoCheckOut, kViewless},
    {1622, 1622, RunCheckIn, kViewless},
    {20028, 20028, RunAdd, kViewless},
    {20030, 20030, RunRemove, kViewless},
    {1632, 1632, RunShowDifferences, kViewless},
    {20036, 20036, RunHistoryOrProperties, kViewless},
    {20110, 20110, RunHistoryOrProperties, kViewless},
    {20058, 20058, RunRefreshStatus, kViewless},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace

extern "C" int WINAPI PL_ShowFileDifferences(IUnknown* workspace, PL_PainterContext*, const wchar_t* file, int flag) {
  try {
    IKX_SourceControl* engine = nullptr;
    if (!workspace || FAILED(KX_GetSourceControl(workspace, &engine)) || !engine) return -1;
    const int result = ShowFileDifferences(engine, file, 0, flag);
    engine->Release();
    return result;
  } catch (...) {
    return -1;
  }
}
