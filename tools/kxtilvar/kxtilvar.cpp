// kxtilvar: runs library and compile operations through kxtoolapi on one session, as an
// outside tool does.
//
//   kxtilvar [--ansi] OPERATION...
//
// --ansi opens a single-byte session (texts in the process code page). Each operation
// prints its callback lines, then one line: the result code (for exports " size=S"), and,
// when the session's message is not empty, a blank and the message. Operations:
//   --config CLOBBER EXPENC HEADERS BINARY TOFILE DIR IMPENC DEBUG   (DIR "-": none)
//   --libs LIB;LIB...            --app LIB NAME ("- -": the built-in application)
//   --create LIB COMMENT         --delete-library LIB        --comment LIB TEXT
//   --dir LIB                    (lines "entry NAME TYPE SIZE COMMENT")
//   --info LIB NAME TYPE         (line "info OBJECTSIZE SOURCESIZE COMMENT")
//   --copy SRC DST NAME TYPE     --move SRC DST NAME TYPE    --delete LIB NAME TYPE
//   --export LIB NAME TYPE OUT [SIZE]   (a SIZE-byte buffer, default 1 MB; S bytes to OUT)
//   --import LIB NAME TYPE FILE [COMMENT]   (FILE's bytes are the source)
//   --import-list N LIB NAME TYPE FILE...   --regenerate LIB NAME TYPE
//   --rebuild TYPE USERDATA      --hierarchy LIB NAME TYPE   --references LIB NAME TYPE
//   --import-extension LIB DLL   --error SIZE (prints only the text the buffer gets)
//   --exe-info T0|...|T8         (the nine version texts; "-" for a null one)
//   --exe PATH ICON FLAGS LIBFLAGS [RES]   (LIBFLAGS: F;F;... one per library, "-" none)
//   --dll-create LIB FLAGS [RES]  (link errors print as "link TEXT")
// Compile messages print as "error LEVEL LINE TEXT". Exit 0 when every operation ran, 1
// when no session opened or a file could not be read, 2 for a wrong command line.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kxtoolapi/kxtoolapi.h"

namespace {

// Set once in wmain before the session opens. It has to agree with the open call used, because the
// API passes session texts as untyped pointers and only this flag tells whether they hold char or
// wchar_t.
bool g_ansi = false;

void Print(const std::wstring& line) {
  const std::wstring text = line + L"\n";
  // The first call only measures. The length is given explicitly, so no terminator is counted or
  // written: a two-character line such as "é\n" gives 3 bytes.
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  // Flushed line by line, so what has been printed is out even if a later library call ends the
  // process.
  std::fflush(stdout);
}

// A text of the session's width.
std::wstring FromSession(const void* text) {
  // Null reads as empty text, so callbacks can hand over a text field without testing it first.
  if (!text) return L"";
  if (!g_ansi) return static_cast<const wchar_t*>(text);
  const char* narrow = static_cast<const char*>(text);
  // With -1 the count includes the terminator, so n is at least 1 on success. A failure gives 0,
  // and the one-character buffer then yields an empty text.
  const int n = MultiByteToWideChar(CP_ACP, 0, narrow, -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide.data(), n);
  // Drops the counted terminator: "abc" gives n = 4 and is cut back to 3. Otherwise the NUL would
  // end up inside the printed lines.
  wide.resize(wcslen(wide.c_str()));
  return wide;
}

// A cursor over the command line that wmain and Run share. Nothing separates operations, so each
// must consume exactly its own operands for the next word to be read as an operation.
class Arguments {
 public:
  explicit Arguments(std::vector<std::wstring> args) : args_(std::move(args)) {}
  bool More() const { return at_ < args_.size(); }
  // Tells whether an optional operand follows. rfind with position 0 tests only the beginning of
  // the word, so "-" is an operand and "--dir" is not. After "--export L N 1 out", the word "4096"
  // is taken as the size, while "--dir" leaves the default.
  bool Operand() const { return More() && args_[at_].rfind(L"--", 0) != 0; }
  // Precondition: More() is true. The reference points into args_, which does not change after
  // construction, so it stays valid while the cursor moves on.
  const std::wstring& Next() { return args_[at_++]; }
  // Takes words as they stand, even those that begin with "--", so a required operand may look
  // like an operation. When the words run out, the cursor is left at the end and out holds a
  // partial list that must not be used.
  bool Take(size_t count, std::vector<std::wstring>& out) {
    out.clear();
    for (size_t i = 0; i < count; ++i) {
      if (!More()) return false;
      out.push_back(Next());
    }
    return true;
  }

