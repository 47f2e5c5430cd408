// kxlibtool: lists, reads and writes library files from the command line.
//
//   kxlibtool list LIBRARY [PATTERN]          name<TAB>yyyy-mm-dd hh:mm:ss (UTC)<TAB>size<TAB>comment
//                                             (size "damaged" for an entry that cannot be read whole)
//   kxlibtool read LIBRARY ENTRY              the entry's body to standard output
//   kxlibtool put LIBRARY ENTRY FILE [COMMENT]
//   kxlibtool put-all LIBRARY FILE ENTRY...    each entry with the file as its body, in order
//   kxlibtool create LIBRARY [--unicode|--single-byte] [COMMENT]
//                                             the current (Unicode) form unless --single-byte
//                                             asks for the earlier one
//
// Libraries of the single-byte form are read through kxlibdir, loaded by name as the
// system loads it; those of the Unicode form, which kxlibdir does not read, through
// kxcommon. Both take the same entry-name patterns (kxnamepattern.h), so a listing's
// PATTERN means the same for either form. Writing goes through kxcommon. Exit codes: 0 success, 1 a library or entry
// that cannot be read or written (a listing with a damaged entry included), 2 a usage error. Text output is UTF-8.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxlibdir/kxlibmgr.h"
#include "kxsupport/utf8.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

void Out(const std::string& text) { fwrite(text.data(), 1, text.size(), stdout); }

int Fail(const std::wstring& message) {
  const std::string text = "kxlibtool: " + kxsupport::ToUtf8(message) + "\n";
  fwrite(text.data(), 1, text.size(), stderr);
  return kFailed;
}

int Usage() {
  fputs(
      "usage: kxlibtool list LIBRARY [PATTERN]\n"
      "       kxlibtool read LIBRARY ENTRY\n"
      "       kxlibtool put LIBRARY ENTRY FILE [COMMENT]\n"
      "       kxlibtool put-all LIBRARY FILE ENTRY...\n"
      "       kxlibtool create LIBRARY [--unicode|--single-byte] [COMMENT]\n",
      stderr);
  return kUsage;
}

