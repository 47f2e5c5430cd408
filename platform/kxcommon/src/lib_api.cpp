// The exported library-file functions: argument checks, handle states and the
// operations made of several engine steps (copy, move, hexadecimal text, appending to an
// executable). No exception leaves these functions.
#include <cstring>
#include <cwchar>
#include <ctime>
#include <new>

#include "kxnamepattern.h"
#include "lib_internal.h"

using namespace kc::lib;

namespace {

template <typename Fn>
int Guard(Fn&& fn) {
  try {
    return fn();
  } catch (const std::bad_alloc&) {
    return KC_LIB_E_NO_MEMORY;
  } catch (...) {
    return KC_LIB_E_IO;
  }
}

uint32_t Now() { return static_cast<uint32_t>(std::time(nullptr)); }

std::wstring FullPath(const wchar_t* path) {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(path, static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
  return n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) : std::wstring(path);
}

// The form of the library in the file and whether it is appended to a program (0 when
// it is not a library).
int Probe(const wchar_t* path, bool* appended) {
  std::unique_ptr<KcLibrary> lib;
  if (KcLibrary::Open(path, KC_LIB_READ, 0, lib) != KC_LIB_OK) return 0;
  *appended = lib->appended;
  const int form = lib->layout.form;
  lib->Close();
  return form;
}

// Compiles a walk's pattern (kxnamepattern.h) over the stored units of the library's form.
int Compile(const KcLibrary& lib, const wchar_t* pattern, std::vector<char16_t>& compiled) {
  if (!pattern) return KC_LIB_E_BAD_PATTERN;
  bool ok = false;
  const Key units = UnitsFromWide(pattern, lib.layout.form, &ok);
  if (!ok) return KC_LIB_E_BAD_PATTERN;
  const bool unicode = lib.layout.form == KC_LIB_FORM_UNICODE;
  auto leads = [unicode](unsigned u) {
    return unicode ? IS_HIGH_SURROGATE(u) : u >= 0x80 && u < 0x100 && IsDBCSLeadByte(static_cast<BYTE>(u));
  };
  compiled.assign(std::max<size_t>(3 * units.size(), 4), 0);
  for (;;) {
    const int r = kxnamepattern::Compile(compiled.data(), std::u16string_view(units), compiled.size(), leads);
    if (r == kxnamepattern::kOk) return KC_LIB_OK;
    if (r != kxnamepattern::kBufferTooSmall) return KC_LIB_E_BAD_PATTERN;
    compiled.resize(compiled.size() * 2);
  }
}

// Walks the entries that match; `visit` returns false to stop. The handle counts as busy
// meanwhile, so the callback cannot change the directory under the walk.
int WalkMatching(KCLIB lib, const wchar_t* pattern,
                 const std::function<bool(KcLibrary::Entry const&, const std::wstring&)>& visit) {
  if (!lib) return KC_LIB_E_NULL_HANDLE;
  if (lib->state == State::Walking || lib->state == State::Writing) return KC_LIB_E_BUSY;
  std::vector<char16_t> compiled;
  if (int rc = Compile(*lib, pattern, compiled); rc != KC_LIB_OK) return rc;
  const State before = lib->state;
  lib->state = State::Walking;
  int count = 0;
  try {
    lib->Walk([&](const KcLibrary::Entry& e) {
      if (kxnamepattern::Match(std::u16string_view(e.name), compiled.data(), std::allocator<bool>()) == 0) return true;
      ++count;
      return visit(e, lib->DisplayName(e.name));
    });
  } catch (...) {
    lib->state = before;
    throw;
  }
  lib->state = before;
  return count;
}

int ReadWhole(KcLibrary& lib, const KcLibrary::Key& key, std::vector<uint8_t>& body) {
  if (int rc = lib.BeginRead(key); rc != KC_LIB_OK) {
    lib.state = State::Idle;
    return rc;
  }
  body.resize(lib.reader.Remaining());
  uint8_t none = 0;  // an empty body is read all the same: the chain must end with it
  const int n = lib.Read(body.empty() ? &none : body.data(), static_cast<uint32_t>(body.size()));
  lib.state = State::Idle;
  if (n < 0) return n;
  return static_cast<size_t>(n) == body.size() ? KC_LIB_OK : KC_LIB_E_DAMAGED;
}

int WriteWhole(KcLibrary& lib, const KcLibrary::Key& key, const wchar_t* comment, uint32_t time,
               const std::vector<uint8_t>& body) {
  if (int rc = lib.BeginWrite(key, comment, time); rc != KC_LIB_OK) {
    lib.EndWrite();
    return rc;
  }
  const int n = body.empty() ? 0 : lib.Write(body.data(), static_cast<uint32_t>(body.size()));
  const int rc = lib.EndWrite();
  return n < 0 ? n : rc;
}

}  // namespace

