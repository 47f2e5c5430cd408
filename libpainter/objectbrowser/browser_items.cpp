// The object browser's list items and support routines (browser_items.h).
#include "objectbrowser/browser_items.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "kxruntime/rt_debug.h"
#include "kxsystem.h"
#include "objectbrowser/two_pane_tree.h"

namespace {

// Null until BR_SetResourceModule is called; until then BR_ResourceModule falls back on the module
// that contains this code.
HINSTANCE g_module = nullptr;

HINSTANCE CodeModule() {
  HMODULE module = nullptr;
  // The function's own address identifies the module, so the result is the library holding this
  // code and not the program that loaded it. The reference count is left alone, so the handle
  // needs no FreeLibrary.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&CodeModule), &module);
  return module;
}

// Left-pane images by system type code: the position in this list.
const uint16_t kTypeImages[] = {1,     1,     16518, 16522, 16564, 16509, 1,     16510, 16527, 16545, 16546,
                                16547, 16548, 16551, 16552, 16553, 16554, 16556, 16558, 16559, 16560, 16562,
                                16566, 16567, 16573, 16574, 16575, 16576, 16577, 16579, 16581, 16517, 16583,
                                16585, 16571, 16586, 1,     1,     1,     1,     16578, 16587, 16555, 16582,
                                16557, 16584, 16701, 16702, 16699, 16700, 16703};

// The kind number is not stored: it is the entry's position plus 1, so entries must not be
// reordered or removed.
struct ObjectKind {
  const wchar_t* type;
  int image;
};
// Kinds 1-16 (14 is the Gridvale itself and has no type text).
const ObjectKind kObjectKinds[] = {
    {L"column", 37}, {L"compute", 38}, {L"text", 10},      {L"bitmap", 9},  {L"ellipse", 23},  {L"graph", 15},
    {L"line", 18},   {L"ole", 34},     {L"rectangle", 25}, {L"report", 39}, {L"tableblob", 1}, {L"roundrectangle", 1},
    {L"button", 12}, {nullptr, 1},     {L"groupbox", 16},  {L"inkpic", 1},
};

// A null text is stored as an empty one, so an item's name is null only when the pool has no
// memory.
wchar_t* PoolCopy(KCPOOL pool, const wchar_t* text) { return KcPoolStrDup(pool, text ? text : L"", nullptr); }

// The caller's system type wins, then the item's own image, and last the image of the item's
// system type.
int ItemImage(const BrowserListItem* item, uint32_t systemType) {
  if (systemType) return BR_ImageOfSystemType(systemType);
  if (item->image) return item->image;
  return BR_ImageOfSystemType(item->systemType);
}

}  // namespace

HINSTANCE BR_ResourceModule() { return g_module ? g_module : CodeModule(); }
void BR_SetResourceModule(HINSTANCE module) { g_module = module; }

// Returns the buffer, or an empty text if the buffer is unusable, so the call can stand directly
// in an argument list. A missing string gives an empty text. Two texts needed in the same call
// require two buffers, as with key and flag in BR_WriteBrowserSettings.
const wchar_t* BR_LoadText(UINT id, wchar_t* buffer, int capacity) {
  if (!buffer || capacity <= 0) return L"";
  buffer[0] = 0;
  if (LoadStringW(BR_ResourceModule(), id, buffer, capacity) <= 0) buffer[0] = 0;
  return buffer;
}

// ---- List items.

BrowserListItem* BR_NewListItem(BrowseData* data, KCLIST list, const wchar_t* name, const uint32_t* classHandle,
                                uint32_t entryCount, int16_t scriptIndex) {
  if (!data || !data->pool) return nullptr;
  // The record and its texts come from the browser's pool, so their lifetime is tied to that pool.
  auto* item = static_cast<BrowserListItem*>(KcPoolAlloc(data->pool, sizeof(BrowserListItem), data->subPool));
  if (!item) return nullptr;
  memset(item, 0, sizeof *item);
  item->name = PoolCopy(data->pool, name);
  item->classHandle = kBrNoClass;
  item->entryCount = entryCount;
  item->scriptIndex = scriptIndex;
  // Without a handle the item keeps kBrNoClass and system type 0. The type is looked up only when
  // there is a session and the handle names a class.
  if (classHandle) {
    item->classHandle = *classHandle;
    RtSession* session = data->context ? data->context->session : nullptr;
    if (session && BR_HasClass(*classHandle)) item->systemType = RtClassSystemType(session, *classHandle);
  }
  // The list is optional: without one, the returned pointer is the only hold on the item.
  if (list) KcListAppend(list, item);
  return item;
}

