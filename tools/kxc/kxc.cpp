// kxc: compiles Korlang scripts through the compiler's exported functions, as a host
// does, and prints the result and the error list.
//
//   kxc scan FILE      prints "result: R" (1 when the text is blocks and declarations),
//                      then "item KIND BEGIN END" for each outline item of FILE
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

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kxsupport/connect_params.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "kxnativebuild.h"
#include "kxcommon/kc_profile.h"
#include "kxcommon/kc_trace.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/utf8.h"
#include "class_dump.h"
#include "pcode_dump.h"
#include "source_blocks.h"

namespace {

int Usage() {
  std::fputs(
      "usage: kxc scan FILE\n"
      "       kxc compile FILE [--options N] [--blocks [--pass N]] [--dump-classes] [--dump-pcode]\n"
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

// ---- kxc build TARGET FILE... [OPTION]...: each FILE is compiled as with --blocks (one
// group each, named after the file, in order); then the session's application is built
// into TARGET through the run time (a TARGET ending ".dll" as a dynamic library). Prints
// "compile NAME: R" and the error entries per file, "progress P NAME" per progress call
// with --progress, "build: R", "message N: TEXT" when the record holds a message and
// "link: TEXT" per link error. Options: --work DIR (TEMP and TMP), --ini PATH, --optimize N
// (default 0), --lines, --trace-calls, --win16, --kludge, --icon PATH, --visual-styles,
// --manifest TEXT, --info FIELD=TEXT (company, description, copyright, product,
// productversion, productnumbers, fileversion, filenumbers), --strings A B NAME...,
// --typedef N, --category N (on for the build's trace channel), --keep (category 92),
// --abandon (the finish-up abandons), --cancel-progress K (the Kth progress call answers 0).
struct BuildRequest {
  std::wstring target;
  std::vector<std::wstring> files;
  KX_ExeBuildRecord record{};
  std::wstring manifest;
  bool hasManifest = false;
  bool progress = false;
  unsigned long cancelAt = 0;
  std::vector<std::wstring> texts;  // owners of the record's texts
  std::vector<int> categories;
  std::vector<unsigned char> strings;
};
BuildRequest* g_build = nullptr;
unsigned long g_progressCalls = 0;

int __stdcall BuildProgress(KX_ExeBuildRecord* record) {
  ++g_progressCalls;
  if (g_build && g_build->progress)
    Print(L"progress " + std::to_wstring(record->progressPhase) + L" " +
          (record->progressName ? record->progressName : L""));
  return g_build && g_build->cancelAt == g_progressCalls ? 0 : 1;
}

int BuildUsage() {
  std::fputs(
      "usage: kxc build TARGET FILE... [--work DIR] [--ini PATH] [--optimize N] [--lines] [--trace-calls]\n"
      "                 [--win16] [--kludge] [--icon PATH] [--visual-styles] [--manifest TEXT]\n"
      "                 [--info FIELD=TEXT] [--strings A B NAME...] [--typedef N] [--category N] [--keep]\n"
      "                 [--abandon] [--cancel-progress K] [--progress]\n",
      stderr);
  return 2;
}

int BuildCommand(int argc, wchar_t** argv) {
  if (argc < 4) return BuildUsage();
  BuildRequest request;
  request.texts.reserve(static_cast<size_t>(argc) + 8);
  KX_ExeBuildRecord& r = request.record;
  request.target = argv[2];
  const std::wstring lower = [&] {
    std::wstring t = request.target;
    CharLowerBuffW(t.data(), static_cast<DWORD>(t.size()));
    return t;
  }();
  r.isExecutable = lower.size() < 4 || lower.compare(lower.size() - 4, 4, L".dll") != 0;
  r.machineCode = 1;
  std::vector<std::wstring> names;
  bool strings = false;
  for (int i = 3; i < argc; ++i) {
    const std::wstring arg = argv[i];
    unsigned long value = 0;
    auto next = [&](std::wstring& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    auto keep = [&](const std::wstring& text) {
      request.texts.push_back(text);
      return request.texts.back().c_str();
    };
    std::wstring text;
    if (arg.compare(0, 2, L"--") != 0) {
      if (strings) names.push_back(arg);
      else request.files.push_back(arg);
      continue;
    }
    strings = false;
    if (arg == L"--work") {
      if (!next(text)) return BuildUsage();
      SetEnvironmentVariableW(L"TEMP", text.c_str());
      SetEnvironmentVariableW(L"TMP", text.c_str());
    } else if (arg == L"--ini") {
      if (!next(text)) return BuildUsage();
      KcProfileSetPath(text.c_str());
    } else if (arg == L"--optimize") {
      if (!next(text) || !ReadNumber(text.c_str(), value) || value > 3) return BuildUsage();
      r.optimization = static_cast<int32_t>(value);
    } else if (arg == L"--lines") {
      r.lineNumbers = 1;
    } else if (arg == L"--trace-calls") {
      r.traceCalls = 1;
    } else if (arg == L"--win16") {
      r.win16 = 1;
    } else if (arg == L"--kludge") {
      r.serverKludge = 1;
    } else if (arg == L"--icon") {
      if (!next(text)) return BuildUsage();
      r.iconPath = keep(text);
    } else if (arg == L"--visual-styles") {
      r.visualStyles = 1;
    } else if (arg == L"--manifest") {
      if (!next(request.manifest)) return BuildUsage();
      request.hasManifest = true;
    } else if (arg == L"--info") {
      if (!next(text) || text.find(L'=') == std::wstring::npos) return BuildUsage();
      const std::wstring field = text.substr(0, text.find(L'='));
      const wchar_t* v = keep(text.substr(text.find(L'=') + 1));
      if (field == L"company") r.companyName = v;
      else if (field == L"description") r.fileDescription = v;
      else if (field == L"copyright") r.legalCopyright = v;
      else if (field == L"product") r.productName = v;
      else if (field == L"productversion") r.productVersion = v;
      else if (field == L"productnumbers") r.productNumbers = v;
      else if (field == L"fileversion") r.fileVersion = v;
      else if (field == L"filenumbers") r.fileNumbers = v;
      else return BuildUsage();
    } else if (arg == L"--strings") {
      unsigned long a = 0, b = 0;
      if (i + 2 >= argc || !ReadNumber(argv[i + 1], a) || !ReadNumber(argv[i + 2], b)) return BuildUsage();
      i += 2;
      request.strings.assign(8, 0);
      std::memcpy(request.strings.data(), &a, 4);
      std::memcpy(request.strings.data() + 4, &b, 4);
      strings = true;
    } else if (arg == L"--typedef") {
      if (!next(text) || !ReadNumber(text.c_str(), value)) return BuildUsage();
      r.typedefSwitch = static_cast<int32_t>(value);
    } else if (arg == L"--category") {
      if (!next(text) || !ReadNumber(text.c_str(), value) || value > 127) return BuildUsage();
      request.categories.push_back(static_cast<int>(value));
    } else if (arg == L"--keep") {
      request.categories.push_back(92);
    } else if (arg == L"--abandon") {
      r.runtimeWord1 |= 0x1;
    } else if (arg == L"--cancel-progress") {
      if (!next(text) || !ReadNumber(text.c_str(), request.cancelAt) || request.cancelAt == 0) return BuildUsage();
    } else if (arg == L"--progress") {
      request.progress = true;
    } else {
      return BuildUsage();
    }
  }
  if (request.files.empty()) return BuildUsage();
  if (!request.strings.empty()) {
    // The string-table record: a, b and names of 32 characters, name b the one used.
    unsigned long b = 0;
    std::memcpy(&b, request.strings.data() + 4, 4);
    const size_t count = names.size() > b ? names.size() : b + 1;
    request.strings.resize(8 + count * 64, 0);
    for (size_t n = 0; n < names.size(); ++n)
      std::memcpy(request.strings.data() + 8 + n * 64, names[n].c_str(), std::min<size_t>(names[n].size(), 31) * 2);
    r.stringTable = request.strings.data();
  }
  r.targetPath = request.target.c_str();
  r.progress = BuildProgress;
  g_build = &request;
  KcTraceChannel* channel = KcTraceChannelCreate(L"kxc build");
  if (!request.categories.empty() && channel) {
    std::wstring list;
    for (int c : request.categories) list += (list.empty() ? L"" : L",") + std::to_wstring(c);
    KcTraceSetCategories(list.c_str());
    channel->on = 1;
  } else {
    KcTraceSetCategories(L"");
  }
  KcTraceSelect(channel);
  RtSession* session = RtSessionCreate(channel, nullptr, nullptr);
  cm_context* context =
      session ? cm_init_script_compiler(session, RtSessionPool(session), nullptr, nullptr, nullptr, 0) : nullptr;
  if (!context) {
    std::fputs("kxc: the compiler could not be started\n", stderr);
    if (session) RtSessionDestroy(session);
    return 1;
  }
  RtSetSessionMode(session, RT_MODE_DEVELOP);
  int status = 0;
  for (const std::wstring& file : request.files) {
    std::wstring source, problem;
    std::vector<SourceBlock> blocks;
    if (!ReadScript(file.c_str(), source, problem) || !SplitSourceBlocks(source, blocks, problem)) {
      std::fwprintf(stderr, L"kxc: %ls: %ls\n", file.c_str(), problem.c_str());
      status = 1;
      break;
    }
    const std::wstring name = ClassNameOf(file);
    const uint32_t group = RtCreateClassGroup(session, name.c_str(), file.c_str());
    const int result = CompileBlocks(session, context, group, blocks, CM_PASS_ALL);
    Print(L"compile " + name + L": " + std::to_wstring(result));
    if (KCLIST list = cm_get_error_list(context))
      for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
        const auto* entry = static_cast<const cm_error_entry*>(item);
        Print(entry->text ? entry->text : L"");
      }
    cm_free_error_list(context);
  }
  if (status == 0) {
    const wchar_t* manifest = request.hasManifest ? request.manifest.c_str() : nullptr;
    const int built = r.isExecutable ? RtBuildExecutable(session, &r, 0, manifest) : RtBuildDynamicLibrary(session, &r);
    Print(L"build: " + std::to_wstring(built));
    if (r.messageId) Print(L"message " + std::to_wstring(r.messageId) + L": " + (r.messageText ? r.messageText : L""));
    const wchar_t* const* errors = nullptr;
    const uint32_t count = RtGetLinkErrors(session, &errors);
    for (uint32_t e = 0; e < count; ++e) Print(std::wstring(L"link: ") + errors[e]);
  }
  std::fflush(stdout);
  g_build = nullptr;
  cm_terminate(context);
  RtSessionDestroy(session);
  KcTraceSelect(nullptr);
  KcTraceChannelDestroy(channel);
  return status;
}

// The text the outline scanner reads, one character a call.
const std::wstring* g_scanText = nullptr;
size_t g_scanAt = 0;
wchar_t __stdcall ScanCharacter() { return g_scanAt < g_scanText->size() ? (*g_scanText)[g_scanAt++] : 0; }

// kxc scan FILE: "result: R", then "item KIND BEGIN END" per outline item.
int ScanCommand(int argc, wchar_t** argv) {
  if (argc != 3) return Usage();
  std::wstring text, problem;
  if (!ReadScript(argv[2], text, problem)) {
    std::fwprintf(stderr, L"kxc: %ls: %ls\n", argv[2], problem.c_str());
    return 1;
  }
  // The scanner's exports are undecorated standard-call names: bound by name.
  HMODULE compiler = GetModuleHandleW(L"kxcompiler.dll");
  auto init = reinterpret_cast<decltype(&scn_init)>(reinterpret_cast<void*>(GetProcAddress(compiler, "scn_init")));
  auto source =
      reinterpret_cast<decltype(&scn_source)>(reinterpret_cast<void*>(GetProcAddress(compiler, "scn_source")));
  KCPOOL pool = KcPoolCreate(0);
  scn_scanner* scanner = pool && init && source ? init(nullptr, pool) : nullptr;
  if (!scanner) {
    std::fputs("kxc: no scanner\n", stderr);
    KcPoolDestroy(pool);
    return 1;
  }
  g_scanText = &text;
  g_scanAt = 0;
  Print(L"result: " + std::to_wstring(source(scanner, ScanCharacter)));
  for (int32_t i = 0; i < scanner->count; ++i) {
    const scn_item& item = scanner->items[i];
    Print(L"item " + std::to_wstring(item.kind) + L" " + std::to_wstring(item.begin_line) + L" " +
          std::to_wstring(item.end_line));
  }
  KcPoolDestroy(pool);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && std::wcscmp(argv[1], L"build") == 0) return BuildCommand(argc, argv);
  if (argc >= 2 && std::wcscmp(argv[1], L"scan") == 0) return ScanCommand(argc, argv);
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
