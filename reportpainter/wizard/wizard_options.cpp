// The new-report wizard's small services: the report colour table with its swatches and the
// numbers of named system colours, the report entries of the session's libraries and the
// nesting check, the label definitions file, the default text and column attributes, and
// the wizard's settings of sections "colors" and "Gridvale".
#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_profile.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"
#include "layout/nested_reports.h"
#include "propertymodel/report/labels_file.h"
#include "wizard/preview_style.h"
#include "gvdesign/gvdesign_wizard.h"
#include "wizard/script_guard.h"
#include "wizard/wizard_state.h"

namespace {

// Serves script calls from the wizard: arguments are read one by one with the RtArg functions, and
// an answer goes back as text or a number. Two pieces of state outlive a call. The colour table is
// built once, and its custom entries are reread from the profile before swatches are drawn, so a
// list item's image index equals its table position. The shared text of the wizard state is
// overwritten by the next option, colour-option or label-value call. Report names and the nesting
// check both walk the session's library list in its order.
constexpr uint32_t kCustomBit = 0x1000000u;
// The sum of the table's parts: 20 standard + 16 custom + 29 system + 1 transparent = 66. It sizes
// the array, the bitmap strip and the image list, so a new colour in any part must raise it too.
constexpr int kColourCount = 66;
constexpr int kSwatch = 16;
constexpr int kSharedSize = 256;

struct NamedColour {
  const wchar_t* name;
  uint32_t number;
};

// The system colours of the table, in its order.
constexpr NamedColour kSystemColours[] = {
    {L"Window Background", 0x40000000u},
    {L"Window Text", 0x02000000u},
    {L"Application Workspace", 0x10000000u},
    {L"Button Face", 0x04000000u},
    {L"Scroll Bar", 0x08000000u},
    {L"Desktop", 0x08000001u},
    {L"Active Title Bar", 0x08000002u},
    {L"Inactive Title Bar", 0x08000003u},
    {L"Menu Bar", 0x08000004u},
    {L"Window Frame", 0x08000006u},
    {L"Menu Text", 0x08000007u},
    {L"Active Title Bar Text", 0x08000009u},
    {L"Active Border", 0x0800000Au},
    {L"Inactive Border", 0x0800000Bu},
    {L"Highlight", 0x0800000Du},
    {L"Highlight Text", 0x0800000Eu},
    {L"Button Shadow", 0x08000010u},
    {L"Disabled Text", 0x08000011u},
    {L"Button Text", 0x08000012u},
    {L"Inactive Title Bar Text", 0x08000013u},
    {L"Button Highlight", 0x08000014u},
    {L"Button Dark Shadow", 0x08000015u},
    {L"Button Light Shadow", 0x08000016u},
    {L"Tooltip Text", 0x08000017u},
    {L"Tooltip", 0x08000018u},
    {L"Link", 0x08000080u},
    {L"Link Hover", 0x08000081u},
    {L"Link Active", 0x08000082u},
    {L"Link Visited", 0x08000083u},
};
// Ties the list's length to kColourCount: the constructor below fills the entries without a bounds
// check, so a 30th system colour with the count left at 66 would write past the array.
static_assert(sizeof(kSystemColours) / sizeof(kSystemColours[0]) == 29, "29 system colours");

// The report colour table: 20 standard colours, 16 custom ones (bit 0x1000000), the system
// colours and the transparent white.
struct ColourTable {
  uint32_t entries[kColourCount];
  // Fills the positions in a fixed order: 0-19 standard, 20-35 custom, 36-64 system, 65
  // transparent. Swatches are drawn by position, so a changed order changes which image an index
  // shows.
  ColourTable() {
    static const uint32_t kStandard[20] = {0x000000, 0xFFFFFF, 0x0000FF, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFF0000,
                                           0xFFFF00, 0x000080, 0x800080, 0x008000, 0x008080, 0x800000, 0x808000,
                                           0x808080, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};
    int n = 0;
    for (uint32_t colour : kStandard) entries[n++] = colour;
    // The custom bit marks these entries for RefreshCustomColours. No standard, system or
    // transparent value has it set; 0x20FFFFFF, for one, has bit 0x20000000 but not 0x1000000.
    for (int i = 0; i < 16; ++i) entries[n++] = kCustomBit | 0xFFFFFF;
    for (const NamedColour& colour : kSystemColours) entries[n++] = colour.number;
    entries[n++] = 0x20FFFFFFu;
  }
};

// The one table of the process, made on the first call and handed out by reference, so a refresh
// of the custom colours is seen by later drawing.
ColourTable& Colours() {
  static ColourTable table;
  return table;
}

// The custom colours from keys "color1" ... "color16" of section "colors" (default white).
void RefreshCustomColours() {
  int count = 0;
  for (uint32_t& entry : Colours().entries) {
    // Entries are found by their bit, not by position, and the count rises only for these, so the
    // first custom entry reads "color1" and the last "color16".
    if (!(entry & kCustomBit)) continue;
    const std::wstring key = L"color" + std::to_wstring(++count);
    wchar_t text[20] = L"";
    KcProfileGetString(L"colors", key.c_str(), L"16777215", text, 20);
    // Decimal text is expected: "255" gives 0xFF and the entry 0x10000FF. Text without leading
    // digits gives 0, which is black rather than the default white.
    const uint32_t value = static_cast<uint32_t>(wcstoll(text, nullptr, 10));
    // The mask drops whatever lies above the 24 colour bits, and the custom bit is put back.
    // Without it the next refresh would pass over this entry and shift the numbering of those
    // after it.
    entry = kCustomBit | (value & 0xFFFFFF);
  }
}

// The wizard's shared text of the option, colour-option and label-value functions.
wchar_t* Shared() { return pgvWizardState().text; }
// Code here passes kSharedSize as the buffer's length, so a resized text member must stop the
// build instead of letting a copy run over its end.
static_assert(sizeof(PgvWizardState::text) / sizeof(wchar_t) == kSharedSize, "the shared text's size");

// The image list of a colour list control and the message that gives it a new one: the
// drop-down of a ComboBoxEx, a list view's small images, a tree view's images.
struct ListMessages {
  // A zero `get` means that the window's class is none of the known ones; DrawColourList tests
  // just that.
  UINT get = 0, set = 0;
  WPARAM which = 0;
};

// Goes by the window's class name, without regard to case. A control registered under a class name
// of its own gets the empty answer, even when it is based on one of these three.
ListMessages MessagesOf(HWND window) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  if (_wcsicmp(name, WC_COMBOBOXEXW) == 0) return {CBEM_GETIMAGELIST, CBEM_SETIMAGELIST, 0};
  if (_wcsicmp(name, WC_LISTVIEWW) == 0) return {LVM_GETIMAGELIST, LVM_SETIMAGELIST, LVSIL_SMALL};
  if (_wcsicmp(name, WC_TREEVIEWW) == 0) return {TVM_GETIMAGELIST, TVM_SETIMAGELIST, TVSIL_NORMAL};
  return {};
}

