// The files of a native build (cg_files.h).
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>
#include <unordered_map>
#include <vector>

#include "codegen/cg_files.h"
#include "context/cm_module.h"

namespace {

int32_t g_cancelled = 0;  // -1 after a Cancel in the error box
int g_quiet = 0;

constexpr uint32_t kCopyBlock = 8192;

HANDLE AsHandle(int32_t handle) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)); }

std::wstring LoadText(uint32_t id) {
  wchar_t buffer[256];
  const int n = LoadStringW(static_cast<HINSTANCE>(cm_module_handle()), id, buffer, 256);
  return n > 0 ? std::wstring(buffer, static_cast<size_t>(n)) : std::wstring();
}

bool WriteRaw(int32_t handle, const void* data, uint32_t count) {
  DWORD written = 0;
  return WriteFile(AsHandle(handle), data, count, &written, nullptr) && written == count;
}

// Writes wait in a buffer per handle (generated text comes in many small pieces); the
// buffer goes out when it is full, before the file is read, positioned or closed.
constexpr size_t kPendingLimit = 65536;
struct PendingBytes {
  std::vector<char> data;  // its size is the room; `size` bytes wait
  size_t size = 0;
  char* Room(size_t more) {
    if (size + more > data.size()) data.resize((size + more) * 2);
    return data.data() + size;
  }
};
std::unordered_map<int32_t, PendingBytes> g_pending;
// The buffer of the handle written last: generated text goes to one file for long runs.
int32_t g_lastHandle = CG_NO_FILE;
PendingBytes* g_lastPending = nullptr;

PendingBytes& Pending(int32_t handle) {
  if (!g_lastPending || g_lastHandle != handle) {
    g_lastPending = &g_pending[handle];
    g_lastHandle = handle;
  }
  return *g_lastPending;
}

bool FlushPending(int32_t handle) {
  PendingBytes& pending = Pending(handle);
  if (pending.size == 0) return true;
  if (!WriteRaw(handle, pending.data.data(), static_cast<uint32_t>(pending.size))) return false;
  pending.size = 0;
  return true;
}

// A failed write keeps what waited, so that a retry writes it once.
bool WriteAll(int32_t handle, const void* data, uint32_t count) {
  PendingBytes& pending = Pending(handle);
  if (pending.size + count > kPendingLimit) {
    if (!FlushPending(handle)) return false;
    if (count > kPendingLimit) return WriteRaw(handle, data, count);
  }
  std::memcpy(pending.Room(count), data, count);
  pending.size += count;
  return true;
}

// Formatted text goes straight into the waiting bytes while it is ASCII (the same in every
// ANSI code page) and its format holds only the conversions written here: %s, %c, %d, %i,
// %u, %x and %X, with an optional "-" flag, a width and the l, ll or I64 size, and "%%".
// Any other text or format is formatted by the C library and converted, so that the bytes
// are the same either way.
class AsciiAppender {
 public:
  explicit AsciiAppender(PendingBytes& out) : out_(out), start_(out.size) {}
  size_t written() const { return out_.size - start_; }
  void Undo() { out_.size = start_; }
  // False when a character is outside ASCII.
  bool Put(const wchar_t* text, size_t length, size_t width = 0, bool left = false) {
    const size_t padding = width > length ? width - length : 0;
    char* p = out_.Room(length + padding);
    if (!left) p = Blanks(p, padding);
    // Two characters at a time: both are ASCII when no bit above the low 7 is set.
    size_t i = 0;
    for (; i + 2 <= length; i += 2) {
      if ((text[i] | text[i + 1]) >= 128) return false;
      p[0] = static_cast<char>(text[i]);
      p[1] = static_cast<char>(text[i + 1]);
      p += 2;
    }
    if (i < length) {
      if (text[i] >= 128) return false;
      *p++ = static_cast<char>(text[i]);
    }
    if (left) p = Blanks(p, padding);
    out_.size = static_cast<size_t>(p - out_.data.data());
    return true;
  }

 private:
  static char* Blanks(char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) *p++ = ' ';
    return p;
  }
  PendingBytes& out_;
  size_t start_;
};

// An unsigned number in base 10 or 16, written backwards from `end`.
wchar_t* Digits(wchar_t* end, uint64_t value, unsigned base, bool upper) {
  const wchar_t* digits = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
  wchar_t* p = end;
  do {
    *--p = digits[value % base];
    value /= base;
  } while (value);
  return p;
}

