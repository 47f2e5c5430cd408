// Bringing a library in line with its source folder after a get: new and changed sources
// are imported, objects whose source has gone are deleted, and the imported objects are
// compiled; when compiling fails the user may roll the whole operation back.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "sourcecontrol/entry_import.h"
#include "sourcecontrol/scc_services.h"
#include "compiler_parts.h"
#include "rollback_images.h"
#include "front_end.h"
#include "kxcommon/kc_codec.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_string.h"
#include "kxcompiler/kxcompiler.h"

extern "C" HRESULT KX_GetSourceControlProperties(IUnknown* host, IKX_SourceControlProperties** out);

namespace SourceControlNS {

namespace {

constexpr UINT kNotifyChanged = 0x70000057;

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A read-only file made writable and deleted through one opening of it (the attributes set
// by name would open it once more); false with the system's error when it could not be.
bool DeleteReadOnlyFile(const wchar_t* path) {
  HANDLE file = CreateFileW(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  FILE_DISPOSITION_INFO disposition{TRUE};
  const bool deleted = SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) &&
                       SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!deleted) SetLastError(error);
  return deleted;
}

void Log(const kxscc::LogTarget& log, const std::wstring& text) { kxscc::WriteLog(log, text.c_str(), 1, 1); }

// A short key of the library's full path, the same whatever its case or spelling (FNV-1a
// over the lower-cased full path).
std::wstring LibraryKey(const wchar_t* library) {
  wchar_t full[MAX_PATH + 1] = {};
  const DWORD length = library ? GetFullPathNameW(library, MAX_PATH + 1, full, nullptr) : 0;
  std::wstring lower = length && length <= MAX_PATH ? full : library ? library : L"";
  if (!lower.empty()) CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  uint32_t hash = 2166136261u;
  for (wchar_t c : lower) {
    hash = (hash ^ static_cast<uint16_t>(c & 0xff)) * 16777619u;
    hash = (hash ^ static_cast<uint16_t>(c >> 8)) * 16777619u;
  }
  const size_t slash = lower.find_last_of(L"\\/");
  std::wstring stem = lower.substr(slash == std::wstring::npos ? 0 : slash + 1);
  const size_t dot = stem.find_last_of(L'.');
  if (dot != std::wstring::npos) stem.resize(dot);
  for (wchar_t& c : stem)
    if (c < L' ' || wcschr(L"\\/:*?\"<>|.", c)) c = L'_';
  if (stem.size() > 40) stem.resize(40);
  wchar_t hex[9] = {};
  _snwprintf(hex, 8, L"%08x", hash);
  return stem + L"_" + hex;
}

}  // namespace

// The source-control log of the engine the host works with (its log file and level when
// logging is on); lines of level 1 also go to the output window's page.
kxscc::LogTarget ImporterLog(IUnknown* host) {
  kxscc::LogTarget log;
  IKX_SourceControlProperties* settings = nullptr;
  if (host && KX_GetSourceControlProperties(host, &settings) == S_OK && settings) {
    int logging = 0, level = 1;
    IKcString* file = nullptr;
    settings->GetLogging(&logging);
    settings->GetLogLevel(&level);
    if (logging && SUCCEEDED(settings->GetLogFile(&file)) && file) {
      const wchar_t* text = nullptr;
      file->GetText(&text);
      if (text) log.file = text;
      file->Release();
    }
    log.level = level;
    settings->Release();
  }
  return log;
}

// The private folder of rollback images below the temporary folder, made when missing;
// empty when it cannot be had.
static std::wstring RollbackFolder() {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) return {};
  std::wstring folder(temp, length);
  if (folder.back() != L'\\') folder += L'\\';
  folder += L"kxscc";
  if (!FolderExists(folder) && !CreateDirectoryW(folder.c_str(), nullptr)) return {};
  return folder + L"\\";
}

std::wstring RollbackImageFolder(const wchar_t* library) {
  const std::wstring root = RollbackFolder();
  if (root.empty() || !library || !*library) return {};
  const std::wstring folder = root + LibraryKey(library);
  if (!FolderExists(folder) && !CreateDirectoryW(folder.c_str(), nullptr)) return {};
  return folder + L"\\";
}

