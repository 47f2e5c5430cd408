#include "lm_manager.h"

#include "lm_pattern.h"
#include "lm_text.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace kxlib {
namespace {

CKX_LibraryManager90* g_instance = nullptr;
std::mutex g_instanceLock;

// Extensions of compiled objects; each has its source under "sr" plus its first letter.
bool IsObjectExtension(std::string_view ext) {
  static constexpr std::string_view kObjects[] = {"apl", "gvo", "fun", "men", "xxy", "str", "udo", "win"};
  return std::find(std::begin(kObjects), std::end(kObjects), ext) != std::end(kObjects);
}

// Copies wide text into a fixed array, cut and zero-terminated.
template <size_t N>
void CopyCut(wchar_t (&out)[N], std::wstring_view text) {
  const size_t n = std::min(text.size(), N - 1);
  std::wmemcpy(out, text.data(), n);
  out[n] = L'\0';
}

}  // namespace

CKX_LibraryManager90* CKX_LibraryManager90::Instance() {
  std::lock_guard<std::mutex> lock(g_instanceLock);
  if (!g_instance) g_instance = Create();
  return g_instance;
}

CKX_LibraryManager90* CKX_LibraryManager90::Create() {
  PoolSetPtr pool(KxPoolSetCreate(0));
  if (!pool) return nullptr;
  void* memory = KxHeap_malloc(sizeof(CKX_LibraryManager90));
  if (!memory) return nullptr;
  return ::new (memory) CKX_LibraryManager90(pool.release());
}

CKX_LibraryManager90::CKX_LibraryManager90(KxPoolSet* pool)
    : pool_(pool),
      entries_(pool),
      sources_(pool),
      strings_(PoolAllocator<PoolWString>(pool)),
      handles_(PoolAllocator<PoolPtr<LM_LibraryHandle>>(pool)) {}

// Open handles close their files; then the pool set goes, with anything left in it.
CKX_LibraryManager90::~CKX_LibraryManager90() = default;

void CKX_LibraryManager90::DestroyWhenIdle() {
  if (listings_ > 0) {
    destroyPending_ = true;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (g_instance == this) g_instance = nullptr;
  }
  this->~CKX_LibraryManager90();
  KxHeap_free(this);
}

void CKX_LibraryManager90::Release() { DestroyWhenIdle(); }
void CKX_LibraryManager90::Destroy() { DestroyWhenIdle(); }

LM_LibraryHandle* CKX_LibraryManager90::Find(LM_LibraryHandle* library) const {
  if (!library) return nullptr;
  for (const auto& h : handles_)
    if (h.get() == library) return library;
  return nullptr;
}

void CKX_LibraryManager90::ClearLists() {
  entries_.Clear();
  sources_.Clear();
  strings_.clear();
}

LM_LibraryHandle* CKX_LibraryManager90::OpenLibrary(const wchar_t* path, int mode) {
  if (!path || mode < LM_MODE_READ || mode > LM_MODE_WRITE) return nullptr;
  try {
    const PoolWString resolved = files_.ResolvePath(path, pool_.get());
    CopyCut(recentPath_, resolved);
    PoolPtr<LM_LibraryHandle> handle = LM_LibraryHandle::Open(pool_.get(), files_, resolved.c_str(), mode);
    if (!handle) return nullptr;
    handles_.push_back(std::move(handle));
    return handles_.back().get();
  } catch (...) {
    return nullptr;
  }
}

int CKX_LibraryManager90::CloseLibrary(LM_LibraryHandle* library) {
  ClearLists();
  LM_LibraryHandle* handle = Find(library);
  if (!handle) return LM_E_NULL_HANDLE;
  // Closing from a listing's callback would pull the walk's buffers away.
  if (handle->State() == HandleState::kListing) return LM_E_BUSY;
  if (handle->State() == HandleState::kReading) {
    if (int r = CloseEntry(handle); r != LM_OK) return r;
  }
  if (!handle->Close()) return LM_E_FILE;
  handles_.erase(std::find_if(handles_.begin(), handles_.end(), [&](const auto& h) { return h.get() == handle; }));
  return LM_OK;
}

