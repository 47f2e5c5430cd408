// The files of a native build (cg_files.h).
#include <windows.h>

#include <cstdarg>
#include <cstdio>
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

// Formats into a text of any length.
std::wstring FormatText(const wchar_t* format, va_list args) {
  static std::vector<wchar_t> buffer(1024);  // one build at a time: the buffer is reused
  for (;;) {
    va_list copy;
    va_copy(copy, args);
    const int n = _vsnwprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (n >= 0 && static_cast<size_t>(n) < buffer.size()) return std::wstring(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

bool WriteRaw(int32_t handle, const void* data, uint32_t count) {
  DWORD written = 0;
  return WriteFile(AsHandle(handle), data, count, &written, nullptr) && written == count;
}

// Writes wait in a buffer per handle (generated text comes in many small pieces); the
// buffer goes out when it is full, before the file is read, positioned or closed.
constexpr size_t kPendingLimit = 65536;
std::unordered_map<int32_t, std::string> g_pending;

bool FlushPending(int32_t handle) {
  auto it = g_pending.find(handle);
  if (it == g_pending.end() || it->second.empty()) return true;
  if (!WriteRaw(handle, it->second.data(), static_cast<uint32_t>(it->second.size()))) return false;
  it->second.clear();
  return true;
}

// A failed write keeps what waited, so that a retry writes it once.
bool WriteAll(int32_t handle, const void* data, uint32_t count) {
  std::string& pending = g_pending[handle];
  if (pending.size() + count > kPendingLimit) {
    if (!FlushPending(handle)) return false;
    if (count > kPendingLimit) return WriteRaw(handle, data, count);
  }
  pending.append(static_cast<const char*>(data), count);
  return true;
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
  for (;;) {
    const std::wstring text = FormatText(format, args);
    std::string bytes;
    toMultibyteEscaped(text.data(), text.size(), bytes);
    if (!g_cancelled && (bytes.empty() || WriteAll(handle, bytes.data(), static_cast<uint32_t>(bytes.size()))))
      return static_cast<int>(bytes.size());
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
