// The provider's MSSCCI functions: the context's life, the project, and the operations on
// archive copies, status files and local files.
#include <cstring>
#include <new>
#include <vector>

#include "fileshare_internal.h"

using namespace fileshare;

namespace {

constexpr long kCapabilities = SCC_CAP_REMOVE | SCC_CAP_DIFF | SCC_CAP_HISTORY | SCC_CAP_QUERYINFO |
                               SCC_CAP_GETPROJPATH | SCC_CAP_TEXTOUT | SCC_CAP_POPULATELIST;
constexpr long kCommentLength = 256;

ProviderContext* Context(void* context) { return static_cast<ProviderContext*>(context); }

// No exception leaves the module: a failure inside becomes the given result.
template <class Fn>
SCCRTN Guarded(SCCRTN failure, Fn&& fn) {
  try {
    return fn();
  } catch (...) {
    return failure;
  }
}

void Progress(ProviderContext& context, UINT textId, const char* name) {
  if (!context.textOut) return;
  std::string text = LoadText(textId, 50);
  const size_t place = text.find("%s");
  if (place != std::string::npos) text.replace(place, 2, name ? name : "");
  context.textOut(text.c_str(), SCC_MSG_STATUS);
}

std::string LocalLong(const char* name) { return LongPath(FullPath(name)); }

// The local file made (or replaced) writable, with the attributes of the archive copy
// less read-only; a read-only one is made writable first.
HANDLE CreateLocal(const std::string& local, DWORD attributes) {
  DWORD wanted = attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY);
  if (!wanted) wanted = FILE_ATTRIBUTE_NORMAL;
  HANDLE file = CreateFileA(local.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, wanted, nullptr);
  if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED) return file;
  MakeWritable(local);
  return CreateFileA(local.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, wanted, nullptr);
}