BrowserListItem* BR_NewListItemWithEntries(BrowseData* data, KCLIST list, const wchar_t* name,
                                           const uint32_t* classHandle, const wchar_t* const* names,
                                           const uint16_t* types, uint32_t count, int16_t scriptIndex) {
  BrowserListItem* item = BR_NewListItem(data, list, name, classHandle, 0, scriptIndex);
  if (!item || !count || !names) return item;
  // Counts the visible names first, so that an item whose properties are all hidden gets no arrays
  // and keeps entryCount 0. BR_FillPane takes a nonzero count as the sign that an item has
  // children.
  uint32_t shown = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (BR_IsShownProperty(item->systemType, names[i])) ++shown;
  if (!shown) return item;
  // Both arrays have room for all the names given, but are filled without gaps: of 5 names with 2
  // hidden, the first 3 places are used.
  item->entryNames = static_cast<wchar_t**>(KcPoolAlloc(data->pool, sizeof(wchar_t*) * count, data->subPool));
  item->entryTypes = static_cast<uint16_t*>(KcPoolAlloc(data->pool, sizeof(uint16_t) * count, data->subPool));
  // entryCount is still 0 here, so code that goes by the count does not touch an array that could
  // not be allocated.
  if (!item->entryNames || !item->entryTypes) return item;
  for (uint32_t i = 0; i < count; ++i) {
    if (!BR_IsShownProperty(item->systemType, names[i])) continue;
    // entryCount is both the next free place and the final count. The name and the type at one
    // position belong together.
    item->entryNames[item->entryCount] = PoolCopy(data->pool, names[i]);
    item->entryTypes[item->entryCount] = types ? types[i] : 0;
    ++item->entryCount;
  }
  return item;
}

void BR_FreeListItems(BrowseData* data, KCLIST list) {
  if (!list) return;
  KcListFirst(list);
  while (KcListCurrent(list)) {
    // The item leaves the list before its memory goes back to the pool, so the list does not keep
    // a pointer to freed memory.
    void* item = KcListRemoveCurrent(list);
    if (data && data->pool) KcPoolFree(data->pool, item);
    KcListNext(list);
  }
}

// Only an item that already has the Gridvale system type is marked, and the pointer is handed back
// so that the call can wrap the creation of an item.
BrowserListItem* BR_MarkGridvaleItem(BrowserListItem* item) {
  if (item && item->systemType == kBrTypeGridvale) item->objectKind = 14;
  return item;
}

// The type alone is not enough: an item of this type that was never marked still has objectKind 0
// from BR_NewListItem and gives false.
bool BR_IsGridvaleItem(const BrowserListItem* item) {
  return item && item->systemType == kBrTypeGridvale && item->objectKind == 14;
}

int BR_ImageOfSystemType(uint32_t code) {
  // Besides sorting out small codes, this keeps the filler entries of value 1 from matching: code
  // 1 would otherwise be found at position 0.
  if (code <= 16385) return 1;
  // The position found is the image number: 16518 gives 2 and 16522 gives 3. A new code in the
  // middle of the table would shift the images of those after it.
  for (size_t i = 0; i < sizeof kTypeImages / sizeof kTypeImages[0]; ++i)
    if (kTypeImages[i] == code) return static_cast<int>(i);
  return 1;
}

int BR_ImageOfObjectKind(int kind) {
  if (kind < 1 || kind > 16) return 1;
  // Kinds start at 1 and the table at 0: kind 9 reads entry 8, "rectangle", and gives image 25.
  return kObjectKinds[kind - 1].image;
}

// The way back from type text to kind: "rectangle" gives 9. The comparison is case-sensitive, 0
// means unknown, and 14 is never returned because that entry has no text.
int BR_ObjectKindOfType(const wchar_t* typeText) {
  if (!typeText) return 0;
  for (int i = 0; i < 16; ++i)
    if (kObjectKinds[i].type && wcscmp(kObjectKinds[i].type, typeText) == 0) return i + 1;
  return 0;
}

// The first match in list order wins. The search moves the list's cursor, so it must not be called
// from inside a cursor walk over the same list.
BrowserListItem* BR_FindListItemByName(KCLIST list, const wchar_t* name) {
  if (!list || !name) return nullptr;
  for (auto* item = static_cast<BrowserListItem*>(KcListFirst(list)); item;
       item = static_cast<BrowserListItem*>(KcListNext(list)))
    if (item->name && wcscmp(item->name, name) == 0) return item;
  return nullptr;
}

