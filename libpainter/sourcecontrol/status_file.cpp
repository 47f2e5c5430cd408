// The offline status file (".kxc" next to the workspace file): the status cache written
// when the engine disconnects and read back when it connects. UTF-16LE with a mark, a
// line "NAME,STATUS[,VERSION]" per entry.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "sourcecontrol_internal.h"

namespace kxscc {

namespace {

// A name holding ".kxw" in any case (the workspace file's own entry is not kept).
bool HoldsWorkspaceName(const std::wstring& name) {
  for (size_t at = 0; at + 4 <= name.size(); ++at)
    if (name[at] == L'.' && (name[at + 1] | 0x20) == L'k' && (name[at + 2] | 0x20) == L'x' &&
        (name[at + 3] | 0x20) == L'w')
      return true;
  return false;
}

// Copies a text and looks at its characters in the same pass: false at a comma or a line
// break (which a reader would take for the end of the field), `workspace` set at ".kxw"
// in any case. All three marks and "." lie at or below ".", which few path characters do.
bool CopyField(const std::wstring& text, wchar_t* out, bool* workspace) {
  const wchar_t* in = text.data();
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const wchar_t c = in[i];
    out[i] = c;
    if (c > L'.') continue;
    if (c == L',' || c == L'\r' || c == L'\n') return false;
    if (c == L'.' && workspace && i + 3 < n && (in[i + 1] | 0x20) == L'k' && (in[i + 2] | 0x20) == L'x' &&
        (in[i + 3] | 0x20) == L'w')
      *workspace = true;
  }
  return true;
}

// The file's lines go out through a buffer of its own, written whenever it fills: the
// text of a large cache is never held whole.
class LineWriter {
 public:
  explicit LineWriter(HANDLE file) : file_(file), buffer_(kChunk) {}
  // Room for `n` more characters.
  wchar_t* Room(size_t n) {
    if (used_ + n > buffer_.size()) {
      Flush();
      if (n > buffer_.size()) buffer_.resize(n);
    }
    return buffer_.data() + used_;
  }
  void Add(size_t n) { used_ += n; }
  bool Flush() {
    if (used_ && ok_) {
      DWORD written = 0;
      const DWORD bytes = static_cast<DWORD>(used_ * sizeof(wchar_t));
      ok_ = WriteFile(file_, buffer_.data(), bytes, &written, nullptr) && written == bytes;
    }
    used_ = 0;
    return ok_;
  }

 private:
  static constexpr size_t kChunk = 32768;
  HANDLE file_;
  std::vector<wchar_t> buffer_;
  size_t used_ = 0;
  bool ok_ = true;
};

// An exported source file ("*.sr?"), whose version comes from its library.
bool SourceFile(const std::wstring& name) {
  const size_t dot = name.find_last_of(L'.');
  if (dot == std::wstring::npos || name.size() - dot - 1 != 3 || name.find_first_of(L"\\/", dot) != std::wstring::npos)
    return false;
  return _wcsnicmp(name.c_str() + dot + 1, L"sr", 2) == 0;
}

}  // namespace

