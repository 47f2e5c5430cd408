// The process-wide library manager behind IKX_LibraryManager.
#pragma once

#include "kxlibmgr.h"
#include "lm_file.h"
#include "lm_library.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kxlib {

// A list of items with a cursor. Appending leaves the cursor on the new item; First sets
// it to the first item, Next moves it on and loses it behind the last one.
template <class Holder>
class CursorList {
public:
    using Item = decltype(Holder::item);

    void Append(std::unique_ptr<Holder> holder) {
        items_.push_back(std::move(holder));
        cursor_ = static_cast<std::ptrdiff_t>(items_.size()) - 1;
    }
    Item* First() {
        cursor_ = items_.empty() ? -1 : 0;
        return Current();
    }
    Item* Next() {
        if (cursor_ >= 0) cursor_ = cursor_ + 1 < static_cast<std::ptrdiff_t>(items_.size()) ? cursor_ + 1 : -1;
        return Current();
    }
    Item* Current() { return cursor_ >= 0 ? &items_[static_cast<size_t>(cursor_)]->item : nullptr; }
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() {
        items_.clear();
        cursor_ = -1;
    }

private:
    std::vector<std::unique_ptr<Holder>> items_;
    std::ptrdiff_t cursor_ = -1;
};

struct EntryItemHolder {
    LM_EntryListItem item{};
    std::wstring name;
};

struct SourceItemHolder {
    LM_SourceListItem item{};
    std::wstring libraryPath;
    std::wstring sourceName;
};

class CKX_LibraryManager90 final : public IKX_LibraryManager {
public:
    // The process-wide manager: created on the first call (null when that fails).
    static CKX_LibraryManager90* Instance();

    void Release() override;
    LM_LibraryHandle* OpenLibrary(const wchar_t* path, int mode) override;
    int CloseLibrary(LM_LibraryHandle* library) override;
    int GetLibraryInfo(LM_LibraryHandle* library, LM_LibraryInfo* info) override;
    int ListEntries(LM_LibraryHandle* library, wchar_t* pattern, LM_ListCallback callback,
                    void* userData) override;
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
    CKX_LibraryManager90() = default;
    ~CKX_LibraryManager90();

    // The handle when it is one of ours and open, else null.
    LM_LibraryHandle* Find(LM_LibraryHandle* library) const;
    void ClearLists();
    void AddListed(const LM_EntryRecord& record, std::string_view name);
    int ListLocked(LM_LibraryHandle* handle, wchar_t* pattern, LM_ListCallback callback,
                   void* userData);
    // Destroys the manager unless a listing is running; then at its end.
    void DestroyWhenIdle();

    std::wstring recentPath_;  // the library opened last, at most 258 characters
    LM_BaseOperation files_;
    CursorList<EntryItemHolder> entries_;
    CursorList<SourceItemHolder> sources_;
    std::vector<std::unique_ptr<std::wstring>> strings_;
    std::vector<std::unique_ptr<LM_LibraryHandle>> handles_;
    int listings_ = 0;          // listings running (callbacks may re-enter)
    bool destroyPending_ = false;
};

}  // namespace kxlib
