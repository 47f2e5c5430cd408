// The process-wide library manager behind IKX_LibraryManager.
#pragma once

#include "kxlibdir/kxlibmgr.h"
#include "lm_alloc.h"
#include "lm_file.h"
#include "lm_library.h"

#include <cstddef>
#include <iterator>
#include <list>
#include <utility>

namespace kxlib {

// A list of items with a cursor. Appending leaves the cursor on the new item; First sets
// it to the first item, Next moves it on and loses it behind the last one. Items never
// move, so pointers into them stay valid until Clear.
template <class Holder>
class CursorList {
 public:
  using Item = decltype(Holder::item);

  explicit CursorList(KxPoolSet* pool) : items_(PoolAllocator<Holder>(pool)), cursor_(items_.end()) {}

  // Nothing is appended when making the holder fails.
  template <class... Args>
  void Append(Args&&... args) {
    items_.emplace_back(std::forward<Args>(args)...);
    cursor_ = std::prev(items_.end());
  }
  Item* First() {
    cursor_ = items_.begin();
    return Current();
  }
  Item* Next() {
    if (cursor_ != items_.end()) ++cursor_;
    return Current();
  }
  Item* Current() { return cursor_ != items_.end() ? &cursor_->item : nullptr; }
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() {
    items_.clear();
    cursor_ = items_.end();
  }

 private:
  std::list<Holder, PoolAllocator<Holder>> items_;
  typename std::list<Holder, PoolAllocator<Holder>>::iterator cursor_;
};

// The holders keep the texts their items point to.
struct EntryItemHolder {
  EntryItemHolder(const LM_EntryListItem& fields, PoolWString entryName) : item(fields), name(std::move(entryName)) {
    item.name = name.c_str();
  }
  EntryItemHolder(const EntryItemHolder&) = delete;
  EntryItemHolder& operator=(const EntryItemHolder&) = delete;

  LM_EntryListItem item;
  PoolWString name;
};

struct SourceItemHolder {
  SourceItemHolder(PoolWString path, PoolWString source) : libraryPath(std::move(path)), sourceName(std::move(source)) {
    item.libraryPath = libraryPath.c_str();
    item.sourceName = sourceName.c_str();
  }
  SourceItemHolder(const SourceItemHolder&) = delete;
  SourceItemHolder& operator=(const SourceItemHolder&) = delete;

  LM_SourceListItem item{};
  PoolWString libraryPath;
  PoolWString sourceName;
};

class CKX_LibraryManager90 final : public IKX_LibraryManager {
 public:
  // The process-wide manager: created on the first call (null when that fails).
  static CKX_LibraryManager90* Instance();

  void Release() override;
  LM_LibraryHandle* OpenLibrary(const wchar_t* path, int mode) override;
  int CloseLibrary(LM_LibraryHandle* library) override;
  int GetLibraryInfo(LM_LibraryHandle* library, LM_LibraryInfo* info) override;
  int ListEntries(LM_LibraryHandle* library, wchar_t* pattern, LM_ListCallback callback, void* userData) override;
  int OpenEntry(LM_LibraryHandle* library, wchar_t* name, int mode, int reserved) override;
  int ReadEntry(LM_LibraryHandle* library, void* buffer, uint32_t count) override;
  int CloseEntry(LM_LibraryHandle* library) override;
  int GetEntryCount() override;
  LM_EntryListItem* GetFirstEntry() override;
  LM_EntryListItem* GetNextEntry() override;
  LM_EntryListItem* GetCurrentEntry() override;
  int GetSourceCount() override;
  LM_SourceListItem* GetFirstSource() override;
  LM_SourceListItem* GetNextSource() override;
  LM_SourceListItem* GetCurrentSource() override;
  int IsAnsiLibrary(const wchar_t* path) override;
  int EntryExists(LM_LibraryHandle* library, const wchar_t* name) override;
  void Destroy() override;

 private:
  explicit CKX_LibraryManager90(KxPoolSet* pool);
  ~CKX_LibraryManager90();
  // A new manager in a block of the heap, with a pool set of its own; null on failure.
  static CKX_LibraryManager90* Create();

  // The handle when it is one of ours and open, else null.
  LM_LibraryHandle* Find(LM_LibraryHandle* library) const;
  void ClearLists();
  void AddListed(const LM_EntryRecord& record, std::string_view name);
  int ListLocked(LM_LibraryHandle* handle, wchar_t* pattern, LM_ListCallback callback, void* userData);
  // Destroys the manager unless a listing is running; then at its end.
  void DestroyWhenIdle();

  // Declared first, so that it is destroyed last: whatever is still in the pool goes
  // with it.
  PoolSetPtr pool_;
  wchar_t recentPath_[259] = {};  // the library opened last, cut to 258 characters
  LM_BaseOperation files_;
  CursorList<EntryItemHolder> entries_;
  CursorList<SourceItemHolder> sources_;
  std::list<PoolWString, PoolAllocator<PoolWString>> strings_;  // library comments
  PoolVector<PoolPtr<LM_LibraryHandle>> handles_;
  int listings_ = 0;  // listings running (callbacks may re-enter)
  bool destroyPending_ = false;
};

}  // namespace kxlib
