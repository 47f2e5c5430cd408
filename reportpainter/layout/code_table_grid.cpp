// Code tables in two-column report grids: filled from a code-table text, read back as a
// code-table text and read into item records, through the report engine's window calls.
#include "layout/code_table_grid.h"

#include <string.h>

#include <string>
#include <vector>

#include "gvnetengine/gvnetengine.h"

namespace {

constexpr int kDisplay = 1;
constexpr int kData = 2;
constexpr WPARAM kHandIndicator = 2;

// The report engine's window calls, by ordinal (the engine is loaded while a grid lives).
template <class Fn>
Fn EngineCall(int ordinal) {
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  return engine ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(engine, MAKEINTRESOURCEA(ordinal))))
                : nullptr;
}

// The whole text of a cell ("" when it cannot be read).
std::wstring CellText(HWND grid, int row, int column) {
  auto get = EngineCall<GV_PFN_gvWndGetItemString>(GV_ORDINAL_gvWndGetItemString);
  if (!get) return std::wstring();
  std::vector<wchar_t> text(512, L'\0');
  for (;;) {
    int32_t length = static_cast<int32_t>(text.size());
    if (get(grid, row, column, 0, 0, text.data(), &length) < 0) return std::wstring();
    if (length < static_cast<int32_t>(text.size())) return std::wstring(text.data(), static_cast<size_t>(length));
    text.assign(static_cast<size_t>(length) + 1, L'\0');
  }
}

bool SetCell(HWND grid, int row, int column, const std::wstring& text) {
  auto set = EngineCall<GV_PFN_gvWndSetItemString>(GV_ORDINAL_gvWndSetItemString);
  return set && set(grid, row, column, text.c_str()) >= 0;
}

int RowCount(HWND grid) { return static_cast<int>(SendMessageW(grid, GV_MSG_ROW_COUNT, 0, 0)); }

std::wstring Cut(std::wstring text) {
  if (text.size() > GV_CODE_TABLE_ITEM_CHARS) text.resize(GV_CODE_TABLE_ITEM_CHARS);
  return text;
}

bool AddItem(KCPOOL pool, KCSUBPOOL sub, GvCodeItemList* list, GvCodeItemTemplate* tmpl, const std::wstring& value) {
  if (list->count >= list->capacity) {
    const int32_t capacity = list->capacity < 8 ? 8 : list->capacity * 2;
    auto* grown = static_cast<GvCodeItem*>(
        KcPoolRealloc(pool, list->items, sizeof(GvCodeItem) * static_cast<size_t>(capacity), sub));
    if (!grown) return false;
    list->items = grown;
    list->capacity = capacity;
  }
  GvCodeItem item{};
  item.column = tmpl->column ? KcPoolStrDup(pool, tmpl->column, sub) : nullptr;
  item.value = KcPoolStrDup(pool, value.c_str(), sub);
  if ((tmpl->column && !item.column) || !item.value) {
    if (item.column) KcPoolFree(pool, item.column);
    if (item.value) KcPoolFree(pool, item.value);
    return false;
  }
  item.id = static_cast<int16_t>(tmpl->lastId + 1);
  tmpl->lastId = item.id;
  memcpy(item.words, tmpl->words, sizeof item.words);
  list->items[list->count++] = item;
  return true;
}

// A pool text that grows by GV_CODE_GRID_TEXT_STEP characters at a time.
struct GrowingText {
  KCPOOL pool;
  KCSUBPOOL sub;
  wchar_t* text = nullptr;
  size_t capacity = 0;  // characters, the terminator among them
  size_t length = 0;
  bool failed = false;

  void Append(const std::wstring& part) {
    if (failed) return;
    const size_t needed = length + part.size() + 1;
    if (!text || needed > capacity) {
      size_t grown = capacity;
      while (grown < needed) grown += GV_CODE_GRID_TEXT_STEP;
      auto* block = static_cast<wchar_t*>(KcPoolRealloc(pool, text, grown * sizeof(wchar_t), sub));
      if (!block) {
        failed = true;
        return;
      }
      text = block;
      capacity = grown;
    }
    wmemcpy(text + length, part.data(), part.size());
    length += part.size();
    text[length] = L'\0';
  }
  // The text, or null (after a failure, or when it was dropped); the caller owns it.
  wchar_t* Take() {
    if (failed) {
      Drop();
      return nullptr;
    }
    wchar_t* out = text;
    text = nullptr;
    return out;
  }
  void Drop() {
    if (text) KcPoolFree(pool, text);
    text = nullptr;
  }
};

// A value as the code-table text writes it: "/" doubled.
std::wstring Escaped(const std::wstring& value) {
  std::wstring out;
  for (wchar_t c : value) {
    out += c;
    if (c == L'/') out += L'/';
  }
  return out;
}

}  // namespace

int pgvReadCodeTableGrid(KCPOOL pool, KCSUBPOOL sub, HWND grid, GvCodeItemList* list, GvCodeItemTemplate* tmpl) {
  if (!grid || !list || !tmpl) return 0;
  SendMessageW(grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  const int rows = RowCount(grid);
  for (int row = 1; row <= rows; ++row) {
    const std::wstring display = Cut(CellText(grid, row, kDisplay));
    const std::wstring data = Cut(CellText(grid, row, kData));
    if (!AddItem(pool, sub, list, tmpl, display) || !AddItem(pool, sub, list, tmpl, data.empty() ? display : data))
      return 0;
  }
  return 1;
}

void pgvFreeCodeItems(KCPOOL pool, GvCodeItemList* list) {
  if (!list) return;
  for (int32_t i = 0; list->items && i < list->count; ++i) {
    if (list->items[i].column) KcPoolFree(pool, list->items[i].column);
    if (list->items[i].value) KcPoolFree(pool, list->items[i].value);
  }
  if (list->items) KcPoolFree(pool, list->items);
  *list = GvCodeItemList{};
}

int pgvFillCodeTableGrid(HWND grid, const wchar_t* text) {
  if (!grid) return -1;
  int made = 0;
  for (const GvCodePair& pair : pgvParseCodeTable(text)) {
    const int row = static_cast<int>(SendMessageW(grid, GV_MSG_INSERT_ROW, 0, 0));
    if (row < 1) return -1;
    ++made;
    if (!SetCell(grid, row, kDisplay, pair.first)) return -1;
    if (!pair.second.empty() && !SetCell(grid, row, kData, pair.second)) return -1;
  }
  return made;
}

wchar_t* pgvBuildValueList(KCPOOL pool, KCSUBPOOL sub, HWND grid) {
  if (!grid) return nullptr;
  GrowingText text{pool, sub};
  text.Append(std::wstring());
  const int rows = RowCount(grid);
  for (int row = 1; row <= rows; ++row) {
    const std::wstring display = CellText(grid, row, kDisplay);
    if (display.empty()) {
      if (row == 1) break;
      // A pair without its display value in the middle: nothing is given, and the grid
      // shows the row to fill in.
      text.Drop();
      SendMessageW(grid, GV_MSG_SCROLL_TO_ROW, 0, row);
      return nullptr;
    }
    const std::wstring data = CellText(grid, row, kData);
    text.Append(Escaped(display) + L"\t" + Escaped(data == L"NULL!" ? std::wstring(L"null!") : data) + L"/");
  }
  return text.Take();
}

int pgvPrepareCodeTableGrid(HWND dialog, int id) {
  HWND grid = GetDlgItem(dialog, id);
  return grid ? static_cast<int>(SendMessageW(grid, GV_MSG_ROW_FOCUS_INDICATOR, kHandIndicator, 0)) : 0;
}