void BR_SortList(KCLIST list) {
  if (list) KcListSort(list, &PL_SortAlpha, 1);
}

// ---- Filling a pane.

void BR_FillPane(HWND tree, KCLIST list, uint32_t systemType, HTREEITEM parent, int attach) {
  // A pane without items still gets one blank item with the placeholder image and no data, so code
  // that reads the selection has to expect an item without data.
  if (!list || !KcListCount(list)) {
    BR_InsertItem(tree, parent, kBrPlaceholderImage, L"", nullptr, 0);
    return;
  }
  // The walk below moves the list's cursor; the items are read in list order.
  for (auto* item = static_cast<BrowserListItem*>(KcListFirst(list)); item;
       item = static_cast<BrowserListItem*>(KcListNext(list)))
    BR_InsertItem(tree, parent, ItemImage(item, systemType), item->name, attach == 1 ? item : nullptr,
                  item->entryCount != 0);
}

// Inserts the item and then, by recursion, its descendants below it. The item itself is attached
// as data at every level.
void BR_InsertItemTree(HTREEITEM parent, HWND tree, BrowserListItem* item) {
  if (!item) return;
  const bool hasDescendants = item->descendants && KcListCount(item->descendants);
  HTREEITEM inserted = BR_InsertItem(tree, parent, ItemImage(item, 0), item->name, item, hasDescendants);
  // Stops if the insertion failed: with a null parent the descendants would land at the top level.
  if (!inserted || !hasDescendants) return;
  // A child's own walk moves the descendant list's cursor: walk by index.
  const uint32_t count = KcListCount(item->descendants);
  // Each round starts again at the first entry and steps i times: for i = 2 that is first, next,
  // next. Whatever the recursion did to the cursor therefore does not matter.
  for (uint32_t i = 0; i < count; ++i) {
    void* child = KcListFirst(item->descendants);
    for (uint32_t j = 0; j < i; ++j) child = KcListNext(item->descendants);
    BR_InsertItemTree(inserted, tree, static_cast<BrowserListItem*>(child));
  }
}

void BR_FillPaneAsHierarchy(HWND tree, KCLIST list) {
  if (!list || !KcListCount(list)) {
    BR_InsertItem(tree, nullptr, kBrPlaceholderImage, L"", nullptr, 0);
    return;
  }
  const uint32_t count = KcListCount(list);
  for (uint32_t i = 0; i < count; ++i) {
    void* entry = KcListFirst(list);
    for (uint32_t j = 0; j < i; ++j) entry = KcListNext(list);
    auto* item = static_cast<BrowserListItem*>(entry);
    // Only items without an ancestor in the list start a tree. The others are reached through
    // their ancestor's descendants and would appear twice if they were inserted here too.
    if (item && !item->underAncestor) BR_InsertItemTree(nullptr, tree, item);
  }
}

// ---- Member texts.

int BR_IsShownProperty(uint32_t systemType, const wchar_t* name) {
  // This type shows no properties at all. For other types a null name counts as shown.
  if (systemType == 16519) return 0;
  if (!name) return 1;
  const bool control = wcscmp(name, L"control") == 0, menuid = wcscmp(name, L"menuid") == 0;
  const bool parent = wcscmp(name, L"parentwindow") == 0, item = wcscmp(name, L"item") == 0;
  // Each of the two types hides its own pair: a window still shows "parentwindow" and "item", a
  // menu still shows "control" and "menuid". Every other type hides all four.
  if (systemType == kBrTypeWindow) return !(control || menuid);
  if (systemType == kBrTypeMenu) return !(parent || item);
  return !(control || menuid || parent || item);
}

// Compares the whole label, including the blanks around the parentheses, so it depends on how the
// member labels are written.
bool BR_IsCreateOrDestroy(const wchar_t* label) {
  return label && (wcscmp(label, L"create ( )") == 0 || wcscmp(label, L"destroy ( )") == 0);
}