void MakeRollbackImages(SyIdeContext* context, const std::vector<PL_ImportEntry*>& entries) {
  // Entries of one library in a row share one opening of it (and its image folder).
  KCLIB library = nullptr;
  const wchar_t* opened = nullptr;
  std::wstring folder;
  for (PL_ImportEntry* entry : entries) {
    if (!(entry->flags & PL_IMPORT_ENTRY)) continue;
    if (!opened || !entry->library || _wcsicmp(opened, entry->library) != 0) {
      if (library) KcLibClose(library);
      library = KcLibOpen(context->pool, entry->library, KC_LIB_READWRITE, 0);
      opened = library ? entry->library : nullptr;
      if (library) folder = RollbackImageFolder(entry->library);
    }
    if (!library) {
      entry->status = 7097;
      entry->flags &= ~PL_IMPORT_ENTRY;
      continue;
    }
    uint32_t length = 0;
    wchar_t* text = KcLibEntryExportText(library, context->pool, entry->objectName, &length);
    const bool absent = !text && KcLibEntryFind(library, entry->objectName) == KC_LIB_E_NOT_FOUND;
    if (!text) {
      if (absent) entry->flags |= PL_IMPORT_NEW;
      continue;
    }
    const std::wstring image = folder + entry->objectName;
    const bool written = !folder.empty() && !LeavesFolder(entry->objectName) && image.size() <= MAX_PATH &&
                         WriteSourceFile(image, std::wstring(text, length), FILE_ATTRIBUTE_READONLY, 1);
    KcPoolFree(context->pool, text);
    if (written && (entry->rollbackImage = KcPoolStrDup(context->pool, image.c_str(), nullptr)) != nullptr) {
      entry->flags |= PL_IMPORT_ROLLBACK;
    } else {
      entry->status = 7083;
      entry->flags &= ~PL_IMPORT_ENTRY;
    }
  }
  if (library) KcLibClose(library);
}

void LogRollbackImageFailures(const kxscc::LogTarget& log, const std::vector<PL_ImportEntry*>& entries) {
  for (const PL_ImportEntry* entry : entries) {
    if (entry->status == 7083) Log(log, kxscc::FormatText(7083, entry->objectName));
    else if (entry->status == 7097) Log(log, kxscc::FormatText(7097, entry->library));
  }
}

namespace {

// Removes an object the import made (its source, compiled and binary entries); true when
// the library holds none of them afterwards.
bool DeleteNewObject(SyIdeContext* context, const PL_ImportEntry& entry) {
  KCLIB library = KcLibOpen(context->pool, entry.library, KC_LIB_READWRITE, 0);
  if (!library) return false;
  const std::wstring source = entry.objectName;
  const size_t dot = source.find_last_of(L'.');
  std::vector<std::wstring> names{source};
  const std::wstring compiled = PL_CompiledEntryName(source);
  if (!compiled.empty() && compiled != source) names.push_back(compiled);
  if (dot != std::wstring::npos) names.push_back(source.substr(0, dot) + L".bin");
  bool gone = true;
  for (const std::wstring& name : names) {
    const int result = KcLibEntryDelete(library, name.c_str());
    if (result != 0 && result != KC_LIB_E_NOT_FOUND) gone = false;
  }
  KcLibClose(library);
  return gone;
}

}  // namespace

bool RollbackImport(SyIdeContext* context, const kxscc::LogTarget& log, const std::vector<PL_ImportEntry*>& entries,
                    HWND window) {
  Log(log, L"Attempting to rollback this entire SCC operation.");
  KCLIST list = KcListCreate(context->pool, nullptr);
  if (!list) {
    Log(log, L"Rollback failed.");
    return false;
  }
  bool newGone = true;
  for (PL_ImportEntry* entry : entries)
    if ((entry->flags & PL_IMPORT_NEW) && !DeleteNewObject(context, *entry)) newGone = false;
  int count = 0;
  for (PL_ImportEntry* entry : entries)
    if ((entry->flags & PL_IMPORT_ROLLBACK) &&
        PL_AppendImportEntry(context->pool, list, entry->objectName, entry->library, entry->rollbackImage,
                             PL_IMPORT_ENTRY))
      ++count;
  wchar_t mode[11] = {};
  SyProfileGetString(context, L"library", L"sccRBimport", L"", mode, 10);
  const int rebuild = _wcsnicmp(mode, L"full", 4) == 0 ? 2 : _wcsnicmp(mode, L"inc", 3) == 0 ? 1 : 0;
  const int restored = count ? PL_UtilEntryDeleteEx(context, nullptr, window, count, list, rebuild) : 1;
  const bool done = restored && newGone;
  Log(log, done ? L"Rollback succeeded." : L"Rollback failed.");
  PL_FreeEntryList(context->pool, list);
  return done;
}