// Appends the formatted text as ASCII: false (nothing appended) when the format or the text
// needs the C library's way.
bool AppendAscii(PendingBytes& out, const wchar_t* format, va_list args) {
  AsciiAppender text(out);
  for (const wchar_t* p = format; *p; ++p) {
    const wchar_t* plain = p;
    while (*p && *p != L'%') ++p;
    bool ok = p == plain || text.Put(plain, static_cast<size_t>(p - plain));
    if (ok && *p) {
      ++p;
      const bool left = *p == L'-';
      if (left) ++p;
      size_t width = 0;
      if (*p == L'0') ok = false;
      while (*p >= L'0' && *p <= L'9') width = width * 10 + static_cast<size_t>(*p++ - L'0');
      bool wide = false;
      if (*p == L'l') {
        ++p;
        if (*p == L'l') {
          ++p;
          wide = true;
        }
      } else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
        p += 3;
        wide = true;
      }
      wchar_t number[24];
      wchar_t* end = number + 24;
      wchar_t* first = end;
      if (!ok) {
      } else if (*p == L'%' && p[-1] == L'%') {
        ok = text.Put(L"%", 1);
      } else if (*p == L's') {
        const wchar_t* value = va_arg(args, const wchar_t*);
        if (!value) value = L"(null)";
        ok = text.Put(value, std::wcslen(value), width, left);
      } else if (*p == L'c') {
        const auto c = static_cast<wchar_t>(va_arg(args, int));
        ok = text.Put(&c, 1, width, left);
      } else if (*p == L'd' || *p == L'i') {
        const int64_t v = wide ? va_arg(args, long long) : va_arg(args, int);
        first = Digits(end, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v), 10, false);
        if (v < 0) *--first = L'-';
        ok = text.Put(first, static_cast<size_t>(end - first), width, left);
      } else if (*p == L'u' || *p == L'x' || *p == L'X') {
        const uint64_t v = wide ? va_arg(args, unsigned long long) : va_arg(args, unsigned);
        first = Digits(end, v, *p == L'u' ? 10 : 16, *p == L'X');
        ok = text.Put(first, static_cast<size_t>(end - first), width, left);
      } else {
        ok = false;
      }
    }
    if (!ok) {
      text.Undo();
      return false;
    }
    if (!*p) break;
  }
  return true;
}

// Formats into a text of any length; `out` is reused from call to call.
void FormatText(std::wstring& out, const wchar_t* format, va_list args) {
  static std::vector<wchar_t> buffer(1024);  // one build at a time: the buffer is reused
  for (;;) {
    va_list copy;
    va_copy(copy, args);
    const int n = _vsnwprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (n >= 0 && static_cast<size_t>(n) < buffer.size()) {
      out.assign(buffer.data(), static_cast<size_t>(n));
      return;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The message of a failed read or write: the disk-full text when the disk is full.
uint32_t IoMessage() { return GetLastError() == ERROR_DISK_FULL ? CG_MSG_DISK_FULL : CG_MSG_IO; }

std::string ToAnsi(const wchar_t* text, size_t length) {
  std::string out;
  if (length == 0) return out;
  const int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return out;
  out.resize(static_cast<size_t>(n));
  WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), &out[0], n, nullptr, nullptr);
  return out;
}

}  // namespace

void cmgen_resetCancelled(void) { g_cancelled = 0; }
int cmgen_isCancelled(void) { return g_cancelled != 0; }
void cmgen_setQuietHost(int quiet) { g_quiet = quiet; }

int showGenerationError(uint32_t id, const wchar_t* text) {
  if (g_cancelled) return CG_ANSWER_CANCEL;
  const bool diskFull = GetLastError() == ERROR_DISK_FULL;
  const std::wstring caption = LoadText(CG_MSG_CAPTION);
  std::wstring message = LoadText(diskFull ? CG_MSG_DISK_FULL : id);
  if (text && !diskFull) {
    wchar_t formatted[256];
    _snwprintf(formatted, 255, message.c_str(), text);
    formatted[255] = 0;
    message = formatted;
  }
  int answer = CG_ANSWER_CANCEL;
  if (!g_quiet) {
    MessageBeep(MB_OK);
    answer = MessageBoxW(GetActiveWindow(), message.c_str(), caption.c_str(),
                         MB_TASKMODAL | MB_ICONERROR | MB_RETRYCANCEL) == IDRETRY
                 ? CG_ANSWER_RETRY
                 : CG_ANSWER_CANCEL;
  }
  if (answer == CG_ANSWER_CANCEL) g_cancelled = -1;
  return answer;
}

