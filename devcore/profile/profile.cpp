// The application profile: the current application's name, libraries, library lists
// and search path in the settings file, the application settings or the current
// target's or project's settings, chosen by the context's mode bits; installing a
// library list in the run-time session; the message box of these warnings.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_file.h"
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "kxdevcore/kxdevcore_migrate.h"
#include "kxlibdir/kxlibmgr.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_session.h"
#include "module/dv_module.h"
#include "profile/profile_internal.h"

namespace {

using kxdv::Ref;
using kxdv::StringHandle;

const wchar_t kSection[] = L"Application";

// {00E541BB-...} readable and {00E541BA-...} writable application settings, the current
// target's ({00E541C6/C7-...}) and the current Gridvale project's ({00E541DC/DD-...}).
constexpr IID kAppSettingsRead = KXS_IDE_GUID(BB);
constexpr IID kAppSettingsWrite = KXS_IDE_GUID(BA);
constexpr IID kTargetSettingsRead = KXS_IDE_GUID(C6);
constexpr IID kTargetSettingsWrite = KXS_IDE_GUID(C7);
constexpr IID kProjectSettingsRead = KXS_IDE_GUID(DC);
constexpr IID kProjectSettingsWrite = KXS_IDE_GUID(DD);

bool Workspace(const SyIdeContext* context) { return (context->mode & SY_MODE_WORKSPACE) != 0; }
bool ReportProject(const SyIdeContext* context) { return (context->mode & SY_MODE_REPORT_PROJECT) != 0; }

std::wstring ReadSetting(SyIdeContext* context, const wchar_t* key, int size) {
  std::vector<wchar_t> buffer(size);
  SyProfileGetString(context, kSection, key, L"", buffer.data(), size);
  return buffer.data();
}

void CopyOut(const std::wstring& text, wchar_t* out, size_t capacity) {
  if (!out || capacity == 0) return;
  const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  wmemcpy(out, text.data(), n);
  out[n] = L'\0';
}

wchar_t* PoolCopy(SyIdeContext* context, const std::wstring& text) {
  return KcPoolStrDup(context->pool, text.c_str(), nullptr);
}

// A value of a settings object, or false when the object or the value is missing.
bool GetObjectValue(SyIdeContext* context, REFIID id, const wchar_t* name, std::wstring* value,
                    bool* haveObject = nullptr) {
  Ref<ISySettingsKey> settings;
  const bool have = kxdv::QueryService(context, id, &settings);
  if (haveObject) *haveObject = have;
  if (!have) return false;
  StringHandle key(name), text;
  if (FAILED(settings->GetValue(key.get(), text.out())) || !text.text()) return false;
  *value = text.text();
  return true;
}

// Sets a value of a settings object and commits it; false when the object is missing.
bool SetObjectValue(SyIdeContext* context, REFIID id, const wchar_t* name, const wchar_t* value) {
  Ref<ISySettingsKey> settings;
  if (!kxdv::QueryService(context, id, &settings)) return false;
  StringHandle key(name), text(value ? value : L"");
  const HRESULT hr = settings->SetValue(key.get(), text.get());
  Ref<ISySettingsCommit> commit;
  if (SUCCEEDED(hr) && SUCCEEDED(settings->QueryInterface(IID_ISySettingsCommit, commit.out()))) commit->Commit();
  return SUCCEEDED(hr);
}

// The folder of the file the object of `id` (a target or project) stands for: its
// operation 5 gives the path.
struct FileObject : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFilePath(IKcString** path) = 0;
};

bool FileFolder(SyIdeContext* context, REFIID id, std::wstring* folder) {
  Ref<FileObject> object;
  if (!kxdv::QueryService(context, id, &object)) return false;
  StringHandle path;
  if (FAILED(object->GetFilePath(path.out())) || !path.text()) return false;
  wchar_t* dir = KcPathDirectoryDup(path.text());
  if (!dir) return false;
  *folder = dir;
  KcDelete(dir);
  return true;
}

