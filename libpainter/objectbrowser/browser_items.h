// The object browser's records and support routines: the browse data and browse window
// records, the list item of every class, member, data type, Gridvale object or attribute the
// panes show, filling a pane from a list (flat or as an inheritance tree), the images of
// system types and Gridvale objects, the property filter, the paste form of a function
// label, the icon legend, the open member headings, the stored settings ("Browser" in
// kx.ini) and the growable text buffer of the RTF listing.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"

struct SyIdeContext;

// The class handle's high half for "no class".
constexpr uint32_t kBrNoClass = 0xC0000000u;
inline bool BR_HasClass(uint32_t handle) { return (handle >> 16) != 0xC000; }

// System type codes the browser uses.
enum : uint16_t {
  kBrTypeFunction = 16509,
  kBrTypeStructure = 16510,
  kBrTypeUserObject = 16517,
  kBrTypeApplication = 16518,
  kBrTypeWindow = 16522,
  kBrTypeGridvale = 16527,
  kBrTypePipeline = 16538,
  kBrTypeMenu = 16564,
};

// Image of the empty-list placeholder item.
constexpr int kBrPlaceholderImage = 0xFFFE;
// Image of an attribute item.
constexpr int kBrAttributeImage = 63;

// String ids of the browser's texts.
enum : UINT {
  kBrStrEmptyList = 30370,
  kBrStrProperties = 30371,  // the nine member headings 30371-30379
  kBrStrRtfFormat = 30380,
  kBrStrSection = 30381,
  kBrStrWindowKey = 30382,
  kBrStrExportFile = 30383,
  kBrStrExportTitle = 30384,
  kBrStrExportFilter = 30385,
  kBrStrExportExtension = 30386,
  kBrStrExportOpenFailed = 30387,
  kBrStrExportWriteFailed = 30388,
  kBrStrCopyFailed = 30389,
  kBrStrNoRichText = 30390,
  kBrStrNoRichTextCaption = 30391,
  kBrStrShowInheritedKey = 30392,
  kBrStrShowLegendKey = 30393,
  kBrStrTrue = 30394,
  kBrStrFalse = 30395,
  kBrStrRtfInfo = 30397,
  kBrStrRtfTitle = 30398,
  kBrStrRtfSubtitle = 30399,
  kBrStrRtfListHeading = 30400,
  kBrStrRtfObjectHeading = 30401,
  kBrStrLegendGeneral = 30402,  // the legend texts 30402-30415
};

// One class, member, data type, Gridvale object or attribute.
struct BrowserListItem {
  wchar_t* name;
  uint32_t entryCount;
  uint32_t classHandle;  // high half 0xC000: no class of its own
  uint16_t systemType;
  int32_t objectKind;  // Gridvale object kind, 14 for the Gridvale itself
  int32_t image;       // 0: follows from the system type
  wchar_t** entryNames;
  uint16_t* entryTypes;
  int32_t loaded;
  int32_t enumeration;
  KCLIST attributes;
  KCLIST entries;
  KCLIST descendants;
  int32_t underAncestor;
  int16_t scriptIndex;  // -1 for every item that is no script
};

// The browse data: one per browser window, from the IDE context's pool.
struct BrowseData {
  HWND dialog;
  uint32_t kind;
  uint32_t reserved1;
  wchar_t** libraries;
  KCPOOL pool;
  uint32_t categoryWord;
  KCLIST lists[11];  // Application, Gridvale, Enumerated, Functions, Menus, Standard,
                     // Structures, System, User objects, Proxies, Windows
  uint32_t* navigation1;
  uint32_t* navigation2;
  SyIdeContext* context;
  uint32_t leftCategory;
  uint32_t memberCategory;
  uint32_t libraryCount;
  uint32_t reserved2;
  uint32_t fillingCategory;
  KCSUBPOOL subPool;
  int32_t selectWord;
  uint32_t* request;
  uint32_t currentObject;
  KCLIST chain;
  IUnknown* target;
  uint32_t reserved3;
};

// The growable text of the RTF listing: capacity and length in characters.
struct BrowserTextBuffer {
  uint32_t capacity;
  uint32_t length;
  wchar_t* text;
};