int CKX_LibraryManager90::GetLibraryInfo(LM_LibraryHandle* library, LM_LibraryInfo* info) {
  LM_LibraryHandle* handle = Find(library);
  if (!handle) return LM_E_NULL_HANDLE;
  if (!info) return LM_E_NULL_RECORD;
  try {
    const uint8_t* header = handle->Header();
    const char* comment = reinterpret_cast<const char*>(header + kHeaderCommentOffset);
    const size_t n = strnlen(comment, kHeaderCommentEnd - kHeaderCommentOffset);
    strings_.push_back(AnsiToWide(std::string_view(comment, n), pool_.get()));
    info->value1 = ReadU32(header + kHeaderValue1Offset);
    info->value2 = ReadU32(header + kHeaderValue2Offset);
    info->comment = strings_.back().c_str();
    return LM_OK;
  } catch (...) {
    return LM_E_NO_MEMORY;
  }
}

void CKX_LibraryManager90::AddListed(const LM_EntryRecord& record, std::string_view name) {
  KxPoolSet* pool = pool_.get();
  LM_EntryListItem fields{};
  CopyCut(fields.comment, AnsiToWide(std::string_view(record.comment, strnlen(record.comment, 256)), pool));
  fields.timeStamp = record.timeStamp;
  fields.size = record.size;
  entries_.Append(fields, AnsiToWide(name, pool));

  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || !IsObjectExtension(name.substr(dot + 1))) return;
  PoolString sourceName(name.substr(0, dot + 1), PoolAllocator<char>(pool));
  sourceName += "sr";
  sourceName += name[dot + 1];
  sources_.Append(PoolWString(recentPath_, PoolAllocator<wchar_t>(pool)), AnsiToWide(sourceName, pool));
}

int CKX_LibraryManager90::ListEntries(LM_LibraryHandle* library, wchar_t* pattern, LM_ListCallback callback,
                                      void* userData) {
  LM_LibraryHandle* handle = Find(library);
  if (!handle) return LM_E_NULL_HANDLE;
  if (!pattern) return LM_E_BAD_PATTERN;
  if (handle->State() == HandleState::kListing) return LM_E_BUSY;  // from a callback
  ++listings_;
  int result;
  try {
    result = ListLocked(handle, pattern, callback, userData);
  } catch (const std::bad_alloc&) {
    result = LM_E_NO_MEMORY;
  } catch (...) {
    result = LM_E_FILE;
  }
  handle->SetState(HandleState::kIdle);
  if (--listings_ == 0 && destroyPending_) DestroyWhenIdle();
  return result;
}

int CKX_LibraryManager90::ListLocked(LM_LibraryHandle* handle, wchar_t* pattern, LM_ListCallback callback,
                                     void* userData) {
  LowerWide(pattern);
  KxPoolSet* pool = pool_.get();
  const PoolString text = WideToAnsi(pattern, pool);
  PoolVector<uint8_t> compiled(3 * text.size(), 0, PoolAllocator<uint8_t>(pool));
  int r = kPatternBufferTooSmall;
  for (int attempt = 0; attempt < 8; ++attempt) {
    r = LM_CompileNamePattern(compiled.data(), text.c_str(), compiled.size());
    if (r != kPatternBufferTooSmall) break;
    compiled.resize(std::max<size_t>(compiled.size() * 2, 4));
  }
  if (r != kPatternOk) return LM_E_BAD_PATTERN;

  handle->SetState(HandleState::kListing);
  return handle->Walk([&](const EntryInfo& entry) -> int {
    // The name ends with a zero byte inside the node buffer.
    if (LM_MatchNamePattern(entry.name.data(), compiled.data(), pool) == 0) return 0;
    // An entry whose fields do not fit the file is listed all the same, with size 0
    // and no comment (reading it gives the error), so that one damaged entry does not
    // hide the rest of the directory.
    LM_EntryRecord record{};
    handle->ReadListedComment(entry, record.comment);
    record.timeStamp = entry.timeStamp;
    record.size = handle->Plausible(entry) ? entry.length - entry.commentLength : 0;
    record.name = entry.name.data();  // inside the node buffer
    record.marker = 'x';
    AddListed(record, entry.name);
    if (callback) callback(&record, userData);
    return 0;
  });
}

