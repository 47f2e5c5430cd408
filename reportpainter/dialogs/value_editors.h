// The property list's value editors "Code Table" (3344), "Retrieval Arguments" (3346) and
// "Arguments" (3348): a grid over a column's code table, a composite report's retrieval
// arguments or a nested report's arguments, opened through the value editor runner of
// layout/registered_services.h.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The entries of a "|"-separated text: one more than its bars (no escape).
std::vector<std::wstring> pgvSplitBars(const wchar_t* text);
// The entries joined by "|"; no entries give the empty text.
std::wstring pgvJoinBars(const std::vector<std::wstring>& parts);

extern "C" INT_PTR CALLBACK PGV_CodeTableDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" INT_PTR CALLBACK PGV_RetrievalArgsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" INT_PTR CALLBACK PGV_NestArgsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