// The browser window's record: one per dialog, from the browse data's pool.
struct BrowseWindow {
  BrowseData* data;
  int32_t systemFlag;
  HWND tabs;
  HWND twoPane;
  HWND richText;  // the Document window's rich-text control
  HWND placeholder;
  HIMAGELIST leftImages;
  HIMAGELIST rightImages;
  int32_t hierarchyBuilt[4];  // System objects, Menus, User objects, Windows
  HMODULE richTextModule;
  BrowserTextBuffer document;
  HFONT font;
  RECT defaultRect;  // left, top, width, height
  uint32_t reserved1[2];
  int32_t minimumWidth;
  int32_t minimumHeight;
  int32_t skipRefill;
  int32_t switching;
  int32_t filling;
  uint32_t reserved2;
  void* usesView;
};

struct BrowserSettings {
  int32_t valid;
  int32_t left, top, width, height;
  int32_t showInherited;
  int32_t showLegend;
};

// The module whose resources hold the browser's texts, menus and pictures.
HINSTANCE BR_ResourceModule();
void BR_SetResourceModule(HINSTANCE module);
// A string resource of the browser's module, cut to `capacity` characters with the
// terminator; "" when there is none.
const wchar_t* BR_LoadText(UINT id, wchar_t* buffer, int capacity);

// ---- List items.
BrowserListItem* BR_NewListItem(BrowseData* data, KCLIST list, const wchar_t* name, const uint32_t* classHandle,
                                uint32_t entryCount, int16_t scriptIndex);
BrowserListItem* BR_NewListItemWithEntries(BrowseData* data, KCLIST list, const wchar_t* name,
                                           const uint32_t* classHandle, const wchar_t* const* names,
                                           const uint16_t* types, uint32_t count, int16_t scriptIndex);
void BR_FreeListItems(BrowseData* data, KCLIST list);
BrowserListItem* BR_MarkGridvaleItem(BrowserListItem* item);
bool BR_IsGridvaleItem(const BrowserListItem* item);
int BR_ImageOfSystemType(uint32_t code);
int BR_ImageOfObjectKind(int kind);
// The first item of the list whose name equals `name` exactly, or null.
BrowserListItem* BR_FindListItemByName(KCLIST list, const wchar_t* name);
// Orders a list of list items by name (PL_SortAlpha).
void BR_SortList(KCLIST list);

// ---- Filling a pane.
void BR_FillPane(HWND tree, KCLIST list, uint32_t systemType, HTREEITEM parent, int attach);
void BR_InsertItemTree(HTREEITEM parent, HWND tree, BrowserListItem* item);
void BR_FillPaneAsHierarchy(HWND tree, KCLIST list);

// ---- Gridvale objects: kind from the ".type" text, image by kind.
int BR_ObjectKindOfType(const wchar_t* typeText);

// ---- Member texts.
int BR_IsShownProperty(uint32_t systemType, const wchar_t* name);
bool BR_IsCreateOrDestroy(const wchar_t* label);
// The paste form of a function label is the system tree's PL_BuildPasteSignature
// (systemtree/library_utilities.h), which the library provider's items use as well.
int BR_BuildLegendText(HWND rightPane, HTREEITEM item, wchar_t* buffer, int length);
// The legend text of an image number (the parent heading's image tells events and
// functions apart), as BR_BuildLegendText writes it.
void BR_LegendTextOfImage(int image, int parentImage, wchar_t* buffer, int length);
bool BR_SaveCategoryState(HWND tree, int flags[9]);
void BR_RestoreCategoryState(HWND tree, const int flags[9]);

// ---- Settings.
void BR_ReadBrowserSettings(BrowseData* data, BrowserSettings* settings);
void BR_WriteBrowserSettings(BrowseData* data, HWND window, const BrowserSettings* settings);

// ---- Text buffer.
int BR_TextAppendFormat(KCPOOL pool, BrowserTextBuffer* buffer, const wchar_t* format, ...);
// Appends `count` characters of `text` as they are: 0, or -1 when memory runs out.
int BR_TextAppendText(KCPOOL pool, BrowserTextBuffer* buffer, const wchar_t* text, size_t count);
int BR_TextAppendHex(KCPOOL pool, BrowserTextBuffer* buffer, const uint8_t* bytes, uint32_t count);
void BR_TextFree(KCPOOL pool, BrowserTextBuffer* buffer);
