// kxc: compiles Korlang scripts through the compiler's exported functions, as a host
// does, and prints the result and the error list.
//
//   kxc compile FILE [--options N] [--blocks [--pass N]] [--dump-classes] [--dump-pcode]
//               [--dump-sql] [--no-debug] [--application NAME] [--repeat N] [--db ODBC CONNECT]
//
// FILE is compiled as one script of a user-object class in a fresh run-time session;
// N is the compiler's option bits (1: dashes in identifiers). With --blocks FILE is an
// object's source: each block opens with a line "//$block KIND" (KIND a block kind
// number 0-10 or its name), the marker lines are not compiled and a block's line 1 is
// the line after its marker; the blocks are compiled together with the pass given
// (0 typedefs, 1 scripts, 2 all; default 2). The group is named after the file. The
// first line printed is "result: R" (R the compile's result), then every error-list
// entry, one a line, as the message layout gives it; --dump-classes then prints the
// group's class model; --dump-pcode then prints, for every routine with code in class
// then routine order, a line "routine CLASS.NAME" and its code as the compiler's
// dump_pcode_stream writes it; --dump-sql then prints each embedded SQL statement record
// in storing order: "sql OFFSET inputs=N into=M placeholders=S-E,... text=TEXT". --no-debug
// removes the symbol "debug" before the compile. --application names the session's
// application object (a group of that name is the application's own). --repeat compiles
// FILE N times (1-1000) in the one context, as an editor compiling the same script again
// does, and prints each compile's result and error list in turn. --db gives the compiler a
// sign-on callback: the database checks each embedded SQL statement through a kxcommon
// transaction of that interface (ODBC), CONNECT an ODBC connection string or kxcommon
// connect parameters; a failed sign-on is told on stderr. Exit 0 whenever the
// compile ran, 1 when the file
// could not be read or split into blocks or the compiler not started, 2 for a wrong
// command line.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kxsupport/connect_params.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/utf8.h"
#include "class_dump.h"
#include "pcode_dump.h"
#include "source_blocks.h"

