// The script-callable development functions that stand alone: identifiers, GUIDs,
// folders and paths, entries of libraries, to-do items, the application-server
// interface step, password scrambling, library-list handles, the settings-file path,
// IDE commands, version texts, the product's registry key, build information and the
// library list.
#include <windows.h>
#include <objbase.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_profile.h"
#include "kxdevcore/kxdevcore_harbex.h"
#include "kxdevcore/kxdevcore_library.h"
#include "module/dv_module.h"
#include "scriptfuncs/script_frame.h"

namespace kxdv {

FARPROC ProductFunction(const wchar_t* module, const char* function, HMODULE* loaded) {
  if (loaded) *loaded = nullptr;
  const std::wstring folder = ModuleFolder();
  if (folder.empty()) return nullptr;
  const std::wstring path = folder + module;
  HMODULE handle = GetModuleHandleW(path.c_str());
  if (!handle) handle = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!handle) return nullptr;
  if (loaded) *loaded = handle;
  return GetProcAddress(handle, function);
}

}  // namespace kxdv

namespace {

using kxdv::ReturnBoolean;
using kxdv::ReturnInt;
using kxdv::ReturnString;

bool AsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// The offsets of the password scrambling: setting "PasswordOffsets" of section "kx",
// fifteen numbers separated by commas; any other value keeps these.
void PasswordOffsets(int offsets[15]) {
  static const int kDefaults[15] = {7, 3, 11, 5, 13, 2, 17, 19, 23, 1, 29, 31, 37, 41, 43};
  for (int i = 0; i < 15; ++i) offsets[i] = kDefaults[i];
  wchar_t text[256];
  if (KcProfileGetString(L"kx", L"PasswordOffsets", L"", text, 256) == 0) return;
  int parsed[15];
  int n = 0;
  const wchar_t* p = text;
  while (*p && n < 15) {
    wchar_t* end = nullptr;
    const long value = wcstol(p, &end, 10);
    if (end == p || value < 0 || value > 255) return;
    parsed[n++] = static_cast<int>(value);
    p = end;
    while (*p == L' ') ++p;
    if (*p == L',') ++p;
  }
  if (n != 15 || *p) return;
  for (int i = 0; i < 15; ++i) offsets[i] = parsed[i];
}

// Characters 0-255 stay within 0-255; the others within 256-65535, so decoding gives
// back every character encoding changed.
wchar_t Scramble(wchar_t c, int offset, bool encode) {
  const unsigned value = c;
  if (value <= 255) {
    const unsigned shifted = encode ? value + offset : value + 256 - offset;
    return static_cast<wchar_t>(shifted % 256);
  }
  const unsigned span = 65536 - 256;
  const unsigned shifted = encode ? value - 256 + offset : value - 256 + span - offset;
  return static_cast<wchar_t>(256 + shifted % span);
}

std::wstring Scrambled(const wchar_t* text, bool encode) {
  std::wstring copy(text, wcsnlen(text, 255));
  int offsets[15];
  PasswordOffsets(offsets);
  for (size_t i = copy.size(); i-- > 0;) copy[i] = Scramble(copy[i], offsets[i % 15], encode);
  return copy;
}

}  // namespace

KXDV_SCRIPT(kxdv_is_valid_identifier_string) {
  (void)count;
  int isNull = 0;
  const wchar_t* name = RtArgString(call, &isNull);
  bool valid = name && !isNull;
  const size_t length = valid ? wcslen(name) : 0;
  valid = valid && length >= 1 && length <= 255 && AsciiLetter(name[0]);
  const bool dashes = KcProfileGetInt(L"kx", L"DashesInIdentifiers", 1) != 0;
  for (size_t i = 0; valid && i < length; ++i) {
    const wchar_t c = name[i];
    valid = AsciiLetter(c) || iswdigit(c) || c == L'_' || c == L'$' || c == L'#' || c == L'%' || (c == L'-' && dashes);
  }
  SyIdeContext* context = SyGetIdeContext();
  if (valid) {
    const KxLibraryPainter* painter = KX_GetLibraryPainter();
    auto validate = painter ? painter->validateObjectName : nullptr;
    wchar_t* copy = context ? KcPoolStrDup(context->pool, name, nullptr) : nullptr;
    valid = validate && copy && validate(context, copy, 0, 1) != 0;
    if (copy) KcPoolFree(context->pool, copy);
  }
  ReturnBoolean(call, valid, isNull != 0);
  return 1;
}