void DeleteRollbackImages(const kxscc::LogTarget& log, const std::vector<PL_ImportEntry*>& entries) {
  std::vector<std::wstring> folders;
  for (PL_ImportEntry* entry : entries) {
    if (!entry->rollbackImage) continue;
    if (!DeleteReadOnlyFile(entry->rollbackImage) && GetLastError() != ERROR_FILE_NOT_FOUND)
      Log(log, kxscc::FormatText(7029, static_cast<long>(GetLastError()), kxscc::LoadText(7028).c_str()));
    const std::wstring image = entry->rollbackImage;
    const size_t slash = image.find_last_of(L'\\');
    if (slash == std::wstring::npos) continue;
    const std::wstring folder = image.substr(0, slash);
    if (folders.empty() || _wcsicmp(folders.back().c_str(), folder.c_str()) != 0) folders.push_back(folder);
  }
  // Each library's image folder goes after its last image.
  for (const std::wstring& folder : folders) RemoveDirectoryW(folder.c_str());
}

namespace {

// The import and compile of the map's sources, library by library in key order; false when
// the compile failed and the user had the operation rolled back.
bool ImportAndCompile(SyIdeContext* context, IUnknown* ideObject,
                      const std::map<std::wstring, std::vector<std::wstring>>& map, const wchar_t* target) {
  if (!context || !context->session || !ideObject || !target || !*target || map.empty())
    throw CompilerError{kErrorArgument};
  const kxscc::LogTarget log = ImporterLog(ideObject);
  KCLIST list = KcListCreate(context->pool, nullptr);
  if (!list) throw CompilerError{kErrorPath};
  std::vector<PL_ImportEntry*> entries;
  for (const auto& [library, files] : map) {
    std::vector<std::wstring> sorted = files;
    std::sort(sorted.begin(), sorted.end());
    for (const std::wstring& file : sorted) {
      if (!FileExists(file)) continue;
      const size_t slash = file.find_last_of(L"\\/");
      const std::wstring name = slash == std::wstring::npos ? file : file.substr(slash + 1);
      if (PL_ImportEntry* entry =
              PL_AppendImportEntry(context->pool, list, name.c_str(), library.c_str(), file.c_str(), PL_IMPORT_ENTRY))
        entries.push_back(entry);
    }
  }
  const HWND window = context->mainWindow;
  MakeRollbackImages(context, entries);
  LogRollbackImageFailures(log, entries);
  int passed = 0;
  try {
    passed =
        entries.empty() ? 1 : PL_UtilEntryDeleteEx(context, nullptr, window, static_cast<int>(entries.size()), list, 0);
  } catch (...) {
    SySetBuildMode(context, 0);
    passed = 0;
  }
  if (context->compiler) cm_free_error_list(static_cast<cm_context*>(context->compiler));
  bool rolledBack = false;
  if (!passed) {
    for (PL_ImportEntry* entry : entries) {
      if (entry->status == PL_STATUS_NOT_CONTROLLED) Log(log, kxscc::FormatText(7034, entry->sourceFile));
      else if (entry->status >= PL_STATUS_IMPORT && entry->status <= PL_STATUS_REGENERATE)
        Log(log, kxscc::FormatText(static_cast<UINT>(entry->status), entry->library, entry->objectName));
    }
    const std::wstring text = kxscc::LoadText(7076).substr(0, 250) + kxscc::LoadText(7075).substr(0, 150);
    if (SyMessageBoxText(context, window, L"Compile failure", text.c_str(), MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL) {
      RollbackImport(context, log, entries, window);
      rolledBack = true;
    }
  }
  if (!rolledBack) {
    for (PL_ImportEntry* entry : entries) {
      if (entry->status != 0) continue;
      const std::wstring object = std::wstring(entry->library).substr(0, 519) + L"(" + entry->objectName + L")";
      Log(log, entry->version ? kxscc::FormatText(7092, object.c_str(), entry->version)
                              : kxscc::FormatText(7091, object.c_str()));
    }
  }
  ISyNotify* notify = nullptr;
  if (SUCCEEDED(ideObject->QueryInterface(IID_ISyNotify, reinterpret_cast<void**>(&notify))) && notify) {
    notify->Broadcast(nullptr, kNotifyChanged, nullptr, nullptr);
    notify->Release();
  } else if (context->services &&
             SUCCEEDED(context->services->QueryService(IID_ISyNotify, reinterpret_cast<void**>(&notify))) && notify) {
    notify->Broadcast(nullptr, kNotifyChanged, nullptr, nullptr);
    notify->Release();
  }
  if (rolledBack) DeleteRollbackImages(log, entries);
  PL_FreeEntryList(context->pool, list);
  return !rolledBack;
}

}  // namespace

int DeleteObject(SyIdeContext* context, const std::wstring& library, const std::wstring& sourceName) {
  if (!context || library.empty() || sourceName.empty()) throw CompilerError{kErrorArgument};
  const size_t dot = sourceName.find_last_of(L'.');
  if (dot == std::wstring::npos) throw CompilerError{kErrorNoExtension};
  if (_wcsicmp(sourceName.c_str() + dot + 1, L"sra") == 0) throw CompilerError{kErrorApplication};
  const std::wstring compiled = PL_CompiledEntryName(sourceName);
  KCLIB handle = KcLibOpen(context->pool, library.c_str(), KC_LIB_READWRITE, 0);
  if (!handle) throw CompilerError{kErrorOpen};
  const bool compiledGone = !compiled.empty() && KcLibEntryDelete(handle, compiled.c_str()) == 0;
  const bool sourceGone = KcLibEntryDelete(handle, sourceName.c_str()) == 0;
  KcLibEntryDelete(handle, (sourceName.substr(0, dot) + L".bin").c_str());
  KcLibClose(handle);
  return compiledGone || sourceGone ? 1 : 0;
}

void SyncFromSources(SyIdeContext* context, void* ideObject, long mode, const wchar_t* path, const wchar_t* target) {
  std::vector<std::wstring> targets;
  if (mode == 1) {
    if (path && FileExists(path)) ReadWorkspaceTargets(path, targets);
  } else if (mode == 2) {
    if (path) targets.push_back(path);
  } else if (mode == 3) {
    if (target) targets.push_back(target);
  }
  HMODULE system = LoadLibraryW(L"kxsystem.dll");
  if (!system) return;
  using SameFn = int (*)(void*, const wchar_t*, void*, const wchar_t*);
  auto same = reinterpret_cast<SameFn>(reinterpret_cast<void*>(GetProcAddress(system, "KX_IsObjectSrcSame")));
  const kxscc::LogTarget log = ImporterLog(static_cast<IUnknown*>(ideObject));
  for (const std::wstring& each : targets) {
    if (each.empty()) continue;
    std::vector<std::wstring> libraries;
    if (mode == 3) {
      libraries.push_back(path ? path : L"");
    } else {
      std::wstring application, applicationLibrary;
      if (!FileExists(each) || !ReadTargetFile(each.c_str(), application, applicationLibrary, libraries)) continue;
      libraries.push_back(applicationLibrary);
    }
    std::map<std::wstring, std::vector<std::wstring>> map;
    for (const std::wstring& library : libraries) {
      if (library.empty() || !FileExists(library)) continue;
      const std::wstring folder = LibrarySourceFolder(library);
      std::vector<std::wstring> sources;
      if (folder.empty() || !FolderExists(folder) || !ListSourceFolder(folder, sources)) continue;
      std::vector<std::wstring> objects;
      try {
        objects = ListLibraryObjects(context, library.c_str(), true);
      } catch (const CompilerError&) {
        objects.clear();
      }
      std::vector<std::wstring> imports;
      for (const std::wstring& source : sources) {
        auto found = std::find(objects.begin(), objects.end(), source);
        if (found == objects.end()) {
          imports.push_back(source);
          continue;
        }
        if (same && same(nullptr, library.c_str(), nullptr, source.c_str()) == 0) imports.push_back(source);
        objects.erase(found);
      }
      for (const std::wstring& gone : objects) {
        int deleted = 0;
        try {
          deleted = DeleteObject(context, library, gone);
        } catch (const CompilerError&) {
          deleted = 0;
        }
        Log(log, L"Delete file: " + library + L"(" + gone + L")" + (deleted ? L"" : L" failure"));
      }
      if (!imports.empty()) {
        std::vector<std::wstring>& files = map[library];
        for (const std::wstring& name : imports) files.push_back(folder + L"\\" + name);
      }
    }
    if (!map.empty()) {
      try {
        ImportAndCompile(context, static_cast<IUnknown*>(ideObject), map, each.c_str());
      } catch (const CompilerError&) {
      }
    }
  }
  FreeLibrary(system);
}

int ImportObject(SyIdeContext* context, const wchar_t* sourceFile, const wchar_t* library, void* ideObject,
                 const wchar_t* target) {
  if (!context || !sourceFile || !*sourceFile || !library || !*library) throw CompilerError{kErrorArgument};
  std::wstring targetPath = target && ideObject ? target : L"";
  IUnknown* host = ideObject && target ? static_cast<IUnknown*>(ideObject) : context->services;
  if (targetPath.empty() && context->services) {
    ISyWorkspace* workspace = nullptr;
    if (SUCCEEDED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) &&
        workspace) {
      ISyTarget* current = nullptr;
      if (SUCCEEDED(workspace->GetCurrentTarget(&current)) && current) {
        targetPath = L"current";
        current->Release();
      }
      workspace->Release();
    }
  }
  if (targetPath.empty()) throw CompilerError{kErrorArgument};
  std::map<std::wstring, std::vector<std::wstring>> map;
  map[library].push_back(sourceFile);
  if (!ImportAndCompile(context, host, map, targetPath.c_str())) throw CompilerError{kErrorRolledBack};
  return 1;
}

}  // namespace SourceControlNS
