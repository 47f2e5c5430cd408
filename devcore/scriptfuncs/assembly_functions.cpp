// Managed-assembly entries, the managed-file test and version resources of files.
// The .NET modules are taken only from the system folder.
#include <windows.h>

#include <fusion.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "kxcommon/kc_pool.h"
#include "module/dv_module.h"
#include "scriptfuncs/script_frame.h"

namespace {

// Packs and unpacks assembly entries, and lets scripts read version resources and walk the
// assembly cache. Entries are written as length, name and rest, so a name may itself contain the
// separator. Version queries and cache enumeration each work on one state shared by the whole
// process: open replaces what an earlier open left, the following calls read it, and close
// releases it. Script functions take their arguments one after another from the call, so the order
// of the reads is the order of the parameters, and they report results as numbers, with 0 for
// success and negative values for failures.
constexpr size_t kMaxName = 260;

// The version block of the last file opened, with the pool it lives in.
struct VersionBlock {
  // Must be the pool the block came from, since the block is returned to it. A null data pointer
  // is what marks the state as closed.
  KCPOOL pool = nullptr;
  void* data = nullptr;
} g_version;

void FreeVersionBlock() {
  if (g_version.data) KcPoolFree(g_version.pool, g_version.data);
  g_version.data = nullptr;
}

typedef HRESULT(WINAPI* GetFileVersionFn)(const wchar_t*, wchar_t*, DWORD, DWORD*);

// A module of the system folder, by its full path.
HMODULE SystemModule(const wchar_t* name) {
  wchar_t folder[MAX_PATH + 1];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH + 1);
  // A result above MAX_PATH is the size that would have been needed, not a length written, so the
  // buffer can't be used.
  if (n == 0 || n > MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder) + L"\\" + name;
  // With a full path, this flag makes Windows look for the module's own dependencies in that
  // module's folder first, not in the program's.
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

typedef HRESULT(WINAPI* LoadLibraryShimFn)(const wchar_t*, const wchar_t*, void*, HMODULE*);
typedef HRESULT(WINAPI* CreateAssemblyCacheFn)(IAssemblyCache**, DWORD);
typedef HRESULT(WINAPI* CreateAssemblyEnumFn)(IAssemblyEnum**, IUnknown*, IAssemblyName*, DWORD, void*);

// The assembly-cache enumeration of the process: one at a time.
struct FusionState {
  HMODULE mscoree = nullptr;
  FARPROC loadLibraryShim = nullptr;
  HMODULE fusion = nullptr;
  CreateAssemblyCacheFn createCache = nullptr;
  CreateAssemblyEnumFn createEnum = nullptr;
  IAssemblyCache* cache = nullptr;
  IAssemblyEnum* enumerator = nullptr;
  // Separator for version parts, replaced at open by the user's decimal sign. Eight characters and
  // the terminator fit, here and in each architecture name.
  wchar_t decimal[9] = L".";
  wchar_t architectures[4][9] = {};