KXDV_SCRIPT(kxdv_guid_gen) {
  (void)count;
  int isNull = 0;
  const int wanted = RtArgInt(call, &isNull);
  RtValue* guids = RtArgRef(call);
  std::vector<std::wstring> texts;
  for (int i = 0; i < wanted; ++i) {
    GUID guid;
    wchar_t text[42];
    if (FAILED(CoCreateGuid(&guid)) || StringFromGUID2(guid, text, 42) == 0) break;
    texts.push_back(text);
  }
  kxdv::SetRefArray(call, guids, texts);
  ReturnInt(call, static_cast<int>(texts.size()), isNull != 0);
  return 1;
}

KXDV_SCRIPT(kxdv_get_kxr_list) {
  (void)count;
  RtValue* list = RtArgRef(call);
  const bool refNull = kxdv::RefNull(list);
  SyIdeContext* context = SyGetIdeContext();
  wchar_t* text = context ? ProfileGetKxrList(context) : nullptr;
  std::vector<std::wstring> pieces;
  if (text) {
    pieces = kxdv::SplitList(text);
    KcPoolFree(context->pool, text);
  }
  kxdv::SetRefArray(call, list, pieces);
  ReturnInt(call, 0, refNull);
  return 1;
}

KXDV_SCRIPT(kxdv_set_kxr_list) {
  (void)count;
  int isNull = 0;
  const wchar_t* list = RtArgString(call, &isNull);
  SyIdeContext* context = SyGetIdeContext();
  if (list && context) ProfilePutKxrList(context, list);
  ReturnInt(call, 0, isNull != 0);
  return 1;
}

KXDV_SCRIPT(kxdv_runtime_directory) {
  (void)count;
  ReturnString(call, kxdv::ModuleFolder().c_str(), false);
  return 1;
}

KXDV_SCRIPT(kxdv_build_kxdll_name) {
  (void)count;
  int isNull = 0;
  const wchar_t* code = RtArgString(call, &isNull);
  const std::wstring folder = kxdv::ModuleFolder();
  std::wstring path;
  if (!folder.empty()) path = folder + L"kx" + (code ? code : L"") + L"170.dll";
  if (path.size() >= MAX_PATH) path.clear();
  ReturnString(call, path.c_str(), isNull != 0);
  return 1;
}

namespace {

// The pool copy of what the shared run-time's path function answers.
int PathFunction(RtCallContext* call, wchar_t* (*function)(const wchar_t*, const wchar_t*), bool withBase) {
  int pathNull = 0, baseNull = 0;
  const wchar_t* path = RtArgString(call, &pathNull);
  const wchar_t* base = withBase && path ? RtArgString(call, &baseNull) : nullptr;
  wchar_t* answer = path ? function(path, base) : nullptr;
  ReturnString(call, answer, pathNull || baseNull || !answer);
  if (answer) KcDelete(answer);
  return 1;
}

wchar_t* DirectoryOf(const wchar_t* path, const wchar_t*) { return KcPathDirectoryDup(path); }

}  // namespace

KXDV_SCRIPT(kxdv_GetRelativeName) {
  (void)count;
  return PathFunction(call, KcPathMakeRelative, true);
}

KXDV_SCRIPT(kxdv_GetAbsoluteName) {
  (void)count;
  return PathFunction(call, KcPathMakeAbsolute, true);
}

KXDV_SCRIPT(kxdv_GetPath) {
  (void)count;
  return PathFunction(call, DirectoryOf, false);
}

KXDV_SCRIPT(kxdv_library_directory_2) {
  (void)call;
  (void)count;
  return 1;
}

namespace {

struct EntrySearch {
  std::wstring name;  // lower-cased
  int matches = 0;
};

int CountMatch(KcLibEntryRecord* record, void* data) {
  auto* search = static_cast<EntrySearch*>(data);
  if (!record || !record->name) return 0;
  const std::wstring entry = record->name;
  const size_t dot = entry.rfind(L'.');
  if (dot == std::wstring::npos) return 0;
  if (entry.compare(0, dot, search->name) == 0 && dot == search->name.size()) ++search->matches;
  return 0;
}

}  // namespace