namespace {

int Usage() {
  std::fputs(
      "usage: kxc compile FILE [--options N] [--blocks [--pass N]] [--dump-classes] [--dump-pcode]\n"
      "                    [--dump-sql] [--no-debug] [--application NAME] [--repeat N]\n"
      "                    [--db ODBC CONNECT]\n",
      stderr);
  return 2;
}

void Print(const std::wstring& line) {
  const std::string bytes = kxsupport::ToUtf8(line + L"\n");
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// UTF-16 code units from bytes in the given order, a trailing odd byte dropped.
std::wstring Utf16(std::string_view bytes, bool bigEndian) {
  std::wstring text(bytes.size() / 2, L'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    text[i] = static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  return text;
}

// The script text: UTF-16 with its byte-order mark in either order; UTF-16 without a mark,
// which a script's NUL bytes give away (its order from the side they fall on); else UTF-8
// (a mark is skipped), else the system's code page. False with `problem` set for a file
// that cannot be read or holds NUL bytes in no UTF-16 pattern.
bool ReadScript(const wchar_t* path, std::wstring& text, std::wstring& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = L"cannot read the file";
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string_view body(bytes);
  if (body.size() >= 2 && body.substr(0, 2) == "\xFF\xFE") {
    text = Utf16(body.substr(2), false);
    return true;
  }
  if (body.size() >= 2 && body.substr(0, 2) == "\xFE\xFF") {
    text = Utf16(body.substr(2), true);
    return true;
  }
  if (body.find('\0') != std::string_view::npos) {
    size_t evenNuls = 0, oddNuls = 0;
    for (size_t i = 0; i < body.size(); ++i)
      if (body[i] == '\0') ++(i % 2 ? oddNuls : evenNuls);
    // A text of UTF-16 units: its NULs are the high bytes of Latin letters, so they fall
    // on one side; zero code units put NULs on both.
    if (body.size() % 2 != 0 || evenNuls == oddNuls) {
      problem = L"NUL bytes in a file that is no UTF-16 text";
      return false;
    }
    text = Utf16(body, evenNuls > oddNuls);
    return true;
  }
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

struct Request {
  const wchar_t* file = nullptr;
  uint32_t options = 0;
  bool blocks = false;
  int pass = CM_PASS_ALL;
  bool passGiven = false;
  bool dumpClasses = false;
  bool dumpPcode = false;
  bool dumpSql = false;
  bool noDebug = false;
  const wchar_t* application = nullptr;
  int repeat = 1;
  const wchar_t* dbInterface = nullptr;
  const wchar_t* dbConnect = nullptr;
};

// The database the sign-on callback connects to, and the connection it gave.
struct CheckDatabase {
  std::wstring interfaceName;
  std::wstring params;
  KCPOOL pool = nullptr;
  KcDbTransaction* transaction = nullptr;
};
CheckDatabase g_database;

using kxsupport::ConnectParameters;

void* SignOn(void*) {
  CheckDatabase& d = g_database;
  if (d.transaction) return d.transaction;
  if (!d.pool) d.pool = KcPoolCreate(0);
  KcDbTransaction* t = nullptr;
  if (!d.pool) return nullptr;
  KcDbTransInit(d.pool, d.interfaceName.c_str(), L"", L"", L"", d.params.c_str(), 0, &t);
  if (t && t->errorCode == 0) KcDbConnect(t, L"", L"", L"", 0);
  if (!t || t->errorCode != 0 || !t->connected) {
    std::fwprintf(stderr, L"kxc: the database sign-on failed: %ls\n", t ? t->message : L"no transaction record");
    if (t) KcDbTransFree(t);
    return nullptr;
  }
  d.transaction = t;
  return t;
}

void SignOff(void*) {
  if (g_database.transaction) KcDbTransFree(g_database.transaction);
  g_database.transaction = nullptr;
}

// The blocks of an object's source as cm_src_block_compile takes them: texts in the
// session's pool, which the class entries keep or kxc frees after the compile.
int CompileBlocks(RtSession* session, cm_context* context, uint32_t group, const std::vector<SourceBlock>& blocks,
                  int pass) {
  KCPOOL pool = RtSessionPool(session);
  std::vector<wchar_t*> texts;
  std::vector<int32_t> kinds;
  for (const SourceBlock& block : blocks) {
    auto* text =
        static_cast<wchar_t*>(KcPoolAlloc(pool, (block.text.size() + 1) * sizeof(wchar_t), RtSessionSubPool(session)));
    if (!text) break;
    std::wmemcpy(text, block.text.c_str(), block.text.size() + 1);
    texts.push_back(text);
    kinds.push_back(block.kind);
  }
  int result = 0;
  if (texts.size() == blocks.size())
    result = cm_src_block_compile(context, group, texts.data(), kinds.data(), static_cast<int>(texts.size()), pass);
  for (wchar_t* text : texts) KcPoolFree(pool, text);  // null once a class entry took it
  return result;
}

// What kxc says when a block compile fails without a message: the blocks it found, and
// that every other block belongs to the type a class or forward block declares.
std::wstring Unexplained(const std::vector<SourceBlock>& blocks) {
  if (blocks.empty()) return L"the file holds no //$block line: nothing was compiled";
  std::wstring found;
  bool declaresType = false;
  for (const SourceBlock& block : blocks) {
    if (!found.empty()) found += L", ";
    found += BlockKindName(block.kind) + L" at line " + std::to_wstring(block.line);
    declaresType = declaresType || block.kind == CM_BLOCK_CLASS || block.kind == CM_BLOCK_FORWARD;
  }
  std::wstring text = L"the compile failed without a message; blocks found: " + found;
  if (!declaresType) text += L"; no class or forward block declares the type the other blocks belong to";
  return text;
}

int Compile(const Request& request) {
  std::wstring text, problem;
  if (!ReadScript(request.file, text, problem)) {
    std::fwprintf(stderr, L"kxc: %ls: %ls\n", request.file, problem.c_str());
    return 1;
  }
  std::vector<SourceBlock> blocks;
  if (request.blocks) {
    if (!SplitSourceBlocks(text, blocks, problem)) {
      std::fwprintf(stderr, L"kxc: %ls: %ls\n", request.file, problem.c_str());
      return 1;
    }
  }
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  if (!session) {
    std::fputs("kxc: no run-time session\n", stderr);
    return 1;
  }
  RtSetSessionMode(session, RT_MODE_DEVELOP);
  if (request.application) RtSetDefaultApplication(session, nullptr, request.application);
  const uint32_t group = RtCreateClassGroup(session, ClassNameOf(request.file).c_str(), request.file);
  cm_db_sign_on_fn signOn = nullptr;
  cm_db_sign_off_fn signOff = nullptr;
  if (request.dbInterface) {
    g_database.interfaceName = request.dbInterface;
    g_database.params = ConnectParameters(request.dbConnect);
    signOn = SignOn;
    signOff = SignOff;
  }
  cm_context* context = group == RT_NO_GROUP ? nullptr
                                             : cm_init_script_compiler(session, RtSessionPool(session), nullptr,
                                                                       &signOn, &signOff, request.options);
  if (!context) {
    std::fputs("kxc: the compiler could not be started\n", stderr);
    RtSessionDestroy(session);
    return 1;
  }
  if (request.noDebug) cm_disable_debug_symbol(context);
  for (int run = 0; run < request.repeat; ++run) {
    const int result = request.blocks ? CompileBlocks(session, context, group, blocks, request.pass)
                                      : cm_compile_script(context, group, text.c_str());
    Print(L"result: " + std::to_wstring(result));
    size_t listed = 0;
    if (KCLIST list = cm_get_error_list(context)) {
      for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
        const auto* entry = static_cast<const cm_error_entry*>(item);
        Print(entry->text ? entry->text : L"");
        ++listed;
      }
    }
    if (request.blocks && result != 1 && listed == 0) Print(L"kxc: " + Unexplained(blocks));
    cm_free_error_list(context);
  }
  if (request.dumpClasses) DumpClasses(session, group, Print);
  if (request.dumpPcode) DumpPcode(session, context, group, Print);
  if (request.dumpSql) DumpSql(session, group, Print);
  std::fflush(stdout);
  cm_terminate(context);
  SignOff(nullptr);
  if (g_database.pool) KcPoolDestroy(g_database.pool);
  RtSessionDestroy(session);
  return 0;
}

bool ReadNumber(const wchar_t* text, unsigned long& value) {
  wchar_t* end = nullptr;
  value = std::wcstoul(text, &end, 0);
  return end && !*end && end != text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3 || std::wcscmp(argv[1], L"compile") != 0) return Usage();
  Request request;
  for (int i = 2; i < argc; ++i) {
    unsigned long value = 0;
    if (std::wcscmp(argv[i], L"--options") == 0) {
      if (i + 1 >= argc || !ReadNumber(argv[++i], value)) return Usage();
      request.options = static_cast<uint32_t>(value);
    } else if (std::wcscmp(argv[i], L"--pass") == 0) {
      if (i + 1 >= argc || !ReadNumber(argv[++i], value) || value > CM_PASS_ALL) return Usage();
      request.pass = static_cast<int>(value);
      request.passGiven = true;
    } else if (std::wcscmp(argv[i], L"--blocks") == 0) {
      request.blocks = true;
    } else if (std::wcscmp(argv[i], L"--dump-classes") == 0) {
      request.dumpClasses = true;
    } else if (std::wcscmp(argv[i], L"--dump-pcode") == 0) {
      request.dumpPcode = true;
    } else if (std::wcscmp(argv[i], L"--dump-sql") == 0) {
      request.dumpSql = true;
    } else if (std::wcscmp(argv[i], L"--no-debug") == 0) {
      request.noDebug = true;
    } else if (std::wcscmp(argv[i], L"--application") == 0) {
      if (i + 1 >= argc || !*argv[i + 1]) return Usage();
      request.application = argv[++i];
    } else if (std::wcscmp(argv[i], L"--repeat") == 0) {
      if (i + 1 >= argc || !ReadNumber(argv[++i], value) || value < 1 || value > 1000) return Usage();
      request.repeat = static_cast<int>(value);
    } else if (std::wcscmp(argv[i], L"--db") == 0) {
      if (i + 2 >= argc || !*argv[i + 1] || !*argv[i + 2]) return Usage();
      request.dbInterface = argv[++i];
      request.dbConnect = argv[++i];
    } else if (!request.file && argv[i][0] != L'-') {
      request.file = argv[i];
    } else {
      return Usage();
    }
  }
  if (!request.file || (request.passGiven && !request.blocks)) return Usage();
  return Compile(request);
}
