// The nested-report refresh: the saved report is loaded once, each nested-report gob that
// shows it takes its declared arguments and its height.
#include "layout/nested_refresh.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/kxdraw.h"
#include "gvengine/gve_walk.h"
#include "kxsystem.h"
#include "layout/data_definition.h"
#include "layout/editable_session.h"
#include "layout/nested_reports.h"
#include "layout/report_loader.h"

namespace {

// Stops at the first null or at `size`, so a fixed field filled to its last character is still
// read within its bounds.
std::wstring Bounded(const wchar_t* text, size_t size) {
  size_t length = 0;
  while (length < size && text[length]) ++length;
  return std::wstring(text, length);
}

// Ignores case and also accepts the entry without its last extension: an entry "orders.abc"
// matches "ORDERS" and "orders.abc". It does not work the other way round: an entry "orders" does
// not match "orders.abc".
bool NamesEntry(const wchar_t* dataObject, const std::wstring& entry) {
  if (!dataObject || !dataObject[0] || entry.empty()) return false;
  if (_wcsicmp(dataObject, entry.c_str()) == 0) return true;
  const size_t dot = entry.find_last_of(L'.');
  return dot != std::wstring::npos && _wcsicmp(dataObject, entry.substr(0, dot).c_str()) == 0;
}

// Whether two declared lists match: the same count above 0 and each entry's type and name.
bool Matching(const GvArgumentList* kept, const GvArgumentList* made) {
  // Two empty lists do not count as matching.
  if (!kept || !made || kept->count <= 0 || kept->count != made->count) return false;
  for (int i = 0; i < kept->count; ++i) {
    // Order matters, since entries are compared by position. Only the low byte of the type is
    // compared, names are case-sensitive, and a null name equals an empty one.
    const GvArgument &a = kept->entries[i], &b = made->entries[i];
    if ((a.type & 0xFF) != (b.type & 0xFF) || wcscmp(a.name ? a.name : L"", b.name ? b.name : L"") != 0) return false;
  }
  return true;
}

}  // namespace

// Adds up the band heights in the nested report's own units and converts the sum once, so rounding
// does not build up band by band. Gives 0 when the canvas refuses those units.
int pgvNestedReportHeight(HWND canvas, int ownUnits, GveObject* report) {
  if (!canvas || !report) return 0;
  wchar_t* bands = GveDescribe(report, L"gridvale.bands");
  std::wstring names = bands ? bands : L"";
  GveFreeString(bands);
  int units = 0;
  wchar_t* unitText = GveDescribe(report, L"gridvale.units");
  if (unitText) units = _wtoi(unitText);
  GveFreeString(unitText);
  long total = 0;
  size_t at = 0;
  // The last name has no tab after it, so the end of the text stands in: for "header\tdetail" (13
  // characters) `at` goes 0, 7, 14, and 14 ends the loop. An empty list makes one pass with an
  // empty name, which is skipped.
  while (at <= names.size()) {
    size_t tab = names.find(L'\t', at);
    if (tab == std::wstring::npos) tab = names.size();
    const std::wstring band = names.substr(at, tab - at);
    at = tab + 1;
    if (band.empty() || band == L"background" || band == L"foreground") continue;
    wchar_t* height = GveDescribe(report, (L"gridvale." + band + L".height").c_str());
    // An answer that does not start with a digit adds nothing to the total.
    if (height && iswdigit(height[0])) total += _wtol(height);
    GveFreeString(height);
  }
  // The canvas converts in the nested report's units, then goes back to its own.
  if (!kxDrawSetUnits(canvas, units)) return 0;
  const int pixels = kxDrawGetLYtoPY(canvas, static_cast<int32_t>(total));
  kxDrawSetUnits(canvas, ownUnits);
  return pixels;
}