std::wstring Ansi(const char* text) {
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return {};
  std::wstring out(static_cast<size_t>(n - 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  return out;
}

// One listed entry; `damaged` when its body cannot be read whole.
struct Listed {
  std::wstring name;
  uint32_t time = 0;
  uint32_t size = 0;
  std::wstring comment;
  bool damaged = false;
};

std::string Line(const Listed& entry) {
  const time_t t = static_cast<time_t>(entry.time);
  char stamp[32] = "1970-01-01 00:00:00";
  if (const tm* utc = gmtime(&t)) strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", utc);
  return kxsupport::ToUtf8(entry.name) + "\t" + stamp + "\t" +
         (entry.damaged ? std::string("damaged") : std::to_string(entry.size)) + "\t" +
         kxsupport::ToUtf8(entry.comment) + "\n";
}

// Prints the listing; 1 with a message when an entry is damaged.
int PrintListing(const std::vector<Listed>& entries, const std::wstring& path) {
  size_t damaged = 0;
  for (const Listed& entry : entries) {
    Out(Line(entry));
    if (entry.damaged) ++damaged;
  }
  if (damaged == 0) return 0;
  return Fail(std::to_wstring(damaged) + (damaged == 1 ? L" damaged entry in " : L" damaged entries in ") + path);
}

bool IsUnicodeLibrary(const std::wstring& path) { return KcLibGetForm(nullptr, path.c_str()) == KC_LIB_FORM_UNICODE; }

// The listing shows an entry by its directory fields, which a damaged entry may still
// have; an entry counts as sound when its body reads whole to its end.
int ListThroughKxcommon(const std::wstring& path, const std::wstring& pattern) {
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
  if (!lib) return Fail(L"cannot open library " + path);
  std::vector<Listed> entries;
  const int n = KcLibEnumEntriesMatching(
      lib, pattern.c_str(),
      [](KcLibEntryRecord* r, void* user) {
        static_cast<std::vector<Listed>*>(user)->push_back({r->name, r->time, r->size, r->comment});
        return 0;
      },
      &entries);
  std::vector<char> chunk(64 * 1024);
  for (Listed& entry : entries) {
    int64_t read = 0;
    int got = KcLibEntryOpen(lib, entry.name.c_str(), KC_LIB_READ, nullptr);
    if (got == 0) {
      while ((got = KcLibEntryRead(lib, chunk.data(), static_cast<uint32_t>(chunk.size()))) > 0) read += got;
      KcLibEntryClose(lib);
    }
    entry.damaged = got < 0 || read != entry.size;
  }
  KcLibClose(lib);
  const int listed = PrintListing(entries, path);
  return n < 0 ? Fail(L"cannot list library " + path + L" (error " + std::to_wstring(n) + L")") : listed;
}

int List(const std::wstring& path, const std::wstring& givenPattern) {
  const std::wstring pattern = givenPattern.empty() ? L".*" : givenPattern;
  if (IsUnicodeLibrary(path)) return ListThroughKxcommon(path, pattern);
  KxlibdirModule lm;
  if (!lm.get()) return Fail(L"cannot load kxlibdir.dll");
  LM_LibraryHandle* h = lm.get()->OpenLibrary(path.c_str(), LM_MODE_READ);
  if (!h) return Fail(L"cannot open library " + path);
  std::wstring buffer = pattern;
  std::vector<Listed> entries;
  const int rc = lm.get()->ListEntries(
      h, buffer.data(),
      [](const LM_EntryRecord* r, void* user) {
        static_cast<std::vector<Listed>*>(user)->push_back({Ansi(r->name), r->timeStamp, r->size, Ansi(r->comment)});
      },
      &entries);
  // The reader lists an entry whose fields do not fit the file with size 0; opening and
  // reading it tells such an entry from an empty one.
  std::vector<char> chunk(64 * 1024);
  for (Listed& entry : entries) {
    std::wstring name = entry.name;
    int64_t read = 0;
    int got = lm.get()->OpenEntry(h, name.data(), LM_MODE_READ, 0);
    if (got == 0) {
      while ((got = lm.get()->ReadEntry(h, chunk.data(), static_cast<uint32_t>(chunk.size()))) > 0) read += got;
      lm.get()->CloseEntry(h);
    }
    entry.damaged = got < 0 || read != entry.size;
  }
  lm.get()->CloseLibrary(h);
  // A listing the reader ends with an error still shows the entries it listed.
  const int listed = PrintListing(entries, path);
  return rc != 0 ? Fail(L"cannot list library " + path + L" (error " + std::to_wstring(rc) + L")") : listed;
}

int Read(const std::wstring& path, const std::wstring& entry) {
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<char> chunk(64 * 1024);
  if (IsUnicodeLibrary(path)) {
    KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
    if (!lib) return Fail(L"cannot open library " + path);
    int n = KcLibEntryOpen(lib, entry.c_str(), KC_LIB_READ, nullptr);
    if (n != 0) {
      KcLibClose(lib);
      return Fail(L"cannot open entry " + entry + L" of " + path);
    }
    while ((n = KcLibEntryRead(lib, chunk.data(), static_cast<uint32_t>(chunk.size()))) > 0)
      fwrite(chunk.data(), 1, static_cast<size_t>(n), stdout);
    KcLibClose(lib);
    return n < 0 ? Fail(L"cannot read entry " + entry + L" of " + path) : 0;
  }
  KxlibdirModule lm;
  if (!lm.get()) return Fail(L"cannot load kxlibdir.dll");
  LM_LibraryHandle* h = lm.get()->OpenLibrary(path.c_str(), LM_MODE_READ);
  if (!h) return Fail(L"cannot open library " + path);
  std::wstring name = entry;
  int n = lm.get()->OpenEntry(h, name.data(), LM_MODE_READ, 0);
  if (n != 0) {
    lm.get()->CloseLibrary(h);
    return Fail(L"cannot open entry " + entry + L" of " + path);
  }
  while ((n = lm.get()->ReadEntry(h, chunk.data(), static_cast<uint32_t>(chunk.size()))) > 0)
    fwrite(chunk.data(), 1, static_cast<size_t>(n), stdout);
  lm.get()->CloseEntry(h);
  lm.get()->CloseLibrary(h);
  return n < 0 ? Fail(L"cannot read entry " + entry + L" of " + path) : 0;
}

int Put(const std::wstring& path, const std::wstring& entry, const std::wstring& file, const std::wstring& comment) {
  std::ifstream in(file.c_str(), std::ios::binary);
  if (!in) return Fail(L"cannot read " + file);
  const std::vector<char> body((std::istreambuf_iterator<char>(in)), {});
  if (body.size() > 0x7FFFFFFF) return Fail(L"file too large: " + file);
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  if (!lib) return Fail(L"cannot open library " + path + L" for writing");
  KcLibEntryRecord description{};
  comment.copy(description.comment, KC_LIB_MAX_COMMENT);
  int rc = KcLibEntryOpen(lib, entry.c_str(), KC_LIB_READWRITE, &description);
  if (rc == 0 && !body.empty() &&
      KcLibEntryWrite(lib, body.data(), static_cast<uint32_t>(body.size())) != static_cast<int>(body.size()))
    rc = KC_LIB_E_IO;
  if (rc == 0) rc = KcLibEntryClose(lib);
  const int closed = KcLibClose(lib);
  if (rc != 0 || closed != 0)
    return Fail(L"cannot write entry " + entry + L" of " + path + L" (error " + std::to_wstring(rc ? rc : closed) +
                L")");
  return 0;
}

int Create(const std::wstring& path, bool unicode, const std::wstring& comment) {
  const int rc =
      KcLibCreateEx(nullptr, path.c_str(), comment.c_str(), unicode ? KC_LIB_FORM_UNICODE : KC_LIB_FORM_SINGLE_BYTE);
  if (rc == KC_LIB_E_EXISTS) return Fail(L"library exists already: " + path);
  return rc != 0 ? Fail(L"cannot create library " + path + L" (error " + std::to_wstring(rc) + L")") : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  KcSetQuiet(1);
  const std::vector<std::wstring> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::wstring& command = args[0];
  const size_t n = args.size();
  try {
    if (command == L"list" && (n == 2 || n == 3)) return List(args[1], n == 3 ? args[2] : L"");
    if (command == L"read" && n == 3) return Read(args[1], args[2]);
    if (command == L"put" && (n == 4 || n == 5)) return Put(args[1], args[2], args[3], n == 5 ? args[4] : L"");
    if (command == L"put-all" && n >= 4) {
      for (size_t i = 3; i < n; ++i)
        if (const int rc = Put(args[1], args[i], args[2], L"")) return rc;
      return 0;
    }
    if (command == L"create" && n >= 2 && n <= 4) {
      bool formGiven = false, unicode = true;
      std::wstring comment;
      for (size_t i = 2; i < n; ++i) {
        if ((args[i] == L"--unicode" || args[i] == L"--single-byte") && !formGiven) {
          formGiven = true;
          unicode = args[i] == L"--unicode";
        } else if (comment.empty() && i == n - 1) {
          comment = args[i];
        } else {
          return Usage();
        }
      }
      return Create(args[1], unicode, comment);
    }
  } catch (...) {
    return Fail(L"out of memory");
  }
  return Usage();
}
