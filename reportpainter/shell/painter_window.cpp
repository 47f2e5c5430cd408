// The painter frame's window procedure: the close protocol, the title, the status-bar
// parts, the toolbar lists, and the private messages with which the IDE and the painter's
// parts talk to an open painter.
#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "dialogs/toolbar_aggregates.h"
#include "kxdevcore/kxdevcore_props.h"
#include "layout/control_record.h"
#include "dialogs/crosstab_dialog.h"
#include "layout/crosstab_definition.h"
#include "layout/data_source_apply.h"
#include "layout/editable_session.h"
#include "layout/layout_writer.h"
#include "layout/ole_document.h"
#include "layout/nested_refresh.h"
#include "layout/ole_objects.h"
#include "layout/painter_bar.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/query_save.h"
#include "layout/report_loader.h"
#include "layout/selection_display.h"
#include "layout/test_dump.h"
#include "shell/painter.h"
#include "shell/selection_editing.h"
#include "sourcewriter/save_report.h"

namespace gvd {

namespace {

// Marks a gap between buttons. It is the largest 16-bit value, so no command may use it as its id,
// and it counts as an entry in the table sizes below.
constexpr uint16_t kSep = 65535;

const uint16_t kKind0[] = {1452, 1438, kSep, 1258, 1348, kSep, 724,  kSep, 1260,
                           1262, 1264, 1266, kSep, 2136, 2130, kSep, 1274, 2290};
// The variant takes the first 11 of these 13 entries, which leaves off the last separator and
// 1468. Those two must therefore stay at the end, and a new button for both forms belongs before
// them.
const uint16_t kKind1[] = {732, kSep, 702, 700, 1752, 1754, 728, 1808, 734, 1802, 1810, kSep, 1468};
const uint16_t kKind2[] = {1994, 1996, kSep, 1546, 1934, kSep, 2000, 2004, 2002, 2006};
// The variant lacks 1996, which stands near the front of the full list. A shorter count cannot
// leave it out, hence a table of its own.
const uint16_t kKind2Variant[] = {1994, kSep, 1546, 1934, kSep, 2000, 2004, 2002, 2006};
const uint16_t kKind8[] = {600, 602, 604, kSep, 1084, 1086, 1088, kSep, 1092, 1094, 1096, 1098};
const uint16_t kKind16[] = {1452, 1438, kSep, 1260, 1262, 1264, 1322, kSep, 724,  1386, 1392, 1420, 1436, 1394, 1398,
                            1404, 1410, 1412, 1742, 1738, 1432, 1756, 1442, 1800, 1798, 1796, kSep, 1258, 1266, kSep,
                            732,  1774, 1776, 1778, 1780, 1782, 1784, 1786, 1788, 1792, 1790, 1816, kSep, 702,  700,
                            1752, 1754, 1744, 1748, 1750, 728,  1760, 1762, 1764, 1766, 1772, 1768, 1770, 1808, 734,
                            1812, 1804, 1806, 1802, 1810, 1456, kSep, 1468, 1274, kSep, 2290, kSep, 600,  602,  604,
                            kSep, 1084, 1086, 1088, 1090, kSep, 1092, 1094, 1096, 1098};
// The variant begins with 2308 where the full list has 1452; OnCommand runs the same save for
// both. It has no 1468, so tab-order editing is not offered on this bar.
const uint16_t kKind16Variant[] = {2308, kSep, 724,  1420, 1436, 1398, 1404, 1410, 1412, 1742, 1738, 1432, 1756, 1442,
                                   1800, kSep, 1258, 1266, kSep, 732,  1774, 1776, 1778, 1780, 1782, 1784, 1786, 1788,
                                   1792, 1790, 1816, kSep, 702,  700,  1752, 1754, 1744, 1748, 1750, 728,  1760, 1762,
                                   1764, 1766, 1772, 1768, 1770, 1808, 734,  1812, 1804, 1806, 1802, 1810, 1456, kSep,
                                   1274, kSep, 2290, kSep, 600,  602,  604,  kSep, 1084, 1086, 1088, 1090, kSep, 1092,
                                   1094, 1096, 1098, kSep, 1438, 1260, 1262, 1264, 1322};
// ToolbarCommands passes these sizes as literal numbers. Adding a button without raising the
// number there would drop the last entry, so the build stops here as a reminder for the two
// longest tables.
static_assert(sizeof(kKind16) / sizeof(uint16_t) == 85, "85 commands of kind 16");
static_assert(sizeof(kKind16Variant) / sizeof(uint16_t) == 79, "79 commands of the variant's kind 16");

// Answers the number of entries, separators included, even when out is null, so a caller can ask
// for the size first. The buffer must have room for that many 16-bit ids; its length is not
// checked.
template <size_t N>
int Copy(const uint16_t (&ids)[N], size_t count, uint16_t* out) {
  if (out)
    for (size_t i = 0; i < count && i < N; ++i) out[i] = ids[i];
  return static_cast<int>(count < N ? count : N);
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

bool HasExtension(const std::wstring& path, const wchar_t* extension) {
  // The comparison runs from the last dot to the end of the path, ignoring case, and the extension
  // is given with its dot. In "a.b\report" it sees ".b\report", so a dot in a folder name does not
  // match by accident.
  const size_t dot = path.find_last_of(L'.');
  return dot != std::wstring::npos && _wcsicmp(path.c_str() + dot, extension) == 0;
}

// The entry (inside the last parentheses) and the path (before the "(") of a name.
bool SplitDisplayName(const wchar_t* name, std::wstring* path, std::wstring* entry) {
  // For "dir\lib(item)" the path is "dir\lib" and the entry "item". Text after the closing
  // parenthesis is ignored, and "lib()" still succeeds with an empty entry. On false neither
  // output is touched.
  const std::wstring text = name ? name : L"";
  const size_t open = text.find_last_of(L'(');
  const size_t close = text.find_last_of(L')');
  if (open == std::wstring::npos || close == std::wstring::npos || close < open) return false;
  *entry = text.substr(open + 1, close - open - 1);
  *path = text.substr(0, open);
  return true;
}

// The record a forwarded IDE message is published with.
struct MessageData {
  // Forward builds this on its stack, so receivers may read it only until Publish returns.
  LPARAM lparam;
  WPARAM wparam;
  GvPainterContext* context;
};

#pragma pack(push, 2)
// What the data source painter hands back (message 1062), as far as the painter reads it.
struct DataSourceResult {
  uint16_t flags;  // 0x2000: the receiver frees the block
  uint16_t kind;
  uint16_t unread[3];
  // The packing of 2 puts this pointer at byte 10, after 2 + 2 + 6 bytes. With default alignment
  // it would move to byte 12 or 16, and the fields from here on would be read from the wrong
  // places.
  void* second;
  const wchar_t* text;
  uint16_t unread2[10];
  int32_t value;
};
#pragma pack(pop)

// {717DA3A0-3809-407B-AB17-F125520397E1} the first embedded host's modified service.
constexpr IID IID_IGV_HostModified = {0x717DA3A0, 0x3809, 0x407B, {0xAB, 0x17, 0xF1, 0x25, 0x52, 0x03, 0x97, 0xE1}};
#undef INTERFACE
#define INTERFACE IGV_HostModified
// Calls go through the method table by position, so the three IUnknown methods must come first and
// in this order.
DECLARE_INTERFACE_(IGV_HostModified, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(SetModified)(THIS) PURE;  // 3
};
#undef INTERFACE

// The title's shown name of a library entry: the entry without its extension (lower
// case), and the library split off; false when the name is no "library(entry)".
bool EntryOfName(GvPainterContext* context, const wchar_t* name, std::wstring* shown, std::wstring* library) {
  wchar_t* lib = nullptr;
  wchar_t* entry = nullptr;
  if (!context || !name || !name[0] || !pgvSplitEntryName(context->pool, context->subPool, name, &lib, &entry, nullptr))
    return false;
  // The text is copied before the pool strings are freed below. Only the entry is shortened and
  // lowered: "Item.abc" becomes "item", while the library keeps its spelling.
  std::wstring text = entry;
  const size_t dot = text.find_last_of(L'.');
  if (dot != std::wstring::npos) text.resize(dot);
  *shown = Lower(text);
  if (library) *library = lib;
  KcPoolFree(context->pool, lib);
  KcPoolFree(context->pool, entry);
  return true;
}

// The name of the workspace's current target, or false without a workspace or target.
bool CurrentTargetName(SyIdeContext* ide, std::wstring* name) {
  // Each interface is released on the way out, whichever step fails. A title object without text
  // still counts as found and gives an empty name.
  if (!ide || !ide->services) return false;
  ISyWorkspace* workspace = nullptr;
  if (FAILED(ide->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) || !workspace)
    return false;
  ISyTarget* target = nullptr;
  bool found = false;
  if (SUCCEEDED(workspace->GetCurrentTarget(&target)) && target) {
    ISyTargetInfo* info = nullptr;
    if (SUCCEEDED(target->QueryInterface(IID_ISyTargetInfo, reinterpret_cast<void**>(&info))) && info) {
      IKcString* title = nullptr;
      const wchar_t* chars = nullptr;
      if (SUCCEEDED(info->GetTitle(&title)) && title && SUCCEEDED(title->GetText(&chars))) {
        *name = chars ? chars : L"";
        found = true;
      }
      if (title) title->Release();
      info->Release();
    }
    target->Release();
  }
  workspace->Release();
  return found;
}

// The record of message 3201: the name (replaced by the preview title) and its context.
struct TitleRecord {
  // The field works both ways: it carries the name in, holds the preview title while
  // PGVN_TITLE_MADE is published, and is null when the message returns.
  wchar_t* name;
  GvPainterContext* context;
};

}  // namespace

// Reads the first letter, and for "d" the second as well: "dt" gives 3 and any other "d" gives 4.
// Looking at the second character is within bounds even for the text "d", where it is the
// terminator. Null, empty text and other letters give 0, which SetDisplayFormat takes as no
// format.
int pgvDisplayFormatKind(const wchar_t* text) {
  if (!text) return 0;
  switch (towlower(text[0])) {
    case L's':
      return 1;
    case L'n':
      return 2;
    case L'd':
      return towlower(text[1]) == L't' ? 3 : 4;
    case L't':
      return 5;
    default:
      return 0;
  }
}

// The result is the number of ids for the bar, and 0 for an unknown kind. WindowProc sets variant
// when either of the mode bits 0x6 is on.
int ToolbarCommands(int kind, bool variant, uint16_t* out) {
  switch (kind) {
    case 0:
      return Copy(kKind0, 18, out);
    case 1:
      return Copy(kKind1, variant ? 11 : 13, out);
    case 2:
      return variant ? Copy(kKind2Variant, 9, out) : Copy(kKind2, 10, out);
    case 8:
      return Copy(kKind8, 12, out);
    case 16:
      return variant ? Copy(kKind16Variant, 79, out) : Copy(kKind16, 85, out);
    default:
      return 0;
  }
}

LRESULT CKXWS_GridvalePainter::StatusParts(int width) {
  struct Part {
    int32_t start, width;
    wchar_t* text;
    int32_t reserved;
  };
  struct Parts {
    int32_t mainWidth, count;
    Part parts[4];
  };
  // The record is zeroed after allocation, so a narrow bar goes back with a count of 0 and no
  // texts.
  auto* record = static_cast<Parts*>(KcPoolAlloc(pool_, sizeof(Parts), 0));
  if (!record) return 0;
  memset(record, 0, sizeof(Parts));
  if (width <= 16) {
    record->mainWidth = width;
    return reinterpret_cast<LRESULT>(record);
  }
  // Half of the width goes to the main part and the other half to four equal parts with gaps of 2.
  // For a width of 808 the main part is 400 and each part 800 / 8 = 100; they start at 402, 504,
  // 606 and 708, and the last ends at 808.
  record->mainWidth = (width - 8) / 2;
  record->count = 4;
  const int16_t partWidth = static_cast<int16_t>(static_cast<int16_t>(width - 8) / 8);
  int start = record->mainWidth + 2;
  for (Part& part : record->parts) {
    part.start = start;
    part.width = partWidth;
    // Each part gets its own buffer of 180 characters, terminator included. If the allocation
    // fails the part keeps a null text and the layout still goes ahead.
    part.text = static_cast<wchar_t*>(KcPoolAlloc(pool_, 180 * sizeof(wchar_t), 0));
    if (part.text) part.text[0] = L'\0';
    start += partWidth + 2;
  }
  return SyStatusBarLayout(frame_, ide_, frame_, record);
}

// Answers 0 when the painter may close and 1 when it is refused. Message 1095 turns this round for
// its sender, where 1 means that it may close.
int CKXWS_GridvalePainter::CloseQuery(bool skipQuestion) {
  pgvDissolveSelectionGroup(context_);
  bool qfr = false;
  if (!context_) {
    // Without a context and with one of these mode bits set, closing is granted at once, before
    // the view layout is stored or a notice published.
    if (ide_ && (ide_->mode & 0x6)) return 0;
  } else {
    qfr = (context_->flags & GVF_QFR) != 0;
  }
  // The arrangement of the views is kept as the default for later painters, except when the report
  // carries the GVF_QFR flag.
  if (!qfr && viewService_) {
    IKcString* layout = nullptr;
    std::wstring text;
    if (SUCCEEDED(viewService_->SaveLayout(&layout)) && layout) {
      const wchar_t* chars = nullptr;
      if (SUCCEEDED(layout->GetText(&chars)) && chars) text = chars;
      layout->Release();
    }
    SyRegSetValue(ide_, L"Layout\\Default", L"Gridvale", text.c_str());
  }
  Publish(KXN_PAINTER_CLOSING, nullptr);
  int32_t refuse = 0;
  // The answer is the value Publish returns. Only exactly 1 refuses; with skipQuestion the
  // question is not asked and the close is granted.
  if (!skipQuestion) refuse = Publish(PGVN_MAY_CLOSE, &refuse);
  return refuse == 1 ? 1 : 0;
}

void CKXWS_GridvalePainter::TellHostModified() {
  if (!context_ || !ide_ || !ide_->services) return;
  // This host is told only when the report is modified; the interface has no way to take it back.
  // The property grid below, under its own mode bit, receives the current value either way.
  if ((ide_->mode & 0x8000) && context_->modified) {
    IGV_HostModified* host = nullptr;
    if (SUCCEEDED(ide_->services->QueryService(IID_IGV_HostModified, reinterpret_cast<void**>(&host))) && host) {
      host->SetModified();
      host->Release();
    }
  }
  if (ide_->mode & 0x10000) {
    IKX_PropertyGridWindow* grid = nullptr;
    if (SUCCEEDED(ide_->services->QueryService(IID_IKX_PropertyGridWindow, reinterpret_cast<void**>(&grid))) && grid) {
      grid->SetPainterFlag(context_->modified);
      grid->Release();
    }
  }
}

// Builds one of four forms of title: embedded, plain file, library entry with a target, and
// without one. It also informs the host and stores the modified state that other methods compare
// against before they call it.
void CKXWS_GridvalePainter::RefreshTitle(const wchar_t* name) {
  if (!frame_) return;
  const std::wstring given = name ? name : L"";
  const std::wstring objectName = context_ && context_->objectName ? context_->objectName : L"";
  // With neither a name nor an object name there is nothing to show, so the old title stays and
  // the host is not told.
  if (given.empty() && objectName.empty()) return;
  TellHostModified();
  const std::wstring painterName = context_ && context_->painterName ? context_->painterName : L"";
  const bool modified = context_ && context_->modified;
  const wchar_t* star = modified ? L"*" : L"";
  // Must be stored on each refresh: callers test modified against shownModified_, and a stale
  // value would make them rebuild the title after each message.
  if (context_) shownModified_ = context_->modified;
  std::wstring title;
  if (context_ && (context_->flags & GVF_IN_OLE)) {
    title = pgvFormatString(3968, context_->displayName);
  } else if (context_ && (context_->fileMode == 1 || (context_->flags & GVF_NOT_ENTRY))) {
    title = painterName + L" - " + (given.empty() ? objectName : given) + L" " + star;
    if (title.size() > 519) title.resize(519);
  } else {
    std::wstring shown, library;
    // A report opened from a file is not split, even if its name contains parentheses. The
    // fallback is the file name in lower case or, without one, the first 100 characters of the
    // object name.
    const bool split = context_ && !context_->openedFromFile && EntryOfName(context_, name, &shown, &library);
    if (!split) {
      if (!context_ || !context_->fileName) shown = objectName.substr(0, 100);
      else shown = Lower(std::wstring(context_->fileName).substr(0, 255));
    }
    std::wstring target;
    if (CurrentTargetName(ide_, &target)) {
      if (split) {
        // The setting defaults to 1, which shows the whole library path. Otherwise what follows
        // the last backslash remains, so "dir\sub\lib" becomes "lib".
        if (SyProfileGetInt(ide_, L"Window", L"ShowFullLibraryPath", 1) != 1) {
          const size_t slash = library.find_last_of(L'\\');
          if (slash != std::wstring::npos) library = library.substr(slash + 1);
        }
        // The inner parentheses are closed and opened here, the outer ones on the title line
        // below. Target "T" and library "lib" give "item * (T) (lib) - " followed by the painter's
        // name.
        target += L") (" + library;
      }
      title = shown + L" " + star + L" (" + target + L") - " + painterName;
    } else {
      title = shown + L" " + star + L" - " + painterName;
    }
  }
  // The caption belongs to the sheet around the frame, so the text goes to the parent window.
  SetWindowTextW(GetParent(frame_), title.c_str());
}

// The result comes from the context's pool and the caller frees it there; null means no context,
// no pool or no memory.
wchar_t* CKXWS_GridvalePainter::PreviewTitle(GvPainterContext* context, const wchar_t* name) {
  if (!context || !context->pool) return nullptr;
  auto* title = static_cast<wchar_t*>(KcPoolAlloc(context->pool, 256 * sizeof(wchar_t), context->subPool));
  if (!title) return nullptr;
  const std::wstring prefix = pgvFormatString(4070).substr(0, 50);
  const std::wstring objectName = context->objectName ? context->objectName : L"";
  std::wstring shown;
  if (context->fileMode == 1 || (context->flags & GVF_NOT_ENTRY)) {
    shown = name && name[0] ? name : objectName;
  } else if (!EntryOfName(context, name, &shown, nullptr)) {
    shown = Lower(objectName.substr(0, 100));
  }
  // The cut to 255 characters leaves room for the terminator in the 256 allocated, so the copy of
  // size() + 1 below cannot overrun the buffer.
  const std::wstring text = (prefix + L" - " + shown).substr(0, 255);
  wmemcpy(title, text.c_str(), text.size() + 1);
  return title;
}

// Answers the sheet's window when this painter shows the requested report, otherwise null. A
// request of another record kind does not match, and neither does a painter that has no display
// name yet.
HWND CKXWS_GridvalePainter::IsOpenHere(const GvOpenRequest* request) {
  if (!request || request->recordKind != RecordKind() || !context_ || !context_->displayName[0]) return nullptr;
  std::wstring path, entry;
  bool match;
  if (SplitDisplayName(context_->displayName, &path, &entry))
    match = _wcsicmp(entry.c_str(), request->entry) == 0 && _wcsicmp(path.c_str(), request->path) == 0;
  else match = _wcsicmp(context_->displayName, request->path) == 0;
  if (!match) return nullptr;
  HWND parent = GetParent(frame_);
  // Finding the report also brings its sheet to the front, so this query has a visible effect.
  // That step is skipped when the client window is the main window itself.
  if (ide_ && ide_->clientWindow && ide_->clientWindow != ide_->mainWindow)
    SendMessageW(ide_->clientWindow, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(parent), 0);
  return parent;
}

int CKXWS_GridvalePainter::FillRequest(GvOpenRequest* request) {
  if (!request) return 0;
  std::wstring path, entry;
  if (context_ && SplitDisplayName(context_->displayName, &path, &entry)) {
    // wcsncpy adds no terminator when it cuts, so the last character is set by hand. If the
    // display name does not split, entry and path stay as the caller left them, and the record
    // kind is still filled in.
    wcsncpy(request->entry, entry.c_str(), 259);
    request->entry[259] = L'\0';
    wcsncpy(request->path, path.c_str(), 259);
    request->path[259] = L'\0';
  }
  request->recordKind = static_cast<uint16_t>(RecordKind());
  return 1;
}

// A null request is a plain save; a request with an entry saves to a library, and one without an
// entry saves to a file. The result is that of the save function, and 0 without a context.
int CKXWS_GridvalePainter::SaveAs(const GvOpenRequest* save) {
  if (!context_) return 0;
  pgvDissolveSelectionGroup(context_);
  // Editing must end before the save, so that the new tab order is recorded first. Dropping the
  // run request and publishing are what MarkChanged does for the menu command.
  if (context_->tabOrderEditing) {
    LeaveTabOrder();
    SyRefreshCommandUI(ide_, frame_);
    context_->runRequest = nullptr;
    Publish(PGVN_DESIGN_CHANGED, nullptr);
  }
  Publish(KXN_PAINTER_CLOSING, nullptr);
  Publish(35045, nullptr);
  if (save) {
    if (save->entry[0]) {
      // The save functions receive only the context, so the target travels in it: entryName as
      // "path(entry)" or fileName as the bare path. Both are temporary and are cleared at the end.
      std::wstring composed = std::wstring(save->path) + L"(" + save->entry + L")";
      context_->entryName = KcPoolStrDup(context_->pool, composed.c_str(), context_->subPool);
    } else {
      context_->fileName = KcPoolStrDup(context_->pool, save->path, context_->subPool);
    }
  }
  int result;
  // A save-as names its target; a plain save goes where the report came from.
  const bool toFile = save ? !save->entry[0] : (context_->flags & GVF_NOT_ENTRY) || context_->fileMode == 1;
  if (toFile) {
    result = pgvSaveSource(context_, 0);
    if (result && save) {
      // Only a successful save under a file name gives the report a new identity. After a failure
      // the display name, the flags and the modified marks stay as they were.
      wcsncpy(context_->displayName, save->path, GV_DISPLAY_NAME - 1);
      context_->displayName[GV_DISPLAY_NAME - 1] = L'\0';
      if (context_->fileName) KcPoolFree(context_->pool, context_->fileName);
      context_->fileName = nullptr;
      // Both format flags are cleared before the extension is looked at, so a report that was .qfr
      // and is saved as .srd does not keep the old flag.
      context_->flags &= ~static_cast<uint32_t>(GVF_QFR | GVF_SRD);
      context_->flags |= GVF_NOT_ENTRY;
      if (HasExtension(save->path, L".qfr")) context_->flags |= GVF_QFR;
      if (HasExtension(save->path, L".srd")) context_->flags |= GVF_SRD;
      pgvClearModifiedMarks(context_);
      // The message is sent, not posted, so the record on the stack lives long enough. The handler
      // sets record.name to null, which leaves displayName itself alone.
      TitleRecord record{context_->displayName, context_};
      SendMessageW(frame_, PGV_MSG_TITLE, 0, reinterpret_cast<LPARAM>(&record));
    }
  } else {
    result = pgvSaveToLibrary(context_, 0);
  }
  if (save) {
    // This runs after a failed save too, so the temporary target does not reach the next one. In
    // the file branch fileName may already be null, which the test allows for.
    wchar_t** set = save->entry[0] ? &context_->entryName : &context_->fileName;
    if (*set) KcPoolFree(context_->pool, *set);
    *set = nullptr;
  }
  return result;
}

bool CKXWS_GridvalePainter::EnterTabOrder() {
  if (!context_ || !context_->canvas) return false;
  // The order is read before the canvas starts its tab mode, but it reaches tabOrderBefore_ only
  // on success. A failed attempt therefore leaves the member as it was.
  std::vector<GvTabEntry> before = pgvTabOrderEntries(context_);
  pgvClearSelection(context_);
  // The tab sequence is that of the detail band's controls; without one the mode stays off.
  KXDrawBand* detail = context_->layout ? context_->layout->detail : nullptr;
  if (LOWORD(kxDrawStartTab(context_->canvas, detail)) == 0) {
    // The mode is stopped even though the start found nothing to number, which takes the canvas
    // out of what kxDrawStartTab began.
    kxDrawStopTab(context_->canvas);
    pgvMessageBox(context_, nullptr, MB_ICONWARNING, 3971);
    return false;
  }
  tabOrderBefore_ = std::move(before);
  context_->tabOrderEditing = 1;
  CheckTabOrderItem(true);
  return true;
}

// Does nothing outside the mode, so callers such as messages 1082 and 1083 need no test of their
// own. Publishing the design change is left to the caller.
void CKXWS_GridvalePainter::LeaveTabOrder() {
  if (!context_ || !context_->tabOrderEditing) return;
  if (context_->canvas) kxDrawStopTab(context_->canvas);
  context_->tabOrderEditing = 0;
  CheckTabOrderItem(false);
  // The old order is handed over before it is cleared on the next line; swapped, the change would
  // be recorded against an empty list.
  pgvRecordTabOrderChange(site_, context_, tabOrderBefore_);
  tabOrderBefore_.clear();
}

void CKXWS_GridvalePainter::CheckTabOrderItem(bool on) {
  HMENU menu = frame_ ? SyGetFrameMenu(this, frame_) : nullptr;
  // frameMenu_ is the menu of the last WM_INITMENU and stands in when the frame has none to offer.
  if (!menu) menu = frameMenu_;
  if (!menu) return;
  CheckMenuItem(menu, 1468, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  // While tab numbers are typed only the Format menu's Tab Order item leads anywhere: the
  // other top-level menus and the Format items that edit the layout are greyed, and given
  // back when the mode ends (the Tab Order item is left as it is then).
  const UINT state = on ? MF_GRAYED : MF_ENABLED;
  // Position 4 is missing because it is the Format menu itself, which has to stay open to leave
  // the mode. Both lists go by position, so adding or moving a menu item means renumbering them.
  for (int position : {0, 1, 2, 3, 5, 6, 7, 8}) EnableMenuItem(menu, position, MF_BYPOSITION | state);
  if (HMENU format = GetSubMenu(menu, 4)) {
    for (int position : {0, 1, 3, 4, 7, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19})
      EnableMenuItem(format, position, MF_BYPOSITION | state);
    if (on) EnableMenuItem(format, 20, MF_BYPOSITION | MF_ENABLED);
  }
  HWND sheet = frame_ ? GetParent(frame_) : nullptr;
  // Greyed top-level items are not repainted by themselves. The bar is redrawn only if this menu
  // is the one the sheet shows.
  if (sheet && GetMenu(sheet) == menu) DrawMenuBar(sheet);
}

int32_t CKXWS_GridvalePainter::Forward(uint32_t code, WPARAM wparam, LPARAM lparam) {
  MessageData data{lparam, wparam, context_};
  return Publish(code, &data);
}

// Expects a kind, a comma and the format: "n,0%" sets the format "0%" with kind 2. Without a
// comma, a known first letter or a current control only the menus are refreshed.
void CKXWS_GridvalePainter::SetDisplayFormat(const wchar_t* text) {
  if (!text) return;
  const wchar_t* comma = wcschr(text, L',');
  const int kind = pgvDisplayFormatKind(text);
  if (comma && kind && context_ && context_->currentControl)
    pgvSetDisplayFormat(context_, context_->currentControl, comma + 1, kind);
  SyRefreshCommandUI(ide_, frame_);
}

void CKXWS_GridvalePainter::TakeDataSourceResult(WPARAM request, HGLOBAL block) {
  // Accepts just the answer to the outstanding request. The number is cleared at once, so a second
  // message with the same number is ignored.
  if (!context_ || !context_->pendingRequest || request != context_->pendingRequest) return;
  context_->pendingRequest = 0;
  // The size is checked before the block is locked, so that a block shorter than the record is not
  // read.
  auto* result = block && GlobalSize(block) >= sizeof(DataSourceResult)
                     ? static_cast<DataSourceResult*>(GlobalLock(block))
                     : nullptr;
  if (result && result->kind == 13) {
    const bool frees = (result->flags & 0x2000) != 0;
    if (context_->dataSourceEdit) {
      // While the data source is being edited the block itself is kept, unlocked but not freed;
      // message 1063 later leads to ReturnFromDataSource, which reads it. Otherwise the needed
      // fields are copied into a pending source and the block can go.
      context_->dataSourceResult = block;
      GlobalUnlock(block);
    } else {
      auto* pending =
          static_cast<GvPendingSource*>(KcPoolAlloc(context_->pool, sizeof(GvPendingSource), context_->subPool));
      if (pending) {
        pending->text = result->text;
        pending->second = result->second;
        pending->sourceValue = context_->sourceValue;
        pending->value = result->value;
        context_->pendingSource = pending;
      }
      GlobalUnlock(block);
      if (frees) GlobalFree(block);
    }
  } else if (result) {
    GlobalUnlock(block);
  }
  SyStatusText(ide_, kxgvd::Module(), 3600, 0);
}

// Back from the data source painter with its result for the pending source: a changed
// statement is applied to the report, which is reloaded (in crosstab style around its
// rebuilt crosstab definition); new retrieval arguments alone replace the report's. The
// pending source and the result (when it owns itself) go; the preview and the current
// control hear of the change. The result's second pointer is the data source painter's
// retrieval arguments block (null: the arguments stay).
void CKXWS_GridvalePainter::ReturnFromDataSource() {
  // Message 1063 calls this only with a context, a pending source and a result, so they are not
  // tested here. The handle leaves the context first, and the same result cannot be applied twice.
  HGLOBAL block = context_->dataSourceResult;
  context_->dataSourceResult = nullptr;
  auto* result =
      GlobalSize(block) >= sizeof(DataSourceResult) ? static_cast<DataSourceResult*>(GlobalLock(block)) : nullptr;
  bool reloaded = false, reset = false;
  if (result) {
    const GvDataDefinition* data = context_->layout ? context_->layout->data : nullptr;
    // A report without a statement compares as empty text, so a first statement counts as a
    // change.
    const wchar_t* before = data && data->source ? data->source : L"";
    const auto* arguments = static_cast<const GvRetrieveArgumentList*>(result->second);
    const bool crosstab = context_->style == 4 && context_->layout && context_->layout->crosstab;
    if (result->text && wcscmp(result->text, before) != 0) {
      reset = true;
      if (crosstab)
        if (GvControlRecord* rebuilt = pgvRebuildCrosstab(context_, context_->layout->crosstab, 1)) {
          // The old definition is freed only once a new one exists. If the rebuild gives nothing,
          // the report keeps the record it had.
          pgvFreeControlRecord(context_, context_->layout->crosstab);
          context_->layout->crosstab = rebuilt;
        }
      // The current control, by name: the reload makes every gob anew.
      std::wstring current;
      // The name is copied into a string of its own, because the record it comes from may not
      // outlive the reload.
      if (context_->currentControl && context_->canvas)
        if (auto* record = static_cast<const GvControlRecord*>(
                kxDrawGetUserData(context_->canvas, static_cast<KXDrawGob*>(context_->currentControl))))
          if (record->name) current = record->name;
      reloaded = pgvApplyDataSourceStatement(context_, result->text, arguments) != 0;
      // The Crosstab dialog over the reloaded definition; the report is modified either way.
      if (crosstab && context_->layout && context_->layout->crosstab) {
        pgvCrosstabDialog(context_, context_->layout->crosstab, 0);
        context_->modified = 1;
      }
      if (reloaded) {
        context_->runRequest = nullptr;
        Publish(PGVN_DESIGN_CHANGED, nullptr);
        KXDrawGob* again = nullptr;
        // The walk does not stop at a match, so of several controls with the same name the last is
        // taken. In style 3, or when the old control had no name, the notice below carries null.
        for (KXDrawGob* gob = kxDrawGetGobFirst(context_->canvas); gob && !current.empty() && context_->style != 3;
             gob = kxDrawGetGobNext(context_->canvas, gob)) {
          auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context_->canvas, gob));
          if (record && record->name && current == record->name) again = gob;
        }
        Publish(35042, again);
      }
    } else if (arguments && data) {
      // Only the retrieval arguments changed.
      reset = pgvReplaceRetrievalArguments(context_, arguments) != 0;
    }
    // The flag is read while the block is still locked; after the unlock the record may no longer
    // be touched.
    const bool frees = (result->flags & 0x2000) != 0;
    GlobalUnlock(block);
    if (frees) GlobalFree(block);
  }
  // The pending source goes even when the result could not be read, which ends the exchange in
  // each case.
  KcPoolFree(context_->pool, context_->pendingSource);
  context_->pendingSource = nullptr;
  if (reset) {
    if (!SyProfileGetInt(ide_, L"gridvale", L"previewretrieve", 1))
      pgvMessageBox(context_, frame_, MB_ICONEXCLAMATION, 3237);
    // A reload has already published the change above. This covers the other cases, such as new
    // arguments alone, so that receivers hear of it once.
    if (!reloaded) {
      context_->runRequest = nullptr;
      Publish(PGVN_DESIGN_CHANGED, nullptr);
    }
  }
}

// Answers 0 or more when the notification is dealt with and -1 when it is not, in which case
// WindowProc carries on with the message. The code field is unsigned, so the cast is needed for
// the negative cases to match.
LRESULT CKXWS_GridvalePainter::Notify(const NMHDR* header) {
  switch (static_cast<int>(header->code)) {
    case 100:
      Publish(35011, const_cast<NMHDR*>(header));
      break;
    case -1001:
      if (header->idFrom != 700 && header->idFrom != 702) return -1;
      Publish(header->idFrom == 700 ? 35012 : 35013, const_cast<NMHDR*>(header));
      break;
    case -1000:
      // This one is a question: 1 when there is no current control, 0 when there is one. It
      // returns directly and so skips the 35022 notice.
      return context_ && context_->currentControl ? 0 : 1;
    default:
      return -1;
  }
  Publish(35022, nullptr);
  return 0;
}

LRESULT CKXWS_GridvalePainter::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The context may not exist yet when the first messages arrive, so it is looked for again on
  // each message until it is found.
  if (!context_) {
    FetchContext();
    if (context_) context_->site = site_;
  }
  LRESULT result = 0;
  // Messages pass through two switches. A case here that returns ends the message; one that breaks
  // goes on to the title check, then the view service, then the second switch for creation,
  // destruction and commands.
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // The pair draws nothing but marks the window as painted; without it Windows would keep
      // sending WM_PAINT.
      BeginPaint(window(), &paint);
      EndPaint(window(), &paint);
      break;
    }
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
      // An object active in place is deactivated before the painter closes: the close is
      // refused now and asked again through 1225 once the object left.
      if (message == WM_CLOSE && context_ && (context_->flags & GVF_OLE_IN_PLACE)) {
        PostMessageW(frame_, 1225, 0, WM_CLOSE);
        return 1;
      }
      Publish(PGVN_FRAME_CLOSING, nullptr);
      closing_ = 1;
      return CloseQuery(lparam != 0);
    case WM_NCDESTROY:
      if (context_) {
        // The property is taken off the view window before the context goes, so that no later
        // lookup finds it there. IsWindow is asked because the view window may already have been
        // destroyed.
        if (context_->viewWindow && IsWindow(context_->viewWindow)) RemovePropW(context_->viewWindow, L"PROPPGV");
        if (extraProps_) extraProps_->SetContext(nullptr);
        // The context is freed only if it came from the painter's own pool; one supplied from
        // elsewhere is left to its owner. The property object is detached just before, so it does
        // not keep a pointer to freed memory.
        if (KcPoolOwns(pool_, context_)) KcPoolFree(pool_, context_);
        context_ = nullptr;
      }
      break;
    case WM_INITMENU:
      FetchContext();
      // Kept for CheckTabOrderItem, which falls back on it when the frame offers no menu.
      frameMenu_ = reinterpret_cast<HMENU>(wparam);
      if (context_) UpdateMenu(frameMenu_);
      break;
    case WM_NOTIFY:
      if (lparam) {
        const LRESULT answer = Notify(reinterpret_cast<const NMHDR*>(lparam));
        // Here -1 means not handled, and the message goes on to the views.
        if (answer >= 0) return answer;
      }
      break;
    case 1027:
      Forward(34012, wparam, lparam);
      return 0;
    case 1028:
      Forward(35008, wparam, lparam);
      return 0;
    case 1049:
      Forward(35009, wparam, lparam);
      return 0;
    case 1032:
      if (wparam == 1) SetDisplayFormat(reinterpret_cast<const wchar_t*>(lparam));
      if (wparam == 2 && context_ && lparam)
        pgvInsertAggregateControls(context_, reinterpret_cast<const wchar_t*>(lparam));
      return 0;
    case 1033:
      // Posted to the frame itself, so the nested reports are refreshed after the sender's call
      // has returned.
      if (wparam == 2) PostMessageW(frame_, 1224, 0, 0);
      return 0;
    case 1061:
      if (context_) context_->childItem = static_cast<uint32_t>(wparam);
      SyAttachChild(ide_, reinterpret_cast<void*>(wparam));
      return 0;
    case 1062:
      TakeDataSourceResult(wparam, reinterpret_cast<HGLOBAL>(lparam));
      return 0;
    case 1063:
      // Back from the data source painter: without its result for a pending source the
      // title is shown again from the display name; the canvas takes the focus.
      if (context_) {
        // Both parts are needed for a return with a result: the pending source, and the block kept
        // by TakeDataSourceResult.
        if (!context_->pendingSource || !context_->dataSourceResult) RefreshTitle(context_->displayName);
        else ReturnFromDataSource();
        if (context_->canvas) SetFocus(context_->canvas);
      }
      return 0;
    case 1064:
      // The bar and the pane show the current control, or the defaults without one.
      if (context_ && !context_->currentControl) pgvResetPainterBar(context_);
      else if (context_) pgvOnSelectionChanged(context_, static_cast<KXDrawGob*>(context_->currentControl));
      return 0;
    case 1065:
    case 1066:
      // The frame was activated or deactivated: an object active in place shows its window
      // again, or leaves its picture to the canvas meanwhile.
      if (context_ && (context_->flags & GVF_OLE_IN_PLACE)) pgvOleSetInPlaceMode(context_, message == 1065);
      return 0;
    case 1071:
      if (context_ && (context_->flags & GVF_OLE_IN_PLACE)) pgvOleResizeActive(context_);
      return 0;
    case 1225:
      // The in-place object is asked to give up the painter's close; when it did, the close
      // it held back goes on: the frame's sheet closes (and asks the frame again).
      if (context_ && pgvOleMenuCommand(context_, 1, 0) == 1 && lparam == WM_CLOSE) {
        HWND sheet = GetParent(frame_);
        PostMessageW(sheet ? sheet : frame_, WM_CLOSE, 0, 0);
      }
      return 0;
    case 1224:
      // The IDE saved a report: the nested reports that show it are brought up to date.
      if (context_) pgvRefreshNestedReports(context_, frame_);
      return 0;
    case 3203:
    case 3252:
    case 3253:
    case 3334:
    case 3335:
    case 4080:
    case 4081:
      if (context_ && wparam) pgvRunDeferredStep(context_, message, reinterpret_cast<void*>(wparam), lparam);
      return 0;
    case 5555:
      SyPainterToolbarItem(ide_, frame_, 2, lparam);
      return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
      if (context_ && context_->canvas) return SendMessageW(context_->canvas, message, wparam, lparam);
      return 0;
    case PGV_MSG_STATUS_PARTS:
      return StatusParts(static_cast<int>(wparam));
    case PGV_MSG_TOOLBAR:
      return ToolbarCommands(static_cast<int>(wparam), ide_ && (ide_->mode & 0x6), reinterpret_cast<uint16_t*>(lparam));
    case PGV_MSG_OBJECT_NAME:
      return FillRequest(reinterpret_cast<GvOpenRequest*>(lparam));
    case PGV_MSG_IS_OPEN:
      return reinterpret_cast<LRESULT>(IsOpenHere(reinterpret_cast<GvOpenRequest*>(lparam)));
    case 1082:
    case 1083: {
      if (!context_) return 0;
      // The tab order is recorded and the selection group dissolved before the question, so that
      // pgvQuerySave sees the report in its final state.
      LeaveTabOrder();
      pgvDissolveSelectionGroup(context_);
      const int refused = pgvQuerySave(context_);
      // An embedded report is saved by its container, which is asked to.
      if (refused && (context_->flags & GVF_IN_OLE)) pgvOleDocumentNotify(context_, 0);
      context_->insertTool = 1;
      // Here 1 holds the close back. An embedded report gets this answer as well, after its
      // container has been notified.
      return refused ? 1 : 0;
    }
    case 1084:
    case 1085:
      return 1;
    case 1096:
    case 1109:
      // The context pointer is filled in and the message still goes on to the views, unlike 1095,
      // which answers at once.
      if (lparam) *reinterpret_cast<SyIdeContext**>(lparam) = ide_;
      break;
    case 1095:
      if (lparam) *reinterpret_cast<SyIdeContext**>(lparam) = ide_;
      return CloseQuery(false) == 0 ? 1 : 0;
    case 1104:
      return pgvIsReportModified(context_);
    case PGV_MSG_CLOSE_QUERY:
      // The sense is reversed: wparam 0 skips the question, any other value asks it.
      return CloseQuery(wparam == 0);
    case PGV_MSG_SAVE_AS:
      return SaveAs(reinterpret_cast<const GvOpenRequest*>(lparam));
    case 1112:
      return context_ && context_->dataSourceEdit ? 1 : 0;
    case 3200:
      // Stored before the view is opened, so it is in place while OpenView runs. Only the pointer
      // is kept, so the request must stay alive for as long as it is read.
      openRequest_ = reinterpret_cast<GvOpenRequest*>(lparam);
      if (viewService_) {
        IKcString* id = nullptr;
        KcStringCreate(L"GVLO", &id);
        IVS_View* view = nullptr;
        viewService_->OpenView(id, VS_DOCK_BOTTOM, &view);
        if (view) view->Release();
        if (id) id->Release();
      }
      return 0;
    case PGV_MSG_TITLE: {
      // Only a record of the painter's own context is read: any other context pointer
      // cannot be told from a stale one.
      auto* record = reinterpret_cast<TitleRecord*>(lparam);
      if (!record || !record->context || record->context != context_) return 0;
      RefreshTitle(record->name);
      wchar_t* preview = PreviewTitle(record->context, record->name);
      // Receivers find the preview title in the record during the publish and must copy it, as it
      // is freed right after. The name is then set to null so that the sender is not left with a
      // dangling pointer.
      record->name = preview;
      Publish(PGVN_TITLE_MADE, record);
      if (preview) KcPoolFree(record->context->pool, preview);
      record->name = nullptr;
      return 0;
    }
    case 3202:
      if (context_) {
        // The title is rebuilt only if the star is not shown yet, while the 34003 notice goes out
        // each time.
        context_->modified = 1;
        if (shownModified_ != context_->modified) RefreshTitle(context_->displayName);
      }
      Publish(34003, reinterpret_cast<void*>(lparam));
      return 0;
    case 3234:
      SyStatusText(ide_, kxgvd::Module(), 3231, SY_STATUS_ERROR);
      // OnCommand posts this message when undo or redo answers E_FAIL. The whole history is
      // dropped, so the failed step cannot be tried again.
      if (undo_) undo_->Clear();
      Publish(35028, nullptr);
      return 0;
    case PGV_MSG_TEST_DUMP:
      pgvDissolveSelectionGroup(context_);
      if (context_) pgvTestDump(context_, static_cast<int>(wparam));
      return 0;
    default:
      break;
  }
  // Catches a modified mark set somewhere that did not refresh the title itself.
  if (context_ && context_->modified != shownModified_) RefreshTitle(context_->displayName);
  // The view service ends a message only with S_OK and a non-zero result. With a result of 0 the
  // second switch still runs, so creation, destruction and commands still reach the painter.
  if (viewService_ && viewService_->HandleMessage(message, wparam, lparam, &result) == S_OK && result) return result;
  switch (message) {
    case WM_CREATE:
      OnInit(reinterpret_cast<void*>(lparam));
      return 0;
    case WM_DESTROY:
      OnTerm();
      return 0;
    case WM_COMMAND:
      // The low word of wparam is the command id and the high word the notification code, such as
      // EN_CHANGE for the text box 600. OnCommand's result is not passed on.
      OnCommand(LOWORD(wparam), reinterpret_cast<HWND>(lparam), HIWORD(wparam));
      return 0;
    default:
      // The system's own messages get the system's answers (a window must be made and
      // sized); the private ones nobody took answer 0.
      return message < WM_USER ? Default(message, wparam, lparam) : 0;
  }
}

}  // namespace gvd