// ---- Libraries ---------------------------------------------------------------------------------

KCAPI int KcLibCreateEx(KCPOOL, const wchar_t* path, const wchar_t* comment, int form) {
  return Guard([&] {
    if (!path || !*path) return static_cast<int>(KC_LIB_E_BAD_NAME);
    if (form != KC_LIB_FORM_SINGLE_BYTE && form != KC_LIB_FORM_UNICODE) return static_cast<int>(KC_LIB_E_ARGUMENT);
    File f = File::Open(path, true, CREATE_NEW);
    if (!f.IsOpen()) {
      const DWORD e = GetLastError();
      if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) return static_cast<int>(KC_LIB_E_EXISTS);
      return static_cast<int>(e == ERROR_INVALID_NAME ? KC_LIB_E_BAD_NAME : KC_LIB_E_IO);
    }
    int rc = KcLibrary::WriteEmpty(f, 0, form, comment, 0, 0);
    if (!f.Close() && rc == KC_LIB_OK) rc = KC_LIB_E_IO;
    if (rc != KC_LIB_OK) DeleteFileW(path);
    return rc;
  });
}

KCAPI int KcLibCreate(KCPOOL pool, const wchar_t* path, const wchar_t* comment) {
  return KcLibCreateEx(pool, path, comment, KC_LIB_FORM_UNICODE);
}

KCAPI int KcLibDelete(KCPOOL, const wchar_t* path) {
  return Guard([&] {
    if (!path || !*path) return static_cast<int>(KC_LIB_E_BAD_NAME);
    File f = File::Open(path, false, OPEN_EXISTING);
    if (!f.IsOpen()) {
      const DWORD e = GetLastError();
      return static_cast<int>(e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? KC_LIB_E_NOT_FOUND
                                                                                     : KC_LIB_E_IO);
    }
    char head[4] = {};
    const bool library = f.ReadExact(0, head, 4) && std::memcmp(head, kHeaderSignature, 4) == 0;
    f.Close();
    if (!library) return static_cast<int>(KC_LIB_E_NOT_LIBRARY);
    return static_cast<int>(DeleteFileW(path) ? KC_LIB_OK : KC_LIB_E_IO);
  });
}

KCAPI KCLIB KcLibOpen(KCPOOL, const wchar_t* path, int mode, uint32_t flags) {
  try {
    std::unique_ptr<KcLibrary> lib;
    if (KcLibrary::Open(path, mode, flags, lib) != KC_LIB_OK) return nullptr;
    return lib.release();
  } catch (...) {
    return nullptr;
  }
}

KCAPI KCLIB KcLibOpenForSession(void*, KCPOOL pool, const wchar_t* path) {
  return KcLibOpen(pool, path, KC_LIB_READ, 0);
}

KCAPI int KcLibClose(KCLIB lib) {
  if (!lib) return KC_LIB_E_NULL_HANDLE;
  const int rc = Guard([&] { return lib->Close(); });
  delete lib;
  return rc;
}

KCAPI void KcLibFree(KCLIB lib) {
  if (lib) KcLibClose(lib);
}

