// The painter's shared small services: messages, control names, text buffers, entry
// names, the sign-on and the proxy settings.
#include "layout/painter_utils.h"

#include <wincrypt.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_string.h"
#include "layout/painter_services.h"

namespace {

constexpr int kMaxNameLength = 390;

// One entry of the name table.
struct NameEntry {
  wchar_t* name;  // lower case, pool text
  int16_t kind;
  int16_t extra;
};

const wchar_t* NameKey(const void* entry) { return static_cast<const NameEntry*>(entry)->name; }

std::wstring LoadText(UINT id, int limit) {
  std::vector<wchar_t> buffer(static_cast<size_t>(limit) + 1, L'\0');
  if (LoadStringW(kxgvd::Module(), id, buffer.data(), limit + 1) <= 0) return L"";
  return buffer.data();
}

std::wstring FormatV(const std::wstring& format, va_list args) {
  std::vector<wchar_t> out(16384, L'\0');
  const int written = _vsnwprintf(out.data(), out.size() - 1, format.c_str(), args);
  if (written < 0) out[out.size() - 1] = L'\0';
  return out.data();
}

std::wstring Lower(const wchar_t* text) {
  std::wstring lower = text ? text : L"";
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  return lower;
}

bool IsNameStart(wchar_t c) { return iswalpha(c) != 0; }
bool IsNamePart(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$'; }

// The resource prefix string and the settings key of a default-name kind.
struct Prefix {
  int kind;
  UINT string;
  const wchar_t* key;
};
const Prefix kPrefixes[] = {
    {1, 3210, L"Compute"},
    {2, 3211, L"Graph"},
    {3, 3212, L"Gridvale"},
    {4, 3213, L"Ole"},
    {5, 3214, L"Blob"},
    {6, 3215, L"GroupBox"},
    {7, 3216, L"Button"},
    {8, 3217, L"Text"},
    {9, 3218, L"Picture"},
    {10, 3219, L"Line"},
    {11, 3220, L"Oval"},
    {12, 3221, L"Rectangle"},
    {13, 3222, L"RoundRectangle"},
    {14, 3223, L"Count"},
    {15, 3224, L"Sum"},
    {16, 3225, L"Average"},
    {17, 3226, L"Page"},
    {18, 3227, L"Date"},
    {20, 3333, L"InkPic"},
    {0, 3228, L"Column"},
};

const Prefix* PrefixOf(int kind) {
  for (const Prefix& prefix : kPrefixes)
    if (prefix.kind == kind) return &prefix;
  return nullptr;
}

// What a PgvNamePrefixScope keeps while it lives: the prefixes read, by settings key, and
// for each name table and default-name base the number the next search for a free name
// starts at. Every lower number was found taken, and stays so while no name leaves the
// table (a name taken out forgets them all), so a paste naming many controls does not try
// every number again from 1 for each of them.
struct ScopeState {
  std::map<std::wstring, std::wstring> prefixes;
  std::map<std::pair<const void*, std::wstring>, unsigned> firstFree;
};
thread_local ScopeState* t_scope = nullptr;

// The default name prefix of the kind: the setting, else the resource string.
std::wstring PrefixText(GvPainterContext* context, const Prefix& prefix) {
  if (t_scope) {
    const auto found = t_scope->prefixes.find(prefix.key);
    if (found != t_scope->prefixes.end()) return found->second;
  }
  wchar_t setting[412] = L"";
  SyProfileGetString(context->ide, L"gridvale", prefix.key, L"", setting, 412);
  std::wstring text = setting[0] ? std::wstring(setting) : LoadText(prefix.string, 256);
  if (t_scope) t_scope->prefixes.emplace(prefix.key, text);
  return text;
}

// A name left the table: the numbers found taken may be free again.
void ForgetFreeNumbers() {
  if (t_scope) t_scope->firstFree.clear();
}

}  // namespace

PgvNamePrefixScope::PgvNamePrefixScope() : outermost_(t_scope == nullptr) {
  if (outermost_) t_scope = new (std::nothrow) ScopeState;
}

PgvNamePrefixScope::~PgvNamePrefixScope() {
  if (!outermost_) return;
  delete t_scope;
  t_scope = nullptr;
}

std::wstring pgvFormatString(UINT id, ...) {
  va_list args;
  va_start(args, id);
  std::wstring text = FormatV(LoadText(id, 256), args);
  va_end(args);
  return text;
}

int pgvMessageBox(GvPainterContext* context, HWND owner, UINT style, UINT id, ...) {
  va_list args;
  va_start(args, id);
  const std::wstring text = FormatV(LoadText(id, 256), args);
  va_end(args);
  SyIdeContext* ide = context ? context->ide : SyGetIdeContext();
  if (!owner && context) owner = context->viewWindow;
  const wchar_t* caption = context && context->painterName ? context->painterName : L"";
  return SyMessageBoxText(ide, owner, caption, text.c_str(), style);
}

void pgvLoadMessage(HINSTANCE instance, wchar_t* out, UINT id, ...) {
  if (!out) return;
  wchar_t format[501] = L"";
  if (LoadStringW(instance, id, format, 501) <= 0) format[0] = L'\0';
  va_list args;
  va_start(args, id);
  if (_vsnwprintf(out, 500, format, args) < 0) out[500] = L'\0';
  va_end(args);
  out[500] = L'\0';
}

int pgvNameKind(int recordKind) {
  switch (recordKind) {
    case GV_KIND_TEXT:
      return 7;
    case GV_KIND_COLUMN:
    case GV_KIND_REPORT:
      return 1;
    case GV_KIND_RECTANGLE:
      return 5;
    case GV_KIND_LINE:
      return 4;
    case GV_KIND_PICTURE:
      return 0;
    case GV_KIND_COMPUTE:
      return 2;
    case GV_KIND_OVAL:
      return 3;
    case GV_KIND_ROUNDRECT:
      return 6;
    case GV_KIND_TABLEBLOB:
      return 8;
    case GV_KIND_GRAPH:
      return 9;
    case GV_KIND_OLE:
      return 12;
    case GV_KIND_BUTTON:
      return 13;
    case GV_KIND_GROUPBOX:
      return 14;
    case GV_KIND_INKPICTURE:
      return 15;
    default:
      return 0;
  }
}

int pgvMakeNameTable(GvPainterContext* context) {
  if (!context || !context->pool) return 0;
  if (!context->names) context->names = KcHashCreate(503, NameKey, KC_HASH_NOCASE, 0, context->pool, context->subPool);
  return context->names != nullptr;
}

void pgvClearNameTable(GvPainterContext* context) {
  if (!context || !context->names) return;
  ForgetFreeNumbers();
  // One walk over the table takes every entry out: the walk goes on after an entry taken
  // out, so the table's slots are not searched again from the start for each name.
  for (auto* entry = static_cast<NameEntry*>(KcHashFirst(context->names)); entry;
       entry = static_cast<NameEntry*>(KcHashNext(context->names))) {
    KcHashRemoveCurrent(context->names);
    KcPoolFree(context->pool, entry->name);
    KcPoolFree(context->pool, entry);
  }
}

int pgvIsValidControlName(GvPainterContext* context, const wchar_t* name, int mustBeUnused) {
  if (!name || !name[0]) return 0;
  const size_t length = wcslen(name);
  if (length > kMaxNameLength) return 0;
  if (_wcsicmp(name, L"column") == 0 || _wcsicmp(name, L"gridvale") == 0 || _wcsicmp(name, L"data") == 0) return 0;
  if (!IsNameStart(name[0])) return 0;
  for (size_t i = 1; i < length; ++i)
    if (!IsNamePart(name[i])) return 0;
  if (mustBeUnused && context && context->names && KcHashFind(context->names, Lower(name).c_str())) return 0;
  return 1;
}

int pgvUnregisterControlName(GvPainterContext* context, const wchar_t* name) {
  if (!context || !context->names || !name) return 0;
  auto* entry = static_cast<NameEntry*>(KcHashFind(context->names, Lower(name).c_str()));
  if (!entry) return 0;
  ForgetFreeNumbers();
  KcHashRemoveCurrent(context->names);
  KcPoolFree(context->pool, entry->name);
  KcPoolFree(context->pool, entry);
  return 1;
}

int pgvRegisterControlName(GvPainterContext* context, GvControlRecord* record, const wchar_t* name) {
  if (!context || !record || !pgvMakeNameTable(context)) return 0;
  const std::wstring lower = Lower(name);
  if (record->name && _wcsicmp(record->name, lower.c_str()) == 0) return 0;
  if (lower.empty()) {
    if (!record->name) return 0;
    pgvUnregisterControlName(context, record->name);
    KcPoolFree(context->pool, record->name);
    record->name = nullptr;
    return 1;
  }
  auto* entry = static_cast<NameEntry*>(KcPoolAlloc(context->pool, sizeof(NameEntry), context->subPool));
  if (!entry) return 0;
  entry->name = KcPoolStrDup(context->pool, lower.c_str(), context->subPool);
  entry->kind = static_cast<int16_t>(pgvNameKind(record->kind));
  entry->extra = 0;
  if (!entry->name || KcHashInsert(context->names, entry) != 1) {
    if (entry->name) KcPoolFree(context->pool, entry->name);
    KcPoolFree(context->pool, entry);
    return 0;
  }
  if (record->name) {
    pgvUnregisterControlName(context, record->name);
    KcPoolFree(context->pool, record->name);
  }
  record->name = KcPoolStrDup(context->pool, lower.c_str(), context->subPool);
  return 1;
}

void pgvDefaultControlName(GvPainterContext* context, GvControlRecord* record, int kind) {
  if (!context || !record) return;
  std::wstring base;
  const Prefix* prefix = PrefixOf(kind);
  if (kind == 19) {
    base = (record->name ? std::wstring(record->name).substr(0, 38) : L"") + L"_";
  } else if (!prefix) {
    base = L"xyz_";
  } else if (record->name && record->name[0]) {
    const std::wstring tried = std::wstring(record->name).substr(0, 36) + L"_t";
    KcPoolFree(context->pool, record->name);
    record->name = nullptr;
    if (pgvIsValidControlName(context, tried.c_str(), 1)) {
      pgvRegisterControlName(context, record, tried.c_str());
      return;
    }
    base = tried + L"_";
  } else {
    base = PrefixText(context, *prefix);
  }
  if (record->name) {
    pgvUnregisterControlName(context, record->name);
    KcPoolFree(context->pool, record->name);
    record->name = nullptr;
  }
  // Within a scope the search starts past the numbers an earlier one found taken.
  const bool kept = t_scope && context->names;
  const std::pair<const void*, std::wstring> key(kept ? context->names : nullptr, kept ? base : std::wstring());
  unsigned first = 1;
  if (kept) {
    const auto found = t_scope->firstFree.find(key);
    if (found != t_scope->firstFree.end()) first = found->second;
  }
  // A name's rules other than being free hold for every number alike (digits are name
  // characters and no reserved word ends in one): they are checked once, and each number
  // is looked up in the table as the lower-case base followed by its digits.
  const bool baseValid = pgvIsValidControlName(context, (base + L"1").c_str(), 0) != 0;
  std::wstring lowered = Lower(base.c_str());
  const size_t baseLength = lowered.size();
  for (unsigned number = first;; ++number) {
    wchar_t digits[16];
    _ultow(number, digits, 10);
    lowered.resize(baseLength);
    lowered += digits;
    if (lowered.size() > kMaxNameLength) return;
    if (baseValid && !(context->names && KcHashFind(context->names, lowered.c_str()))) {
      pgvRegisterControlName(context, record, (base + digits).c_str());
      if (kept) t_scope->firstFree[key] = record->name ? number + 1 : number;
      return;
    }
  }
}

void pgvAppendChar(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, int* capacity, int* length, wchar_t character) {
  if (!buffer || !capacity || !length) return;
  if (!*buffer || *capacity - *length <= 1) {
    auto* grown = static_cast<wchar_t*>(
        KcPoolRealloc(pool, *buffer, static_cast<size_t>(*capacity + 501) * sizeof(wchar_t), sub));
    if (!grown) return;
    *buffer = grown;
    *capacity += 501;
  }
  (*buffer)[(*length)++] = character;
  (*buffer)[*length] = L'\0';
}

void pgvAppendText(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, int* capacity, int* length, const wchar_t* text) {
  if (!buffer || !capacity || !length || !text) return;
  const int size = static_cast<int>(wcslen(text));
  if (!*buffer || size >= *capacity - *length) {
    int grow = *capacity / 4;
    if (grow < 512) grow = 512;
    const int wanted = *capacity + grow + size;
    auto* grown =
        static_cast<wchar_t*>(KcPoolRealloc(pool, *buffer, static_cast<size_t>(wanted) * sizeof(wchar_t), sub));
    if (!grown) return;
    *buffer = grown;
    *capacity = wanted;
  }
  wmemcpy(*buffer + *length, text, static_cast<size_t>(size));
  *length += size;
  (*buffer)[*length] = L'\0';
}

int pgvSplitEntryName(KCPOOL pool, KCSUBPOOL sub, const wchar_t* text, wchar_t** library, wchar_t** entry,
                      int* length) {
  if (library) *library = nullptr;
  if (entry) *entry = nullptr;
  if (!text) return 0;
  const std::wstring name = text;
  const size_t open = name.find_last_of(L'(');
  if (name.size() < 3 || name.back() != L')' || open == std::wstring::npos || open == 0) return 0;
  const std::wstring left = name.substr(0, open);
  const std::wstring inside = name.substr(open + 1, name.size() - open - 2) + L".srd";
  if (library) *library = KcPoolStrDup(pool, left.c_str(), sub);
  if (entry) *entry = KcPoolStrDup(pool, inside.c_str(), sub);
  if (length) *length = static_cast<int>(name.size()) + 9;
  return 1;
}

void pgvSplitLines(wchar_t* text) {
  for (; text && *text; ++text)
    if (*text == L'\n') *text = L'\0';
}

void pgvFormatMilliseconds(wchar_t* out, int milliseconds, int type) {
  if (!out) return;
  if (type == 2 || type == 3) {
    wchar_t separator[4] = L".";
    GetProfileStringW(L"intl", L"sDecimal", L".", separator, 4);
    swprintf(out, 32, L"%d%c%3.3d", milliseconds / 1000, separator[0], milliseconds % 1000);
  } else {
    swprintf(out, 32, L"%d", milliseconds);
  }
}

void* pgvSignon(GvPainterContext*, SyIdeContext* ide, const wchar_t* caption, HWND owner, int flag) {
  return PDX_Signon(ide, caption, owner, flag);
}

int pgvAskFileName(HWND owner, wchar_t* name, void*, int kind) {
  if (!name) return 0;
  name[0] = L'\0';
  const std::wstring title = pgvFormatString(3786);
  // The filter texts separate their descriptions and patterns by tabs.
  std::wstring filter = pgvFormatString(kind == 1 ? 3729 : 3862);
  while (!filter.empty() && filter.back() == L'\t') filter.pop_back();
  for (wchar_t& c : filter)
    if (c == L'\t') c = L'|';
  KcFileDialogRequest request{};
  request.owner = owner;
  request.title = title.c_str();
  request.defaultExtension = kind == 1 ? L"bmp" : L"rtf";
  request.filter = filter.c_str();
  request.filterIndex = 1;
  if (!KcFileDialog(&request, name, 257) || !name[0]) {
    name[0] = L'\0';
    return 0;
  }
  return 1;
}

namespace {

const wchar_t kProtectedMark[] = L"dpapi:";

std::wstring Hex(const BYTE* bytes, DWORD count) {
  static const wchar_t digits[] = L"0123456789ABCDEF";
  std::wstring text;
  for (DWORD i = 0; i < count; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

bool Unhex(const std::wstring& text, std::vector<BYTE>* bytes) {
  if (text.size() % 2) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    auto nibble = [](wchar_t c) -> int {
      if (c >= L'0' && c <= L'9') return c - L'0';
      if (c >= L'A' && c <= L'F') return c - L'A' + 10;
      if (c >= L'a' && c <= L'f') return c - L'a' + 10;
      return -1;
    };
    const int high = nibble(text[i]), low = nibble(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<BYTE>(high * 16 + low));
  }
  return true;
}

// The password of a stored value: a protected one is unprotected; "" when it cannot be.
std::wstring Unprotect(const std::wstring& stored) {
  std::vector<BYTE> bytes;
  if (!Unhex(stored.substr(wcslen(kProtectedMark)), &bytes) || bytes.empty()) return L"";
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), bytes.data()}, out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return L"";
  std::wstring text(reinterpret_cast<const wchar_t*>(out.pbData), out.cbData / sizeof(wchar_t));
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return text;
}

// The stored form of a password, "" when it cannot be protected.
std::wstring Protect(const std::wstring& password) {
  DATA_BLOB in{static_cast<DWORD>(password.size() * sizeof(wchar_t)),
               reinterpret_cast<BYTE*>(const_cast<wchar_t*>(password.data()))},
      out{};
  if (!CryptProtectData(&in, L"ProxyServer", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return L"";
  std::wstring text = kProtectedMark + Hex(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return text;
}

IKcString* String(const wchar_t* text) {
  IKcString* string = nullptr;
  KcStringCreate(text, &string);
  return string;
}

}  // namespace

void pgvReadProxySettings(GvPainterContext* context) {
  if (!context || !context->ide || !context->ide->services) return;
  IID id = KXS_IDE_GUID(AA);
  ISySettingsKey* root = nullptr;
  if (FAILED(context->ide->services->QueryService(id, reinterpret_cast<void**>(&root))) || !root) return;
  ISySettingsKey* key = nullptr;
  IKcString* path = String(L"ProxyServer");
  const HRESULT opened = path ? root->OpenChild(path, 0x20019 | KEY_SET_VALUE, &key) : E_FAIL;
  if (path) path->Release();
  root->Release();
  if (FAILED(opened) || !key) return;
  static const wchar_t* const kNames[5] = {L"UseProxy", L"Host", L"Port", L"UserName", L"PassWord"};
  for (int i = 0; i < 5; ++i) {
    IKcString* name = String(kNames[i]);
    IKcString* value = nullptr;
    const bool found = name && SUCCEEDED(key->GetValue(name, &value)) && value;
    if (!found) {
      if (name) name->Release();
      break;
    }
    const wchar_t* chars = nullptr;
    value->GetText(&chars);
    std::wstring text = chars ? chars : L"";
    value->Release();
    if (i == 4) {
      if (text.rfind(kProtectedMark, 0) == 0) {
        text = Unprotect(text);
      } else if (!text.empty()) {
        // A password kept in the clear is read this once and stored back protected.
        const std::wstring stored = Protect(text);
        IKcString* protectedValue = stored.empty() ? nullptr : String(stored.c_str());
        if (protectedValue) {
          key->SetValue(name, protectedValue);
          protectedValue->Release();
          ISySettingsCommit* commit = nullptr;
          if (SUCCEEDED(key->QueryInterface(IID_ISySettingsCommit, reinterpret_cast<void**>(&commit))) && commit) {
            commit->Commit();
            commit->Release();
          }
        }
      }
    }
    if (context->proxy[i]) KcPoolFree(context->pool, context->proxy[i]);
    context->proxy[i] = KcPoolStrDup(context->pool, text.c_str(), context->subPool);
    name->Release();
  }
  key->Release();
}

const wchar_t* DefaultLayout(const SyIdeContext* ide) {
  if (ide && (ide->mode & 0x6))
    return L"KXTR{0 KXTV{0 KXTR{0 GVLO{1 }52 GVPR{1 }48 }77 KXPL{1 0}23 }70 KXTV{0 KXTB{1 GVEX{0 }0 }50 KXTB{1 "
           L"GVCS{0 }GVDA{0 }GVCL{0 }0 }50 }30 }";
  if (ide && (ide->mode & 0x10000)) return L"KXTR{0 KXTB{0 GVLO{0 }GVPR{0 }0 }100 }";
  return L"KXTR{0 KXTV{0 KXTR{0 GVLO{1 }52 GVPR{1 }48 }77 KXPL{1 0}23 }70 KXTV{0 GVEX{1 }50 KXTB{1 GVCS{0 "
         L"}GVDA{0 }GVCL{0 }0 }50 }30 }";
}

int pgvBorderCommand(int borderKind) {
  static const int kCommands[] = {1760, 1766, 1764, 1772, 1762, 1770, 1768};
  return borderKind >= 0 && borderKind <= 6 ? kCommands[borderKind] : 1760;
}

void pgvBarGroupsOfKind(int recordKind, int* borderGroup, int* colourKind) {
  int group = 3, colour = 4;
  switch (recordKind) {
    case GV_KIND_TEXT:
      group = 1, colour = 2;
      break;
    case GV_KIND_GROUPBOX:
      group = 0, colour = 2;
      break;
    case GV_KIND_COLUMN:
    case GV_KIND_COMPUTE:
    case GV_KIND_TABLEBLOB:
      group = 2, colour = 3;
      break;
    case GV_KIND_RECTANGLE:
    case GV_KIND_LINE:
    case GV_KIND_OVAL:
    case GV_KIND_ROUNDRECT:
      group = -1, colour = 1;
      break;
    case GV_KIND_PICTURE:
    case GV_KIND_GRAPH:
    case GV_KIND_REPORT:
    case GV_KIND_OLE:
      group = 0, colour = 0;
      break;
    case GV_KIND_BUTTON:
      group = -1, colour = 5;
      break;
    default:
      break;
  }
  if (borderGroup && group >= 0) *borderGroup = group;
  if (colourKind && colour >= 0) *colourKind = colour;
}

void pgvUpdateAlignButtons(GvPainterContext* context, int alignment) {
  if (!context) return;
  for (UINT command : {1092u, 1094u, 1096u, 1098u})
    SySetCommandState(context, context->frame, command, static_cast<int>(command) == alignment ? 4 : 0);
}
