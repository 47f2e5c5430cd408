// The binding of kxchart3d.dll, the Direct3D renderer: loaded by full path from the engine's
// folder on first need, its exports bound by name, one renderer session for the process.
// The graph bridge and the page viewport share it. Everything runs on the user-interface
// thread.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxchart3d/kxchart3d.h"

// The renderer's exports; all set once the library is bound (a library lacking one of
// them is not bound at all).
struct GVD3DAPI {
#define GV_D3D_ENTRY(prefix, name) decltype(&::prefix##name) name;
#define GV_D3D_CHART(name) GV_D3D_ENTRY(KXCHART3D_, name)
#define GV_D3D_VIEWPORT(name) GV_D3D_ENTRY(KXD3DVIEWPORT_, name)
#include "core/direct3d_entries.inc"
#undef GV_D3D_CHART
#undef GV_D3D_VIEWPORT
#undef GV_D3D_ENTRY
};

// Binds the library once: a failed load leaves it unbound so that a later call tries
// again. The folder is the engine's own, or the one in the environment variable
// KX_CHART3D_DIR.
void gvBindDirect3D();
// True once the library is bound.
bool gvDirect3DBound();
// The bound exports (all null before), the session (null when none) and the loads tried.
const GVD3DAPI& gvDirect3DApi();
KXCHART3D_SESSION gvDirect3DSession();
int32_t gvDirect3DLoadsTried();
// A library of the renderer's folder by full path, without the system's error boxes; null
// when it cannot be loaded.
HMODULE gvLoadBesideRenderer(const wchar_t* file);
