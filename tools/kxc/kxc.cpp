// kxc: compiles Korlang scripts through the compiler's exported functions, as a host
// does, and prints the result and the error list.
//
//   kxc compile FILE [--options N]
//
// FILE is compiled as one script of a user-object class in a fresh run-time session;
// N is the compiler's option bits (1: dashes in identifiers). The first line printed is
// "result: R" (R the compile's result), then every error-list entry, one a line, as the
// message layout gives it. Exit 0 whenever the compile ran, 1 when the file could not be
// read or the compiler not started, 2 for a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>

#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/utf8.h"

namespace {

int Usage() {
  std::fputs("usage: kxc compile FILE [--options N]\n", stderr);
  return 2;
}

void Print(const std::wstring& line) {
  const std::string bytes = kxsupport::ToUtf8(line + L"\n");
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// The script text: UTF-16 with its byte-order mark, else UTF-8 (a mark is skipped), else
// the system's code page.
bool ReadScript(const wchar_t* path, std::wstring& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    return true;
  }
  std::string_view body(bytes);
  if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  if (auto wide = kxsupport::FromUtf8(body)) {
    text = *wide;
    return true;
  }
  const int n = MultiByteToWideChar(CP_ACP, 0, body.data(), static_cast<int>(body.size()), nullptr, 0);
  text.assign(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, body.data(), static_cast<int>(body.size()), text.data(), n);
  return true;
}

std::wstring ClassNameOf(const std::wstring& path) {
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
  return name.empty() ? L"u_script" : name;
}

int Compile(const wchar_t* path, uint32_t options) {
  std::wstring text;
  if (!ReadScript(path, text)) {
    std::fwprintf(stderr, L"kxc: cannot read %ls\n", path);
    return 1;
  }
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  if (!session) {
    std::fputs("kxc: no run-time session\n", stderr);
    return 1;
  }
  RtSetSessionMode(session, RT_MODE_DEVELOP);
  const uint32_t group = RtCreateClassGroup(session, ClassNameOf(path).c_str(), path);
  cm_db_sign_on_fn signOn = nullptr;
  cm_db_sign_off_fn signOff = nullptr;
  cm_context* context =
      group == RT_NO_GROUP ? nullptr
                           : cm_init_script_compiler(session, RtSessionPool(session), nullptr, &signOn, &signOff, options);
  if (!context) {
    std::fputs("kxc: the compiler could not be started\n", stderr);
    RtSessionDestroy(session);
    return 1;
  }
  const int result = cm_compile_script(context, group, text.c_str());
  Print(L"result: " + std::to_wstring(result));
  if (KCLIST list = cm_get_error_list(context)) {
    for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
      const auto* entry = static_cast<const cm_error_entry*>(item);
      Print(entry->text ? entry->text : L"");
    }
  }
  std::fflush(stdout);
  cm_free_error_list(context);
  cm_terminate(context);
  RtSessionDestroy(session);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3 || std::wcscmp(argv[1], L"compile") != 0) return Usage();
  const wchar_t* file = nullptr;
  uint32_t options = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--options") == 0) {
      if (i + 1 >= argc) return Usage();
      wchar_t* end = nullptr;
      const unsigned long value = std::wcstoul(argv[++i], &end, 0);
      if (!end || *end || end == argv[i]) return Usage();
      options = static_cast<uint32_t>(value);
    } else if (!file) {
      file = argv[i];
    } else {
      return Usage();
    }
  }
  if (!file) return Usage();
  return Compile(file, options);
}
