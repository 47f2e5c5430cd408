// Native extension import: an extension library describes its classes and global functions
// in a line-oriented text; the import makes one Korlang object per class or function from
// it, writes their sources into a library and compiles them there.
#include <windows.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <stdexcept>

#include "build/cm_extension.h"
#include "context/cm_context.h"
#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_session.h"

namespace {

// ---- The description reader ---------------------------------------------------------

enum class Kind { Keyword, Number, Word, Invalid, End };

struct Token {
  Kind kind;
  std::wstring text;  // lower-cased
  size_t end;         // offset in the line just behind the token
};

constexpr size_t kLongestWord = 40;
const wchar_t* const kKeywords[] = {L"class",    L"function", L"subroutine", L"event",           L"end",     L"ref",
                                    L"readonly", L"to",       L"from",       L"globalfunctions", L"forward", L"type"};

bool IsLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

Kind Classify(const std::wstring& word) {
  for (const wchar_t* keyword : kKeywords)
    if (word == keyword) return Kind::Keyword;
  bool digits = true;
  for (wchar_t c : word) digits = digits && IsDigit(c);
  if (digits) return Kind::Number;
  if (word.size() > kLongestWord || !(IsLetter(word[0]) || word[0] == L'_')) return Kind::Invalid;
  for (wchar_t c : word)
    if (!IsLetter(c) && !IsDigit(c) && !std::wcschr(L"#$%-_", c)) return Kind::Invalid;
  return Kind::Word;
}

// The tokens of one line, the line end last.
std::vector<Token> Tokens(const std::wstring& line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    const wchar_t c = line[i];
    if (c == L' ' || c == L'\t') {
      ++i;
    } else if (std::wcschr(L"()[],", c)) {
      tokens.push_back({Kind::Invalid, std::wstring(1, c), ++i});
    } else {
      const size_t start = i;
      while (i < line.size() && !std::wcschr(L" \t()[],", line[i])) ++i;
      std::wstring word = line.substr(start, i - start);
      for (wchar_t& w : word) w = static_cast<wchar_t>(std::towlower(w));
      const Kind kind = Classify(word);
      tokens.push_back({kind, std::move(word), i});
    }
  }
  tokens.push_back({Kind::End, L"", line.size()});
  return tokens;
}

bool IsKeyword(const Token& token, const wchar_t* word) { return token.kind == Kind::Keyword && token.text == word; }

enum class Section { None, Forward, Class, Global };

class Reader {
 public:
  explicit Reader(std::vector<cm_ext_class>& classes) : classes_(classes) {}

  // False when the line rejects the description.
  bool Line(const std::wstring& line) {
    const std::vector<Token> t = Tokens(line);
    const Token& first = t[0];
    if (section_ == Section::None && !IsKeyword(first, L"class") && !IsKeyword(first, L"globalfunctions") &&
        !IsKeyword(first, L"forward"))
      return false;
    if (IsKeyword(first, L"forward") || IsKeyword(first, L"globalfunctions")) {
      if (section_ != Section::None || t[1].kind != Kind::End) return false;
      section_ = first.text == L"forward" ? Section::Forward : Section::Global;
      return true;
    }
    if (IsKeyword(first, L"class")) return ClassLine(t);
    if (IsKeyword(first, L"function") || IsKeyword(first, L"subroutine") || IsKeyword(first, L"event"))
      return MemberLine(line, t);
    if (IsKeyword(first, L"end")) {
      const wchar_t* closing = section_ == Section::Forward ? L"forward"
                               : section_ == Section::Class ? L"class"
                                                            : L"globalfunctions";
      if (section_ == Section::None || !IsKeyword(t[1], closing) || t[2].kind != Kind::End) return false;
      section_ = Section::None;
      return true;
    }
    return false;
  }

 private:
  cm_ext_class& Find(const std::wstring& name, const std::wstring& ancestor) {
    for (cm_ext_class& record : classes_)
      if (record.name == name) return record;
    cm_ext_class record;
    record.name = name;
    record.ancestor = ancestor;
    record.function = ancestor == L"function_object";
    record.entry = name + (record.function ? L".fun" : L".udo");
    classes_.push_back(std::move(record));
    return classes_.back();
  }

