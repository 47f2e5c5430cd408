// The graph dialogs: the defaults dialog (title, type, legend, spacing, overlap) and the
// three-dimensional dialog (title, three-dimensional rendering, rotation, elevation,
// perspective, depth) over a graph handle. Each is a modal dialog window of its own built
// in memory, so that any module linking this library can run it.
#pragma once

#include <stdint.h>
#include <wchar.h>
#include <windows.h>

#pragma pack(push, 4)
// What the defaults dialog is asked with. `text` is the graph's title as the owner keeps it
// (at most 155 characters, zero-filled); the dialog edits it there. The place is the gob's
// left, top, width and height in document pixels. The three values are the owner's own and
// come back unchanged. With `apply` 1 the confirmed settings go into the graph.
typedef struct GveGraphDefaultsRequest {
  wchar_t text[156];  //   0
  int32_t left;       // 312
  int32_t top;        // 316
  int32_t width;      // 320
  int32_t height;     // 324
  void* graph;        // 328
  int32_t value1;     // 332
  int32_t value2;     // 336
  int32_t value3;     // 340
  int32_t apply;      // 344
} GveGraphDefaultsRequest;

// What the three-dimensional dialog is asked with: as the defaults request, with one owner
// value.
typedef struct GveGraph3DRequest {
  wchar_t text[156];  //   0
  int32_t left;       // 312
  int32_t top;        // 316
  int32_t width;      // 320
  int32_t height;     // 324
  void* graph;        // 328
  int32_t value;      // 332
  int32_t apply;      // 336
} GveGraph3DRequest;
#pragma pack(pop)

#ifdef __cplusplus
#include <cstddef>
static_assert(offsetof(GveGraphDefaultsRequest, left) == 312 && offsetof(GveGraph3DRequest, left) == 312,
              "the place follows the text");
static_assert(sizeof(void*) != 4 ||
                  (offsetof(GveGraphDefaultsRequest, value1) == 332 &&
                   offsetof(GveGraphDefaultsRequest, apply) == 344 && sizeof(GveGraphDefaultsRequest) == 348),
              "defaults request");
static_assert(sizeof(void*) != 4 || (offsetof(GveGraph3DRequest, value) == 332 &&
                                     offsetof(GveGraph3DRequest, apply) == 336 && sizeof(GveGraph3DRequest) == 340),
              "three-dimensional request");
#endif

// The dialog's captions, as its window shows them.
#define GVE_GRAPH_DEFAULTS_CAPTION L"Graph Defaults"
#define GVE_GRAPH_3D_CAPTION L"Graph 3D Settings"

// The control ids of the two dialogs (a script that answers them names these).
enum {
  GVE_GRAPHDLG_TITLE = 100,        // edit: the request's text
  GVE_GRAPHDLG_MESSAGE = 101,      // static: what is wrong with the last OK
  GVE_GRAPHDLG_TYPE = 110,         // defaults: the graph type (the engine's number)
  GVE_GRAPHDLG_LEGEND = 111,       // defaults: the legend location
  GVE_GRAPHDLG_SPACING = 112,      // defaults: the spacing in percent
  GVE_GRAPHDLG_OVERLAP = 113,      // defaults: the overlap in percent
  GVE_GRAPHDLG_RENDER3D = 120,     // 3D: check box, three-dimensional rendering
  GVE_GRAPHDLG_ROTATION = 121,     // 3D: degrees
  GVE_GRAPHDLG_ELEVATION = 122,    // 3D: degrees
  GVE_GRAPHDLG_PERSPECTIVE = 123,  // 3D
  GVE_GRAPHDLG_DEPTH = 124         // 3D: percent
};

// Run the dialog over `parent`: 1 when confirmed (the text, and with `apply` the settings,
// taken), 0 when cancelled (the request and the graph as they were), -1 without a request
// or a graph, or when the dialog cannot be made. An OK with a field that is not a whole
// number, or a value the graph refuses, keeps the dialog open with the reason shown and
// the graph as it was.
int GveGraphDefaultsDialog(HWND parent, GveGraphDefaultsRequest* request);
int GveGraph3DDialog(HWND parent, GveGraph3DRequest* request);