  // Drops the enumeration and the cache but keeps both modules loaded and their entry points
  // valid, so a later open need not load them again.
  void Forget() {
    if (enumerator) enumerator->Release();
    if (cache) cache->Release();
    enumerator = nullptr;
    cache = nullptr;
  }
} g_fusion;

template <class Fn>
Fn Entry(HMODULE module, const char* name) {
  // A missing export gives null, which the caller has to test before calling.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

KXDVAPI wchar_t* kxdv_DNAEntryFormat(KCPOOL pool, const wchar_t* name, const wchar_t* rest) {
  if (!pool || !name || !rest) return nullptr;
  const size_t nameLength = wcslen(name), restLength = wcslen(rest);
  // The 40 extra bytes are 20 characters: up to 10 digits, two separators and the terminator need
  // 13. The name "System" with the rest "x" becomes "6&System&x".
  const size_t bytes = (nameLength + restLength) * 2 + 16 + 24;  // room for the length digits
  auto* text = static_cast<wchar_t*>(KcPoolAlloc(pool, bytes, nullptr));
  if (!text) return nullptr;
  _snwprintf(text, bytes / 2, L"%u&%s&%s", static_cast<unsigned>(nameLength), name, rest);
  text[bytes / 2 - 1] = L'\0';
  return text;
}

// Reads the digits before the first separator as the name's length and cuts the name by that
// count, not by looking for the next separator: "3&a&b&x" gives the name "a&b" and the rest "x".
// Both output buffers must hold 261 characters, as up to 260 are copied and a terminator is added.
// Returns 0 for a malformed entry, with the outputs untouched.
KXDVAPI int kxdv_DNAEntryDeFormat(const wchar_t* entry, wchar_t* name, wchar_t* rest) {
  if (!entry || !name || !rest) return 0;
  const wchar_t* amp = wcschr(entry, L'&');
  if (!amp) return 0;
  size_t length = 0;
  for (const wchar_t* p = entry; p < amp; ++p) {
    if (*p < L'0' || *p > L'9') return 0;
    length = length * 10 + static_cast<size_t>(*p - L'0');
    // Tested after each digit, so a long run of digits is refused long before the sum could
    // overflow.
    if (length > kMaxName) return 0;
  }
  // The name must be there whole: an entry shorter than its length is refused.
  const wchar_t* start = amp + 1;
  // The bounded count stops at the terminator, so the copy below never reads beyond a short entry.
  if (wcsnlen(start, length) < length) return 0;
  wmemcpy(name, start, length);
  name[length] = L'\0';
  const wchar_t* after = start + length;
  if (*after) ++after;  // the closing "&"
  // A rest longer than 260 characters is cut, not refused.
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
    // No file name: the answer is false with the null mark set, and the version argument is left
    // as it was.
    kxdv::ReturnBoolean(call, false, true);
    return 1;
  }
  wchar_t buffer[64] = {};
  bool managed = false;
  if (!g_fusion.mscoree) g_fusion.mscoree = SystemModule(L"mscoree.dll");
  HMODULE mscoree = g_fusion.mscoree;
  auto getVersion =
      mscoree ? reinterpret_cast<GetFileVersionFn>(reinterpret_cast<void*>(GetProcAddress(mscoree, "GetFileVersion")))
              : nullptr;
  if (getVersion) {
    DWORD length = 0;
    // The runtime reports a version only for a file it recognises as managed, so success of the
    // call is the answer and the version text a by-product. On failure the buffer is emptied, so
    // no partial text goes out.
    managed = getVersion(file, buffer, 64, &length) >= 0;
    if (!managed) buffer[0] = L'\0';
    buffer[63] = L'\0';
  }
  // Read before the string is stored, so that it reflects what the caller passed in.
  const bool refNull = kxdv::RefNull(version);
  kxdv::SetRefString(call, version, buffer);
  kxdv::ReturnBoolean(call, managed, isNull || refNull);
  return 1;
}

KXDV_SCRIPT(kxdv_file_version_open) {
  (void)count;
  int isNull = 0;
  const wchar_t* file = RtArgString(call, &isNull);
  // The earlier block goes first, whatever becomes of this open; a later query can't answer from
  // the previous file.
  FreeVersionBlock();
  DWORD handle = 0;
  const DWORD size = file ? GetFileVersionInfoSizeW(file, &handle) : 0;
  int result = 0;
  SyIdeContext* context = SyGetIdeContext();
  if (size == 0) {
    // Covers both a null file name and a file without a version resource.
    result = -2;
  } else if (!context || !(g_version.data = KcPoolAlloc(context->pool, size + 2, nullptr))) {
    result = -1;
  } else {
    // Recorded only once the allocation has succeeded; after a failed one data is null and the
    // pool is not used.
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
    // Only the first translation is used. Language and code page form the eight hex digits of the
    // string table's name: language 0x0409 with code page 1200 (0x04B0) gives "040904b0".
    if (VerQueryValueW(g_version.data, L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &bytes) &&
        bytes >= sizeof(Translation)) {
      wchar_t path[300];
      _snwprintf(path, 299, L"\\StringFileInfo\\%08lx\\%s",
                 static_cast<unsigned long>(translation->language) * 65536 + translation->codePage, name);
      path[299] = L'\0';
      wchar_t* text = nullptr;
      UINT length = 0;
      if (VerQueryValueW(g_version.data, path, reinterpret_cast<void**>(&text), &length) && text) {
        // The length reported may include the terminator, so the text is cut at the first null
        // character within it. Until a value is found the result stays -1.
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

// The .NET modules are taken from the system folder only (never through the search path
// or the framework's own loader), so a module planted beside a document is not run.
KXDV_SCRIPT(kxdv_fusion_enum_open) {
  (void)count;
  int isNull = 0;
  int32_t flags = RtArgLong(call, &isNull);
  // Zero selects the default cache flag 2; other values are passed on unchanged.
  if (flags == 0) flags = 2;
  int result = 0;
  if (!g_fusion.mscoree) g_fusion.mscoree = SystemModule(L"mscoree.dll");
  if (g_fusion.mscoree && !g_fusion.loadLibraryShim)
    g_fusion.loadLibraryShim = GetProcAddress(g_fusion.mscoree, "LoadLibraryShim");
  if (!g_fusion.mscoree) {
    result = -1;
  } else if (!g_fusion.loadLibraryShim) {
    result = -5;
  } else {
    // An enumeration still open is ended here, so two scripts can't walk the cache at the same
    // time.
    g_fusion.Forget();
    if (!g_fusion.fusion) g_fusion.fusion = SystemModule(L"fusion.dll");
    if (!g_fusion.fusion) {
      result = -2;
    } else {
      g_fusion.createCache = Entry<CreateAssemblyCacheFn>(g_fusion.fusion, "CreateAssemblyCache");
      g_fusion.createEnum = Entry<CreateAssemblyEnumFn>(g_fusion.fusion, "CreateAssemblyEnum");
      // All four exports have to be present, or the answer is -6 and no cache is opened.
      if (!g_fusion.createCache || !g_fusion.createEnum || !GetProcAddress(g_fusion.fusion, "GetCachePath") ||
          !GetProcAddress(g_fusion.fusion, "CreateAssemblyNameObject")) {
        result = -6;
      } else if (FAILED(g_fusion.createCache(&g_fusion.cache, 0)) || !g_fusion.cache) {
        g_fusion.cache = nullptr;
        result = -10;
      } else {
        if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, g_fusion.decimal, 8)) wcscpy(g_fusion.decimal, L".");
        g_fusion.decimal[8] = L'\0';
        for (int i = 0; i < 4; ++i) {
          // Cut to eight characters so that the copy fits the nine-character slot with its
          // terminator.
          const std::wstring name = kxdv::String(50119 + i).substr(0, 8);
          wcscpy(g_fusion.architectures[i], name.c_str());
        }
        if (FAILED(g_fusion.createEnum(&g_fusion.enumerator, nullptr, nullptr, static_cast<DWORD>(flags), nullptr)))
          g_fusion.enumerator = nullptr;
      }
    }
  }
  kxdv::ReturnInt(call, result, isNull != 0);
  return 1;
}

KXDV_SCRIPT(kxdv_fusion_enum_next) {
  (void)count;
  RtValue* refs[5];
  bool anyNull = false;
  for (RtValue*& ref : refs) {
    // All five references are taken before any early return, in the order name, version, culture,
    // architecture and path.
    ref = RtArgRef(call);
    anyNull = anyNull || kxdv::RefNull(ref);
  }
  if (!g_fusion.enumerator || !g_fusion.cache) {
    kxdv::ReturnInt(call, !g_fusion.enumerator ? -1 : -2, false);
    return 1;
  }
  IAssemblyName* assembly = nullptr;
  if (g_fusion.enumerator->GetNextAssembly(nullptr, &assembly, 0) != S_OK || !assembly) {
    // 1 marks the end of the enumeration, apart from the negative codes for a state that isn't
    // open. The caller's five variables keep their values.
    kxdv::ReturnInt(call, 1, false);
    return 1;
  }
  wchar_t name[261] = {};
  DWORD size = 261;
  if (FAILED(assembly->GetName(&size, name))) name[0] = L'\0';
  name[260] = L'\0';
  wchar_t culture[5] = {};
  DWORD bytes = sizeof culture;
  if (FAILED(assembly->GetProperty(ASM_NAME_CULTURE, culture, &bytes))) culture[0] = L'\0';
  culture[4] = L'\0';
  std::wstring version;
  for (int i = 0; i < 4; ++i) {
    DWORD number = 0;
    // Each property call overwrites the size with the one it used, so it is set again before every
    // call. A part that can't be read counts as 0.
    bytes = sizeof number;
    assembly->GetProperty(static_cast<ASM_NAME>(ASM_NAME_MAJOR_VERSION + i), &number, &bytes);
    version += (i ? std::wstring(g_fusion.decimal) : std::wstring()) + std::to_wstring(number);
  }
  version = version.substr(0, 49);
  DWORD architecture = 0;
  bytes = sizeof architecture;
  if (FAILED(assembly->GetProperty(ASM_NAME_ARCHITECTURE, &architecture, &bytes))) architecture = 0;
  wchar_t path[260] = {};
  ASSEMBLY_INFO info{};
  info.cbAssemblyInfo = sizeof info;
  info.pszCurrentAssemblyPathBuf = path;
  info.cchBuf = 260;
  // The cache fills the path buffer named in info; if the lookup fails the assembly is still
  // returned, with an empty path.
  if (FAILED(g_fusion.cache->QueryAssemblyInfo(0, name, &info))) path[0] = L'\0';
  path[259] = L'\0';
  kxdv::SetRefString(call, refs[0], name);
  kxdv::SetRefString(call, refs[1], version.c_str());
  kxdv::SetRefString(call, refs[2], culture);
  kxdv::SetRefString(call, refs[3],
                     architecture >= 1 && architecture <= 4 ? g_fusion.architectures[architecture - 1] : L"");
  kxdv::SetRefString(call, refs[4], path);
  assembly->Release();
  kxdv::ReturnInt(call, 0, anyNull);
  return 1;
}

KXDV_SCRIPT(kxdv_fusion_enum_close) {
  (void)count;
  // Closing twice, or without an open, does nothing and still returns 0.
  if (g_fusion.fusion) g_fusion.Forget();
  kxdv::ReturnInt(call, 0, false);
  return 1;
}