  // class NAME from ANCESTOR: a class named, and outside a section its section opened.
  bool ClassLine(const std::vector<Token>& t) {
    if (section_ != Section::None && section_ != Section::Forward) return false;
    if (t[1].kind == Kind::End) return true;
    if (t[1].kind != Kind::Word) return false;
    if (t[2].kind == Kind::End) return true;
    if (!IsKeyword(t[2], L"from") || t[3].kind != Kind::Word) return false;
    const bool ends = t[4].kind == Kind::End;
    if (section_ == Section::Forward && !ends) return false;
    const size_t index = static_cast<size_t>(&Find(t[1].text, t[3].text) - classes_.data());
    if (section_ == Section::None && ends) {
      section_ = Section::Class;
      current_ = index;
    }
    return true;
  }

  // function TYPE NAME..., subroutine NAME..., event TYPE NAME...: a member of the open
  // class or a global function.
  bool MemberLine(const std::wstring& line, const std::vector<Token>& t) {
    const bool function = t[0].text == L"function", event = t[0].text == L"event";
    if (section_ != Section::Class && !(section_ == Section::Global && function)) return false;
    int kind = function ? CM_EXT_FUNCTION : event ? CM_EXT_EVENT : CM_EXT_SUBROUTINE;
    size_t next = 1, restFrom = t[0].end;
    if (function || event) {
      if (t[1].kind != Kind::Word) return false;
      if (t[1].text == L"void") {
        kind = CM_EXT_SUBROUTINE;
        restFrom = t[1].end;
      }
      next = 2;
    }
    if (t[next].kind != Kind::Word) return false;
    cm_ext_member member{kind, t[next].text, line.substr(restFrom)};
    if (section_ == Section::Class) {
      cm_ext_class& record = classes_[current_];
      if (event)
        for (const cm_ext_member& m : record.members)
          if (m.name == member.name) return false;
      record.members.push_back(std::move(member));
      return true;
    }
    if (member.name == lastGlobal_) return false;
    lastGlobal_ = member.name;
    member.kind = CM_EXT_GLOBAL;
    Find(member.name, L"function_object").members.push_back(std::move(member));
    return true;
  }

  std::vector<cm_ext_class>& classes_;
  Section section_ = Section::None;
  size_t current_ = 0;
  std::wstring lastGlobal_;
};

}  // namespace