// The search path kept by a target or project: its "LibList" made absolute.
bool FileSettingsPath(SyIdeContext* context, REFIID settings, REFIID file, std::wstring* path) {
  std::wstring list, folder;
  if (!GetObjectValue(context, settings, L"LibList", &list) || !FileFolder(context, file, &folder)) return false;
  wchar_t* absolute = KcPathMakeAbsolute(list.c_str(), folder.c_str());
  if (!absolute) return false;
  *path = absolute;
  KcDelete(absolute);
  return true;
}

void PutFileSettingsPath(SyIdeContext* context, REFIID settings, REFIID file, const wchar_t* key, const wchar_t* list) {
  std::wstring folder;
  if (!FileFolder(context, file, &folder)) return;
  wchar_t* relative = KcPathMakeRelative(list ? list : L"", folder.c_str());
  if (!relative) return;
  SetObjectValue(context, settings, key, relative);
  KcDelete(relative);
}

std::wstring Trimmed(const std::wstring& text) {
  size_t first = 0, last = text.size();
  while (first < last && iswspace(text[first])) ++first;
  while (last > first && iswspace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// A text that names a file: no characters a file name cannot hold, and a full path can
// be made of it.
bool ParsesAsFileName(const std::wstring& path) {
  if (path.empty() || path.find_first_of(L"<>\"|?*") != std::wstring::npos) return false;
  for (wchar_t c : path)
    if (c < 32) return false;
  wchar_t full[MAX_PATH * 2];
  const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
  return n > 0 && n < MAX_PATH * 2;
}

bool FileExists(const std::wstring& path) {
  KcOpenFileRecord record{};
  return KcOpenFile(path.c_str(), &record, KC_OF_EXIST) == 1;
}

const wchar_t* AppLibKey(const SyIdeContext* context) {
  return (context->mode & SY_MODE_SINGLE_LIBRARY) ? L"DefLib" : L"Applib";
}

}  // namespace

namespace kxdv {

void Broadcast(SyIdeContext* context, uint32_t code, void* data) {
  Ref<ISyNotify> notify;
  if (!QueryService(context, IID_ISyNotify, &notify)) return;
  int32_t answer = 0;
  notify->Broadcast(nullptr, code, data, &answer);
}

}  // namespace kxdv

KXDVAPI void ProfileGetAppName(SyIdeContext* context, wchar_t* name) {
  if (!context || !name) return;
  SyProfileGetString(context, kSection, L"AppName", L"", name, 260);
}

KXDVAPI void ProfilePutAppName(SyIdeContext* context, const wchar_t* name) {
  if (context) SyProfileWriteString(context, kSection, L"AppName", name ? name : L"");
}

KXDVAPI void ProfileGetAppLib(SyIdeContext* context, wchar_t* path) {
  if (!context || !path) return;
  SyProfileGetString(context, kSection, AppLibKey(context), L"", path, 260);
}

KXDVAPI void ProfilePutAppLib(SyIdeContext* context, const wchar_t* path) {
  if (context) SyProfileWriteString(context, kSection, AppLibKey(context), path ? path : L"");
}

KXDVAPI void ProfileGetDefLib(SyIdeContext* context, wchar_t* path) {
  if (!context || !path) return;
  path[0] = L'\0';
  try {
    if (Workspace(context)) {
      bool haveObject = false;
      std::wstring value;
      if (GetObjectValue(context, kAppSettingsRead, L"DefLib", &value, &haveObject) || haveObject) {
        CopyOut(value, path, 260);
        return;
      }
    }
    SyProfileGetString(context, kSection, L"DefLib", L"", path, 260);
  } catch (...) {
    path[0] = L'\0';
  }
}

KXDVAPI void ProfilePutDefLib(SyIdeContext* context, const wchar_t* path) {
  if (!context) return;
  try {
    if (Workspace(context)) {
      SetObjectValue(context, kAppSettingsWrite, L"DefLib", path);
      return;
    }
    if (!(context->mode & SY_MODE_NO_DEFAULT_LIBRARY))
      SyProfileWriteString(context, kSection, L"DefLib", path ? path : L"");
  } catch (...) {
  }
}

KXDVAPI void ProfileGetTempLib(SyIdeContext* context, wchar_t* path) {
  if (context && path) SyProfileGetString(context, kSection, L"TempLib", L"", path, 260);
}

KXDVAPI void ProfilePutTempLib(SyIdeContext* context, const wchar_t* path) {
  if (context) SyProfileWriteString(context, kSection, L"TempLib", path ? path : L"");
}

KXDVAPI void ProfileGetStyleLib(SyIdeContext* context, wchar_t* list, int flag) {
  if (!context || !list) return;
  try {
    std::wstring text = list;
    if (text.size() >= KX_DEFLIBLIST_MAX - 1) return;
    if (flag && !text.empty() && text.back() != L';') text += L';';
    const int room = static_cast<int>(KX_DEFLIBLIST_MAX - text.size());
    text += ReadSetting(context, L"StyleLib", room);
    CopyOut(text, list, KX_DEFLIBLIST_MAX);
  } catch (...) {
  }
}

KXDVAPI void ProfilePutStyleLib(SyIdeContext* context, const wchar_t* value) {
  if (context) SyProfileWriteString(context, kSection, L"StyleLib", value ? value : L"");
}

KXDVAPI void ProfileGetQueryLib(SyIdeContext* context, wchar_t* list) {
  if (!context || !list) return;
  try {
    const std::wstring value = ReadSetting(context, L"QueryLib", 4001);
    const size_t length = wcslen(list);
    wmemcpy(list + length, value.c_str(), value.size() + 1);
  } catch (...) {
  }
}

KXDVAPI void ProfilePutQueryLib(SyIdeContext* context, const wchar_t* value) {
  if (context) SyProfileWriteString(context, kSection, L"QueryLib", value ? value : L"");
}

KXDVAPI void ProfileGetDefLibList(SyIdeContext* context, wchar_t* list) {
  if (!context || !list) return;
  list[0] = L'\0';
  try {
    std::wstring value;
    if (GetObjectValue(context, kAppSettingsRead, L"DefLibList", &value)) CopyOut(value, list, KX_DEFLIBLIST_MAX + 1);
  } catch (...) {
  }
}

KXDVAPI int ProfileGetDefLibListAndLength(SyIdeContext* context, wchar_t* list, int* length) {
  if (!context || !list || !length) return -2;
  try {
    bool haveObject = false;
    std::wstring value;
    const bool found = GetObjectValue(context, kAppSettingsRead, L"DefLibList", &value, &haveObject);
    if (!haveObject) return -2;
    if (!found) {
      if (*length > 0) list[0] = L'\0';
      return 1;
    }
    const int needed = static_cast<int>(value.size()) + 2;
    if (needed > *length) {
      *length = needed;
      return -1;
    }
    CopyOut(value, list, static_cast<size_t>(*length));
    return 1;
  } catch (...) {
    return -2;
  }
}

KXDVAPI void ProfilePutDefLibList(SyIdeContext* context, const wchar_t* list) {
  if (!context) return;
  try {
    SetObjectValue(context, kAppSettingsWrite, L"DefLibList", list);
  } catch (...) {
  }
}

KXDVAPI wchar_t* ProfileGetLibKeyWord(SyIdeContext* context, const wchar_t* library, const wchar_t* application) {
  if (!context) return nullptr;
  auto* key = static_cast<wchar_t*>(KcPoolAlloc(context->pool, 1040, nullptr));
  if (!key) return nullptr;
  const std::wstring format = kxdv::String(50003);
  _snwprintf(key, 519, format.c_str(), library ? library : L"", application ? application : L"");
  key[519] = L'\0';
  return key;
}

KXDVAPI wchar_t* ProfileGetPath(SyIdeContext* context, const wchar_t* library, const wchar_t* application) {
  if (!context) return nullptr;
  try {
    if (Workspace(context) && (context->mode & SY_MODE_SESSION_PATH)) {
      int count = 0;
      wchar_t** paths = RtGetLibraryList(context->session, &count);
      if (!paths) return nullptr;
      std::wstring joined;
      for (int i = 0; i < count; ++i) {
        if (i) joined += L';';
        joined += paths[i];
      }
      RtSessionFree(context->session, paths);
      return PoolCopy(context, joined);
    }
    std::wstring path;
    if (Workspace(context) && FileSettingsPath(context, kTargetSettingsRead, IID_ISyCurrentTarget, &path))
      return PoolCopy(context, path);
    if (ReportProject(context) && FileSettingsPath(context, kProjectSettingsRead, IID_ISyCurrentProject, &path))
      return PoolCopy(context, path);
    // The key of the application: read into a buffer that grows by 512 characters while
    // the value fills it.
    wchar_t* keyword = ProfileGetLibKeyWord(context, library, application);
    if (!keyword) return nullptr;
    int size = 512;
    wchar_t* value = nullptr;
    while (true) {
      value = static_cast<wchar_t*>(KcPoolAlloc(context->pool, size * sizeof(wchar_t), nullptr));
      if (!value) break;
      const int length = SyProfileGetString(context, kSection, keyword, L"", value, size);
      if (length < size - 1) break;
      KcPoolFree(context->pool, value);
      value = nullptr;
      size += 512;
    }
    KcPoolFree(context->pool, keyword);
    return value;
  } catch (...) {
    return nullptr;
  }
}

KXDVAPI void ProfilePutPath(SyIdeContext* context, const wchar_t* library, const wchar_t* application,
                            const wchar_t* path) {
  if (!context) return;
  try {
    if (Workspace(context)) {
      PutFileSettingsPath(context, kTargetSettingsWrite, IID_ISyCurrentTarget, L"LibList", path);
      return;
    }
    if (ReportProject(context)) {
      PutFileSettingsPath(context, kProjectSettingsWrite, IID_ISyCurrentProject, L"LibList", path);
      return;
    }
    wchar_t* keyword = ProfileGetLibKeyWord(context, library, application);
    if (!keyword) return;
    SyProfileWriteString(context, kSection, keyword, path ? path : L"");
    KcPoolFree(context->pool, keyword);
  } catch (...) {
  }
}

KXDVAPI wchar_t* ProfileGetKxrList(SyIdeContext* context) {
  if (!context || !ReportProject(context)) return nullptr;
  try {
    std::wstring list, folder;
    if (!GetObjectValue(context, kProjectSettingsRead, L"KxrList", &list) ||
        !FileFolder(context, IID_ISyCurrentProject, &folder))
      return nullptr;
    wchar_t* absolute = KcPathMakeAbsolute(list.c_str(), folder.c_str());
    if (!absolute) return nullptr;
    wchar_t* copy = KcPoolStrDup(context->pool, absolute, nullptr);
    KcDelete(absolute);
    return copy;
  } catch (...) {
    return nullptr;
  }
}

KXDVAPI void ProfilePutKxrList(SyIdeContext* context, const wchar_t* list) {
  if (!context || !ReportProject(context)) return;
  try {
    PutFileSettingsPath(context, kProjectSettingsWrite, IID_ISyCurrentProject, L"KxrList", list);
  } catch (...) {
  }
}

KXDVAPI void ProfileSetLibList(SyIdeContext* context, const wchar_t* library, const wchar_t* application,
                               const wchar_t* list, int notify) {
  if (!context) return;
  try {
    const int busy = RtSessionIsBusy(context->session);
    if (busy > (Workspace(context) ? 1 : 0)) return;
    std::wstring text;
    if (list) {
      text = list;
    } else {
      wchar_t* path = ProfileGetPath(context, library, application);
      if (path) {
        text = path;
        KcPoolFree(context->pool, path);
      }
    }
    wchar_t defaultLibrary[260];
    ProfileGetDefLib(context, defaultLibrary);
    bool defaultFound = false;
    KxlibdirModule reader;
    std::wstring olderFormat;
    std::vector<std::wstring> accepted;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find(L';', start);
      if (end == std::wstring::npos) end = text.size();
      const std::wstring item = Trimmed(text.substr(start, end - start));
      start = end + 1;
      if (item.empty()) continue;
      const bool ok = item.size() <= 259 && ParsesAsFileName(item) &&
                      ((context->mode & SY_MODE_MISSING_LIBRARIES) || FileExists(item));
      const bool isDefault = _wcsicmp(item.c_str(), defaultLibrary) == 0;
      if (!ok) {
        ProfileMessageBox(context, context->mainWindow, 0, 50004, item.c_str(), MB_ICONWARNING);
        if (isDefault) {
          ProfilePutDefLib(context, library ? library : L"");
          defaultFound = true;
        }
        continue;
      }
      if (list && olderFormat.empty() && reader && reader->IsAnsiLibrary(item.c_str()) == 1) olderFormat = item;
      if (isDefault) defaultFound = true;
      accepted.push_back(item);
    }
    if (!olderFormat.empty()) ProfileMessageBox(context, context->mainWindow, 50118, 50117, nullptr, MB_ICONWARNING);
    std::vector<const wchar_t*> paths;
    for (const std::wstring& path : accepted) paths.push_back(path.c_str());
    RtSetLibraryList(context->session, paths.data(), static_cast<int>(paths.size()));
    if (!defaultFound && !ReportProject(context)) ProfilePutDefLib(context, library ? library : L"");
    if (notify) kxdv::Broadcast(context, ReportProject(context) ? 0x70000057 : 0x70000053, nullptr);
  } catch (...) {
  }
}

