// The object browser's categories (categories.h).
#include "objectbrowser/categories.h"

#include <cwchar>

#include "objectbrowser/two_pane_tree.h"

namespace {

const uint32_t kTabCategories[13] = {
    kBrCatApplication, kBrCatGridvale,   kBrCatWindow,    kBrCatMenu,     kBrCatUserObject, kBrCatFunction, kBrCatProxy,
    kBrCatSystem,      kBrCatEnumerated, kBrCatStructure, kBrCatDatatype, kBrCatOle,        kBrCatUses};

// The headings' codes by value 1-9 (text ids 30371-30379).
const uint32_t kHeadingCodes[9] = {kBrMemProperties,        kBrMemEvents,          kBrMemFunctions,
                                   kBrMemExternalFunctions, kBrMemSystemFunctions, kBrMemGlobalVariables,
                                   kBrMemInstanceVariables, kBrMemSharedVariables, kBrMemStructures};

struct CategoryRow {
  uint32_t category;
  uint32_t defaultMember;
  uint32_t headings[9];  // zero-terminated
};

const CategoryRow kCategories[] = {
    {kBrCatApplication,
     kBrMemGlobalVariables,
     {kBrMemProperties, kBrMemEvents, kBrMemFunctions, kBrMemExternalFunctions, kBrMemGlobalVariables,
      kBrMemInstanceVariables, kBrMemSharedVariables, kBrMemStructures}},
    {kBrCatGridvale, kBrMemProperties, {kBrMemProperties, kBrMemFunctions}},
    {kBrCatEnumerated, kBrMemProperties, {kBrMemProperties}},
    {kBrCatStructure, kBrMemProperties, {kBrMemProperties}},
    {kBrCatFunction, kBrMemFunctions, {kBrMemFunctions, kBrMemStructures}},
    {kBrCatMenu,
     kBrMemInstanceVariables,
     {kBrMemProperties, kBrMemEvents, kBrMemFunctions, kBrMemExternalFunctions, kBrMemInstanceVariables,
      kBrMemSharedVariables, kBrMemStructures}},
    {kBrCatUserObject,
     kBrMemFunctions,
     {kBrMemProperties, kBrMemEvents, kBrMemFunctions, kBrMemExternalFunctions, kBrMemInstanceVariables,
      kBrMemSharedVariables, kBrMemStructures}},
    {kBrCatWindow,
     kBrMemInstanceVariables,
     {kBrMemProperties, kBrMemEvents, kBrMemFunctions, kBrMemExternalFunctions, kBrMemInstanceVariables,
      kBrMemSharedVariables, kBrMemStructures}},
    {kBrCatSystem, kBrMemFunctions, {kBrMemProperties, kBrMemEvents, kBrMemFunctions}},
    {kBrCatDatatype, kBrMemDatatype, {}},
};

// The Proxy tab's category shares its number with the Properties heading: the proxy row
// is looked up by the tab, never by the member code.
const CategoryRow kProxy = {
    kBrCatProxy, kBrMemProperties, {kBrMemProperties, kBrMemEvents, kBrMemFunctions, kBrMemInstanceVariables}};

const CategoryRow* RowOf(uint32_t category) {
  if (category == kBrCatProxy) return &kProxy;
  for (const CategoryRow& row : kCategories)
    if (row.category == category) return &row;
  return nullptr;
}

}  // namespace

uint32_t BR_CategoryOfTab(int tab) { return tab >= 0 && tab < 13 ? kTabCategories[tab] : 0; }

int BR_CategoryHeadings(uint32_t category, uint32_t headings[9]) {
  const CategoryRow* row = RowOf(category);
  int count = 0;
  if (row)
    while (count < 9 && row->headings[count]) {
      headings[count] = row->headings[count];
      ++count;
    }
  return count;
}

uint32_t BR_DefaultMemberCategory(uint32_t category) {
  const CategoryRow* row = RowOf(category);
  return row ? row->defaultMember : 0;
}

int BR_HeadingValue(uint32_t memberCategory) {
  for (int i = 0; i < 9; ++i)
    if (kHeadingCodes[i] == memberCategory) return i + 1;
  return 0;
}

uint32_t BR_MemberCategoryOfHeading(const wchar_t* text) {
  if (!text) return 0;
  wchar_t caption[151];
  for (int i = 0; i < 9; ++i)
    if (wcscmp(text, BR_LoadText(kBrStrProperties + static_cast<UINT>(i), caption, 151)) == 0) return kHeadingCodes[i];
  return 0;
}

void BR_FillCategoryHeadings(BrowseData* data, HWND twoPane, uint32_t category) {
  HWND left = reinterpret_cast<HWND>(SendMessageW(twoPane, MTM_GETPANE, 1, 0));
  HWND right = reinterpret_cast<HWND>(SendMessageW(twoPane, MTM_GETPANE, 2, 0));
  if (!right) return;
  TreeView_DeleteAllItems(right);
  uint32_t headings[9];
  const int count = BR_CategoryHeadings(category, headings);
  if (!count || !data || !data->pool) return;
  wchar_t selection[401];
  BR_GetSelectedText(left, selection, 401);
  const bool expandable = BR_CompareWithResource(selection, kBrStrEmptyList) != 0;
  KCLIST list = KcListCreate(data->pool, nullptr);
  if (!list) return;
  wchar_t caption[151];
  for (int i = 0; i < count; ++i) {
    const int value = BR_HeadingValue(headings[i]);
    BrowserListItem* item =
        BR_NewListItem(data, list, BR_LoadText(kBrStrEmptyList + static_cast<UINT>(value), caption, 151), nullptr,
                       expandable ? 1 : 0, -1);
    if (item) item->image = value;
  }
  BR_FillPane(right, list, 0, nullptr, 0);
  BR_FreeListItems(data, list);
  KcListDestroy(list);
}

KCLIST BR_LoadStandardTypes(BrowseData* data) {
  if (!data || !data->pool) return nullptr;
  KCLIST list = KcListCreate(data->pool, nullptr);
  if (!list) return nullptr;
  wchar_t name[151];
  for (UINT id = 7101; id <= 7124; ++id) BR_NewListItem(data, list, BR_LoadText(id, name, 151), nullptr, 0, -1);
  BR_SortList(list);
  return list;
}