void FillSwatches(HDC dc) {
  const ColourTable& table = Colours();
  HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  // Entry 0 is black, so the frames are drawn in the table's first colour.
  HBRUSH frame = CreateSolidBrush(kxDrawColorValue(table.entries[0]));
  for (int i = 0; i < kColourCount; ++i) {
    const int x = kSwatch * i;
    RECT whole = {x, 0, x + kSwatch, kSwatch};
    FillRect(dc, &whole, window);
    // FillRect leaves out the right and bottom edges. For i = 2, x is 32: the frame covers 33-47
    // by 2-13 and the colour inside it 34-46 by 3-12, which leaves a border one pixel wide.
    RECT outer = {x + 1, 2, x + 16, 14};
    FillRect(dc, &outer, frame);
    HBRUSH colour = CreateSolidBrush(kxDrawColorValue(table.entries[i]));
    RECT inner = {x + 2, 3, x + 15, 13};
    FillRect(dc, &inner, colour);
    // A brush is made for each swatch and released in the same pass, so repeated drawing does not
    // use up GDI objects.
    DeleteObject(colour);
  }
  DeleteObject(frame);
  DeleteObject(window);
}

// Fills the control's image list with the 66 swatches (a list is made for a control that
// has none). False for a window that is no colour list control.
bool DrawColourList(HWND window) {
  const ListMessages messages = MessagesOf(window);
  if (!messages.get) return false;
  auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(window, messages.get, messages.which, 0));
  if (!list) {
    list = ImageList_Create(kSwatch, kSwatch, ILC_COLOR24, kColourCount, 0);
    if (!list) return false;
    SendMessageW(window, messages.set, messages.which, reinterpret_cast<LPARAM>(list));
  }
  // Index -1 removes all images. Without this a second call would append another 66 swatches
  // behind the old ones, and the indexes would keep showing the old custom colours.
  ImageList_Remove(list, -1);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's DC, not the memory DC: a new memory DC holds a monochrome bitmap, and a
  // bitmap compatible with it would lose the colours.
  HBITMAP strip = CreateCompatibleBitmap(screen, kSwatch * kColourCount, kSwatch);
  HBITMAP mask = CreateBitmap(kSwatch * kColourCount, kSwatch, 1, 1, nullptr);
  bool added = false;
  if (dc && strip && mask) {
    HGDIOBJ old = SelectObject(dc, strip);
    FillSwatches(dc);
    SelectObject(dc, mask);
    RECT all = {0, 0, kSwatch * kColourCount, kSwatch};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Both bitmaps must be out of the DC before ImageList_Add uses them, since a bitmap selected
    // into a DC cannot be added.
    SelectObject(dc, old);
    // The number of images follows from the strip's width, 1056 / 16 = 66. The list keeps copies,
    // so both bitmaps can be deleted below; -1 means failure.
    added = ImageList_Add(list, strip, mask) >= 0;
  }
  if (mask) DeleteObject(mask);
  if (strip) DeleteObject(strip);
  if (dc) DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  InvalidateRect(window, nullptr, TRUE);
  return added;
}

