// The three text forms of a grid row's value: cells joined with "|" (pipe), an array
// literal "{a,b}" (typdef) and the display/data pairs of an edit-mask code table.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxdv::props {

enum GridValueForm { kGridPipe = 0, kGridTypdef = 1, kGridEditMask = 2 };

// The cells (row-major) in the form; `textCells` quotes typdef cells. Empty cells are
// written as absent ones.
std::wstring FormatGridValue(int form, bool textCells, const std::vector<std::wstring>& cells);
// The cells of a text in the form: S_OK, S_FALSE for a typdef value of no elements (no
// cells), E_FAIL for a typdef text that does not parse (the cells are then untouched).
HRESULT ParseGridValue(int form, bool textCells, const std::wstring& text, std::vector<std::wstring>* cells);

}  // namespace kxdv::props