KXDVAPI int ProfileGetDefaultStyleLibPath(wchar_t* path, int size) {
  if (!path || size < 1) return 0;
  path[0] = L'\0';
  try {
    const std::wstring name = SyGetStyleLibraryName();
    wchar_t folder[MAX_PATH + 1] = {};
    if (KcGetSpecialFolder(46, folder, 0)) {
      std::wstring candidate = std::wstring(folder) + L"\\" + name;
      if (FileExists(candidate) && candidate.size() < static_cast<size_t>(size)) {
        CopyOut(candidate, path, size);
        return 1;
      }
    }
    KcOpenFileRecord record{};
    if (KcOpenFile(name.c_str(), &record, KC_OF_EXIST) == 1 && wcslen(record.path) < static_cast<size_t>(size)) {
      CopyOut(record.path, path, size);
      return 1;
    }
    ProfileMessageBox(SyGetIdeContext(), nullptr, 50032, 50033, name.c_str(), MB_ICONWARNING);
    return 0;
  } catch (...) {
    return 0;
  }
}

KXDVAPI int ProfileMessageBox(SyIdeContext* context, HWND owner, UINT captionId, UINT textId, const wchar_t* argument,
                              UINT style) {
  try {
    std::wstring caption =
        captionId ? kxdv::String(captionId) : kxdv::String(context && Workspace(context) ? 50001 : 50002);
    std::wstring text;
    if (textId) {
      text = kxdv::String(textId);
      if (argument) {
        std::vector<wchar_t> buffer(text.size() + wcslen(argument) + 64);
        _snwprintf(buffer.data(), buffer.size() - 1, text.c_str(), argument);
        buffer.back() = L'\0';
        text = buffer.data();
      }
    } else if (argument) {
      text.assign(argument, wcsnlen(argument, 259));
    }
    const int answer = SyMessageBoxText(context, owner, caption.c_str(), text.c_str(), style);
    if (owner) RedrawWindow(owner, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return answer;
  } catch (...) {
    return IDCANCEL;
  }
}

namespace kxdv {

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length < 0 ? 0 : std::min(length, 1048576)) + 1, L'\0');
  GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(wcslen(text.c_str()));
  return text;
}

INT_PTR WarningTextColors(HWND dialog, int warning, WPARAM wparam, LPARAM lparam) {
  if (reinterpret_cast<HWND>(lparam) != GetDlgItem(dialog, warning)) return FALSE;
  SetTextColor(reinterpret_cast<HDC>(wparam), RGB(0x80, 0, 0));
  SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
}

KxMigrateRecord* BindMigrateRecord(HWND dialog, LPARAM lparam) {
  auto* record = reinterpret_cast<KxMigrateRecord*>(lparam);
  SetWindowLongPtrW(dialog, DWLP_USER, lparam);
  if (!record || !record->context) {
    EndDialog(dialog, IDCANCEL);
    return nullptr;
  }
  record->window = dialog;
  return record;
}

int LocksBesideApplication(SyIdeContext* context) {
  int locks = RtSessionIsBusy(context->session);
  const auto* application = static_cast<const KxAppInfo*>(context->application);
  if (locks > 0 && application && application->appClass != RT_CLASS_NOT_FOUND) --locks;
  return locks;
}

}  // namespace kxdv