// The width is the rightmost edge of any item in any band, found by walking the report. It starts
// at 0, so items wholly left of the origin do not count.
int pgvNestedReportWidth(HWND canvas, int ownUnits, GveObject* report) {
  if (!canvas || !report) return 0;
  GveWalk* walk = GveWalkOpen(report);
  if (!walk) return 0;
  const int units = pgvAttributeNumber(GveWalkReportAttribute(walk, L"units"), 0);
  long right = 0;
  auto number = [&](int item, const wchar_t* name) {
    return static_cast<long>(pgvAttributeNumber(GveWalkItemValue(walk, item, name), 0));
  };
  GveWalkBand band{};
  for (int more = GveWalkFirstGroup(walk, &band); more; more = GveWalkNextGroup(walk, &band)) {
    for (int item = GveWalkFirstItem(walk); item; item = GveWalkNextItem(walk)) {
      // A line is placed by its two ends, which may run either way: x1 = 500 and x2 = 20 give the
      // edge 500.
      const long edge = GveWalkItemKind(walk, item) == GVE_ITEM_LINE
                            ? (number(item, L"x1") > number(item, L"x2") ? number(item, L"x1") : number(item, L"x2"))
                            : number(item, L"x") + number(item, L"width");
      if (edge > right) right = edge;
    }
  }
  // Closed before the units are set, so the early return below does not leave the walk open.
  GveWalkClose(walk);
  if (!kxDrawSetUnits(canvas, units)) return 0;
  const int pixels = kxDrawGetLXtoPX(canvas, static_cast<int32_t>(right));
  kxDrawSetUnits(canvas, ownUnits);
  return pixels;
}

// The texts go before the block that holds their pointers. The pointer is then cleared, so a
// second call does nothing; the declared list is left alone.
void pgvFreeNestedArgumentValues(GvPainterContext* context, GvNestedReport* nested) {
  if (!context || !nested || !nested->arguments) return;
  for (int i = 0; i < nested->arguments->count; ++i) KcPoolFree(context->pool, nested->arguments->texts[i]);
  KcPoolFree(context->pool, nested->arguments);
  nested->arguments = nullptr;
}

// Gives -1 when there is no usable saved report, else the number of gobs refreshed, which is 0
// when none shows the report or it cannot be loaded.
int pgvRefreshNestedReports(GvPainterContext* context, HWND frame) {
  if (!context || !context->canvas) return -1;
  GvOpenRequest saved{};
  if (SyGetLastSavedObject(context->ide, &saved, sizeof saved) < static_cast<int>(sizeof saved)) return -1;
  if (saved.recordKind != GV_RECORD_KIND && saved.recordKind != GV_RECORD_KIND_VARIANT) return -1;
  const std::wstring entry = Bounded(saved.entry, 260), library = Bounded(saved.path, 260);
  HWND canvas = context->canvas;
  GveObject* report = nullptr;
  bool loaded = false;
  int refreshed = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!record || record->kind != GV_KIND_REPORT || !record->nested) continue;
    GvNestedReport* nested = record->nested;
    if (!NamesEntry(nested->dataObject, entry)) continue;
    // Loading waits for the first matching gob, so a save that no gob shows costs no load. The
    // flag marks the attempt, not its success.
    if (!loaded) {
      // The saved report, from the library it was saved in (also without its extension).
      loaded = true;
      if (!library.empty()) report = GveLoadObject(library.c_str(), entry.c_str());
      const size_t dot = entry.find_last_of(L'.');
      if (!report && !library.empty() && dot != std::wstring::npos)
        report = GveLoadObject(library.c_str(), entry.substr(0, dot).c_str());
    }
    if (!report) break;
    // Each gob gets its own copy, because its nested record owns and later frees the list.
    GvArgumentList* made = pgvCopyNestedArguments(context, report);
    const bool missing = !nested->declared || !made;
    const bool sameCount = !missing && nested->declared->count == made->count;
    // The comparison needs the old declared list, so it must come before that list is freed.
    if (missing || (sameCount && !Matching(nested->declared, made))) pgvFreeNestedArgumentValues(context, nested);
    pgvFreeArgumentList(context, nested->declared);
    nested->declared = made;
    // The report's height plus 8 pixels, in layout units, from the same top.
    RECT rect{};
    kxDrawGetGobRect(canvas, gob, &rect);
    // The height call has put the canvas back to its own units, which the conversion below relies
    // on. A report 100 pixels high gives 108, turned into layout units and added to the top.
    const int pixels = pgvNestedReportHeight(canvas, context->units, report) + 8;
    kxDrawSetReportCoord(canvas, gob, rect.left, rect.top, rect.right, rect.top + kxDrawGetPYtoLY(canvas, pixels));
    // Painting is held off during the notification; the frame is redrawn once after the loop.
    if (frame) SendMessageW(frame, WM_SETREDRAW, FALSE, 0);
    pgvNotifyControlChanged(context, record, gob, L"Height");
    if (frame) SendMessageW(frame, WM_SETREDRAW, TRUE, 0);
    ++refreshed;
  }
  // Destroyed only here, as the matching gobs share the one loaded report.
  if (report) GveDestroyObject(report);
  if (refreshed && frame) RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  return refreshed;
}