RtSession* Session() {
  SyIdeContext* ide = SyGetIdeContext();
  return ide ? ide->session : nullptr;
}

// The session's library paths.
std::vector<std::wstring> Libraries() {
  std::vector<std::wstring> paths;
  RtSession* session = Session();
  if (!session) return paths;
  int count = 0;
  wchar_t** list = RtGetLibraryList(session, &count);
  for (int i = 0; list && i < count; ++i)
    if (list[i] && list[i][0]) paths.push_back(list[i]);
  // The paths were copied into strings above, so the result stays valid after the session's list
  // is freed.
  if (list) RtSessionFree(session, list);
  return paths;
}

// A Velidor style library, whose reports are no choice of the wizard.
bool IsStyleLibrary(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  const wchar_t* name = path.c_str() + (slash == std::wstring::npos ? 0 : slash + 1);
  // Compares the file name without its folder, ignoring case. The counts 18 and 17 are the full
  // lengths of the two names, so they must change along with the names.
  return _wcsnicmp(name, L"vlstyleclassic.kxl", 18) == 0 || _wcsnicmp(name, L"vlstylemodern.kxl", 17) == 0;
}

int AppendReportName(KcLibEntryRecord* record, void* data) {
  if (!record || !record->name) return 0;
  const std::wstring name = record->name;
  if (name.find(L'@') != std::wstring::npos) return 0;
  // The last dot ends the name: "a.b.gvo" becomes "a.b,". Without a dot the whole name is taken,
  // as substr accepts npos for its length.
  const size_t dot = name.rfind(L'.');
  *static_cast<std::wstring*>(data) += name.substr(0, dot) + L",";
  return 0;
}

// A copy of a profile value of at most `size` characters into the shared text.
const wchar_t* SharedSetting(const wchar_t* section, const wchar_t* key, const wchar_t* fallback, int size) {
  wchar_t* shared = Shared();
  if (!key) {
    // A null key would read the section's key names: the default stands for it.
    lstrcpynW(shared, fallback, size);
    return shared;
  }
  // The size counts the closing null, so a size of 32 leaves room for 31 characters.
  KcProfileGetString(section, key, fallback, shared, size);
  return shared;
}

}  // namespace

// The name must match exactly, case included, and the number is returned as decimal text: "Button
// Face" is 0x04000000 and gives "67108864".
KXPGV_SCRIPT(kxpgv_gv_getsyscolornumber) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int isNull = 1;
    const wchar_t* name = RtArgString(call, &isNull);
    uint32_t number = 0;
    for (const NamedColour& colour : kSystemColours)
      if (name && !isNull && wcscmp(name, colour.name) == 0) number = colour.number;
    // A name outside the table gives 0 (black).
    pgvWizardReturnString(call, std::to_wstring(number).c_str());
  });
}

KXPGV_SCRIPT(kxpgv_gv_getcolors) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int isNull = 1;
    // A window handle has 32 significant bits, so it can travel as a script long and be widened
    // again through intptr_t.
    const auto window = reinterpret_cast<HWND>(static_cast<intptr_t>(RtArgLong(call, &isNull)));
    // Comes before the window test, so a null or dead handle still brings the table's custom
    // colours up to date.
    RefreshCustomColours();
    if (!isNull && window && IsWindow(window)) DrawColourList(window);
  });
}