void BR_LegendTextOfImage(int image, int parentImage, wchar_t* buffer, int length) {
  if (!buffer || length <= 0) return;
  buffer[0] = 0;
  wchar_t piece[151];
  auto append = [&](UINT id) {
    // The separator between the read and the write texts is the one text kept here: its
    // string block belongs to the painter's menus.
    if (id == 30416) wcscpy(piece, L", ");
    else BR_LoadText(id, piece, 151);
    // Appends only what still fits. With length 10 and 6 characters used, at most 3 more are
    // added, which leaves one place for the terminator.
    const size_t used = wcslen(buffer);
    if (used + 1 < static_cast<size_t>(length)) wcsncat(buffer, piece, static_cast<size_t>(length) - used - 1);
  };
  // Images 10 to 105 are the 96 combinations taken apart below, 48 own and 48 inherited. Any other
  // image, also the -1 used for no item, gets the general text.
  if (image < 10 || image > 105) {
    append(kBrStrLegendGeneral);
    return;
  }
  // Image 75, for example, gives n = 65, so inherited = 1 and c = 17, then access = 1, read = 0
  // and write = 1. The texts are then 30403, 30405, 30407, 30411, the comma and 30412.
  const int n = image - 10, inherited = n / 48, c = n % 48;
  const int access = c / 16, read = (c / 4) % 4, write = c % 4;
  // The texts: 30403 "Inherited, ", 30404-30406 the accesses, 30407 ", restricted to ",
  // 30408-30410 the read accesses, 30411 "Non-Readable", 30412-30414 the write accesses,
  // 30415 "Non-Writable", and ", " between the read and the write texts.
  if (inherited) append(30403);
  append(30404 + static_cast<UINT>(access));
  // Under a heading with one of these images the access is the whole text and the read and write
  // codes are ignored.
  if (parentImage == 2 || parentImage == 3) return;
  // Read and write codes 1-3 are public, protected, private; access 0-2 the same order.
  UINT readText = 0, writeText = 0;
  // A read or write access equal to the member's own access is no restriction and is left out. The
  // codes start at 1 and the access at 0, hence the - 1.
  if (read == 0) readText = 30411;
  else if (read - 1 != access) readText = 30408 + static_cast<UINT>(read - 1);
  if (write == 0) writeText = 30415;
  else if (write - 1 != access) writeText = 30412 + static_cast<UINT>(write - 1);
  if (readText) {
    append(30407);
    append(readText);
  }
  if (writeText) {
    // The write text follows a read text after a comma. If there is no read text, it has to bring
    // the "restricted to" text itself.
    append(readText ? 30416 : 30407);
    append(writeText);
  }
}

int BR_BuildLegendText(HWND rightPane, HTREEITEM item, wchar_t* buffer, int length) {
  if (!buffer || length <= 0) return 1;
  // No item is passed on as image -1, which leads to the general text. A top-level item likewise
  // has -1 as its parent image.
  const int image = item ? BR_GetItemImage(rightPane, item) : -1;
  HTREEITEM parent = item ? TreeView_GetParent(rightPane, item) : nullptr;
  BR_LegendTextOfImage(image, parent ? BR_GetItemImage(rightPane, parent) : -1, buffer, length);
  return 1;
}

// Remembers the open headings by category and not by item handle, so the flags can be applied
// after the tree has been refilled. Returns whether any heading was open.
bool BR_SaveCategoryState(HWND tree, int flags[9]) {
  bool any = false;
  for (int i = 0; i < 9; ++i) flags[i] = 0;
  wchar_t caption[151], label[256];
  // Only top-level items are compared, since the headings stand there. Their captions are nine
  // strings with consecutive ids starting at kBrStrProperties, and flag i belongs to the i-th of
  // them.
  for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
    BR_GetItemText(tree, item, label, 256);
    const bool expanded = (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    for (int i = 0; i < 9; ++i)
      if (wcscmp(label, BR_LoadText(kBrStrProperties + static_cast<UINT>(i), caption, 151)) == 0 && expanded) {
        flags[i] = 1;
        any = true;
      }
  }
  return any;
}

// Opens the headings whose flag is set and leaves the others as they are; it closes none.
void BR_RestoreCategoryState(HWND tree, const int flags[9]) {
  wchar_t caption[151], label[256];
  for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
    BR_GetItemText(tree, item, label, 256);
    for (int i = 0; i < 9; ++i)
      if (flags[i] && wcscmp(label, BR_LoadText(kBrStrProperties + static_cast<UINT>(i), caption, 151)) == 0) {
        // Each heading that is opened is also selected, so the last one in tree order remains the
        // selection.
        TreeView_SelectItem(tree, item);
        TreeView_Expand(tree, item, TVE_EXPAND);
      }
  }
}

// ---- Settings.