int CKX_LibraryManager90::OpenEntry(LM_LibraryHandle* library, wchar_t* name, int mode, int) {
  LM_LibraryHandle* handle = Find(library);
  if (!handle) return LM_E_NULL_HANDLE;
  if (handle->State() != HandleState::kIdle) return LM_E_BUSY;
  if (!name) return LM_E_NULL_NAME;
  try {
    LowerWide(name);
    PoolString key = WideToAnsi(name, pool_.get());
    LowerAnsi(key);
    if (mode != LM_MODE_READ && mode != LM_MODE_WRITE) return LM_E_BAD_MODE;
    if (mode == LM_MODE_READ && handle->Mode() == LM_MODE_WRITE) return LM_E_NOT_READABLE;
    if (mode == LM_MODE_WRITE && handle->Mode() == LM_MODE_READ) return LM_E_READ_ONLY;
    if (mode == LM_MODE_WRITE) return LM_S_NOTHING_OPENED;

    EntryInfo entry;
    if (int r = handle->Lookup(key, entry); r != LM_OK) return r;
    if (!handle->Plausible(entry)) return LM_E_FILE;
    handle->StartData(entry);
    handle->SetState(HandleState::kReading);
    // The data begin with the comment: consume it so that reading starts at the body.
    uint32_t left = entry.commentLength;
    while (left > 0) {
      const int n = handle->ReadData(reinterpret_cast<uint8_t*>(handle->CommentRoom()), std::min<uint32_t>(left, 255));
      if (n < 0) {  // a damaged chain: leave nothing open
        handle->SetState(HandleState::kIdle);
        return n;
      }
      if (n == 0) break;
      left -= static_cast<uint32_t>(n);
    }
    return LM_OK;
  } catch (...) {
    return LM_E_NO_MEMORY;
  }
}

int CKX_LibraryManager90::ReadEntry(LM_LibraryHandle* library, void* buffer, uint32_t count) {
  LM_LibraryHandle* handle = Find(library);
  if (!handle) return LM_E_NULL_HANDLE;
  if (!buffer) return LM_E_NULL_BUFFER;
  if (count == 0) return LM_E_ZERO_COUNT;
  if (handle->State() != HandleState::kReading) return LM_E_NOT_READABLE;
  // The count of bytes copied must fit the result.
  const uint32_t most = std::min<uint32_t>(count, 0x7fffffffu);
  return handle->ReadData(static_cast<uint8_t*>(buffer), most);
}

int CKX_LibraryManager90::CloseEntry(LM_LibraryHandle* library) {
  LM_LibraryHandle* handle = Find(library);
  if (!handle) return LM_E_NULL_HANDLE;
  if (handle->State() != HandleState::kReading) return LM_E_NOT_OPEN;
  handle->SetState(HandleState::kIdle);
  return LM_OK;
}

int CKX_LibraryManager90::GetEntryCount() { return entries_.Count(); }
LM_EntryListItem* CKX_LibraryManager90::GetFirstEntry() { return entries_.First(); }
LM_EntryListItem* CKX_LibraryManager90::GetNextEntry() { return entries_.Next(); }
LM_EntryListItem* CKX_LibraryManager90::GetCurrentEntry() { return entries_.Current(); }
int CKX_LibraryManager90::GetSourceCount() { return sources_.Count(); }
LM_SourceListItem* CKX_LibraryManager90::GetFirstSource() { return sources_.First(); }
LM_SourceListItem* CKX_LibraryManager90::GetNextSource() { return sources_.Next(); }
LM_SourceListItem* CKX_LibraryManager90::GetCurrentSource() { return sources_.Current(); }

int CKX_LibraryManager90::IsAnsiLibrary(const wchar_t* path) {
  if (!path) return 0;
  try {
    HANDLE file = files_.OpenFile(files_.ResolvePath(path, pool_.get()).c_str(), LM_MODE_READ);
    if (file == INVALID_HANDLE_VALUE) return 0;
    uint8_t head[6] = {};
    uint32_t got = 0;
    const bool read = files_.ReadAt(file, 0, head, sizeof head, got);
    files_.CloseFile(file);
    return read && got == sizeof head && std::memcmp(head, kHeaderSignature, 4) == 0 &&
           std::memcmp(head + 4, kProductName, 2) == 0;
  } catch (...) {
    return 0;
  }
}

int CKX_LibraryManager90::EntryExists(LM_LibraryHandle* library, const wchar_t* name) {
  LM_LibraryHandle* handle = Find(library);
  if (!handle) return LM_E_NULL_HANDLE;
  if (handle->State() != HandleState::kIdle) return LM_E_BUSY;
  if (!name) return LM_E_NULL_NAME;
  try {
    PoolString key = WideToAnsi(name, pool_.get());
    LowerAnsi(key);
    EntryInfo entry;
    return handle->Lookup(key, entry);
  } catch (...) {
    return LM_E_NO_MEMORY;
  }
}

}  // namespace kxlib
