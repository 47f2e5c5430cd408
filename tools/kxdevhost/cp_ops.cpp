// kxdevhost --cp: kxdevcore's CP_ functions, bound by name. Texts take and print the
// escapes \r, \n, \t and \\; results are decimal. Texts the functions hand out are
// printed and freed with CP_UnloadObject.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host_ops.h"
#include "kxdevcore/kxdevcore_cp.h"
#include "migration_ops.h"

namespace kxdevhost {

namespace {

std::wstring Unescape(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const wchar_t c = text[++i];
    out += c == L'r' ? L'\r' : c == L'n' ? L'\n' : c == L't' ? L'\t' : c;
  }
  return out;
}

std::wstring Escape(const wchar_t* text) {
  std::wstring out;
  for (; text && *text; ++text) {
    switch (*text) {
      case L'\r':
        out += L"\\r";
        break;
      case L'\n':
        out += L"\\n";
        break;
      case L'\t':
        out += L"\\t";
        break;
      case L'\\':
        out += L"\\\\";
        break;
      default:
        out += *text;
    }
  }
  return out;
}

// A GlobalAlloc copy of the text, as CP_ functions take them.
wchar_t* Block(const std::wstring& text) {
  auto* block = static_cast<wchar_t*>(GlobalAlloc(GPTR, (text.size() + 1) * sizeof(wchar_t)));
  if (!block) Fail(L"out of memory");
  wmemcpy(block, text.c_str(), text.size());
  return block;
}

// The code, then one line per filled text of the array.
void PrintTexts(int code, const CP_MessageText* texts, const wchar_t* kind) {
  HostLine(std::to_wstring(code));
  for (int i = 0; i < CP_MAX_MESSAGES; ++i)
    if (texts[i][0]) HostLine(std::wstring(kind) + L" " + Escape(texts[i]));
}

void PrintOwned(HMODULE devcore, wchar_t* text) {
  HostLine(text ? Escape(text) : L"null");
  if (text) KXDEVHOST_BIND(CP_UnloadObject)(text);
}

}  // namespace

void CpOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  auto take = [&](const wchar_t* what) { return TakeArgument(args, next, what); };
  auto number = [&](const wchar_t* what) { return static_cast<int>(TakeNumber(args, next, what)); };
  const std::wstring op = take(L"OPERATION");
  if (op == L"strip") {
    PrintOwned(devcore, KXDEVHOST_BIND(CP_StripComments)(Block(Unescape(take(L"TEXT")))));
  } else if (op == L"find") {
    std::wstring text = Unescape(take(L"TEXT"));
    const int start = number(L"START");
    const std::wstring pattern = Unescape(take(L"PATTERN"));
    const int caseSensitive = number(L"CASE");
    HostLine(std::to_wstring(KXDEVHOST_BIND(CP_FindGeneric)(text.data(), start, pattern.c_str(), 0, caseSensitive)));
  } else if (op == L"replace") {
    wchar_t* text = Block(Unescape(take(L"TEXT")));
    const int position = number(L"POS");
    const int length = number(L"LEN");
    const std::wstring name = Unescape(take(L"NAME"));
    wchar_t* result = KXDEVHOST_BIND(CP_ReplaceName)(text, position, length, name.c_str());
    if (!result) GlobalFree(text);
    PrintOwned(devcore, result);
  } else if (op == L"classname") {
    const std::wstring text = Unescape(take(L"TEXT"));
    const std::wstring name = take(L"CLASS");
    wchar_t ancestor[256];
    const int result = KXDEVHOST_BIND(CP_GetClassName)(text.c_str(), name.c_str(), ancestor, 0);
    HostLine(std::to_wstring(result) + L"|" + Escape(ancestor));
  } else if (op == L"context") {
    std::wstring text = Unescape(take(L"TEXT"));
    const int resume = number(L"RESUME");
    const int start = number(L"START");
    const std::wstring pattern = Unescape(take(L"PATTERN"));
    const int mode = number(L"MODE");
    const int caseSensitive = number(L"CASE");
    wchar_t line[256] = L"";
    wchar_t section[256] = L"";
    const int result = KXDEVHOST_BIND(CP_GetSourceContext)(text.data(), resume, start, pattern.c_str(), line, section,
                                                           static_cast<int>(text.size()), caseSensitive, mode);
    HostLine(std::to_wstring(result) + L"|" + Escape(section) + L"|" + Escape(line));
  } else if (op == L"start") {
    HostLine(std::to_wstring(KXDEVHOST_BIND(CP_StartTilvar)()));
  } else if (op == L"stop") {
    HostLine(std::to_wstring(KXDEVHOST_BIND(CP_StopTilvar)()));
  } else if (op == L"libs") {
    const std::vector<std::wstring> items = SplitPathList(take(L"LIST"));
    const std::vector<const wchar_t*> pointers = PointersOf(items);
    HostLine(std::to_wstring(KXDEVHOST_BIND(CP_SetLibraryList)(pointers.data(), static_cast<int>(pointers.size()))));
  } else if (op == L"init") {
    const std::vector<std::wstring> items = SplitPathList(take(L"LIST"));
    const std::vector<const wchar_t*> pointers = PointersOf(items);
    // "-": none (the built-in default application).
    const std::wstring application = take(L"APP");
    const std::wstring library = WinePathOf(take(L"LIB"));
    HostLine(std::to_wstring(KXDEVHOST_BIND(CP_InitAppl)(pointers.data(), static_cast<int>(pointers.size()),
                                                         application == L"-" ? nullptr : application.c_str(),
                                                         library == L"-" ? nullptr : library.c_str())));
  } else if (op == L"load") {
    const std::wstring library = WinePathOf(take(L"LIB"));
    const std::wstring entry = take(L"ENTRY");
    const int type = number(L"TYPE");
    PrintOwned(devcore, KXDEVHOST_BIND(CP_LoadObject)(library.c_str(), entry.c_str(), type));
  } else if (op == L"import") {
    const std::wstring library = WinePathOf(take(L"LIB"));
    const std::wstring entry = take(L"ENTRY");
    const int type = number(L"TYPE");
    FILE* file = _wfopen(WinePathOf(take(L"FILE")).c_str(), L"rb");
    if (!file) Fail(L"the source file does not open");
    std::string bytes;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    fclose(file);
    std::wstring source(bytes.size() / sizeof(wchar_t), L'\0');
    memcpy(source.data(), bytes.data(), source.size() * sizeof(wchar_t));
    if (!source.empty() && source[0] == 0xFEFF) source.erase(0, 1);
    const std::wstring comment = take(L"COMMENT");
    CP_MessageText messages[CP_MAX_MESSAGES] = {};
    const int code = KXDEVHOST_BIND(CP_ImportObject)(source.c_str(), library.c_str(), entry.c_str(), type,
                                                     comment.c_str(), messages);
    PrintTexts(code, messages, L"message");
  } else if (op == L"rebuild") {
    const int type = number(L"TYPE");
    CP_MessageText messages[CP_MAX_MESSAGES] = {};
    PrintTexts(KXDEVHOST_BIND(CP_Rebuild)(nullptr, messages, type), messages, L"message");
  } else if (op == L"hierarchy") {
    const std::wstring library = WinePathOf(take(L"LIB"));
    const std::wstring entry = take(L"ENTRY");
    const int type = number(L"TYPE");
    CP_MessageText names[CP_MAX_MESSAGES] = {};
    PrintTexts(KXDEVHOST_BIND(CP_GetObjectHierarchy)(library.c_str(), entry.c_str(), type, nullptr, names), names,
               L"name");
  } else if (op == L"create") {
    const std::wstring library = WinePathOf(take(L"LIB"));
    const std::wstring comment = take(L"COMMENT");
    HostLine(std::to_wstring(KXDEVHOST_BIND(CP_CreateLibrary)(library.c_str(), comment.c_str())));
  } else {
    Fail(L"unknown --cp operation " + op);
  }
}

}  // namespace kxdevhost
