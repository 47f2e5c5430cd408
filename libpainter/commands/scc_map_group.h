// The source-control map of one library while the painter adds its entries to source
// control or removes them: the library's group-map file (the library's path with "kxg" in
// place of its extension), the entries' records and their browser items. The group opens
// the map through the engine, lists the entries' files for the provider call, adds or
// removes an entry in the map and commits the map when it closes.
//
// User-interface thread only; a group is not shared.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxlibrary/kxsourcecontrol.h"

class CPL_SccMapGroup {
 public:
  // One entry of the library: its file name in the library ("w_main.srw"), its library and
  // the exported source file the provider works on.
  struct Entry {
    std::wstring entryFile;
    std::wstring library;
    std::wstring sourcePath;
  };

  // The host the map is opened for, the engine (neither reference-counted: both outlive
  // the group) and the map file's path.
  CPL_SccMapGroup(IUnknown* host, IKX_SourceControl* engine, const std::wstring& mapPath);
  ~CPL_SccMapGroup();
  CPL_SccMapGroup(const CPL_SccMapGroup&) = delete;
  CPL_SccMapGroup& operator=(const CPL_SccMapGroup&) = delete;

  // The map file of a library: everything after the last '.' replaced by "kxg" (a path
  // without a '.' stays as it is).
  static std::wstring MapPathOf(const std::wstring& library);

  // Appends an entry and its item (the item gets a reference).
  void Append(Entry entry, IUnknown* item);
  // 1 when the map is open for update (opened once; a later call answers at once), else 0.
  int Open();
  // The number of entries; their source files in order (the same array on every call; null
  // while there are none).
  int GetFileList(const wchar_t* const** files);
  // The item's entry added to or removed from the open map, recorded as its source file
  // with its library; E_FAIL without an open map or for an item the group does not hold.
  HRESULT AddEntry(IUnknown* item, IUnknown* host);
  HRESULT RemoveEntry(IUnknown* item, IUnknown* host);
  // Commits the map when it was opened and lets it go; `opened` stays set, so a later Open
  // answers 1 without a map and AddEntry and RemoveEntry give E_FAIL.
  void Close();

  const std::wstring& LibraryPath() const { return m_library; }
  void SetLibraryPath(const std::wstring& library) { m_library = library; }
  const std::wstring& MapPath() const { return m_mapPath; }
  const std::vector<Entry>& Entries() const { return m_entries; }
  const std::vector<IUnknown*>& Items() const { return m_items; }
  bool IsOpened() const { return m_opened != 0; }

 private:
  const Entry* EntryOf(IUnknown* item) const;

  IUnknown* m_host;
  IKX_SourceControl* m_engine;
  IKX_SourceControlMap* m_map = nullptr;
  std::vector<const wchar_t*> m_fileList;
  int32_t m_opened = 0;
  std::wstring m_library;
  std::wstring m_mapPath;
  std::vector<Entry> m_entries;
  std::vector<IUnknown*> m_items;
};
