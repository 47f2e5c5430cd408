// The library painter's settings and its Options sheet: one table gives each setting's
// string-table number (also its check box's control id on the option pages), its section
// of the IDE initialization file, its key text and its field in the working record.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "painter/library_painter_service.h"

struct PL_Setting {
  UINT id;                 // the key's string and the check box's control id
  const wchar_t* section;  // "Library" or "kx"
  const wchar_t* key;      // the key text when the string table has none
  int32_t PL_PainterContext::*field;
  bool include;  // a setting of the "Include" page
};

// The settings, in the working record's order.
const PL_Setting* PL_Settings(size_t* count);
// The key of a setting: its string-table text, else the table's.
std::wstring PL_SettingKey(const PL_Setting& setting);
// Reads every setting into the record (default 1); the pipelines are off in the report
// designer. The option word of the run-time context follows the two message settings.
void PL_ReadSettings(SyIdeContext* context, PL_PainterContext* record);
// The Options sheet ("General" and "Include") over the record: 1 when it was applied.
int PL_ShowOptions(SyIdeContext* context, HWND owner, PL_PainterContext* record);

extern "C" {
// The two pages' dialog procedures; their parameter (PROPSHEETPAGE lParam) is the record.
INT_PTR CALLBACK PL_OptGeneral(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK PL_DlgIncBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
}