KXDV_SCRIPT(kxdv_library_entry_present) {
  (void)count;
  int libraryNull = 0, nameNull = 0;
  const wchar_t* library = RtArgString(call, &libraryNull);
  const wchar_t* name = RtArgString(call, &nameNull);
  const bool isNull = libraryNull || nameNull;
  KCLIB lib = library ? KcLibOpen(RtCallPool(call), library, KC_LIB_READ, 0) : nullptr;
  if (!lib) {
    ReturnInt(call, -1, isNull);
    return 1;
  }
  EntrySearch search;
  search.name.assign(name ? name : L"", name ? wcsnlen(name, 260) : 0);
  for (wchar_t& c : search.name) c = towlower(c);
  KcLibEnumEntriesMatching(lib, L".*", CountMatch, &search);
  KcLibClose(lib);
  ReturnInt(call, search.matches ? 1 : 0, isNull);
  return 1;
}

KXDV_SCRIPT(kxdv_todo_add_items) {
  (void)count;
  int firstNull = 0, secondNull = 0;
  RtArray* first = RtArgArray(call, &firstNull);
  RtArray* second = RtArgArray(call, &secondNull);
  const int n = RtArrayElements(first);
  if (!first || !second || n == 0 || n != RtArrayElements(second)) {
    ReturnInt(call, 1, false);
    return 1;
  }
  SyIdeContext* context = SyGetIdeContext();
  const std::vector<std::wstring> a = kxdv::ArrayTexts(first), b = kxdv::ArrayTexts(second);
  int answer = 0;
  for (int i = 0; i < n && answer == 0; ++i) {
    kxdv::StringHandle x(a[i]), y(b[i]);
    answer = SyAddToDoItem(context ? context->services : nullptr, GetForegroundWindow(), x.get(), y.get());
  }
  ReturnInt(call, answer, false);
  return 1;
}

namespace {

// A name or value of a name-value text: UTF-8, every byte but the unreserved characters
// (letters, digits, "-", "_", ".", "~") as "%XX".
std::wstring UrlEncoded(const std::wstring& text) {
  std::string bytes(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                                            nullptr, 0, nullptr, nullptr)),
                    '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(),
                      static_cast<int>(bytes.size()), nullptr, nullptr);
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring out;
  for (unsigned char c : bytes) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<wchar_t>(c);
    } else {
      out += L'%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

// The pairs as "NAME=VALUE" joined by "&", in the order given; a name given again takes
// the later value in the earlier place.
KXDV_SCRIPT(kxdv_namevalue_to_url) {
  (void)count;
  RtArray* names = RtArgArray(call, nullptr);
  RtArray* values = RtArgArray(call, nullptr);
  RtValue* text = RtArgRef(call);
  const int n = RtArrayElements(names);
  if (!names || !values || n == 0 || n != RtArrayElements(values)) {
    ReturnInt(call, 1, false);
    return 1;
  }
  const std::vector<std::wstring> a = kxdv::ArrayTexts(names), b = kxdv::ArrayTexts(values);
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
  for (int i = 0; i < n; ++i) {
    bool replaced = false;
    for (auto& pair : pairs) {
      if (pair.first == a[i]) {
        pair.second = b[i];
        replaced = true;
      }
    }
    if (!replaced) pairs.emplace_back(a[i], b[i]);
  }
  std::wstring url;
  for (const auto& pair : pairs)
    url += (url.empty() ? L"" : L"&") + UrlEncoded(pair.first) + L"=" + UrlEncoded(pair.second);
  const bool refNull = kxdv::RefNull(text);
  kxdv::SetRefString(call, text, url.c_str());
  ReturnInt(call, 0, refNull);
  return 1;
}

KXDV_SCRIPT(kxdv_harbex_interface_impl) {
  (void)count;
  const wchar_t* texts[8];
  bool anyNull = false;
  for (const wchar_t*& text : texts) {
    int isNull = 0;
    text = RtArgString(call, &isNull);
    anyNull = anyNull || isNull;
  }
  int numberNull = 0;
  const int number = RtArgInt(call, &numberNull);
  RtValue* message = RtArgRef(call);
  int result = -1;
  wchar_t* text = nullptr;
  if (!anyNull && !numberNull) {
    HMODULE module = nullptr;
    FARPROC function = kxdv::ProductFunction(L"kxcompgen.dll", "CreateHarbexInterfaceImplementation", &module);
    if (!module) {
      result = -1;
    } else if (!function) {
      result = -3;
    } else {
      result = reinterpret_cast<KXHarbexInterfaceImplementationFn>(reinterpret_cast<void*>(function))(
          call, module, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7], number, &text);
    }
  }
  if (text) {
    kxdv::SetRefString(call, message, text);
    KcDelete(text);
  } else {
    kxdv::SetRefString(call, message, result < 0 ? L"failed" : L"succeeded");
  }
  ReturnInt(call, result, false);
  return 1;
}