void BR_ReadBrowserSettings(BrowseData* data, BrowserSettings* settings) {
  if (!settings) return;
  memset(settings, 0, sizeof *settings);
  SyIdeContext* context = data ? data->context : nullptr;
  wchar_t section[151], key[151], value[40], falseText[151];
  BR_LoadText(kBrStrSection, section, 151);
  BR_LoadText(kBrStrFalse, falseText, 151);
  // Passed as the default value, this text shows that the key is missing. For the window position
  // it means that nothing is read and valid stays 0.
  const wchar_t* trap = L"DHS:TRAP";
  value[0] = 0;
  SyProfileGetString(context, section, BR_LoadText(kBrStrWindowKey, key, 151), trap, value, 40);
  if (wcscmp(value, trap) != 0) {
    // Numbers missing from the stored text keep these defaults: "10 20" gives 10, 20, 500 and 500.
    int numbers[4] = {50, 50, 500, 500};
    int index = 0;
    const wchar_t* p = value;
    while (*p && index < 4) {
      while (*p == L' ') ++p;
      // Blanks at the end of the value lead here and must not be read as another number.
      if (!*p) break;
      wchar_t digits[40];
      int n = 0;
      while (*p && *p != L' ' && n < 39) digits[n++] = *p++;
      digits[n] = 0;
      numbers[index++] = static_cast<int>(wcstol(digits, nullptr, 10));
    }
    settings->left = numbers[0];
    settings->top = numbers[1];
    settings->width = numbers[2];
    settings->height = numbers[3];
    // All four numbers have to be nonzero for the position to count.
    settings->valid = numbers[0] && numbers[1] && numbers[2] && numbers[3];
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    // The window must end within the desktop: left 900 and width 500 make 1400, which is too far
    // on a desktop 1280 wide. The numbers stay in the settings, so a caller has to look at valid
    // before using them.
    if (settings->left + settings->width > desktop.right || settings->top + settings->height > desktop.bottom)
      settings->valid = 0;
  }
  value[0] = 0;
  // With a missing key the default text comes back, which is neither empty nor the "false" text,
  // so the flag is on until it is switched off.
  SyProfileGetString(context, section, BR_LoadText(kBrStrShowInheritedKey, key, 151), trap, value, 40);
  // An empty value switches a flag off as "FALSE" does.
  settings->showInherited = value[0] && wcscmp(value, falseText) != 0;
  value[0] = 0;
  SyProfileGetString(context, section, BR_LoadText(kBrStrShowLegendKey, key, 151), trap, value, 40);
  settings->showLegend = value[0] && wcscmp(value, falseText) != 0;
}

void BR_WriteBrowserSettings(BrowseData* data, HWND window, const BrowserSettings* settings) {
  if (!settings) return;
  SyIdeContext* context = data ? data->context : nullptr;
  RECT rect{}, desktop{};
  // Without a window the rectangle stays zero and "0 0 0 0" is written, which
  // BR_ReadBrowserSettings then treats as not valid.
  if (window) GetWindowRect(window, &rect);
  GetWindowRect(GetDesktopWindow(), &desktop);
  // Moves the rectangle left without changing its width: a right edge of 2000 on a desktop 1920
  // wide shifts both sides by 80. Otherwise the check of the right edge would refuse the position
  // on the next read.
  if (rect.right > desktop.right) {
    const LONG shift = rect.right - desktop.right;
    rect.left -= shift;
    rect.right -= shift;
  }
  wchar_t section[151], key[151], value[64], flag[151];
  BR_LoadText(kBrStrSection, section, 151);
  // Writes left, top, width and height separated by blanks, the order in which
  // BR_ReadBrowserSettings takes them apart.
  swprintf(value, 64, L"%d %d %d %d", static_cast<int>(rect.left), static_cast<int>(rect.top),
           static_cast<int>(rect.right - rect.left), static_cast<int>(rect.bottom - rect.top));
  SyProfileWriteString(context, section, BR_LoadText(kBrStrWindowKey, key, 151), value);
  SyProfileWriteString(context, section, BR_LoadText(kBrStrShowInheritedKey, key, 151),
                       BR_LoadText(settings->showInherited ? kBrStrTrue : kBrStrFalse, flag, 151));
  SyProfileWriteString(context, section, BR_LoadText(kBrStrShowLegendKey, key, 151),
                       BR_LoadText(settings->showLegend ? kBrStrTrue : kBrStrFalse, flag, 151));
}

// ---- Text buffer.