// The archive copy's bytes and its last write time into the local file, which ends
// writable: what a copy of the file and a writable local file give, made in one pass
// (no attribute change on a second opening of the local file).
bool Fetch(const std::string& archive, const std::string& local) {
  MakeReadOnly(archive);
  HANDLE source = CreateFileA(archive.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (source == INVALID_HANDLE_VALUE) return false;
  // The basic information only: the whole of it asks the system for the volume as well.
  FILE_BASIC_INFO info{};
  bool copied = GetFileInformationByHandleEx(source, FileBasicInfo, &info, sizeof info) != FALSE;
  HANDLE target = copied ? CreateLocal(local, info.FileAttributes) : INVALID_HANDLE_VALUE;
  copied = target != INVALID_HANDLE_VALUE;
  std::vector<char> buffer(copied ? 65536 : 0);
  for (DWORD read = 0; copied;) {
    if (!ReadFile(source, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) copied = false;
    if (!copied || read == 0) break;
    DWORD written = 0;
    copied = WriteFile(target, buffer.data(), read, &written, nullptr) && written == read;
  }
  FILETIME lastWrite{static_cast<DWORD>(info.LastWriteTime.QuadPart),
                     static_cast<DWORD>(info.LastWriteTime.QuadPart >> 32)};
  if (copied) copied = SetFileTime(target, nullptr, nullptr, &lastWrite) != FALSE;
  CloseHandle(source);
  if (target != INVALID_HANDLE_VALUE) {
    CloseHandle(target);
    if (!copied) DeleteFileA(local.c_str());
  }
  MakeWritable(local);
  return copied;
}

// The project's paths and user taken over from non-empty arguments.
bool TakeOver(ProviderContext& context, const char* user, const char* project, const char* local, const char* aux) {
  if (local && *local && !CopyBounded(context.localRoot, sizeof context.localRoot, local)) return false;
  if (user && *user && !CopyBounded(context.user, sizeof context.user, user)) return false;
  if (project && *project) SetStorageRoot(context, project);
  else if (aux && *aux) SetStorageRoot(context, aux);
  return true;
}

enum class Outcome { LastFile, AnyFailure };

// Each file after its progress line and with its archive path (missing folders made):
// the result is the last file's, or SCC_E_ACCESSFAILURE when any file failed.
template <class Step>
SCCRTN EachFile(void* context, long count, LPCSTR* names, UINT progressText, Outcome outcome, Step&& step) {
  return Guarded(SCC_E_ACCESSFAILURE, [&]() -> SCCRTN {
    ProviderContext* c = Context(context);
    if (!c) return SCC_E_ACCESSFAILURE;
    SCCRTN result = SCC_OK;
    for (long i = 0; i < count; ++i) {
      Progress(*c, progressText, names[i]);
      std::string archive;
      SCCRTN file = ArchivePath(*c, names[i], true, &archive);
      if (file == SCC_OK) file = step(*c, names[i], archive);
      if (outcome == Outcome::LastFile) result = file;
      else if (file != SCC_OK) result = SCC_E_ACCESSFAILURE;
    }
    return result;
  });
}

// The statuses of the files. The plain query fails when any file had an access failure;
// the extended one hands each controlled file with its revision to the callback, and
// its result is that of the last file that did not go to the callback.
SCCRTN QueryFiles(void* context, long count, LPCSTR* names, long* statuses, bool extended, SCCQUERYINFOEXFUNC callback,
                  void* callerData) {
  return Guarded(SCC_E_ACCESSFAILURE, [&]() -> SCCRTN {
    ProviderContext* c = Context(context);
    if (!c) return SCC_E_ACCESSFAILURE;
    SCCRTN result = SCC_OK;
    for (long i = 0; i < count; ++i) {
      std::string archive, revision;
      bool failed = ArchivePath(*c, names[i], true, &archive) != SCC_OK;
      statuses[i] = failed ? SCC_STATUS_INVALID : QueryStatus(*c, archive, &failed, &revision);
      if (!extended) {
        if (failed) result = SCC_E_ACCESSFAILURE;
      } else if (!failed && (statuses[i] & SCC_STATUS_CONTROLLED) && callback) {
        SccQueryInfoExRecord record{36, 0, 1, names[i], revision.c_str(), {0, 0, 0, 0}};
        callback(callerData, &record);
      } else {
        result = failed ? SCC_E_ACCESSFAILURE : SCC_OK;
      }
    }
    return result;
  });
}

// SccGet with SCC_GET_ALL: every archived file below `folder` goes to the same place
// below the local root.
SCCRTN FetchAll(ProviderContext& context, const std::string& folder, bool recursive) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(LongPath(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return SCC_OK;
  SCCRTN result = SCC_OK;
  const size_t rootLength = strlen(context.storageRoot);
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (recursive) result = FetchAll(context, path, true);
      continue;
    }
    if (name.size() >= 4 && _stricmp(name.c_str() + name.size() - 4, ".prp") == 0) continue;
    const std::string local = std::string(context.localRoot) + path.substr(rootLength);
    for (size_t slash = local.find('\\', strlen(context.localRoot) + 1); slash != std::string::npos;
         slash = local.find('\\', slash + 1))
      CreateDirectoryA(LongPath(local.substr(0, slash)).c_str(), nullptr);
    if (!Fetch(LongPath(path), LongPath(local))) result = SCC_E_ACCESSFAILURE;
  } while (result == SCC_OK && FindNextFileA(search, &found));
  FindClose(search);
  return result;
}

}  // namespace