namespace {

int32_t OpenOnce(const wchar_t* path, uint32_t style) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return CG_NO_FILE;
  }
  HANDLE h = INVALID_HANDLE_VALUE;
  if (style == CG_OPEN_READ)
    h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  else if (style == CG_OPEN_CREATE)
    h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
  else SetLastError(ERROR_INVALID_PARAMETER);
  return h == INVALID_HANDLE_VALUE ? CG_NO_FILE : static_cast<int32_t>(reinterpret_cast<intptr_t>(h));
}

}  // namespace

int32_t openFileWithRetry(const wchar_t* path, uint32_t style) {
  int32_t handle = OpenOnce(path, style);
  while (handle == CG_NO_FILE && showGenerationError(CG_MSG_OPEN, path ? path : L"") == CG_ANSWER_RETRY)
    handle = OpenOnce(path, style);
  return handle;
}

int cmgen_flushFile(int32_t handle) {
  if (handle == CG_NO_FILE) return 1;
  while (!FlushPending(handle))
    if (g_cancelled || showGenerationError(IoMessage(), nullptr) != CG_ANSWER_RETRY) return 0;
  return 1;
}

void closeGenerationFile(int32_t* handle) {
  if (!handle || *handle == CG_NO_FILE) return;
  cmgen_flushFile(*handle);
  g_pending.erase(*handle);
  if (g_lastHandle == *handle) g_lastPending = nullptr;
  CloseHandle(AsHandle(*handle));
  *handle = CG_NO_FILE;
}

size_t toMultibyteEscaped(const wchar_t* text, size_t length, std::string& out) {
  out.clear();
  if (length == 0) return 0;
  // ASCII is the same in every ANSI code page.
  size_t ascii = 0;
  while (ascii < length && text[ascii] < 128) ++ascii;
  if (ascii == length) {
    out.resize(length);
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<char>(text[i]);
    return length;
  }
  BOOL lost = FALSE;
  const int n =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, static_cast<int>(length), nullptr, 0, nullptr, &lost);
  if (n > 0 && !lost) {
    out.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, static_cast<int>(length), &out[0], n, nullptr, nullptr);
    return out.size();
  }
  for (size_t i = 0; i < length; ++i) {
    const wchar_t c = text[i];
    if (c < 128) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%04x", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out.size();
}

int writeGenerationText(int32_t handle, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vwriteGenerationText(handle, format, args);
  va_end(args);
  return result;
}

int vwriteGenerationText(int32_t handle, const wchar_t* format, va_list args) {
  if (g_cancelled) return -1;
  // ASCII goes straight into the waiting bytes; a full buffer then goes out (its bytes stay
  // waiting while the box is answered Retry).
  PendingBytes& pending = Pending(handle);
  const size_t before = pending.size;
  va_list copy;
  va_copy(copy, args);
  const bool ascii = AppendAscii(pending, format, copy);
  va_end(copy);
  if (ascii) {
    const size_t n = pending.size - before;
    while (pending.size > kPendingLimit && !FlushPending(handle))
      if (g_cancelled || showGenerationError(IoMessage(), nullptr) != CG_ANSWER_RETRY) return -1;
    return static_cast<int>(n);
  }
  static std::wstring text;  // one build at a time: the texts are reused from write to write
  static std::string bytes;
  for (;;) {
    FormatText(text, format, args);
    const size_t n = toMultibyteEscaped(text.data(), text.size(), bytes);
    if (!g_cancelled && (n == 0 || WriteAll(handle, bytes.data(), static_cast<uint32_t>(n))))
      return static_cast<int>(n);
    if (g_cancelled || showGenerationError(IoMessage(), nullptr) != CG_ANSWER_RETRY) return -1;
  }
}

