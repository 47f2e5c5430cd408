// The library painter view's operations on plain files, folders and workspaces: the
// open-workspace and add-target dialog, opening a file item in the IDE, a new folder, and
// deleting a folder tree or a file. The delete and property commands call them item by
// item. Each acts only in the painter's command view.
#pragma once

#include <windows.h>

#include <string>

#include "painter/library_painter_service.h"

class CPL_View;

// The library contents changed: the IDE notifier's notice (the view's publisher without one).
inline constexpr uint32_t PL_NOTIFY_CONTENTS_CHANGED = 0x70000057;

// Flag 0: the open-workspace dialog; 1: a target added to the workspace. The IDE opens the
// chosen file.
void PL_OpenWorkspaceOrTarget(CPL_View& view, int flag);
// The IDE opens the file item's "path".
void PL_OpenFileItem(CPL_View& view, IUnknown* item);
// Deletes the directory of the full path with all it holds, asking first (30558) for it
// and for each directory inside: files by their full paths, a junction or directory link
// removed as a link without entering it; the current directory is never changed. 1 when
// the directory is gone, 0 after the box that says why not (or a No).
int PL_DeleteDirectoryTree(const std::wstring& path);
// A folder item: its tree deleted (PL_DeleteDirectoryTree), then the contents-changed notice.
void PL_DeleteFolderItem(CPL_View& view, IUnknown* item);
// A file item, or a target file the workspace does not hold: deleted after a Yes to 30544;
// the views then drop the item (painter notice 4).
void PL_RemoveFileOrTargetItem(CPL_View& view, IUnknown* item);
// Deletes the library file at the path after a Yes (caption "Delete Library"; a failure is
// named in a box). 1 when the file is gone.
extern "C" int WINAPI PL_DeleteLibraryFile(PL_PainterContext* painter, const wchar_t* path);
// The Git and SVN module (the IDE context's) exports the library's entry into its working
// folder, or deletes it there; nothing without the module or the function.
void PL_ExportObjectFile(SyIdeContext* context, const wchar_t* library, const wchar_t* entry);
void PL_DeleteObjectFile(SyIdeContext* context, const wchar_t* library, const wchar_t* entry);
// Tells the IDE (or, without its notifier, the view's publisher) that the contents changed;
// the notice carries the data (0, or 1 after a check-out or its undoing).
void PL_AnnounceContentsChanged(CPL_View& view, uintptr_t data = 0);