 private:
  std::vector<std::wstring> args_;
  size_t at_ = 0;
};

// Session texts: each lives in its own heap block until the operation ends.
class Scope {
 public:
  // Run declares its Scope before it makes any API call, so the texts outlive the call that reads
  // them and are released on every return path.
  ~Scope() {
    for (void* block : blocks_) std::free(block);
  }
  // Null for "-" when `dashIsNull`.
  KXTILVAR_TEXT Text(const std::wstring& text, bool dashIsNull = false) {
    // Without dashIsNull a "-" goes through as ordinary text, so each call site decides whether a
    // dash means "none".
    if (dashIsNull && text == L"-") return nullptr;
    if (!g_ansi) {
      // The extra character is for the terminator, which c_str() supplies to wmemcpy.
      auto* copy = static_cast<wchar_t*>(std::malloc((text.size() + 1) * sizeof(wchar_t)));
      wmemcpy(copy, text.c_str(), text.size() + 1);
      blocks_.push_back(copy);
      return copy;
    }
    // n counts the terminator because the length is -1. If the conversion fails, n is 0 and the
    // one-byte block keeps the empty text set below, so the API sees "" and not null.
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    auto* copy = static_cast<char*>(std::malloc(n > 0 ? static_cast<size_t>(n) : 1));
    copy[0] = '\0';
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, copy, n, nullptr, nullptr);
    blocks_.push_back(copy);
    return copy;
  }

 private:
  std::vector<void*> blocks_;
};

std::wstring Message(KXTILVAR_Session session) {
  // 256 wchar_t take 512 bytes on Windows, so one buffer serves both session widths with the same
  // limit of 256. The zeros make the message empty if the call writes nothing.
  char buffer[512] = {};
  KXTILVAR_SessionGetError(session, buffer, 256);
  return FromSession(buffer);
}

// Most callers pass the API call itself as the code argument, so it has finished before Message()
// asks the session for its text. With code 0, extra " size=12" and no message, the line is "0
// size=12".
void Result(KXTILVAR_Session session, int32_t code, const std::wstring& extra = L"") {
  std::wstring line = std::to_wstring(code) + extra;
  const std::wstring message = Message(session);
  if (!message.empty()) line += L" " + message;
  Print(line);
}

int __stdcall DirLine(void* record, void*) {
  // The record arrives untyped and its layout follows the session width, so reading it through the
  // other struct would take names and sizes from the wrong places.
  if (g_ansi) {
    const auto* entry = static_cast<const KXTILVAR_DirEntryA*>(record);
    // The comment field may be filled to its end without a terminator. strnlen stops at 256, and
    // the std::string copy adds the terminator that FromSession relies on.
    const std::string comment(entry->comment, strnlen(entry->comment, 256));
    Print(L"entry " + FromSession(entry->name) + L" " + std::to_wstring(entry->type) + L" " +
          std::to_wstring(entry->size) + L" " + FromSession(comment.c_str()));
  } else {
    const auto* entry = static_cast<const KXTILVAR_DirEntry*>(record);
    Print(L"entry " + std::wstring(entry->name) + L" " + std::to_wstring(entry->type) + L" " +
          std::to_wstring(entry->size) + L" " + entry->comment);
  }
  return 0;
}

void __stdcall AncestorLine(KXTILVAR_Ancestor* ancestor, void*) { Print(L"ancestor " + FromSession(ancestor->name)); }

void __stdcall ReferenceLine(KXTILVAR_Reference* reference, void*) {
  Print(L"reference " + FromSession(reference->name) + L" " + std::to_wstring(reference->type));
}

void __stdcall LinkLine(KXTILVAR_LinkError* error, void*) { Print(L"link " + FromSession(error->text)); }

// Shared by the imports, --regenerate and --rebuild. The user pointer is ignored, so the USERDATA
// of --rebuild does not show in these lines.
void __stdcall CompileLine(KXTILVAR_CompileError* error, void*) {
  Print(L"error " + std::to_wstring(error->level) + L" " + std::to_wstring(error->line) + L" " +
        FromSession(error->text));
}

bool ReadFile(const std::wstring& path, std::string& bytes) {
  // Binary mode keeps line ends as they are in the file, so the length passed on with the source
  // matches its bytes. An empty file is a success with empty bytes.
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFileBytes(const std::wstring& path, const char* bytes, size_t count) {
  // Truncating means that a count of 0 still leaves an empty file behind. A failed open needs no
  // test of its own, since the write then fails and the stream converts to false.
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(bytes, static_cast<std::streamsize>(count));
  return static_cast<bool>(out);
}

// Text without leading digits gives 0 and trailing text is ignored: "12x" is 12, "abc" is 0. A bad
// number is therefore not a usage error by itself.
int Number(const std::wstring& text) { return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)); }