KCAPI int KcLibGetForm(KCPOOL, const wchar_t* path) {
  return Guard([&] {
    bool appended = false;
    return path ? Probe(path, &appended) : 0;
  });
}

KCAPI int KcLibCheckFile(KCPOOL pool, const wchar_t* path) {
  return KcLibGetForm(pool, path) == KC_LIB_FORM_SINGLE_BYTE ? 1 : 0;
}

KCAPI int KcLibFileKind(KCPOOL, const wchar_t* path) {
  return Guard([&] {
    bool appended = false;
    if (!path || Probe(path, &appended) == 0) return 0;
    return appended ? 2 : 1;
  });
}

KCAPI int KcLibGetInfo(KCLIB lib, KcLibInfo* info) {
  if (!lib) return KC_LIB_E_NULL_HANDLE;
  if (!info) return KC_LIB_E_ARGUMENT;
  return Guard([&] {
    lib->infoComment = lib->comment;
    info->value1 = lib->value1;
    info->value2 = lib->value2;
    info->comment = lib->infoComment.c_str();
    return static_cast<int>(KC_LIB_OK);
  });
}

KCAPI int KcLibSetComment(KCLIB lib, const KcLibInfo* info) {
  if (!lib) return KC_LIB_E_NULL_HANDLE;
  if (!info) return KC_LIB_E_ARGUMENT;
  if (!lib->Writable()) return KC_LIB_E_READ_ONLY;
  if (lib->state == State::Walking) return KC_LIB_E_BUSY;
  return Guard([&] { return lib->SetComment(info->comment); });
}

