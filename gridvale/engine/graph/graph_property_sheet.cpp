// The run-time property sheet entry of a graph: the working copy, the five page
// descriptions and the start page are made, then released again; the sheet is never
// shown, so the pages' dialog procedure has nothing to answer.
#include "graph/graph_property_sheet.h"

#include <string.h>

#include <type_traits>

#include "control/dialog_common.h"
#include "graph/graph_handles.h"
#include "graph/graph_model.h"
#include "graph/graph_string.h"

namespace {

struct PageKind {
  int templateId;
  int titleId;
};
constexpr PageKind kPages[BGR_SHEET_PAGES] = {
    {1500, 4000},  // "Graph"
    {1700, 4001},  // "Series Axis"
    {1700, 4002},  // "Category Axis"
    {1700, 4003},  // "Value Axis"
    {1900, 4004},  // "Text"
};
constexpr DWORD kPageFlags = PSP_USETITLE | PSP_HASHELP;
static_assert(kPageFlags == 0x28);
constexpr UINT kPageSize = 40;  // the first version of the page record

INT_PTR CALLBACK SheetPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

int32_t bgrPrepareGraphSheet(BGRGRAPH* copy, const BGRSHEETGRAPH* context, int32_t startCode, BGRSHEET* sheet) {
  memset(sheet, 0, sizeof *sheet);
  for (int i = 0; i < BGR_SHEET_PAGES; ++i) {
    wchar_t text[256] = {};
    LoadStringW(gvDialogModule(), static_cast<UINT>(kPages[i].titleId), text, 256);
    QFCPPSTRING* title = text[0] ? new (copy->Pool(), copy->SubPool()) QFCPPSTRING(text) : nullptr;
    if (!title) {
      bgrReleaseGraphSheet(sheet);
      return -1;
    }
    sheet->titles[i] = title;
    sheet->records[i] = {copy, context, i == 4 && startCode >= 4 && startCode <= 12 ? startCode : i};
    PROPSHEETPAGEW& page = sheet->pages[i];
    page.dwSize = kPageSize;
    page.dwFlags = kPageFlags;
    page.hInstance = gvDialogModule();
    page.pszTemplate = MAKEINTRESOURCEW(kPages[i].templateId);
    page.pfnDlgProc = SheetPageProc;
    page.pszTitle = title->Text();
    page.lParam = reinterpret_cast<LPARAM>(&sheet->records[i]);
  }
  // Codes 4 and above open the text page; a negative code the graph page.
  sheet->startPage = startCode < 0 ? 0 : startCode < BGR_SHEET_PAGES ? startCode : 4;
  sheet->startTitle = sheet->pages[sheet->startPage].pszTitle;
  return 0;
}

void bgrReleaseGraphSheet(BGRSHEET* sheet) {
  for (QFCPPSTRING*& title : sheet->titles) {
    if (title) title->Delete();
    title = nullptr;
  }
}

extern "C" int32_t GV_STDCALL bgrGraphPropertySheet(int32_t, int32_t startPage, const BGRSHEETGRAPH* graph) {
  BGRGRAPH* copy = graph && graph->graph ? bgrCopyGraph(graph->graph) : nullptr;
  if (!copy) return -1;
  BGRSHEET sheet;
  const int32_t built = bgrPrepareGraphSheet(copy, graph, startPage, &sheet);
  // The titles live in the copy's pool: they go before it.
  bgrReleaseGraphSheet(&sheet);
  bgrDestroyGraph(copy);
  return built < 0 ? built - 10 : 0;
}
static_assert(std::is_same_v<decltype(&bgrGraphPropertySheet), GV_PFN_bgrGraphPropertySheet>);