bool cm_ext_read_description(const wchar_t* text, size_t length, std::vector<cm_ext_class>& classes) {
  Reader reader(classes);
  for (size_t start = 0; start < length;) {
    const wchar_t* stop = std::wmemchr(text + start, L'\n', length - start);
    const size_t end = stop ? static_cast<size_t>(stop - text) : length;
    if (end > start && !reader.Line(std::wstring(text + start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

std::wstring cm_ext_class_source(const cm_ext_class& record, const std::wstring& file) {
  const std::wstring& n = record.name;
  if (record.function) {
    const std::wstring rest = record.members.empty() ? std::wstring() : record.members[0].rest;
    return L"global type " + n + L" from function_object native \"" + file + L"\"\nend type\n\n" +
           L"forward prototypes\nglobal function " + rest + L"\nend prototypes\n\n";
  }
  const std::wstring& a = record.ancestor;
  std::wstring s = L"forward\nglobal type " + n + L" from " + a + L"\nend type\nend forward\n\n";
  s += L"global type " + n + L" from " + a + L" native \"" + file + L"\"\n";
  for (const cm_ext_member& m : record.members) {
    if (m.kind == CM_EXT_FUNCTION) s += L"public function " + m.rest + L"\n";
    else if (m.kind == CM_EXT_SUBROUTINE) s += L"public subroutine " + m.rest + L"\n";
    else if (m.kind == CM_EXT_EVENT)
      s += (m.rest.find(L'(') != std::wstring::npos && m.rest.find(L')') != std::wstring::npos ? L"event type "
                                                                                               : L"event ") +
           m.rest + L"\n";
  }
  if (_wcsicmp(a.c_str(), L"userobject") == 0) s += L"integer width = 400\ninteger height = 200\n";
  s += L"end type\n\n";
  s += L"global " + n + L" " + n + L"\n\n";
  s += L"on " + n + L".create\ncall super::create\nTriggerEvent( this, \"constructor\" )\nend on\n\n";
  s += L"on " + n + L".destroy\nTriggerEvent( this, \"destructor\" )\ncall super::destroy\nend on\n\n";
  return s;
}

namespace {

// ---- Obtaining the description under a fault guard -----------------------------------

using DescriptionFn = const void*(__stdcall*)();
using VersionFn = int(__stdcall*)();

// The guard of the calling thread: a fault while it is armed returns to its jump buffer.
thread_local std::jmp_buf* tArmed = nullptr;

LONG CALLBACK FaultHandler(EXCEPTION_POINTERS* info) {
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  // System faults only (severity error, not customer-defined): an extension's own
  // language exceptions are its affair.
  if (!tArmed || (code & 0xF0000000u) != 0xC0000000u) return EXCEPTION_CONTINUE_SEARCH;
  std::jmp_buf* target = tArmed;
  tArmed = nullptr;
  std::longjmp(*target, 1);
}

constexpr size_t kLongestDescription = 16u << 20;  // units

// What the extension tells about itself: the text copied into the C heap.
struct Fetch {
  DescriptionFn describe;
  VersionFn version;
  wchar_t* copy;
  size_t length;
};

// Calls the extension and copies its text, wide when its version is above 0xFFFF, else
// single-byte text of the system code page.
void FetchDescription(Fetch* f) {
  const bool wide = f->version && static_cast<unsigned>(f->version()) > 0xFFFFu;
  const void* text = f->describe();
  if (!text) {
    f->copy = static_cast<wchar_t*>(std::calloc(1, sizeof(wchar_t)));
    return;
  }
  if (wide) {
    const auto* w = static_cast<const wchar_t*>(text);
    const size_t n = wcsnlen(w, kLongestDescription);
    f->copy = static_cast<wchar_t*>(std::malloc((n + 1) * sizeof(wchar_t)));
    if (f->copy) std::memcpy(f->copy, w, n * sizeof(wchar_t));
    f->length = n;
    return;
  }
  const auto* b = static_cast<const char*>(text);
  const int n = static_cast<int>(strnlen(b, kLongestDescription));
  const int units = n ? MultiByteToWideChar(CP_ACP, 0, b, n, nullptr, 0) : 0;
  f->copy = static_cast<wchar_t*>(std::malloc((static_cast<size_t>(units) + 1) * sizeof(wchar_t)));
  if (f->copy && units) MultiByteToWideChar(CP_ACP, 0, b, n, f->copy, units);
  f->length = static_cast<size_t>(units);
}

// Runs FetchDescription under the fault guard; false when the extension faulted. Only C
// calls run between the jump buffer and the extension, so a fault unwinds nothing.
bool GuardedFetch(Fetch* f) {
  std::jmp_buf buffer;
  PVOID handler = AddVectoredExceptionHandler(1, FaultHandler);
  if (!handler) return false;
  volatile bool ok = false;
  if (setjmp(buffer) == 0) {
    tArmed = &buffer;
    FetchDescription(f);
    tArmed = nullptr;
    ok = f->copy != nullptr;
  } else {
    std::free(f->copy);
    f->copy = nullptr;
  }
  RemoveVectoredExceptionHandler(handler);
  return ok;
}

// The compiler library bound by its own file, as the reading needs it.
class CompilerBinding {
 public:
  CompilerBinding() {
    HMODULE self = nullptr;
    wchar_t path[MAX_PATH] = {};
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&cm_ext_read_description), &self) &&
        GetModuleFileNameW(self, path, MAX_PATH) > 0)
      module_ = LoadLibraryW(path);
    if (!module_) throw std::runtime_error("Can not load compiler library");
    if (!GetProcAddress(module_, "cm_is_word_reserved")) {
      FreeLibrary(module_);
      throw std::runtime_error("Can not get function pointer cm_is_word_reserved");
    }
  }
  ~CompilerBinding() { FreeLibrary(module_); }
  CompilerBinding(const CompilerBinding&) = delete;
  CompilerBinding& operator=(const CompilerBinding&) = delete;

 private:
  HMODULE module_ = nullptr;
};

// ---- Writing and compiling ------------------------------------------------------------

constexpr int kImported = 0, kNoLibrary = 1, kNoDescription = 2, kRejected = 3, kNotBuilt = 4;

std::wstring SourceEntry(const cm_ext_class& record) { return record.name + (record.function ? L".srf" : L".sru"); }

bool WriteSources(RtSession* session, const wchar_t* library, const std::vector<cm_ext_class>& classes,
                  const std::wstring& file) {
  for (const cm_ext_class& record : classes) {
    KCLIB lib = KcLibOpen(RtSessionPool(session), library, KC_LIB_READWRITE, 0);
    if (!lib) return false;
    const std::wstring text = cm_ext_class_source(record, file);
    bool ok = KcLibEntryOpen(lib, SourceEntry(record).c_str(), KC_LIB_READWRITE, nullptr) == 0;
    if (ok) {
      const uint32_t bytes = static_cast<uint32_t>(text.size() * sizeof(wchar_t));
      ok = KcLibEntryWrite(lib, text.data(), bytes) == static_cast<int>(bytes);
      ok = KcLibEntryClose(lib) == 0 && ok;
    }
    ok = KcLibClose(lib) == 0 && ok;
    if (!ok) return false;
  }
  return true;
}

bool CompileAll(RtSession* session, cm_context* context, const wchar_t* library,
                const std::vector<cm_ext_class>& classes) {
  context->types_only = 1;
  for (const cm_ext_class& record : classes) {
    KCLIB lib = KcLibOpen(RtSessionPool(session), library, KC_LIB_READWRITE, 0);
    if (!lib) return context->types_only = 0, false;
    KcLibEntryDelete(lib, record.entry.c_str());
    KcLibClose(lib);
    if (!RtCompileEntry(session, library, record.entry.c_str(), 0)) return context->types_only = 0, false;
  }
  context->types_only = 0;
  for (const cm_ext_class& record : classes)
    if (!RtCompileEntry(session, library, record.entry.c_str(), 0)) return false;
  // Regenerated: compiled once more and the compiled entry written.
  for (const cm_ext_class& record : classes)
    if (!RtCheckEntry(session, library, record.entry.c_str())) return false;
  return true;
}

int Import(RtSession* session, const wchar_t* library, const wchar_t* extension) {
  HMODULE module = LoadLibraryW(extension);
  if (!module) return kNoLibrary;
  auto describe =
      reinterpret_cast<DescriptionFn>(reinterpret_cast<void*>(GetProcAddress(module, "_KXX_GetDescription@0")));
  if (!describe) {
    FreeLibrary(module);
    return kNoDescription;
  }
  auto version = reinterpret_cast<VersionFn>(reinterpret_cast<void*>(GetProcAddress(module, "_KXX_GetVersion@0")));
  std::vector<cm_ext_class> classes;
  int result = kRejected;
  try {
    const CompilerBinding binding;
    Fetch fetch{describe, version, nullptr, 0};
    if (!GuardedFetch(&fetch)) throw std::runtime_error("The description could not be obtained");
    const bool read = cm_ext_read_description(fetch.copy, fetch.length, classes);
    std::free(fetch.copy);
    result = read ? kImported : kRejected;
  } catch (...) {
    result = kRejected;
  }
  FreeLibrary(module);
  if (result != kImported) return result;
  const std::wstring path(extension);
  const size_t slash = path.rfind(L'\\');
  const std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
  auto* context = static_cast<cm_context*>(RtGetSessionCompiler(session));
  if (!context) return kNotBuilt;
  bool built = false;
  try {
    built = WriteSources(session, library, classes, file) && CompileAll(session, context, library, classes);
  } catch (...) {
    context->types_only = 0;
  }
  if (!built) cm_free_error_list(context);
  return built ? kImported : kNotBuilt;
}

}  // namespace

KXCOMPILER_API int __stdcall cm_import_kx_extension(RtSession* session, const wchar_t* library,
                                                    const wchar_t* extension) {
  if (!session || !library || !extension) return static_cast<int>(E_FAIL);
  try {
    return Import(session, library, extension);
  } catch (...) {
    return static_cast<int>(E_FAIL);
  }
}

KXCOMPILER_API int __stdcall _KXX_GetVersion() { return 68096; }
