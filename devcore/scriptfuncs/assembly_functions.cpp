// Managed-assembly entries, the managed-file test and version resources of files.
// The .NET modules are taken only from the system folder.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "kxcommon/kc_pool.h"
#include "module/dv_module.h"
#include "scriptfuncs/script_frame.h"

namespace {

constexpr size_t kMaxName = 260;

// The version block of the last file opened, with the pool it lives in.
struct VersionBlock {
  KCPOOL pool = nullptr;
  void* data = nullptr;
} g_version;

void FreeVersionBlock() {
  if (g_version.data) KcPoolFree(g_version.pool, g_version.data);
  g_version.data = nullptr;
}

typedef HRESULT(WINAPI* GetFileVersionFn)(const wchar_t*, wchar_t*, DWORD, DWORD*);

// A module of the system folder, loaded once and kept.
HMODULE SystemModule(const wchar_t* name) {
  HMODULE module = GetModuleHandleW(name);
  if (module) return module;
  wchar_t folder[MAX_PATH + 1];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder) + L"\\" + name;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

KXDVAPI wchar_t* kxdv_DNAEntryFormat(KCPOOL pool, const wchar_t* name, const wchar_t* rest) {
  if (!pool || !name || !rest) return nullptr;
  const size_t nameLength = wcslen(name), restLength = wcslen(rest);
  const size_t bytes = (nameLength + restLength) * 2 + 16 + 24;  // room for the length digits
  auto* text = static_cast<wchar_t*>(KcPoolAlloc(pool, bytes, nullptr));
  if (!text) return nullptr;
  _snwprintf(text, bytes / 2, L"%u&%s&%s", static_cast<unsigned>(nameLength), name, rest);
  text[bytes / 2 - 1] = L'\0';
  return text;
}

KXDVAPI int kxdv_DNAEntryDeFormat(const wchar_t* entry, wchar_t* name, wchar_t* rest) {
  if (!entry || !name || !rest) return 0;
  const wchar_t* amp = wcschr(entry, L'&');
  if (!amp) return 0;
  size_t length = 0;
  for (const wchar_t* p = entry; p < amp; ++p) {
    if (*p < L'0' || *p > L'9') return 0;
    length = length * 10 + static_cast<size_t>(*p - L'0');
    if (length > kMaxName) return 0;
  }
  // The name must be there whole: an entry shorter than its length is refused.
  const wchar_t* start = amp + 1;
  if (wcsnlen(start, length) < length) return 0;
  wmemcpy(name, start, length);
  name[length] = L'\0';
  const wchar_t* after = start + length;
  if (*after) ++after;  // the closing "&"
  const size_t restLength = wcsnlen(after, kMaxName);
  wmemcpy(rest, after, restLength);
  rest[restLength] = L'\0';
  return 1;
}

KXDV_SCRIPT(kxdv_dna_is_file_dna) {
  (void)count;
  int isNull = 0;
  const wchar_t* file = RtArgString(call, &isNull);
  RtValue* version = RtArgRef(call);
  if (!file) {
    kxdv::ReturnBoolean(call, false, true);
    return 1;
  }
  wchar_t buffer[64] = {};
  bool managed = false;
  HMODULE mscoree = SystemModule(L"mscoree.dll");
  auto getVersion =
      mscoree ? reinterpret_cast<GetFileVersionFn>(reinterpret_cast<void*>(GetProcAddress(mscoree, "GetFileVersion")))
              : nullptr;
  if (getVersion) {
    DWORD length = 0;
    managed = getVersion(file, buffer, 64, &length) >= 0;
    if (!managed) buffer[0] = L'\0';
    buffer[63] = L'\0';
  }
  const bool refNull = kxdv::RefNull(version);
  kxdv::SetRefString(call, version, buffer);
  kxdv::ReturnBoolean(call, managed, isNull || refNull);
  return 1;
}

KXDV_SCRIPT(kxdv_file_version_open) {
  (void)count;
  int isNull = 0;
  const wchar_t* file = RtArgString(call, &isNull);
  FreeVersionBlock();
  DWORD handle = 0;
  const DWORD size = file ? GetFileVersionInfoSizeW(file, &handle) : 0;
  int result = 0;
  SyIdeContext* context = SyGetIdeContext();
  if (size == 0) {
    result = -2;
  } else if (!context || !(g_version.data = KcPoolAlloc(context->pool, size + 2, nullptr))) {
    result = -1;
  } else {
    g_version.pool = context->pool;
    result = GetFileVersionInfoW(file, 0, size, g_version.data) ? 0 : -3;
  }
  kxdv::ReturnInt(call, result, isNull != 0);
  return 1;
}

KXDV_SCRIPT(kxdv_file_version_query) {
  (void)count;
  int isNull = 0;
  const wchar_t* name = RtArgString(call, &isNull);
  RtValue* value = RtArgRef(call);
  const bool nullBit = isNull || kxdv::RefNull(value);
  int result = -1;
  if (!g_version.data) {
    result = -2;
  } else if (!name) {
    result = -3;
  } else {
    struct Translation {
      WORD language, codePage;
    }* translation = nullptr;
    UINT bytes = 0;
    if (VerQueryValueW(g_version.data, L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &bytes) &&
        bytes >= sizeof(Translation)) {
      wchar_t path[300];
      _snwprintf(path, 299, L"\\StringFileInfo\\%08lx\\%s",
                 static_cast<unsigned long>(translation->language) * 65536 + translation->codePage, name);
      path[299] = L'\0';
      wchar_t* text = nullptr;
      UINT length = 0;
      if (VerQueryValueW(g_version.data, path, reinterpret_cast<void**>(&text), &length) && text) {
        kxdv::SetRefString(call, value, std::wstring(text, wcsnlen(text, length)).c_str());
        result = 0;
      }
    }
  }
  kxdv::ReturnInt(call, result, nullBit);
  return 1;
}

KXDV_SCRIPT(kxdv_file_version_close) {
  (void)count;
  FreeVersionBlock();
  kxdv::ReturnInt(call, 0, false);
  return 1;
}