KXDV_SCRIPT(kxdv_encode_password) {
  (void)count;
  int isNull = 0;
  const wchar_t* text = RtArgString(call, &isNull);
  RtValue* result = RtArgRef(call);
  const bool refNull = kxdv::RefNull(result);
  const std::wstring encoded = Scrambled(text ? text : L"", true);
  kxdv::SetRefString(call, result, encoded.c_str());
  ReturnInt(call, 0, isNull || refNull);
  return 1;
}

KXDV_SCRIPT(kxdv_decode_password) {
  (void)count;
  const wchar_t* text = RtArgString(call, nullptr);
  RtValue* result = RtArgRef(call);
  const std::wstring decoded = Scrambled(text ? text : L"", false);
  kxdv::SetRefString(call, result, decoded.c_str());
  return 1;
}

KXDV_SCRIPT(kxdv_liblist_create) {
  (void)count;
  kxdv::ReturnLong(call, 0, false);
  return 1;
}

#define KXDV_LIBLIST_HANDLE(name)                    \
  KXDV_SCRIPT(name) {                                \
    (void)count;                                     \
    int isNull = 0;                                  \
    const int32_t handle = RtArgLong(call, &isNull); \
    return isNull || handle == 0 ? 0 : 1;            \
  }
KXDV_LIBLIST_HANDLE(kxdv_liblist_destroy)
KXDV_LIBLIST_HANDLE(kxdv_liblist_save)
KXDV_LIBLIST_HANDLE(kxdv_liblist_load)
KXDV_LIBLIST_HANDLE(kxdv_liblist_browse)
KXDV_LIBLIST_HANDLE(kxdv_liblist_get_array)
KXDV_LIBLIST_HANDLE(kxdv_liblist_get_string)
KXDV_LIBLIST_HANDLE(kxdv_liblist_clear)
KXDV_LIBLIST_HANDLE(kxdv_liblist_add_item)

KXDV_SCRIPT(kxdv_getinipath) {
  (void)count;
  RtValue* path = RtArgRef(call);
  wchar_t buffer[260] = {};
  KcProfileGetPath(buffer, 260);
  const bool isNull = kxdv::RefNull(path);
  kxdv::SetRefString(call, path, buffer);
  ReturnInt(call, 1, isNull);
  return 1;
}

KXDV_SCRIPT(kxdv_contexthelp) {
  (void)count;
  int isNull = 0;
  const uint32_t id = RtArgULong(call, &isNull);
  if (!isNull) SyHelpCommand(SyGetIdeContext(), 1, id);
  ReturnInt(call, isNull ? -1 : 1, isNull != 0);
  return 1;
}

KXDV_SCRIPT(kxdv_postframemenu) {
  (void)count;
  int isNull = 0;
  const int id = RtArgInt(call, &isNull);
  SyIdeContext* context = SyGetIdeContext();
  if (!isNull && context)
    PostMessageW(context->mainWindow, WM_COMMAND, static_cast<WPARAM>(static_cast<uint16_t>(id)), 0);
  ReturnInt(call, isNull ? -1 : 1, isNull != 0);
  return 1;
}

KXDV_SCRIPT(kxdv_hyperlink) {
  (void)count;
  int isNull = 0;
  const wchar_t* address = RtArgString(call, &isNull);
  const int answer = SyStartBrowse(SyGetIdeContext(), address);
  ReturnInt(call, 1, answer < 0);
  return 1;
}