extern "C" {

SCCRTN SccInitialize(void** context, HWND window, LPCSTR callerName, LPSTR sccName, long* caps, LPSTR,
                     long* checkoutCommentLength, long* commentLength) {
  return Guarded(SCC_E_INITIALIZEFAILED, [&]() -> SCCRTN {
    if (!context) return SCC_E_INITIALIZEFAILED;
    *context = nullptr;
    if (!callerName || (strcmp(callerName, "Korvexstudio") != 0 && strcmp(callerName, "Qendra") != 0)) {
      MessageBoxA(window, LoadText(3).c_str(), "Initialization failed", MB_OK);
      return SCC_E_INITIALIZEFAILED;
    }
    if (sccName) CopyBounded(sccName, SCC_NAME_LEN, LoadText(1).c_str());
    if (checkoutCommentLength) *checkoutCommentLength = kCommentLength;
    if (commentLength) *commentLength = kCommentLength;
    if (caps) *caps = kCapabilities;
    auto* made = new (std::nothrow) ProviderContext{};
    if (!made) return SCC_E_INITIALIZEFAILED;
    made->usable = 1;
    *context = made;
    g_windows9x = (GetVersion() & 0x80000000u) != 0;
    return SCC_OK;
  });
}

SCCRTN SccUninitialize(void* context) {
  delete Context(context);
  return SCC_OK;
}

SCCRTN SccOpenProject(void* context, HWND window, LPSTR user, LPSTR projectName, LPCSTR localPath, LPSTR auxProjectPath,
                      LPCSTR, LPTEXTOUTPROC textOut, long) {
  return Guarded(SCC_E_INITIALIZEFAILED, [&]() -> SCCRTN {
    ProviderContext* c = Context(context);
    if (!c || !c->usable || !localPath || !*localPath) return SCC_E_INITIALIZEFAILED;
    bool opened = TakeOver(*c, user, projectName, localPath, auxProjectPath);
    c->textOut = textOut;
    if (opened) {
      const bool named = (projectName && *projectName) || (auxProjectPath && *auxProjectPath);
      if (user && *user && named) opened = IsFolder(localPath) && projectName && *projectName && IsFolder(projectName);
      else opened = ShowSettingsDialog(window, *c, false) == 1;
    }
    if (opened) return SCC_OK;
    c->usable = 0;
    return SCC_E_INITIALIZEFAILED;
  });
}

SCCRTN SccCloseProject(void* context) {
  if (ProviderContext* c = Context(context)) {
    SetStorageRoot(*c, nullptr);
    c->user[0] = '\0';
    c->localRoot[0] = '\0';
    c->textOut = nullptr;
  }
  return SCC_OK;
}

SCCRTN SccGetProjPath(void* context, HWND window, LPSTR user, LPSTR projectName, LPSTR localPath, LPSTR auxProjectPath,
                      BOOL allowChangePath, BOOL*) {
  return Guarded(SCC_E_INITIALIZEFAILED, [&]() -> SCCRTN {
    ProviderContext* c = Context(context);
    if (!c) return SCC_E_INITIALIZEFAILED;
    if (!TakeOver(*c, user, projectName, localPath, auxProjectPath) ||
        ShowSettingsDialog(window, *c, allowChangePath != FALSE) != 1) {
      c->usable = 0;
      return SCC_E_INITIALIZEFAILED;
    }
    if (projectName) CopyBounded(projectName, SCC_PRJPATH_LEN, c->storageRoot);
    if (user) CopyBounded(user, SCC_USER_LEN, c->user);
    if (allowChangePath && localPath) CopyBounded(localPath, MAX_PATH, c->localRoot);
    return SCC_OK;
  });
}

SCCRTN SccGet(void* context, HWND, long count, LPCSTR* names, long flags, LPCMDOPTS) {
  return Guarded(SCC_E_ACCESSFAILURE, [&]() -> SCCRTN {
    ProviderContext* c = Context(context);
    if (!c) return SCC_E_ACCESSFAILURE;
    if (flags & SCC_GET_ALL) return FetchAll(*c, c->storageRoot, (flags & SCC_GET_RECURSIVE) != 0);
    SCCRTN result = SCC_OK;
    for (long i = 0; i < count; ++i) {
      std::string archive;
      if (ArchivePath(*c, names[i], true, &archive) != SCC_OK || !Fetch(archive, LocalLong(names[i])))
        result = SCC_E_ACCESSFAILURE;
    }
    return result;
  });
}

SCCRTN SccCheckout(void* context, HWND, long count, LPCSTR* names, LPCSTR, long, LPCMDOPTS) {
  return EachFile(context, count, names, 9, Outcome::LastFile,
                  [](ProviderContext& c, const char* name, const std::string& archive) -> SCCRTN {
                    SCCRTN result = RunTransition(c, Transition::Checkout, archive, {});
                    if (result == SCC_OK && !Fetch(archive, LocalLong(name))) result = SCC_E_ACCESSFAILURE;
                    return result;
                  });
}

SCCRTN SccCheckin(void* context, HWND, long count, LPCSTR* names, LPCSTR, long, LPCMDOPTS) {
  return EachFile(context, count, names, 8, Outcome::LastFile,
                  [](ProviderContext& c, const char* name, const std::string& archive) -> SCCRTN {
                    const std::string local = LocalLong(name);
                    const SCCRTN result = RunTransition(c, Transition::Checkin, archive, local);
                    if (result == SCC_OK) MakeWritable(local);
                    return result;
                  });
}

SCCRTN SccUncheckout(void* context, HWND, long count, LPCSTR* names, long, LPCMDOPTS) {
  return EachFile(context, count, names, 10, Outcome::LastFile,
                  [](ProviderContext& c, const char* name, const std::string& archive) -> SCCRTN {
                    // The local file becomes the archived one also when another user holds it.
                    SCCRTN result = RunTransition(c, Transition::Undo, archive, {});
                    if (result != SCC_E_ACCESSFAILURE && !Fetch(archive, LocalLong(name))) result = SCC_E_ACCESSFAILURE;
                    return result;
                  });
}

SCCRTN SccAdd(void* context, HWND, long count, LPCSTR* names, LPCSTR, long*, LPCMDOPTS) {
  return EachFile(context, count, names, 7, Outcome::LastFile,
                  [](ProviderContext& c, const char* name, const std::string& archive) -> SCCRTN {
                    // An archive copy that exists already is read-only: the copy over it fails.
                    if (!CopyFileA(LocalLong(name).c_str(), archive.c_str(), FALSE)) return SCC_E_ACCESSFAILURE;
                    const SCCRTN result = RunTransition(c, Transition::Add, archive, {});
                    MakeReadOnly(archive);
                    return result;
                  });
}

SCCRTN SccRemove(void* context, HWND, long count, LPCSTR* names, LPCSTR, long, LPCMDOPTS) {
  return EachFile(context, count, names, 11, Outcome::AnyFailure,
                  [](ProviderContext&, const char* name, const std::string& archive) -> SCCRTN {
                    MakeWritable(archive);
                    if (!DeleteFileA(archive.c_str())) return SCC_E_ACCESSFAILURE;
                    const std::string status = archive + ".prp";
                    MakeWritable(status);
                    if (!DeleteFileA(status.c_str())) return SCC_E_ACCESSFAILURE;
                    MakeWritable(LocalLong(name));
                    return SCC_OK;
                  });
}

SCCRTN SccDiff(void* context, HWND window, LPCSTR name, long flags, LPCMDOPTS) {
  return Guarded(SCC_E_NONSPECIFICERROR, [&]() -> SCCRTN {
    ProviderContext* c = Context(context);
    if (!c || !name) return SCC_E_NONSPECIFICERROR;
    return Diff(*c, window, name, flags);
  });
}

SCCRTN SccHistory(void* context, HWND window, long, LPCSTR* names, long, LPCMDOPTS) {
  return Guarded(SCC_E_ACCESSFAILURE, [&]() -> SCCRTN {
    ProviderContext* c = Context(context);
    if (!c || !names || !names[0]) return SCC_E_ACCESSFAILURE;
    std::string archive;
    if (ArchivePath(*c, names[0], true, &archive) != SCC_OK) return SCC_E_ACCESSFAILURE;
    HANDLE file = CreateFileA((archive + ".prp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return SCC_E_ACCESSFAILURE;
    char bytes[300];
    DWORD read = 0;
    const BOOL ok = ReadFile(file, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(file);
    if (!ok) return SCC_E_ACCESSFAILURE;
    const StatusContent content = ParseStatus(std::string(bytes, read));
    HistoryRecord record{};
    lstrcpynA(record.fileName, names[0], sizeof record.fileName);
    const std::string status = content.checkedOut ? LoadText(19) + " " + content.user : LoadText(18);
    lstrcpynA(record.status, status.c_str(), sizeof record.status);
    const size_t blank = content.secondLine.find(' ');
    lstrcpynA(record.revision, content.secondLine.substr(0, blank).c_str(), sizeof record.revision);
    if (blank != std::string::npos)
      lstrcpynA(record.date, content.secondLine.substr(blank).c_str(), sizeof record.date);
    ShowHistoryDialog(window, record);
    return SCC_OK;
  });
}

SCCRTN SccQueryInfo(void* context, long count, LPCSTR* names, long* statuses) {
  return QueryFiles(context, count, names, statuses, false, nullptr, nullptr);
}

SCCRTN SccQueryInfoEx(void* context, long count, LPCSTR* names, long* statuses, SCCQUERYINFOEXFUNC callback,
                      void* callerData) {
  return QueryFiles(context, count, names, statuses, true, callback, callerData);
}

SCCRTN SccPopulateList(void* context, long command, long count, LPCSTR* names, POPLISTFUNC populate, void* callerData,
                       long*, long flags) {
  return Guarded(SCC_E_NONSPECIFICERROR, [&]() -> SCCRTN {
    ProviderContext* c = Context(context);
    if (!c || command != SCC_COMMAND_GET || !populate) return SCC_E_NONSPECIFICERROR;
    CharLowerA(c->localRoot);
    std::string local = FullPath(c->localRoot);
    if (!local.empty() && local.back() == '\\') local.pop_back();
    SCCRTN result = SCC_OK;
    for (long i = 0; i < count; ++i) {
      // Only names below the local root have a place below the storage root.
      const std::string name = FullPath(names[i]);
      if (local.empty() || name.size() < local.size() || _strnicmp(name.c_str(), local.c_str(), local.size()) != 0 ||
          (name.size() > local.size() && name[local.size()] != '\\')) {
        if (flags & SCC_PL_DIR) continue;
        return SCC_E_NONSPECIFICERROR;
      }
      const std::string stored = std::string(c->storageRoot) + name.substr(local.size());
      if (!(flags & SCC_PL_DIR)) {
        long status = 0;
        if (!PopulateStatus(*c, LongPath(stored + ".prp"), &status)) return SCC_E_NONSPECIFICERROR;
        populate(callerData, TRUE, status, names[i]);
        continue;
      }
      const std::string pattern = stored + (stored.empty() || stored.back() != '\\' ? "\\" : "") + "*.prp";
      WIN32_FIND_DATAA found;
      HANDLE search = FindFirstFileA(LongPath(pattern).c_str(), &found);
      if (search == INVALID_HANDLE_VALUE) continue;
      const std::string folder = pattern.substr(0, pattern.size() - 5);
      do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::string path = folder + found.cFileName;
        long status = 0;
        if (!PopulateStatus(*c, LongPath(path), &status)) {
          result = SCC_E_ACCESSFAILURE;
          continue;
        }
        result = SCC_OK;
        std::string localName = local + path.substr(strlen(c->storageRoot));
        localName = localName.substr(0, localName.rfind('.'));
        populate(callerData, TRUE, status, localName.c_str());
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    return result;
  });
}

SCCRTN SccGetCommandOptions(void*, HWND window, long command, LPCMDOPTS* options) {
  return Guarded(SCC_E_NONSPECIFICERROR, [&]() -> SCCRTN {
    if (command != SCC_COMMAND_OPTIONS) return SCC_E_OPNOTSUPPORTED;
    if (options) ShowCommandOptionsDialog(window);
    return SCC_I_ADV_SUPPORT;
  });
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

}  // extern "C"