std::vector<std::wstring> Split(const std::wstring& list) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  // Empty parts are kept. The "<=" lets a closing separator yield one more part: "a;" gives "a"
  // and "", and an empty list gives a single empty part.
  while (start <= list.size()) {
    const size_t end = list.find(L';', start);
    parts.push_back(list.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return parts;
}

int Usage() {
  std::fputs("usage: kxtilvar [--ansi] OPERATION... (see the head of kxtilvar.cpp)\n", stderr);
  return 2;
}

// Runs one operation; 2 for a wrong command line, 1 for an unreadable file.
int Run(KXTILVAR_Session session, const std::wstring& op, Arguments& args, bool& toFile) {
  std::vector<std::wstring> a;
  Scope scope;
  // Each call refills a from the cursor. An operation that calls it more than once, as
  // --import-list does, must copy out what it needs before the next call.
  auto need = [&](size_t n) { return args.Take(n, a); };
  if (op == L"--config") {
    if (!need(8)) return 2;
    KXTILVAR_Config config{Number(a[0]), Number(a[1]),           Number(a[2]), Number(a[3]),
                           Number(a[4]), scope.Text(a[5], true), Number(a[6]), Number(a[7])};
    // The flag belongs to wmain and outlasts this operation: a later --export reads it to decide
    // whether the buffer should be written to OUT. It follows the operand even if the configure
    // call reports an error.
    toFile = config.exportToFile != 0;
    Result(session, KXTILVAR_ConfigureSession(session, &config));
  } else if (op == L"--libs") {
    if (!need(1)) return 2;
    std::vector<KXTILVAR_TEXT> libs;
    // Split returns at least one part, so the array is never empty. The pointers lead to separate
    // heap blocks, so growth of libs does not disturb them.
    for (const std::wstring& lib : Split(a[0])) libs.push_back(scope.Text(lib));
    Result(session, KXTILVAR_SessionSetLibraryList(session, libs.data(), static_cast<int32_t>(libs.size())));
  } else if (op == L"--app") {
    if (!need(2)) return 2;
    Result(session, KXTILVAR_SessionSetCurrentAppl(session, scope.Text(a[0], true), scope.Text(a[1], true)));
  } else if (op == L"--create") {
    if (!need(2)) return 2;
    Result(session, KXTILVAR_LibraryCreate(session, scope.Text(a[0]), scope.Text(a[1])));
  } else if (op == L"--delete-library") {
    if (!need(1)) return 2;
    Result(session, KXTILVAR_LibraryDelete(session, scope.Text(a[0])));
  } else if (op == L"--comment") {
    if (!need(2)) return 2;
    Result(session, KXTILVAR_LibraryCommentModify(session, scope.Text(a[0]), scope.Text(a[1])));
  } else if (op == L"--dir") {
    if (!need(1)) return 2;
    Result(session, KXTILVAR_LibraryDirectory(session, scope.Text(a[0]), nullptr, 0, DirLine, nullptr));
  } else if (op == L"--info") {
    if (!need(3)) return 2;
    // In a single-byte session the same storage is read through KXTILVAR_EntryInfoA. The sizes as
    // well as the comment must be picked by width, since the two layouts differ.
    KXTILVAR_EntryInfo info{};
    const int32_t code =
        KXTILVAR_LibraryEntryInformation(session, scope.Text(a[0]), scope.Text(a[1]), Number(a[2]), &info);
    if (code == 0) {
      const std::wstring comment =
          g_ansi ? FromSession(reinterpret_cast<KXTILVAR_EntryInfoA*>(&info)->comment) : std::wstring(info.comment);
      const auto* narrow = reinterpret_cast<KXTILVAR_EntryInfoA*>(&info);
      const uint32_t objectSize = g_ansi ? narrow->objectSize : info.objectSize;
      const uint32_t sourceSize = g_ansi ? narrow->sourceSize : info.sourceSize;
      Print(L"info " + std::to_wstring(objectSize) + L" " + std::to_wstring(sourceSize) + L" " + comment);
    }
    Result(session, code);
  } else if (op == L"--copy" || op == L"--move") {
    if (!need(4)) return 2;
    // Both functions take the same arguments, so one call below serves either operation.
    auto fn = op == L"--copy" ? KXTILVAR_LibraryEntryCopy : KXTILVAR_LibraryEntryMove;
    Result(session, fn(session, scope.Text(a[0]), scope.Text(a[1]), scope.Text(a[2]), Number(a[3])));
  } else if (op == L"--delete") {
    if (!need(3)) return 2;
    Result(session, KXTILVAR_LibraryEntryDelete(session, scope.Text(a[0]), scope.Text(a[1]), Number(a[2])));
  } else if (op == L"--export") {
    if (!need(4)) return 2;
    // The size reaches the API as given, even when it is 0 or negative, while the buffer keeps at
    // least one byte so that data() points to real storage.
    const int size = args.Operand() ? Number(args.Next()) : 1 << 20;
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 1));
    // -1 stands for "not set by the call": no file is written then, and the line shows "size=-1".
    int32_t outSize = -1;
    const int32_t code = KXTILVAR_LibraryEntryExportEx(session, scope.Text(a[0]), scope.Text(a[1]), Number(a[2]),
                                                       buffer.data(), size, &outSize);
    if (!toFile && outSize >= 0) {
      // The reported size may be larger than the buffer, so the smaller of the two limits what is
      // read: SIZE 10 with a reported 50 gives at most 10 bytes.
      const size_t count = std::min<size_t>(static_cast<size_t>(outSize), buffer.size());
      // If a size was reported but the export failed, OUT is still created or emptied, so older
      // contents cannot pass for this result.
      if (!WriteFileBytes(a[3], buffer.data(), code == 0 ? count : 0)) return 1;
    }
    Result(session, code, L" size=" + std::to_wstring(outSize));
  } else if (op == L"--import") {
    if (!need(4)) return 2;
    // A comment that begins with "--" cannot be given here, because it would be read as the next
    // operation.
    const std::wstring comment = args.Operand() ? args.Next() : L"";
    std::string source;
    if (!ReadFile(a[3], source)) return 1;
    // The length goes along with the pointer, so a source may contain NUL bytes. An absent or
    // empty comment is passed as null.
    Result(session, KXTILVAR_CompileEntryImport(session, scope.Text(a[0]), scope.Text(a[1]), Number(a[2]),
                                                comment.empty() ? nullptr : scope.Text(comment), source.data(),
                                                static_cast<int32_t>(source.size()), CompileLine, nullptr));
  } else if (op == L"--import-list") {
    if (!need(1)) return 2;
    const int count = Number(a[0]);
    // Checked before count sizes the vector below. Text that is no number has become 0 by now and
    // is refused here as well.
    if (count < 1 || count > 10000) return 2;
    std::vector<KXTILVAR_TEXT> libs, names, comments;
    std::vector<int32_t> types, lengths;
    // Sized once and never grown. data keeps pointers into these strings, and a reallocation could
    // move short strings, which live inside the string objects, and leave the pointers stale.
    std::vector<std::string> sources(static_cast<size_t>(count));
    std::vector<const void*> data;
    for (int i = 0; i < count; ++i) {
      if (!need(4)) return 2;
      // Returning here means that nothing has been imported yet, since the API call comes after
      // every file has been read.
      if (!ReadFile(a[3], sources[static_cast<size_t>(i)])) return 1;
      libs.push_back(scope.Text(a[0]));
      names.push_back(scope.Text(a[1]));
      types.push_back(Number(a[2]));
      // The arrays run in parallel and are passed with one count, so each pass must add one
      // element to each of them, even a null comment.
      comments.push_back(nullptr);
      data.push_back(sources[static_cast<size_t>(i)].data());
      lengths.push_back(static_cast<int32_t>(sources[static_cast<size_t>(i)].size()));
    }
    Result(session, KXTILVAR_CompileEntryImportList(session, libs.data(), names.data(), types.data(), comments.data(),
                                                    data.data(), lengths.data(), count, CompileLine, nullptr));
  } else if (op == L"--regenerate") {
    if (!need(3)) return 2;
    Result(session, KXTILVAR_CompileEntryRegenerate(session, scope.Text(a[0]), scope.Text(a[1]), Number(a[2]),
                                                    CompileLine, nullptr));
  } else if (op == L"--rebuild") {
    if (!need(2)) return 2;
    // USERDATA travels as the pointer value itself, not as an address. The cast to intptr_t widens
    // the number first where pointers are 64 bits.
    Result(session, KXTILVAR_ApplicationRebuild(session, Number(a[0]), CompileLine,
                                                reinterpret_cast<void*>(static_cast<intptr_t>(Number(a[1])))));
  } else if (op == L"--hierarchy" || op == L"--references") {
    if (!need(3)) return 2;
    if (op == L"--hierarchy")
      Result(session, KXTILVAR_ObjectQueryHierarchy(session, scope.Text(a[0]), scope.Text(a[1]), Number(a[2]),
                                                    AncestorLine, nullptr));
    else
      Result(session, KXTILVAR_ObjectQueryReference(session, scope.Text(a[0]), scope.Text(a[1]), Number(a[2]),
                                                    ReferenceLine, nullptr));
  } else if (op == L"--import-extension") {
    if (!need(2)) return 2;
    Result(session, KXTILVAR_ImportKXeXtension(session, scope.Text(a[0]), scope.Text(a[1])));
  } else if (op == L"--exe-info") {
    if (!need(1)) return 2;
    std::vector<std::wstring> parts;
    // Eight bars give nine parts. An empty part between two bars is passed on as an empty text,
    // which is different from the null that "-" stands for.
    for (size_t start = 0;;) {
      const size_t end = a[0].find(L'|', start);
      parts.push_back(a[0].substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
      if (end == std::wstring::npos) break;
      start = end + 1;
    }
    if (parts.size() != 9) return 2;
    KXTILVAR_TEXT t[9];
    for (size_t i = 0; i < 9; ++i) t[i] = scope.Text(parts[i], true);
    KXTILVAR_ExeInfo info{t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]};
    Result(session, KXTILVAR_SetExeInfo(session, &info));
  } else if (op == L"--exe") {
    if (!need(4)) return 2;
    const std::wstring resources = args.Operand() ? args.Next() : L"";
    std::vector<int32_t> flags;
    if (a[3] != L"-")
      for (const std::wstring& flag : Split(a[3])) flags.push_back(Number(flag));
    flags.push_back(0);  // a flag array even for none
    // The count leaves out the zero appended above: "1;0" makes three elements and a count of 2,
    // "-" makes one element and a count of 0.
    Result(session,
           KXTILVAR_ExecutableCreate(session, scope.Text(a[0]), scope.Text(a[1]),
                                     resources.empty() ? nullptr : scope.Text(resources), LinkLine, nullptr,
                                     flags.data(), static_cast<int32_t>(flags.size() - 1), Number(a[2]), nullptr));
  } else if (op == L"--dll-create") {
    if (!need(2)) return 2;
    const std::wstring resources = args.Operand() ? args.Next() : L"";
    Result(session,
           KXTILVAR_DynamicLibraryCreate(session, scope.Text(a[0]), resources.empty() ? nullptr : scope.Text(resources),
                                         Number(a[1]), nullptr));
  } else if (op == L"--error") {
    if (!need(1)) return 2;
    const int size = Number(a[0]);
    // One zeroed character more than SIZE keeps the text terminated even if the call fills all it
    // was given: SIZE 5 allocates 6. In a single-byte session the same storage is more than
    // enough.
    std::vector<wchar_t> buffer(static_cast<size_t>(size > 0 ? size : 1) + 1, L'\0');
    KXTILVAR_SessionGetError(session, buffer.data(), size);
    Print(FromSession(buffer.data()));
  } else {
    // A surplus operand also ends up here, because it is read as the name of an operation.
    return 2;
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> list(argv + 1, argv + argc);
  // Recognised only as the first word. Further on it would reach Run as an unknown operation.
  if (!list.empty() && list[0] == L"--ansi") {
    g_ansi = true;
    list.erase(list.begin());
  }
  if (list.empty()) return Usage();
  KXTILVAR_Session session = g_ansi ? KXTILVAR_SessionOpenA() : KXTILVAR_SessionOpen();
  if (!session) {
    std::fputs("kxtilvar: no session\n", stderr);
    return 1;
  }
  Arguments args(list);
  bool toFile = false;
  int status = 0;
  // Only usage and file errors stop the loop. A failing result code from the API is printed and
  // Run still returns 0, so the next operation runs. Operations done before a stop keep their
  // effect.
  while (args.More() && status == 0) {
    const std::wstring op = args.Next();
    status = Run(session, op, args, toFile);
    if (status == 2) {
      std::fwprintf(stderr, L"kxtilvar: wrong operands for %ls\n", op.c_str());
      Usage();
    } else if (status == 1) {
      std::fwprintf(stderr, L"kxtilvar: a file of %ls cannot be read or written\n", op.c_str());
    }
  }
  // Every path that opened a session passes here, a usage error in the middle of the list
  // included.
  KXTILVAR_SessionClose(session);
  return status;
}
