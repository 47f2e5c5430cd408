// The IDE's open workspace file and its current Gridvale project, as the library painter's
// property commands reach them: the workspace model answers the workspace file interface,
// and while a project file is open the service provider offers the current project, which
// answers the project interface. The slots are laid out in this order.
#pragma once

#include "kxsystem.h"

// {4D291CC1-070B-11D3-810B-00104BA05E59}: the open workspace file (".kxw"), answered by the
// workspace model.
inline constexpr IID IID_ISyWorkspaceFile = {
    0x4D291CC1, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};
// {4D291CC7-070B-11D3-810B-00104BA05E59}: the current Gridvale project, answered by the
// current-project service (IID_ISyCurrentProject).
inline constexpr IID IID_ISyProject = {0x4D291CC7, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};

// A workspace file is a key file: its first line "Save Format v3.0", the block "Targets"
// with one list entry per target file (relative to the workspace's folder, or full), and
// the value "CurrentTarget" naming the target that is made current, as its entry reads.
#undef INTERFACE
#define INTERFACE ISyWorkspaceFile
DECLARE_INTERFACE_(ISyWorkspaceFile, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: the workspace file's path without its extension; E_FAIL and null when no workspace
  // is open.
  STDMETHOD(GetWorkspaceName)(THIS_ IKcString * *name) PURE;
  KXS_RESERVED(4);
  // 5: the workspace file's full path; E_FAIL and null when no workspace is open.
  STDMETHOD(GetPath)(THIS_ IKcString * *path) PURE;
  // 6: the "Workspace Properties" dialog over the owner: the file, its targets (one a
  // line, full paths) and the current target, chosen among them. OK on another target
  // writes it as the file's "CurrentTarget" and makes it the model's current target. S_OK
  // when written, S_FALSE when cancelled or nothing changed; E_FAIL without an open
  // workspace, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) for a read-only file (refused before
  // the dialog shows), the key file's failure for a damaged or unwritable one (the file is
  // left as it was).
  STDMETHOD(ShowProperties)(THIS_ HWND owner) PURE;
};
#undef INTERFACE

// The current-project service {4D291CC6-...} (offered while a project file is open).
#undef INTERFACE
#define INTERFACE ISyProjectFile
DECLARE_INTERFACE_(ISyProjectFile, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  KXS_RESERVED(3);
  KXS_RESERVED(4);
  // 5: the project file's full path.
  STDMETHOD(GetProjectFile)(THIS_ IKcString * *path) PURE;
};
#undef INTERFACE

// A project file (".gvp") is a key file as a target's is: its "type" ("Gridvale Designer"),
// "title", "description" and "liblist".
#undef INTERFACE
#define INTERFACE ISyProject
DECLARE_INTERFACE_(ISyProject, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: the project file's path without its extension.
  STDMETHOD(GetProjectName)(THIS_ IKcString * *name) PURE;
  KXS_RESERVED(4);
  KXS_RESERVED(5);
  // 6: the "Project Properties" dialog of the project file, as ISyTarget's slot 6 shows a
  // target's: its file, title, description and library list, what OK changed written;
  // the same results.
  STDMETHOD(ShowProperties)(THIS_ HWND owner) PURE;
  // 7: builds the deployment of the project, which the host carries out (it hears
  // KXS_EVENT_BUILD "build deployment", text1 the project file); S_OK, E_FAIL while no
  // project file is open.
  STDMETHOD(BuildDeployment)(THIS) PURE;
};
#undef INTERFACE