KCAPI int KcLibAppendToExecutable(KCPOOL, const wchar_t* libraryPath, const wchar_t* executablePath) {
  return Guard([&] {
    if (!libraryPath || !executablePath || !*executablePath) return static_cast<int>(KC_LIB_E_BAD_NAME);
    std::unique_ptr<KcLibrary> lib;
    if (int rc = KcLibrary::Open(libraryPath, KC_LIB_READ, 0, lib); rc != KC_LIB_OK) return rc;

    // The program's own bytes: all of it, or what lies before a library appended earlier.
    std::unique_ptr<KcLibrary> old;
    const bool hadLibrary = KcLibrary::Open(executablePath, KC_LIB_READ, 0, old) == KC_LIB_OK && old->appended;
    const uint64_t programBytes = hadLibrary ? old->start : 0;
    old.reset();
    File exe = File::Open(executablePath, false, OPEN_EXISTING);
    if (!exe.IsOpen()) return static_cast<int>(KC_LIB_E_NOT_FOUND);
    const auto exeSize = exe.Size();
    if (!exeSize) return static_cast<int>(KC_LIB_E_IO);
    const uint64_t keep = hadLibrary ? programBytes : *exeSize;

    const std::wstring temp = std::wstring(executablePath) + L".kxtmp";
    File out = File::Open(temp, true, CREATE_ALWAYS);
    if (!out.IsOpen()) return static_cast<int>(KC_LIB_E_IO);
    int rc = KC_LIB_OK;
    std::vector<uint8_t> chunk(64 * 1024);
    for (uint64_t at = 0; at < keep && rc == KC_LIB_OK;) {
      const auto n = static_cast<uint32_t>(std::min<uint64_t>(chunk.size(), keep - at));
      if (!exe.ReadExact(at, chunk.data(), n) || !out.Write(at, chunk.data(), n)) rc = KC_LIB_E_IO;
      at += n;
    }
    const uint64_t base = (keep + kBlockSize - 1) / kBlockSize * kBlockSize;
    if (rc == KC_LIB_OK && base > 0xFFFFFFFFull) rc = KC_LIB_E_IO;
    if (rc == KC_LIB_OK && base > keep) {
      std::vector<uint8_t> pad(static_cast<size_t>(base - keep), 0);
      if (!out.Write(keep, pad.data(), static_cast<uint32_t>(pad.size()))) rc = KC_LIB_E_IO;
    }
    uint64_t endPos = 0;
    if (rc == KC_LIB_OK) rc = lib->CopyInto(out, base, &endPos);
    if (rc == KC_LIB_OK) {
      uint8_t trailer[kBlockSize] = {};
      std::memcpy(trailer, kTrailerSignature, 4);
      WriteU32(trailer + kTrailerStartOffset, static_cast<uint32_t>(base));
      if (!out.Write(endPos, trailer, kBlockSize) || !out.Flush()) rc = KC_LIB_E_IO;
    }
    if (!out.Close() && rc == KC_LIB_OK) rc = KC_LIB_E_IO;
    exe.Close();
    lib->Close();
    if (rc == KC_LIB_OK &&
        !MoveFileExW(temp.c_str(), executablePath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      rc = KC_LIB_E_IO;
    if (rc != KC_LIB_OK) DeleteFileW(temp.c_str());
    return rc;
  });
}

KCAPI int KcAddLibraryToExecutable(void*, const wchar_t* executablePath, const wchar_t* libraryPath) {
  if (!executablePath || !libraryPath || !*libraryPath) return KC_LIB_E_BAD_NAME;
  const int rc = KcLibAppendToExecutable(nullptr, libraryPath, executablePath);
  if (rc != KC_LIB_OK) return rc;
  // What was appended must open again as the module's library.
  KCLIB again = KcLibOpen(nullptr, executablePath, KC_LIB_READ, 0);
  if (!again) return KC_LIB_E_DAMAGED;
  KcLibClose(again);
  return KC_LIB_OK;
}

// ---- Entries -------------------------------------------------------------------------------------

KCAPI int KcLibEntryOpen(KCLIB lib, const wchar_t* name, int mode, const KcLibEntryRecord* description) {
  if (!lib) return KC_LIB_E_NULL_HANDLE;
  if (lib->state != State::Idle) return KC_LIB_E_BUSY;
  if (mode < KC_LIB_READ || mode > KC_LIB_READWRITE) return KC_LIB_E_BAD_MODE;
  return Guard([&] {
    KcLibrary::Key key;
    if (int rc = lib->NameKey(name, key); rc != KC_LIB_OK) return rc;
    if (mode == KC_LIB_READ) {
      const int rc = lib->BeginRead(key);
      if (rc != KC_LIB_OK) lib->state = State::Idle;
      return rc;
    }
    if (!lib->Writable()) return static_cast<int>(KC_LIB_E_READ_ONLY);
    std::wstring comment;
    uint32_t time = Now();
    if (description) {
      comment.assign(description->comment, wcsnlen(description->comment, std::size(description->comment)));
      if (description->time) time = description->time;
    }
    const int rc = lib->BeginWrite(key, comment.c_str(), time);
    if (rc != KC_LIB_OK) lib->EndWrite();  // gives the taken blocks back
    return rc;
  });
}

KCAPI int KcLibEntryRead(KCLIB lib, void* buffer, uint32_t count) {
  if (!lib) return KC_LIB_E_NULL_HANDLE;
  if (!buffer) return KC_LIB_E_NULL_BUFFER;
  if (lib->state != State::Reading) return KC_LIB_E_NOT_READING;
  return Guard([&] { return lib->Read(buffer, count); });
}

KCAPI int KcLibEntryWrite(KCLIB lib, const void* data, uint32_t count) {
  if (!lib) return KC_LIB_E_NULL_HANDLE;
  if (!data && count) return KC_LIB_E_NULL_BUFFER;
  if (lib->state != State::Writing) return KC_LIB_E_NOT_WRITING;
  if (count > 0x7FFFFFFFu) return KC_LIB_E_ARGUMENT;
  return Guard([&] { return lib->Write(data, count); });
}

KCAPI int KcLibEntryClose(KCLIB lib) {
  if (!lib) return KC_LIB_E_NULL_HANDLE;
  return Guard([&] { return lib->CloseEntry(); });
}

namespace {
// Looks an entry up for the information functions.
int Lookup(KCLIB lib, const wchar_t* name, const KcLibrary::Entry** entry) {
  if (!lib) return KC_LIB_E_NULL_HANDLE;
  if (lib->state == State::Walking) return KC_LIB_E_BUSY;
  KcLibrary::Key key;
  if (int rc = lib->NameKey(name, key); rc != KC_LIB_OK) return rc;
  *entry = lib->Find(key);
  return *entry ? KC_LIB_OK : KC_LIB_E_NOT_FOUND;
}
}  // namespace

KCAPI int KcLibEntryFind(KCLIB lib, const wchar_t* name) {
  return Guard([&] {
    const KcLibrary::Entry* e = nullptr;
    return Lookup(lib, name, &e);
  });
}

KCAPI int KcLibEntryPresent(KCPOOL, const wchar_t* path, const wchar_t* name) {
  return Guard([&] {
    std::unique_ptr<KcLibrary> lib;
    if (int rc = KcLibrary::Open(path, KC_LIB_READ, 0, lib); rc != KC_LIB_OK) return rc;
    const KcLibrary::Entry* e = nullptr;
    const int rc = Lookup(lib.get(), name, &e);
    lib->Close();
    return rc;
  });
}

KCAPI int KcLibEntryInfo(KCLIB lib, const wchar_t* name, KcLibEntryInfoRecord* info) {
  if (!info) return KC_LIB_E_ARGUMENT;
  return Guard([&] {
    const KcLibrary::Entry* e = nullptr;
    if (int rc = Lookup(lib, name, &e); rc != KC_LIB_OK) return rc;
    info->time = e->time;
    info->size = e->length - e->commentLength;
    info->commentLength = e->commentLength;
    info->reserved = 0;
    return static_cast<int>(KC_LIB_OK);
  });
}

KCAPI int KcLibEntryGetComment(KCLIB lib, const wchar_t* name, KcLibEntryRecord* record) {
  if (!record) return KC_LIB_E_ARGUMENT;
  return Guard([&] {
    const KcLibrary::Entry* e = nullptr;
    if (int rc = Lookup(lib, name, &e); rc != KC_LIB_OK) return rc;
    std::wstring text;
    if (int rc = lib->ReadComment(*e, text); rc != KC_LIB_OK) return rc;
    lib->FillRecord(*e, *record);
    return static_cast<int>(KC_LIB_OK);
  });
}

KCAPI KcLibEntryRecord* KcLibEntryInfoFromComment(KCPOOL pool, const wchar_t* comment) {
  if (!pool) return nullptr;
  auto* record = static_cast<KcLibEntryRecord*>(KcPoolAlloc(pool, sizeof(KcLibEntryRecord), nullptr));
  if (!record) return nullptr;
  std::memset(record, 0, sizeof *record);
  if (comment) wcsncpy(record->comment, comment, KC_LIB_MAX_COMMENT);
  record->time = Now();
  return record;
}

KCAPI int KcLibEntryDelete(KCLIB lib, const wchar_t* name) {
  if (!lib) return KC_LIB_E_NULL_HANDLE;
  if (lib->state != State::Idle) return KC_LIB_E_BUSY;
  if (!lib->Writable()) return KC_LIB_E_READ_ONLY;
  return Guard([&] {
    KcLibrary::Key key;
    if (int rc = lib->NameKey(name, key); rc != KC_LIB_OK) return rc;
    return lib->Remove(key);
  });
}

KCAPI int KcLibEntryCopy(KCPOOL, const wchar_t* name, uint32_t, const wchar_t* sourcePath, const wchar_t* targetPath) {
  return Guard([&] {
    std::unique_ptr<KcLibrary> source;
    if (int rc = KcLibrary::Open(sourcePath, KC_LIB_READ, 0, source); rc != KC_LIB_OK) return rc;
    KcLibrary::Key key;
    if (int rc = source->NameKey(name, key); rc != KC_LIB_OK) return rc;
    const KcLibrary::Entry* e = source->Find(key);
    if (!e) return static_cast<int>(KC_LIB_E_NOT_FOUND);
    const uint32_t time = e->time;
    std::wstring comment;
    std::vector<uint8_t> body;
    if (int rc = source->ReadComment(*e, comment); rc != KC_LIB_OK) return rc;
    if (int rc = ReadWhole(*source, key, body); rc != KC_LIB_OK) return rc;
    source->Close();

    std::unique_ptr<KcLibrary> target;
    if (int rc = KcLibrary::Open(targetPath, KC_LIB_READWRITE, 0, target); rc != KC_LIB_OK) return rc;
    KcLibrary::Key targetKey;
    if (int rc = target->NameKey(name, targetKey); rc != KC_LIB_OK) return rc;
    const int rc = WriteWhole(*target, targetKey, comment.c_str(), time ? time : Now(), body);
    const int closed = target->Close();
    return rc != KC_LIB_OK ? rc : closed;
  });
}

KCAPI int KcLibEntryMove(KCPOOL pool, const wchar_t* name, uint32_t reserved, const wchar_t* sourcePath,
                         const wchar_t* targetPath) {
  return Guard([&] {
    if (!sourcePath || !targetPath) return static_cast<int>(KC_LIB_E_BAD_NAME);
    if (int rc = KcLibEntryCopy(pool, name, reserved, sourcePath, targetPath); rc != KC_LIB_OK) return rc;
    // Moving within one library leaves the entry where it is.
    if (lstrcmpiW(FullPath(sourcePath).c_str(), FullPath(targetPath).c_str()) == 0) return static_cast<int>(KC_LIB_OK);
    std::unique_ptr<KcLibrary> source;
    if (int rc = KcLibrary::Open(sourcePath, KC_LIB_READWRITE, 0, source); rc != KC_LIB_OK) return rc;
    KcLibrary::Key key;
    int rc = source->NameKey(name, key);
    if (rc == KC_LIB_OK) rc = source->Remove(key);
    const int closed = source->Close();
    return rc != KC_LIB_OK ? rc : closed;
  });
}

KCAPI int KcLibStoreText(KCPOOL, const wchar_t* entry, const wchar_t* comment, const wchar_t* libraryPath,
                         const wchar_t* text, uint32_t byteCount, const wchar_t* folder) {
  return Guard([&] {
    if (!libraryPath || !*libraryPath) return static_cast<int>(KC_LIB_E_BAD_NAME);
    if ((byteCount && !text) || byteCount % sizeof(wchar_t)) return static_cast<int>(KC_LIB_E_ARGUMENT);
    std::wstring path = libraryPath;
    const bool rooted = path[0] == L'\\' || path[0] == L'/' || (path.size() >= 2 && path[1] == L':');
    if (!rooted && folder && *folder) {
      path.insert(0, folder);
      const wchar_t last = folder[wcslen(folder) - 1];
      if (last != L'\\' && last != L'/') path.insert(wcslen(folder), L"\\");
    }
    std::unique_ptr<KcLibrary> lib;
    if (int rc = KcLibrary::Open(path.c_str(), KC_LIB_READWRITE, 0, lib); rc != KC_LIB_OK) return rc;
    KcLibrary::Key key;
    int rc = lib->NameKey(entry && *entry ? entry : KC_LIB_RESOURCE_LIST, key);
    if (rc == KC_LIB_OK) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(text);
      rc = WriteWhole(*lib, key, comment ? comment : L"", Now(), std::vector<uint8_t>(bytes, bytes + byteCount));
    }
    const int closed = lib->Close();
    return rc != KC_LIB_OK ? rc : closed;
  });
}

KCAPI int KcLibEntryReadHexText(KCLIB lib, const wchar_t* name, KCPOOL pool, wchar_t** text, uint32_t* length) {
  if (!lib) return KC_LIB_E_NULL_HANDLE;
  if (!pool || !text || !length) return KC_LIB_E_ARGUMENT;
  if (lib->state != State::Idle) return KC_LIB_E_BUSY;
  return Guard([&] {
    KcLibrary::Key key;
    if (int rc = lib->NameKey(name, key); rc != KC_LIB_OK) return rc;
    std::vector<uint8_t> body;
    if (int rc = ReadWhole(*lib, key, body); rc != KC_LIB_OK) return rc;
    if (body.size() > 0x3FFFFFF0u) return static_cast<int>(KC_LIB_E_NO_MEMORY);
    auto* out = static_cast<wchar_t*>(KcPoolAlloc(pool, (body.size() * 2 + 1) * sizeof(wchar_t), nullptr));
    if (!out) return static_cast<int>(KC_LIB_E_NO_MEMORY);
    static const wchar_t digits[] = L"0123456789ABCDEF";
    for (size_t i = 0; i < body.size(); ++i) {
      out[2 * i] = digits[body[i] >> 4];
      out[2 * i + 1] = digits[body[i] & 15];
    }
    out[body.size() * 2] = 0;
    *text = out;
    *length = static_cast<uint32_t>(body.size() * 2);
    return static_cast<int>(KC_LIB_OK);
  });
}

KCAPI int KcLibEntryWriteHexText(KCLIB lib, const wchar_t* name, const wchar_t* text, uint32_t byteCount) {
  if (!lib) return KC_LIB_E_NULL_HANDLE;
  if (!text && byteCount) return KC_LIB_E_ARGUMENT;
  if (lib->state != State::Idle) return KC_LIB_E_BUSY;
  if (!lib->Writable()) return KC_LIB_E_READ_ONLY;
  return Guard([&] {
    KcLibrary::Key key;
    if (int rc = lib->NameKey(name, key); rc != KC_LIB_OK) return rc;
    auto digit = [](wchar_t c) {
      if (c >= L'0' && c <= L'9') return c - L'0';
      if (c >= L'a' && c <= L'f') return c - L'a' + 10;
      if (c >= L'A' && c <= L'F') return c - L'A' + 10;
      return -1;
    };
    std::vector<uint8_t> body(byteCount);
    for (uint32_t i = 0; i < byteCount; ++i) {
      const int hi = digit(text[2 * i]);
      const int lo = hi < 0 ? -1 : digit(text[2 * i + 1]);  // stops at a terminator
      if (hi < 0 || lo < 0) return static_cast<int>(KC_LIB_E_ARGUMENT);
      body[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return WriteWhole(*lib, key, nullptr, Now(), body);
  });
}

// ---- Walks ------------------------------------------------------------------------------------------

KCAPI int KcLibEnumEntriesMatching(KCLIB lib, const wchar_t* pattern, KcLibEnumProc callback, void* userData) {
  return Guard([&] {
    return WalkMatching(lib, pattern, [&](const KcLibrary::Entry& e, const std::wstring&) {
      if (callback) {
        KcLibEntryRecord record;
        lib->FillRecord(e, record);
        callback(&record, userData);
      }
      return true;
    });
  });
}

KCAPI int KcLibEnumEntries(KCLIB lib, const wchar_t* pattern, KcLibEnumProc callback, void* userData) {
  return KcLibEnumEntriesMatching(lib, pattern, callback, userData);
}

KCAPI int KcLibHasEntryMatching(KCLIB lib, const wchar_t* pattern, int* found) {
  if (!found) return KC_LIB_E_ARGUMENT;
  *found = 0;
  return Guard([&] {
    const int rc = WalkMatching(lib, pattern, [](const KcLibrary::Entry&, const std::wstring&) { return false; });
    if (rc < 0) return rc;
    *found = rc > 0 ? 1 : 0;
    return static_cast<int>(KC_LIB_OK);
  });
}