KXDV_SCRIPT(kxdv_validateversioninfo) {
  (void)count;
  int isNull = 0;
  const wchar_t* version = RtArgString(call, &isNull);
  RtValue* normalised = RtArgRef(call);
  const bool refNull = kxdv::RefNull(normalised);
  const KxLibraryPainter* painter = KX_GetLibraryPainter();
  auto validate = painter ? painter->validateVersionInfo : nullptr;
  kxdv::StringHandle text;
  const int ok = validate && version ? validate(SyGetIdeContext(), version, text.out()) : 0;
  kxdv::SetRefString(call, normalised, text.text());
  ReturnInt(call, ok ? 1 : -1, refNull);
  return 1;
}

// Only in report-project mode: the deployable file of each library.
KXDV_SCRIPT(kxdv_gvd_buildkxds) {
  (void)count;
  SyIdeContext* context = SyGetIdeContext();
  if (!context || !(context->mode & SY_MODE_REPORT_PROJECT)) return -1;
  RtArray* libraries = RtArgArray(call, nullptr);
  RtArray* seconds = RtArgArray(call, nullptr);
  const std::vector<std::wstring> a = kxdv::ArrayTexts(libraries), b = kxdv::ArrayTexts(seconds);
  const KxLibraryPainter* painter = KX_GetLibraryPainter();
  auto build = painter ? painter->buildDeployable : nullptr;
  for (size_t i = 0; build && i < a.size(); ++i)
    build(context, context->mainWindow, a[i].c_str(), i < b.size() ? b[i].c_str() : L"");
  ReturnInt(call, 0, false);
  return 1;
}

KXDV_SCRIPT(kxdv_set_dlg_string) {
  (void)count;
  int isNull = 0;
  const wchar_t* text = RtArgString(call, &isNull);
  static constexpr IID kDialogString = {0xA343AD0D, 0xE49A, 0x469B, {0x8C, 0x3A, 0xEE, 0x17, 0x5F, 0x02, 0x81, 0xF7}};
  SyIdeContext* context = SyGetIdeContext();
  kxdv::StringHandle string(text ? text : L"");
  if (context && context->services && string.get()) context->services->RegisterService(kDialogString, string.get());
  ReturnInt(call, 1, isNull != 0);
  return 1;
}

KXDV_SCRIPT(kxdv_get_regkey) {
  (void)count;
  SyIdeContext* context = SyGetIdeContext();
  ReturnString(call, SyGetRegistryKey(context ? context->mode : 0), false);
  return 1;
}

KXDV_SCRIPT(kxdv_getbuildinfo) {
  (void)count;
  RtValue* title = RtArgRef(call);
  RtValue* version = RtArgRef(call);
  RtValue* build = RtArgRef(call);
  SyIdeContext* context = SyGetIdeContext();
  const uint32_t mode = context ? context->mode : 0;
  UINT titleId = 50090;
  if (mode & 0x31) {
    const bool ideCode = (RtCallOptions(call) & 1) != 0;
    titleId = (mode & 0x20) ? (ideCode ? 50043 : 50044) : (mode & 0x10) ? 50042 : 50041;
  } else if (mode & 0x06) {
    titleId = 50136;
  } else if (mode & 0x08) {
    titleId = 50137;
  }
  const std::wstring titleText = kxdv::String(titleId).substr(0, 80);
  const wchar_t* versionText = (mode & 0x08) ? L"Version 3.0 Build 1858" : L"Version 2017 R3 Build 1858";
  const bool isNull = kxdv::RefNull(title) || kxdv::RefNull(version) || kxdv::RefNull(version) != kxdv::RefNull(build);
  kxdv::SetRefString(call, title, titleText.c_str());
  kxdv::SetRefString(call, version, versionText);
  kxdv::SetRefString(call, build, L"Built on Aug  2 2018 at 10:27:26");
  ReturnInt(call, 1, isNull);
  return 1;
}

KXDV_SCRIPT(kxdv_set_librarylist) {
  (void)count;
  int isNull = 0;
  const wchar_t* list = RtArgString(call, &isNull);
  RtArgLong(call, nullptr);
  SyIdeContext* context = SyGetIdeContext();
  if (context) {
    const auto* app = static_cast<const KxAppInfo*>(context->application);
    const wchar_t* library = app ? app->library : L"";
    const wchar_t* name = app ? app->name : L"";
    ProfilePutPath(context, library, name, list);
    ProfileSetLibList(context, library, name, list, 1);
    SyLibraryListChanged(context, list);
  }
  ReturnInt(call, 0, isNull != 0);
  return 1;
}