int BR_TextAppendText(KCPOOL pool, BrowserTextBuffer* buffer, const wchar_t* text, size_t count) {
  // Returns 0 on success and -1 on failure. The text must not point into the buffer itself,
  // because growing may move the block before the copy is made.
  if (!buffer || !text) return -1;
  // Counts the terminator and one spare character on top of the text.
  const size_t need = buffer->length + count + 2;
  if (!buffer->text) {
    // Rounds up to whole steps of 256 characters: a count of 10 gives 256, a count of 300 gives
    // 512.
    const uint32_t capacity = static_cast<uint32_t>((count + 2) / 256 + 1) * 256;
    auto* block = static_cast<wchar_t*>(KcPoolAlloc(pool, capacity * sizeof(wchar_t), nullptr));
    if (!block) return -1;
    buffer->text = block;
    buffer->capacity = capacity;
    buffer->length = 0;
  } else if (need >= buffer->capacity) {
    // Grows in the same steps: with capacity 256, length 200 and 100 more characters, need is 302
    // and the new capacity 512.
    uint32_t capacity = buffer->capacity;
    while (need >= capacity) capacity += 256;
    auto* block = static_cast<wchar_t*>(KcPoolRealloc(pool, buffer->text, capacity * sizeof(wchar_t), nullptr));
    // The buffer's fields change only once the new block is there, so text, capacity and length
    // still belong together after a failure.
    if (!block) return -1;
    buffer->text = block;
    buffer->capacity = capacity;
  }
  memcpy(buffer->text + buffer->length, text, count * sizeof(wchar_t));
  buffer->length += static_cast<uint32_t>(count);
  buffer->text[buffer->length] = 0;
  return 0;
}

int BR_TextAppendFormat(KCPOOL pool, BrowserTextBuffer* buffer, const wchar_t* format, ...) {
  if (!format || !*format) return -1;
  const size_t length = wcslen(format);
  // The length of the format, not of the result, decides whether it is formatted at all.
  if (length <= 1024) {
    wchar_t text[1025];
    va_list args;
    va_start(args, format);
    // The run time's own formatting: "%s" is a wide text, as the stored formats write it.
    const int written = _vsnwprintf(text, 1024, format, args);
    va_end(args);
    // The output is kept within 1024 characters: a longer one is cut there.
    text[written < 0 ? 1024 : written] = 0;
    return BR_TextAppendText(pool, buffer, text, wcslen(text));
  }
  // A longer format is appended as it stands, without formatting. It must therefore contain no
  // "%", and it has to be shorter than 4096 characters.
  if (length >= 4096 || wcschr(format, L'%')) return -1;
  return BR_TextAppendText(pool, buffer, format, length);
}

// Appends two lowercase digits per byte, high half first: the bytes 0x1f and 0xa0 add "1fa0". Null
// bytes are accepted with a count of 0, which still leaves a terminated text.
int BR_TextAppendHex(KCPOOL pool, BrowserTextBuffer* buffer, const uint8_t* bytes, uint32_t count) {
  if (!buffer || (!bytes && count)) return -1;
  static const wchar_t kDigits[] = L"0123456789abcdef";
  const size_t added = static_cast<size_t>(count) * 2;
  // Grows by exactly what is added plus 2, without the steps of 256. The old text with its
  // terminator already fitted the old capacity, so the new digits and their terminator fit as
  // well.
  const uint32_t capacity =
      buffer->text ? buffer->capacity + static_cast<uint32_t>(added + 2) : static_cast<uint32_t>(added + 2);
  auto* block = static_cast<wchar_t*>(KcPoolRealloc(pool, buffer->text, capacity * sizeof(wchar_t), nullptr));
  if (!block) return -1;
  // With no earlier block there is no text to append to, so a leftover length must not move the
  // write position.
  if (!buffer->text) buffer->length = 0;
  buffer->text = block;
  buffer->capacity = capacity;
  wchar_t* p = buffer->text + buffer->length;
  for (uint32_t i = 0; i < count; ++i) {
    *p++ = kDigits[bytes[i] >> 4];
    *p++ = kDigits[bytes[i] & 15];
  }
  *p = 0;
  buffer->length += static_cast<uint32_t>(added);
  return 0;
}

// Releases the text but not the buffer record. With the fields cleared, the record can be filled
// again, and a second call does nothing.
void BR_TextFree(KCPOOL pool, BrowserTextBuffer* buffer) {
  if (!buffer) return;
  if (buffer->text) KcPoolFree(pool, buffer->text);
  buffer->text = nullptr;
  buffer->capacity = buffer->length = 0;
}
