// gvtool: drives the Gridvale engine as a host does, for the demo and black-box tests.
//
//   gvtool FILE [OPERATION]...
//     -s | --syntax          the source as the syntax writer gives it back
//     -d | --describe REQ    the describe answer
//     -m | --modify TEXT     the modify result: an empty line on success, else its error
//
// FILE is UTF-8, or UTF-16 with a byte-order mark; "-" reads standard input. Output is
// UTF-8; each operation prints its result and one line feed, in command-line order.
// Exit codes: 0 the report compiled, 1 it did not (the compiler's error text on standard
// output), 2 a usage error.

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/instance_api.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "model/instance.h"
#include "model/syntax_context.h"
#include "model/syntax_writer.h"

namespace {

constexpr int kExitCompiled = 0;
constexpr int kExitNotCompiled = 1;
constexpr int kExitUsage = 2;

struct Operation {
  enum Kind { Syntax, Describe, Modify } kind;
  std::wstring argument;
};

int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "gvtool: %s\n", problem);
  std::fputs(
      "usage: gvtool FILE [OPERATION]...\n"
      "  -s | --syntax          the source as the syntax writer gives it back\n"
      "  -d | --describe REQ    the describe answer\n"
      "  -m | --modify TEXT     the modify result (empty line on success, else its error)\n"
      "FILE is UTF-8 or UTF-16 with a byte-order mark; - reads standard input.\n",
      stderr);
  return kExitUsage;
}

void Print(std::wstring_view text) {
  const std::string bytes = kxsupport::ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fputc('\n', stdout);
}

std::optional<std::string> ReadAll(const std::wstring& path) {
  FILE* in = stdin;
  if (path != L"-") {
    in = _wfopen(path.c_str(), L"rb");
    if (!in) return std::nullopt;
  } else {
    _setmode(_fileno(stdin), _O_BINARY);
  }
  std::string bytes;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, n);
  const bool failed = std::ferror(in) != 0;
  if (in != stdin) std::fclose(in);
  if (failed) return std::nullopt;
  return bytes;
}

// UTF-16 with its byte-order mark (either order), else UTF-8 with or without one.
std::optional<std::wstring> DecodeSource(const std::string& bytes) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    const bool little = at(0) == 0xFF;
    std::wstring text;
    text.reserve(bytes.size() / 2 - 1);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<wchar_t>(little ? at(i) | (at(i + 1) << 8) : (at(i) << 8) | at(i + 1)));
    return text;
  }
  std::string_view utf8(bytes);
  if (utf8.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) utf8.remove_prefix(3);
  return kxsupport::FromUtf8(utf8);
}

std::wstring WriteSyntax(GVInstance* instance) {
  wchar_t* text = gvWriteReportSyntax(instance, nullptr);
  if (!text) return L"!";
  std::wstring result(text);
  KcPoolFree(instance->pool, text);
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc < 2) return Usage(nullptr);
  const std::wstring file = argv[1];
  std::vector<Operation> operations;
  for (int i = 2; i < argc; ++i) {
    const std::wstring_view a = argv[i];
    if (a == L"-s" || a == L"--syntax") {
      operations.push_back({Operation::Syntax, {}});
    } else if (a == L"-d" || a == L"--describe" || a == L"-m" || a == L"--modify") {
      if (i + 1 >= argc) return Usage("an operation lacks its argument");
      const bool describe = a == L"-d" || a == L"--describe";
      operations.push_back({describe ? Operation::Describe : Operation::Modify, argv[++i]});
    } else {
      return Usage("unknown operation");
    }
  }

  const auto bytes = ReadAll(file);
  if (!bytes) {
    std::fprintf(stderr, "gvtool: cannot read %s\n", kxsupport::ToUtf8(file).c_str());
    return kExitNotCompiled;
  }
  const auto source = DecodeSource(*bytes);
  if (!source) {
    Print(L"the file is neither UTF-8 nor UTF-16 with a byte-order mark");
    return kExitNotCompiled;
  }

  KcSetQuiet(1);  // a tool never waits on a message box
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source->c_str(), error, nullptr, nullptr);
  if (!instance) {
    Print(error);
    return kExitNotCompiled;
  }
  for (const Operation& op : operations) {
    switch (op.kind) {
      case Operation::Syntax:
        Print(WriteSyntax(instance));
        break;
      case Operation::Describe:
      case Operation::Modify:
        // Describe and modify answer with a later stage of the engine.
        Print(L"!");
        break;
    }
  }
  gvDestroyInstance(instance);
  return kExitCompiled;
}