KXPGV_SCRIPT(kxpgv_gv_getcoloroption) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int isNull = 1;
    const wchar_t* key = RtArgString(call, &isNull);
    pgvWizardReturnString(call, SharedSetting(L"colors", isNull ? nullptr : key, L"0", 32));
  });
}

KXPGV_SCRIPT(kxpgv_getgvlist) {
  (void)count;
  return pgvScriptCall(call, [&] {
    std::wstring names;
    SyIdeContext* ide = SyGetIdeContext();
    for (const std::wstring& path : Libraries()) {
      if (IsStyleLibrary(path)) continue;
      KCLIB library = KcLibOpen(ide ? ide->pool : nullptr, path.c_str(), KC_LIB_READ, 0x4000);
      if (!library) continue;
      // Only names ending in ".gvo" reach the callback. It appends to one string across all
      // libraries, so the answer reads like "a,b," with a comma at the end, and a report found in
      // two libraries appears twice.
      KcLibEnumEntries(library, L"\\.gvo$", AppendReportName, &names);
      KcLibClose(library);
    }
    pgvWizardReturnString(call, names.c_str());
  });
}

KXPGV_SCRIPT(kxpgv_validatenestgv) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int nameNull = 1, ignoredNull = 1;
    const wchar_t* name = RtArgString(call, &nameNull);
    // The second argument is read but plays no part in the result.
    RtArgLong(call, &ignoredNull);
    int32_t result = 0;
    if (name && !nameNull && name[0]) {
      GveObject* object = nullptr;
      for (const std::wstring& path : Libraries()) {
        object = GveLoadObject(path.c_str(), name);
        // The first library in list order that yields the object wins; a report of the same name
        // further on is not looked at.
        if (object) break;
      }
      if (object) {
        GveRegisterControlClass();
        // A popup style needs no parent, and neither the visible bit nor a size is given, so
        // nothing shows on screen. The loaded object goes in as the creation parameter.
        HWND control = GveCreateControl(GVE_CONTROL_CLASS, L"", 0x80800040, 0, 0, 0, 0, nullptr, 0, nullptr, object);
        // Processing kind 7 is a rich-text report, which cannot be nested.
        if (control) result = pgvGetReportStyle(object) != 7 ? 1 : 0;
        // The control was created over the object, so it is destroyed first. If no control could
        // be made, the object is still released and the answer stays 0.
        if (control) DestroyWindow(control);
        GveDestroyObject(object);
      }
    }
    pgvWizardReturnLong(call, result);
  });
}

KXPGV_SCRIPT(kxpgv_gv_setmanual) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int isNull = 1;
    const int32_t manual = RtArgLong(call, &isNull);
    // The stored value is the opposite of the argument: manual 1 writes "0", manual 0 writes "1".
    SyProfileWriteString(SyGetIdeContext(), L"Gridvale", L"stored_procedure_build", manual ? L"0" : L"1");
  });
}

KXPGV_SCRIPT(kxpgv_gv_saveoptions) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int keyNull = 1, valueNull = 1;
    const wchar_t* key = RtArgString(call, &keyNull);
    const wchar_t* value = RtArgString(call, &valueNull);
    // An empty key writes nothing, while a null value for a real key is stored as an empty string.
    if (!key || keyNull || !key[0]) return;
    SyProfileWriteString(SyGetIdeContext(), L"Gridvale", key, value && !valueNull ? value : L"");
  });
}

KXPGV_SCRIPT(kxpgv_gv_getoptions) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int isNull = 1;
    const wchar_t* key = RtArgString(call, &isNull);
    // "-1" is the answer for a null key as well as for a key that is not set, so a script cannot
    // tell these two apart.
    pgvWizardReturnString(call, SharedSetting(L"Gridvale", isNull ? nullptr : key, L"-1", 32));
  });
}

KXPGV_SCRIPT(kxpgv_gv_getlabelinifile) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int isNull = 1;
    const auto window = reinterpret_cast<HWND>(static_cast<intptr_t>(RtArgLong(call, &isNull)));
    wchar_t path[256] = L"";
    pgvFindLabelIniFile(window, path, 256, 0);
    pgvWizardReturnString(call, path);
  });
}

