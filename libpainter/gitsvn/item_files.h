// The files on disk that Git or SVN handles for a browser item: the workspace, target and
// library files and the exported source file of every library object, kept to the
// workspace's folder.
#pragma once

#include <string>
#include <vector>

#include "front_end.h"

namespace SourceControlNS {

class ItemFiles {
 public:
  // 1 when the item resolves to a path inside the workspace; the path in `path` (260
  // characters, cut to 259).
  long GetItemPath(void* ideObject, void* item, wchar_t* path);
  // 1 when the collection of the selection's first item ran; the callback gets each file.
  long EnumItemFiles(void* ideObject, void* selection, ItemFileProc callback, void* data, int32_t* empty);
  // 1, the last selected item's "target" in the buffer (260 characters); 0 for a missing
  // argument.
  static long GetSelectionTarget(void* selection, wchar_t* target);
  static long IsWorkspaceItem(void* item);
  static long IsTargetItem(void* item);

 private:
  void SetWorkspaceFolder();
  void SetItemPath(const std::wstring& path);
  bool Inside(const std::wstring& path) const;
  void AddFile(const std::wstring& path);
  void CollectTarget(void* ideObject, const std::wstring& target);
  void ScanFolder(const std::wstring& folder, int depth);
  void CollectLibrary(const std::wstring& library);
  bool Resolve(void* ideObject, void* item);

  std::wstring m_itemPath;
  std::wstring m_workspaceFolder;  // with its trailing backslash
  std::vector<std::wstring> m_files;
};

}  // namespace SourceControlNS