STDMETHODIMP Engine::UpdateOfflineStatusCache(int firstMode, int summaryMode) {
  if (!session_ || kxcFile_.empty()) return E_FAIL;
  const DWORD start = GetTickCount();
  WriteMessage(log_, 1, firstMode, 30662);
  // The file is written over in place and cut at the end: truncating it first would free
  // every page of the last file only to take new ones for the same bytes.
  HANDLE file = CreateFileW(kxcFile_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    SetFileAttributesW(kxcFile_.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(kxcFile_.c_str());
    file = CreateFileW(kxcFile_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return E_FAIL;
  }
  // One pass over the cache; what is not written is logged after.
  LineWriter writer(file);
  *writer.Room(1) = 0xFEFF;
  writer.Add(1);
  std::vector<std::wstring> skipped;
  long count = 0;
  {
    Lock hold(stateLock_);
    char number[16];
    // The characters of a name a few entries ahead are asked for while this one is
    // written: the walk over the cache's nodes waits on memory more than on anything else.
    auto ahead = cache_.begin();
    for (int i = 0; i < 4 && ahead != cache_.end(); ++i) ++ahead;
    for (auto entry = cache_.begin(); entry != cache_.end(); ++entry) {
      if (ahead != cache_.end()) {
        __builtin_prefetch(ahead->first.data());
        ++ahead;
      }
      const std::wstring& name = entry->first;
      const CacheNode& node = entry->second;
      if (name.empty()) continue;
      wchar_t* out = writer.Room(name.size() + node.version.size() + 16);
      bool workspace = false;
      // A reader takes the name up to the first comma and the version up to the line end:
      // such an entry would come back as another one.
      bool writable = CopyField(name, out, &workspace);
      if (workspace || (!writable && HoldsWorkspaceName(name))) continue;
      size_t n = name.size();
      if (writable) {
        out[n++] = L',';
        const char* end = std::to_chars(number, number + sizeof number, node.status).ptr;
        for (const char* digit = number; digit < end; ++digit) out[n++] = static_cast<wchar_t>(*digit);
      }
      if (writable && !node.version.empty()) {
        out[n++] = L',';
        writable = CopyField(node.version, out + n, nullptr);
        n += node.version.size();
      }
      if (!writable) {
        skipped.push_back(name);
        continue;
      }
      out[n++] = L'\r';
      out[n++] = L'\n';
      writer.Add(n);
      ++count;
    }
  }
  for (const std::wstring& name : skipped)
    WriteLog(log_, (L"Not saved in the offline status file (a comma or line break): " + name).c_str(), 3, 3);
  const bool ok = writer.Flush();
  // A failed write leaves an empty file rather than new lines before old ones.
  if (!ok) SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  SetEndOfFile(file);
  CloseHandle(file);
  if (!ok) return E_FAIL;
  WriteMessage(log_, 1, summaryMode, 30663, count, kxcFile_.c_str());
  if (settings_.logLevel > 2)
    WriteLog(
        log_,
        (L"UpdateOfflineStatusCache() Duration: " + std::to_wstring(GetTickCount() - start) + L" milliseconds").c_str(),
        3, 3);
  return S_OK;
}

HRESULT Engine::RestoreOfflineStatusCache(const std::wstring& fileName, bool keepVersions) {
  if (fileName.empty()) return E_FAIL;
  const bool offline = connection_.state == KX_SCC_OFFLINE;
  if (offline) WriteMessage(log_, 1, 1, 30664);
  HANDLE file = CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (!settings_.newConnection) WriteMessage(log_, 1, 1, 30666, fileName.c_str());
    return E_FAIL;
  }
  std::string bytes;
  char chunk[65536];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read) bytes.append(chunk, read);
  CloseHandle(file);
  std::wstring text(bytes.size() / 2, L'\0');
  if (!text.empty()) memcpy(text.data(), bytes.data(), text.size() * 2);
  size_t at = 0;
  if (!text.empty() && text[0] == 0xFEFF) {
    at = 1;
  } else {
    bool ascii = text.size() >= 3;
    for (size_t i = 0; ascii && i < 3; ++i) ascii = (text[i] & 0xFF) != 0 && (text[i] >> 8) == 0;
    if (!ascii) {
      WriteMessage(log_, 1, 1, 30666, fileName.c_str());
      return E_FAIL;
    }
  }
  long count = 0;
  while (at < text.size()) {
    const size_t comma = text.find(L',', at);
    if (comma == std::wstring::npos || comma + 1 >= text.size()) break;
    const std::wstring name = text.substr(at, comma - at);
    size_t p = comma + 1;
    bool negative = false;
    if (p < text.size() && text[p] == L'-') negative = true, ++p;
    int64_t value = 0;
    while (p < text.size() && text[p] >= L'0' && text[p] <= L'9') value = value * 10 + (text[p++] - L'0');
    const int32_t status = static_cast<int32_t>(negative ? -value : value);
    std::wstring version;
    if (p < text.size() && text[p] == L',') {
      const size_t end = text.find_first_of(L"\r\n", p + 1);
      version = text.substr(p + 1, end == std::wstring::npos ? std::wstring::npos : end - p - 1);
      p = end == std::wstring::npos ? text.size() : end;
    } else {
      // Whatever follows the status up to the line end is not part of the entry.
      const size_t end = text.find_first_of(L"\r\n", p);
      p = end == std::wstring::npos ? text.size() : end;
    }
    while (p < text.size() && (text[p] == L'\r' || text[p] == L'\n')) ++p;
    at = p;
    if (!offline && SourceFile(name)) version.clear();
    if (name.empty() || name.size() > 260) continue;
    version = version.substr(0, 259);
    EnterCriticalSection(&stateLock_);
    const int now = MinutesOfDay();
    auto found = cache_.find(name);
    if (found == cache_.end()) {
      CacheNode node;
      node.status = status;
      if (keepVersions) node.version = version;
      found = cache_.emplace(name, node).first;
    } else {
      found->second.status = status;
      if (!version.empty() && keepVersions) found->second.version = version;
    }
    found->second.hour = now / 60;
    found->second.minute = now % 60;
    found->second.stale = 1;
    LeaveCriticalSection(&stateLock_);
    ++count;
  }
  if (offline) WriteMessage(log_, 1, 1, 30665, count);
  return S_OK;
}

}  // namespace kxscc