int writeGenerationBytes(int32_t handle, const void* data, uint32_t count, int convert) {
  if (count == 0) return 1;
  std::string converted;
  const void* bytes = data;
  uint32_t size = count;
  if (convert) {
    converted = ToAnsi(static_cast<const wchar_t*>(data), count / 2);
    bytes = converted.data();
    size = static_cast<uint32_t>(converted.size());
  }
  if (!g_cancelled && WriteAll(handle, bytes, size)) return static_cast<int>(size);
  if (g_cancelled || showGenerationError(IoMessage(), nullptr) != CG_ANSWER_RETRY) return -1;
  return WriteAll(handle, bytes, size) ? static_cast<int>(size) : -1;
}

namespace {

int ReadOnce(int32_t handle, void* buffer, uint32_t count, int convert) {
  DWORD read = 0;
  if (!convert) return ReadFile(AsHandle(handle), buffer, count, &read, nullptr) ? static_cast<int>(read) : -1;
  const uint32_t room = count / 2;
  if (room == 0) return 0;
  std::vector<char> ansi(room);
  // One place is kept for the terminator.
  if (!ReadFile(AsHandle(handle), ansi.data(), room - 1, &read, nullptr)) return -1;
  wchar_t* wide = static_cast<wchar_t*>(buffer);
  const int n =
      read ? MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(read), wide, static_cast<int>(room - 1)) : 0;
  wide[n > 0 ? n : 0] = 0;
  return static_cast<int>(read);
}

}  // namespace

int readGenerationBytes(int32_t handle, void* buffer, uint32_t count, int convert) {
  if (count == 0) return 0;
  if (!cmgen_flushFile(handle)) return -1;
  const int n = ReadOnce(handle, buffer, count, convert);
  if (n >= 0) return n;
  if (showGenerationError(CG_MSG_IO, nullptr) != CG_ANSWER_RETRY) return -1;
  return ReadOnce(handle, buffer, count, convert);
}

namespace {

int32_t OpenForCopy(const wchar_t* path, uint32_t style) {
  int32_t handle = OpenOnce(path, style);
  if (handle == CG_NO_FILE && showGenerationError(CG_MSG_OPEN, path) == CG_ANSWER_RETRY)
    handle = openFileWithRetry(path, style);
  return handle;
}

}  // namespace

int copyGenerationFile(cm_context*, const wchar_t* source, const wchar_t* destination) {
  int32_t in = OpenForCopy(source, CG_OPEN_READ);
  if (in == CG_NO_FILE) return 0;
  int32_t out = OpenForCopy(destination, CG_OPEN_CREATE);
  if (out == CG_NO_FILE) {
    closeGenerationFile(&in);
    return 0;
  }
  std::vector<char> block(kCopyBlock);
  int result = 1;
  for (;;) {
    const int n = readGenerationBytes(in, block.data(), kCopyBlock, 0);
    if (n == 0) break;
    if (n < 0 || writeGenerationBytes(out, block.data(), static_cast<uint32_t>(n), 0) < 0) {
      result = 0;
      break;
    }
  }
  if (result && !cmgen_flushFile(out)) result = 0;
  closeGenerationFile(&in);
  closeGenerationFile(&out);
  return result;
}

void replaceExtension(wchar_t* path, size_t capacity, const wchar_t* extension) {
  if (!path || capacity == 0) return;
  std::wstring text(path);
  const size_t dot = text.rfind(L'.');
  text = dot == std::wstring::npos ? text + L"." + extension : text.substr(0, dot + 1) + extension;
  const size_t n = text.size() < capacity ? text.size() : capacity - 1;
  wmemcpy(path, text.data(), n);
  path[n] = 0;
}

wchar_t* makeUniqueTempFile(cm_context*, wchar_t* path) {
  if (!path) return nullptr;
  wchar_t* places = wcschr(path, L'#');
  if (!places) return nullptr;
  for (size_t k = 0; k < 6; ++k)
    if (!places[k]) return nullptr;
  static const wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
  uint32_t n = static_cast<uint32_t>(std::time(nullptr));
  for (uint32_t tries = 0; tries < 36u * 36u * 36u; ++tries, --n) {
    uint32_t v = n;
    for (int k = 5; k >= 0; --k) {
      places[k] = kDigits[v % 36];
      v /= 36;
    }
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) continue;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE h = CreateFileW(path, GENERIC_ALL, 0, &inherit, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return path;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;
  }
  return nullptr;
}