KXPGV_SCRIPT(kxpgv_gv_getlabelinfo) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int nulls[6] = {1, 1, 1, 1, 1, 1};
    const wchar_t* kind = RtArgString(call, &nulls[0]);
    const wchar_t* section = RtArgString(call, &nulls[1]);
    const wchar_t* key = RtArgString(call, &nulls[2]);
    const int32_t number = RtArgLong(call, &nulls[3]);
    const wchar_t* fallback = RtArgString(call, &nulls[4]);
    const wchar_t* file = RtArgString(call, &nulls[5]);
    if (nulls[4] || !fallback) fallback = L"";
    // A null section, key or file would make the profile functions list names or read
    // another file: the default answers for them.
    const bool readable = section && key && file && file[0] && !nulls[1] && !nulls[2] && !nulls[5];
    wchar_t* shared = Shared();
    if (kind && !nulls[0] && wcscmp(kind, L"int") == 0) {
      const UINT value = readable ? GetPrivateProfileIntW(section, key, number, file) : static_cast<UINT>(number);
      // The signed cast keeps negative numbers: a stored -5 comes back as the UINT 4294967291 and
      // is returned as "-5", not as that large number.
      lstrcpynW(shared, std::to_wstring(static_cast<int32_t>(value)).c_str(), kSharedSize);
    } else if (kind && !nulls[0] && wcscmp(kind, L"string") == 0) {
      if (readable) GetPrivateProfileStringW(section, key, fallback, shared, kSharedSize, file);
      else lstrcpynW(shared, fallback, kSharedSize);
    }
    pgvWizardReturnString(call, shared);
  });
}

KXPGV_SCRIPT(kxpgv_gv_getpredefinedlabels) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int isNull = 1;
    const wchar_t* file = RtArgString(call, &isNull);
    std::wstring names;
    if (file && !isNull && file[0])
      for (const std::wstring& name : gvlabels::LabelNames(file)) names += name + L";";
    pgvWizardReturnString(call, names.c_str());
  });
}

KXPGV_SCRIPT(kxpgv_gv_getstyle) {
  (void)count;
  return pgvScriptCall(call, [&] {
    int nulls[5] = {1, 1, 1, 1, 1};
    const long textColour = RtArgLong(call, &nulls[0]);
    const long textBorder = RtArgLong(call, &nulls[1]);
    const long columnColour = RtArgLong(call, &nulls[2]);
    const long columnBorder = RtArgLong(call, &nulls[3]);
    const bool form = RtArgBoolean(call, &nulls[4]) != 0;
    SyIdeContext* ide = SyGetIdeContext();
    const SyGenerationDefaults* defaults = ide ? ide->generationDefaults : nullptr;
    // Ends with the closing bracket of the "text(" or "column(" that the caller opened, so the two
    // must be changed together. The background colour 536870912 is 0x20000000.
    auto look = [](long colour, long border) {
      return L"color=" + std::to_wstring(colour) + L" background.mode=1 background.color=536870912 border=" +
             std::to_wstring(static_cast<int>(border)) + L")";
    };
    std::wstring text;
    if (defaults) {
      // Font 3 serves the text of a form and font 2 that of other styles; columns use font 1 in
      // both cases. Without generation defaults the font words are left out and the colours and
      // borders remain.
      text = L"text(" + pgvGenerationFontWords(defaults->fonts[form ? 3 : 2]) + L" " + look(textColour, textBorder) +
             L" column(" + pgvGenerationFontWords(defaults->fonts[1]) + L" " + look(columnColour, columnBorder);
    } else {
      text = L"text(" + look(textColour, textBorder) + L" column(" + look(columnColour, columnBorder);
    }
    pgvWizardReturnString(call, text.c_str());
  });
}

KXPGV_SCRIPT(kxpgv_gv_iswho) {
  (void)count;
  return pgvScriptCall(call, [&] {
    SyIdeContext* ide = SyGetIdeContext();
    const uint32_t mode = ide ? ide->mode : 0;
    // 0 the development environment, 1 Velidor, 2 the layout-only or project-based host, 3 any other.
    int16_t who = 3;
    // The order decides when several bits are set: mode 0x33 matches the first two tests and gives
    // 0. Without an IDE context the mode is 0, no test matches and the answer is 3.
    if (mode & 0x31) who = 0;
    else if (mode & 0x06) who = 1;
    else if (mode & 0x10008) who = 2;
    pgvWizardReturnInt(call, who);
  });
}
