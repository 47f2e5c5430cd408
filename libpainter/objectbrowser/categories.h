// The object browser's categories: the left categories of its tabs, the member headings each
// shows in the right pane with their codes and heading values, the member category a left
// category makes current, and the standard data types' list.
#pragma once

#include <windows.h>

#include <cstdint>

#include "objectbrowser/browser_items.h"

// Left categories (the tabs' lists).
enum : uint32_t {
  kBrCatApplication = 6971,
  kBrCatGridvale = 6972,
  kBrCatEnumerated = 6973,
  kBrCatFunction = 6974,
  kBrCatMenu = 6975,
  kBrCatDatatype = 6976,
  kBrCatStructure = 6977,
  kBrCatSystem = 6978,
  kBrCatUserObject = 6979,
  kBrCatWindow = 6980,
  kBrCatProxy = 6981,
  kBrCatOle = 10140,
  kBrCatUses = 10141,
};

// Member categories (the right pane's headings).
enum : uint32_t {
  kBrMemProperties = 6981,
  kBrMemFunctions = 6982,
  kBrMemGlobalVariables = 6983,
  kBrMemInstanceVariables = 6984,
  kBrMemSharedVariables = 6985,
  kBrMemStructures = 6986,
  kBrMemDatatype = 6987,
  kBrMemExternalFunctions = 6988,
  kBrMemEvents = 6989,
  kBrMemSystemFunctions = 6990,
};

// The left category of a tab (0-12), 0 for another number.
uint32_t BR_CategoryOfTab(int tab);
// The member headings a left category shows, in their order: their count (at most 9).
int BR_CategoryHeadings(uint32_t category, uint32_t headings[9]);
// The member category a left category makes current (0 for the OLE and Uses views).
uint32_t BR_DefaultMemberCategory(uint32_t category);
// A heading's value (its text id less 30370: 1-9) and text id; 0 for no heading.
int BR_HeadingValue(uint32_t memberCategory);
// The member category a heading's text names (exactly), 0 for any other text.
uint32_t BR_MemberCategoryOfHeading(const wchar_t* text);
// The right pane's headings for a left category: the pane emptied, then each heading with
// its value as image, with an expand button unless the left pane's selection is the empty
// list's placeholder. The Datatype category inserts none.
void BR_FillCategoryHeadings(BrowseData* data, HWND twoPane, uint32_t category);
// The 24 standard data types (strings 7101-7124) as list items, sorted: the list.
KCLIST BR_LoadStandardTypes(BrowseData* data);
