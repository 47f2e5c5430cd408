// The edit style dialog's edit mask page (its load and read are registered with the
// dialog's page table): the Masks list of a type's predefined masks and the text a picked
// entry inserts.
#pragma once

#include <windows.h>

#include <string>

// Fills the list with the predefined masks of the type index (0 string, 1 number, 2 date,
// 3 time, 4 date-time), the leading entries with their descriptions.
void pgvFillMaskList(HWND list, int typeIndex);
// The text a picked entry inserts: cut before the blank in front of its first "-" (when that
// blank is not its first character), else the whole entry ("dd - Day of Month" gives "dd").
std::wstring pgvPickedMaskText(const std::wstring& entry);
