// The Save Graph As dialog: the system's save-file dialog with the engine's own template
// (file type, encoding and a headers box) and hook, asked by a graph save without a file
// name.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_pool.h"

// The request the dialog fills: copied in and, when the user confirms, out whole.
struct BGRSAVEREQUEST {
  KCPOOL pool;        // the graph's pool
  KCSUBPOOL subPool;  // the graph's sub-pool
  wchar_t fileName[256];
  int32_t format;    // the save format code of the chosen file type
  int32_t headers;   // nonzero: column headers are written
  int32_t encoding;  // the chosen encoding code
};
static_assert(sizeof(BGRSAVEREQUEST) == 8 + 512 + 12, "the save request is 532 bytes");

// Dialog resources.
constexpr int BGR_DLG_SAVE_GRAPH_AS = 2000;
constexpr int BGR_IDS_SAVE_GRAPH_TITLE = 1500;   // "Save Graph Data As"
constexpr int BGR_IDS_SAVE_GRAPH_FILTER = 1501;  // the file types, each entry ended by "|"
constexpr int BGR_SAVE_HEADERS = 2002;
constexpr int BGR_SAVE_ENCODING = 2003;

// Asks for the file, its type, encoding and headers: 0 confirmed (the request copied
// back), -1 cancelled or failed, -3 no dialog record, -4 no title, -5 no filter.
int32_t ShowSaveGraphAsDialog(HWND owner, BGRSAVEREQUEST* request, int32_t titleId, int32_t filterId);
// The dialog's hook procedure.
UINT_PTR CALLBACK SaveGraphAsHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Centres the window on the primary screen, keeping its size, without repainting.
void CenterWindowOnScreen(HWND window);
