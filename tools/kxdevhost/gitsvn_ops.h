// kxdevhost's --srcctl and --gitsvn operations: the Git and SVN front end of kxlibrary
// driven through `CreateSourceControlInterface` as the outside module drives it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

struct GitSvnHost {
  std::function<std::wstring(const wchar_t* what)> take;      // the next argument
  std::function<std::wstring(const wchar_t* what)> takePath;  // with Linux paths made Z: paths
  std::function<bool()> moreArguments;                        // an argument that is no operation follows
  std::function<void(const std::wstring& line)> line;
};

// --srcctl DLL: loads the Git and SVN module into the IDE context ("0x%08x" 0 or the
// load's error).
void SrcctlLoad(GitSvnHost& host);
// --gitsvn OPERATION ARGS...
void GitSvnOperation(GitSvnHost& host);
// --item KIND PATH|- TARGET|- OBJECT|- PARENT|- SELECTED: a browser item of kxlibrary
// (KIND workspace, target, library, object or file) kept for --gitsvn menu, itempath,
// files and seltarget; PARENT the index of an earlier item or "-". Prints "INDEX 0x%08x
// LABEL TYPE", or "- 0x%08x" when the creator failed.
void ItemCreate(GitSvnHost& host);
// The item --item made with that index (no reference), the last one for -1; null when
// there is none.
IUnknown* GitSvnItem(size_t index);
// Keeps an item (its reference) in --item's list and gives its index; the item joins the
// item tree without a parent.
size_t GitSvnKeepItem(IUnknown* item);
// --tscc OPERATION ARGS...
void TsccOperation(GitSvnHost& host);
// The module is dropped from the context and freed.
void GitSvnClose();
