// The layout's source: the kept source compiled into a scratch report and brought in step
// with the canvas by modify texts, then written as the engine writes it.
#include "layout/layout_writer.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "canvas/kxdraw.h"
#include "gvengine/gve_ole.h"
#include "gvengine/gve_storage.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/ole_objects.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/report_names.h"
#include "layout/table_section.h"

namespace {

std::vector<std::wstring> SplitTabs(const wchar_t* text) {
  std::vector<std::wstring> parts;
  if (!text) return parts;
  std::wstring all = text;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(L'\t', start);
    if (end == std::wstring::npos) end = all.size();
    if (end > start) parts.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::wstring Quoted(const wchar_t* text) {
  std::wstring out = L"\"";
  for (const wchar_t* p = text; p && *p; ++p) {
    if (*p == L'"' || *p == L'~') out += L'~';
    if (*p == L'\t') {
      out += L"~t";
      continue;
    }
    if (*p == L'\n') {
      out += L"~n";
      continue;
    }
    if (*p == L'\r') {
      out += L"~r";
      continue;
    }
    out += *p;
  }
  return out + L"\"";
}

KXDrawGob* Shown(HWND canvas, KXDrawGob* gob) {
  if (gob->kind == KXDRAW_GROUP && kxDrawGetGroupFirst(canvas, gob)) return kxDrawGetGroupFirst(canvas, gob);
  return gob;
}

std::wstring Number(int value) { return L"\"" + std::to_wstring(value) + L"\""; }

// The modify texts of the attributes that differ from their loaded values (all of them when
// there are none).
void AttributeChanges(HWND canvas, KXDrawGob* gob, const GvWrittenState* was, const std::wstring& name,
                      std::wstring* modify) {
  GvWrittenState now{};
  pgvWrittenState(canvas, gob, &now);
  auto set = [&](const wchar_t* attribute, const std::wstring& value) {
    *modify += L" " + name + L"." + attribute + L"=" + value;
  };
  auto number = [&](const wchar_t* attribute, int value, int old) {
    if (!was || value != old) set(attribute, Number(value));
  };
  if (now.hasFont && (!was || memcmp(&now.font, &was->font, sizeof now.font) != 0)) {
    const KXDrawFontInfo& f = now.font;
    const KXDrawFontInfo* o = was && was->hasFont ? &was->font : nullptr;
    if (!o || wcscmp(f.face, o->face) != 0) set(L"font.face", Quoted(f.face));
    auto fontNumber = [&](const wchar_t* attribute, int value, int old) {
      if (!o || value != old) set(attribute, Number(value));
    };
    fontNumber(L"font.height", f.height, o ? o->height : 0);
    // The canvas answers the measured character width, not the one asked: the font keeps its
    // source width.
    fontNumber(L"font.weight", f.weight, o ? o->weight : 0);
    fontNumber(L"font.italic", f.italic, o ? o->italic : 0);
    fontNumber(L"font.underline", f.underline, o ? o->underline : 0);
    fontNumber(L"font.strikethrough", f.strikeOut, o ? o->strikeOut : 0);
    fontNumber(L"font.charset", f.charSet, o ? o->charSet : 0);
    fontNumber(L"font.pitch", f.pitch, o ? o->pitch : 0);
    fontNumber(L"font.family", f.family, o ? o->family : 0);
  }
  if (now.hasPen) {
    number(L"pen.style", now.pen.style, was ? was->pen.style : 0);
    number(L"pen.width", now.pen.width, was ? was->pen.width : 0);
    number(L"pen.color", static_cast<int>(now.pen.color), was ? static_cast<int>(was->pen.color) : 0);
  }
  if (now.hasBrush) {
    number(L"brush.hatch", now.brush.style, was ? was->brush.style : 0);
    number(L"brush.color", static_cast<int>(now.brush.color), was ? static_cast<int>(was->brush.color) : 0);
  }
  if (now.hasBk) {
    // The canvas's mode 1 is the report's transparent 1, its 2 the opaque 0; a transparent
    // colour carries the canvas's mark 0x20000000.
    if (!was || now.bk.mode != was->bk.mode) set(L"background.mode", Number(now.bk.mode == 1 ? 1 : 0));
    if (!was || now.bk.color != was->bk.color)
      set(L"background.color", Number(static_cast<int>(now.bk.mode == 1 ? now.bk.color & ~0x20000000u : now.bk.color)));
  }
  if (now.textColor != -1) number(L"color", now.textColor, was ? was->textColor : 0);
  if (now.border != -1) number(L"border", now.border, was ? was->border : 0);
  if (now.alignment != -1) number(L"alignment", now.alignment, was ? was->alignment : 0);
  if (now.tabOrder != -1 && (!was || now.tabOrder != was->tabOrder)) set(L"tabsequence", Number(now.tabOrder));
}

// The modify texts of one control whose gob moved, was resized or took a new text or
// attribute.
void ControlChanges(HWND canvas, KXDrawGob* gob, const GvControlRecord* record, const std::wstring& name,
                    std::wstring* modify) {
  KXDrawGob* shown = Shown(canvas, gob);
  RECT now{};
  if (kxDrawGetGobRect(canvas, shown, &now)) {
    const RECT& was = record->loadedRect;
    // The report keeps y within the band: a move of the band under the control (a band above
    // resized or deleted) is no move of the control's own.
    const int bandMove = pgvBandTop(canvas, kxDrawGetSection(canvas, gob)) - record->loadedBandTop;
    const int dx = now.left - was.left, dy = now.top - was.top - bandMove;
    auto set = [&](const wchar_t* attribute, int value) {
      *modify += L" " + name + L"." + attribute + L"=" + std::to_wstring(value);
    };
    if (record->kind == GV_KIND_LINE) {
      if (dx || dy || now.right != was.right || now.bottom - bandMove != was.bottom) {
        set(L"x1", record->loadedX + dx);
        set(L"y1", record->loadedY + dy);
        set(L"x2", record->loadedWidth + (now.right - was.right));
        set(L"y2", record->loadedHeight + (now.bottom - was.bottom - bandMove));
      }
    } else {
      int32_t units[4];
      pgvControlUnits(record, now, pgvBandTop(canvas, kxDrawGetSection(canvas, gob)), units);
      if (units[0] != record->loadedX) set(L"x", units[0]);
      if (units[1] != record->loadedY) set(L"y", units[1]);
      if (units[2] != record->loadedWidth) set(L"width", units[2]);
      if (units[3] != record->loadedHeight) set(L"height", units[3]);
    }
  }
  if (record->kind == GV_KIND_TEXT || record->kind == GV_KIND_BUTTON || record->kind == GV_KIND_GROUPBOX) {
    const wchar_t* text = kxDrawGetText(canvas, gob);
    const wchar_t* was = record->kindTexts[1] ? record->kindTexts[1] : L"";
    if (text && wcscmp(text, was) != 0) *modify += L" " + name + L".text=" + Quoted(text);
  }
  AttributeChanges(canvas, gob, &record->loadedState, name, modify);
}

// The band's name in attribute paths, or empty.
std::wstring BandName(HWND canvas, KXDrawBand* band) {
  if (band == KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_BACKGROUND)) return L"background";
  if (band == KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_FOREGROUND)) return L"foreground";
  const auto* record = band ? static_cast<const GvBandRecord*>(kxDrawSectionGetUserdata(canvas, band)) : nullptr;
  return record && record->name ? record->name : L"";
}

// The create text of a control the painter placed on the canvas, with every attribute.
std::wstring CreateText(HWND canvas, KXDrawGob* gob, const GvControlRecord* record) {
  const wchar_t* type = record->kind == GV_KIND_TEXT        ? L"text"
                        : record->kind == GV_KIND_RECTANGLE ? L"rectangle"
                        : record->kind == GV_KIND_OVAL      ? L"ellipse"
                        : record->kind == GV_KIND_ROUNDRECT ? L"roundrectangle"
                        : record->kind == GV_KIND_LINE      ? L"line"
                        : record->kind == GV_KIND_COLUMN    ? L"column"
                        : record->kind == GV_KIND_COMPUTE   ? L"compute"
                        : record->kind == GV_KIND_BUTTON    ? L"button"
                        : record->kind == GV_KIND_GROUPBOX  ? L"groupbox"
                                                            : nullptr;
  KXDrawBand* band = kxDrawGetSection(canvas, gob);
  const std::wstring bandName = BandName(canvas, band);
  RECT rect{};
  if (!type || !record->name || !record->name[0] || bandName.empty() ||
      !kxDrawGetGobRect(canvas, record->kind == GV_KIND_COLUMN ? Shown(canvas, gob) : gob, &rect))
    return L"";
  if ((record->kind == GV_KIND_COLUMN || record->kind == GV_KIND_COMPUTE) && (!record->source || !record->source[0]))
    return L"";
  const int top = pgvBandTop(canvas, band);
  std::wstring text = L" create " + std::wstring(type) + L"(band=" + bandName;
  if (record->kind == GV_KIND_LINE) {
    text += L" x1=" + Number(rect.left) + L" y1=" + Number(rect.top - top) + L" x2=" + Number(rect.right) + L" y2=" +
            Number(rect.bottom - top);
  } else {
    text += L" x=" + Number(rect.left) + L" y=" + Number(rect.top - top) + L" height=" +
            Number(rect.bottom - rect.top) + L" width=" + Number(rect.right - rect.left);
  }
  if (record->kind == GV_KIND_COMPUTE) text += L" expression=" + Quoted(record->source);
  if (record->kind == GV_KIND_TEXT || record->kind == GV_KIND_BUTTON || record->kind == GV_KIND_GROUPBOX) {
    const wchar_t* shown = kxDrawGetText(canvas, gob);
    text += L" text=" + Quoted(shown ? shown : L"");
  }
  if (record->kind == GV_KIND_COLUMN) text += L" id=" + std::wstring(record->source);
  text += L" name=" + std::wstring(record->name) + L")";
  AttributeChanges(canvas, gob, nullptr, record->name, &text);
  return text;
}

bool Modified(GveObject* report, const std::wstring& request) {
  wchar_t* error = GveModify(report, request.c_str());
  const bool done = !error || !error[0];
  GveFreeString(error);
  return done;
}

// A new blob control: its blob column (named as the control, the record's source its
// database name), then the control showing that column. False when the engine refused either.
bool CreateBlob(GveObject* report, HWND canvas, KXDrawGob* gob, const GvControlRecord* record) {
  KXDrawBand* band = kxDrawGetSection(canvas, gob);
  const std::wstring bandName = BandName(canvas, band);
  RECT rect{};
  if (!record || !record->name || !record->name[0] || bandName.empty() || !kxDrawGetGobRect(canvas, gob, &rect))
    return false;
  const std::wstring name = record->name;
  std::wstring column = L"create tablecolumn(type=blob name=" + name;
  if (record->source && record->source[0]) column += L" dbname=" + Quoted(record->source);
  if (!Modified(report, column + L")")) return false;
  // The column's number: the last column of that name (a removed column's place may be
  // taken again).
  wchar_t* counted = GveDescribe(report, L"gridvale.column.count");
  const int count = counted ? _wtoi(counted) : 0;
  GveFreeString(counted);
  int id = 0;
  for (int n = count; n >= 1 && !id; --n) {
    wchar_t* named = GveDescribe(report, (L"#" + std::to_wstring(n) + L".name").c_str());
    if (named && name == named) id = n;
    GveFreeString(named);
  }
  if (!id) return false;
  const int top = pgvBandTop(canvas, band);
  std::wstring text = L"create tableblob(band=" + bandName + L" x=" + Number(rect.left) + L" y=" +
                      Number(rect.top - top) + L" height=" + Number(rect.bottom - rect.top) + L" width=" +
                      Number(rect.right - rect.left) + L" id=" + std::to_wstring(id);
  for (const wchar_t* field : {L"table", L"keyclause", L"filetype", L"template", L"oleclass", L"clientname"})
    if (const wchar_t* value = pgvKindField(record, field); value && value[0])
      text += L" " + std::wstring(field) + L"=" + Quoted(value);
  text += L" tabsequence=" + std::to_wstring(kxDrawGetTabOrder(canvas, gob)) + L" name=" + name + L")";
  return Modified(report, text);
}

// Takes the made-up names out of the written source: " name=NAME" in any control's list.
void DropNames(std::wstring* syntax, const std::vector<std::wstring>& madeUp) {
  for (const std::wstring& name : madeUp) {
    const std::wstring attribute = L"name=" + name;
    for (size_t at = syntax->find(attribute); at != std::wstring::npos; at = syntax->find(attribute, at)) {
      const size_t end = at + attribute.size();
      const bool starts = at > 0 && ((*syntax)[at - 1] == L'(' || (*syntax)[at - 1] == L' ');
      const bool ends = end < syntax->size() && ((*syntax)[end] == L' ' || (*syntax)[end] == L')');
      if (!starts || !ends) {
        at = end;
        continue;
      }
      syntax->erase(at, attribute.size() + ((*syntax)[end] == L' ' ? 1 : 0));
    }
  }
}

// The names of the bands the canvas shows (as loaded).
std::set<std::wstring> ShownBands(HWND canvas) {
  std::set<std::wstring> shown;
  for (KXDrawBand* band = kxDrawGetSectionFirst(canvas); band; band = kxDrawGetSectionNext(canvas, band)) {
    const auto* record = static_cast<const GvBandRecord*>(kxDrawSectionGetUserdata(canvas, band));
    if (record && record->name && record->name[0]) shown.insert(record->name);
  }
  return shown;
}

// The groups of the loaded report (numbered from 1) whose header and trailer bands the
// canvas no longer shows, highest first.
std::vector<int> DeletedGroups(GvPainterContext* context, GveObject* scratch, const std::set<std::wstring>& shown) {
  std::vector<int> deleted;
  const int loaded = context->layout ? context->layout->loadedLevels : 0;
  if (loaded <= 0) return deleted;
  wchar_t* bands = GveDescribe(scratch, L"gridvale.bands");
  const std::vector<std::wstring> names = SplitTabs(bands);
  GveFreeString(bands);
  for (int number = loaded; number >= 1; --number) {
    const std::wstring suffix = L"." + std::to_wstring(number);
    bool present = false, gone = true;
    for (const std::wstring& name : names) {
      const bool level = name == L"header" + suffix || name == L"tree.level" + suffix || name == L"trailer" + suffix;
      if (!level) continue;
      present = true;
      if (shown.count(name)) gone = false;
    }
    if (present && gone) deleted.push_back(number);
  }
  return deleted;
}

// The group a "for group N" names once the deleted groups (loaded numbers) are gone: N less
// the deleted groups below it; 0 for a deleted group.
int Renumbered(int number, const std::vector<int>& deleted) {
  if (std::find(deleted.begin(), deleted.end(), number) != deleted.end()) return 0;
  int below = 0;
  for (int gone : deleted) below += gone < number ? 1 : 0;
  return number - below;
}

bool IdentifierChar(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c == L'#' || c == L'%'; }

// Renumbers "for group N" in an expression, outside its string literals ('...' and ~"...~").
// `*named` is set when one names a deleted group (left as it is).
void RenumberExpression(std::wstring* text, size_t from, size_t to, const std::vector<int>& deleted, bool* changed,
                        bool* named) {
  static const wchar_t kFor[] = L"for";
  for (size_t at = from; at < to && at < text->size();) {
    const wchar_t c = (*text)[at];
    if (c == L'\'') {
      const size_t end = text->find(L'\'', at + 1);
      at = end == std::wstring::npos || end >= to ? to : end + 1;
      continue;
    }
    if (c == L'~' && at + 1 < to && (*text)[at + 1] == L'"') {
      const size_t end = text->find(L"~\"", at + 2);
      at = end == std::wstring::npos || end >= to ? to : end + 2;
      continue;
    }
    if (_wcsnicmp(text->c_str() + at, kFor, 3) != 0 || (at > 0 && IdentifierChar((*text)[at - 1]))) {
      ++at;
      continue;
    }
    size_t p = at + 3;
    const size_t gap1 = p;
    while (p < to && iswspace((*text)[p])) ++p;
    if (p == gap1 || p + 5 > to || _wcsnicmp(text->c_str() + p, L"group", 5) != 0) {
      ++at;
      continue;
    }
    p += 5;
    const size_t gap2 = p;
    while (p < to && iswspace((*text)[p])) ++p;
    const size_t digits = p;
    while (p < to && iswdigit((*text)[p])) ++p;
    if (p == gap2 || p == digits || p - digits > 4 || (p < to && IdentifierChar((*text)[p]))) {
      at = p > at ? p : at + 1;
      continue;
    }
    const int number = _wtoi(text->substr(digits, p - digits).c_str());
    const int now = Renumbered(number, deleted);
    if (now == 0) *named = true;
    if (now != 0 && now != number) {
      const std::wstring written = std::to_wstring(now);
      text->replace(digits, p - digits, written);
      to = to - (p - digits) + written.size();
      p = digits + written.size();
      *changed = true;
    }
    at = p;
  }
}

struct BuiltReport {
  GveObject* scratch = nullptr;
  std::vector<std::wstring> madeUp;  // names the engine made up for unnamed controls
  // The OLE gobs with a site (their objects go with the saves) and their controls' names.
  std::vector<std::pair<KXDrawGob*, std::wstring>> oleNames;
  // The stored rows the report holds (the definition's), which its written source takes
  // as its data section; null for none.
  const wchar_t* rows = nullptr;
};

// The source with the report line's units set: the "units=" of the "gridvale (" line outside
// its quoted values replaced, or put first.
std::wstring WithUnits(const wchar_t* syntax, int units) {
  std::wstring text = syntax ? syntax : L"";
  size_t start = 0;
  for (size_t at = text.find(L"gridvale"); at != std::wstring::npos && !start; at = text.find(L"gridvale", at + 1)) {
    if (at != 0 && text[at - 1] != L'\n' && text[at - 1] != L'\r') continue;
    size_t open = at + 8;
    while (open < text.size() && (text[open] == L' ' || text[open] == L'\t')) ++open;
    if (open < text.size() && text[open] == L'(') start = open + 1;
  }
  if (!start) return text;
  const std::wstring value = std::to_wstring(units);
  bool quoted = false;
  for (size_t i = start; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (quoted) {
      if (c == L'~') ++i;
      else if (c == L'"') quoted = false;
      continue;
    }
    if (c == L'"') {
      quoted = true;
    } else if (c == L')') {
      break;
    } else if ((i == start || text[i - 1] == L' ' || text[i - 1] == L'\t' || text[i - 1] == L'\n' ||
                text[i - 1] == L'\r') &&
               _wcsnicmp(text.c_str() + i, L"units=", 6) == 0) {
      size_t end = i + 6;
      if (end < text.size() && text[end] == L'"') {
        const size_t close = text.find(L'"', end + 1);
        end = close == std::wstring::npos ? text.size() : close + 1;
      } else {
        while (end < text.size() && iswdigit(text[end])) ++end;
      }
      return text.replace(i, end - i, L"units=" + value);
    }
  }
  return text.insert(start, L"units=" + value + L" ");
}

// The create requests of the group levels the painter made (their header band has no
// name of the loaded report), numbered as they are now.
std::wstring NewGroups(GvPainterContext* context) {
  std::wstring made;
  const GvDataDefinition* data = context->layout ? context->layout->data : nullptr;
  HWND canvas = context->canvas;
  for (int i = 0; data && data->levels && i < data->levelCount; ++i) {
    const GvGroupLevel& level = data->levels[i];
    const auto* header =
        level.header ? static_cast<const GvBandRecord*>(kxDrawSectionGetUserdata(canvas, level.header)) : nullptr;
    if (!level.header || (header && header->name && header->name[0])) continue;
    made += L" create group(level=" + std::to_wstring(i + 1) + L" header.height=" +
            std::to_wstring(kxDrawGetSectionHeight(canvas, level.header)) + L" trailer.height=" +
            std::to_wstring(level.trailer ? kxDrawGetSectionHeight(canvas, level.trailer) : 0) + L" by=(";
    bool first = true;
    for (const std::wstring& item : pgvGroupItems(level.columns)) {
      made += (first ? L"" : L", ") + Quoted(item.c_str());
      first = false;
    }
    made += L")";
    if (level.newPage) made += L" newpage=yes";
    if (level.resetPageCount) made += L" resetpagecount=yes";
    if (level.suppressHeader) made += L" header.suppress=yes";
    made += L")";
  }
  return made;
}

BuiltReport BuildLayout(GvPainterContext* context) {
  BuiltReport built;
  if (!context || !context->syntax) return built;
  built.scratch = GveCreateFromSyntax(context->syntax, nullptr, nullptr, 0);
  if (!built.scratch || !context->canvas) return built;
  // The engine keeps a report's units as its source gives them: a change of units is
  // written into the source's report line before anything else.
  wchar_t* units = GveDescribe(built.scratch, L"gridvale.units");
  const bool unitsChanged = units && iswdigit(units[0]) && _wtoi(units) != context->units;
  GveFreeString(units);
  if (unitsChanged) {
    const std::wstring source = WithUnits(context->syntax, context->units);
    GveDestroyObject(built.scratch);
    built.scratch = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
    if (!built.scratch) return built;
  }
  GveObject* scratch = built.scratch;
  HWND canvas = context->canvas;
  // The changes first, against placeholders: asking the scratch report for its object list
  // names its unnamed controls, so it is asked only when something is to be changed.
  const std::wstring placeholder = L"\x1";
  std::set<int> kept;
  std::wstring modify;
  const std::set<std::wstring> shownBands = ShownBands(canvas);
  for (KXDrawBand* band = kxDrawGetSectionFirst(canvas); band; band = kxDrawGetSectionNext(canvas, band)) {
    const auto* record = static_cast<const GvBandRecord*>(kxDrawSectionGetUserdata(canvas, band));
    if (!record || !record->name || !record->name[0]) continue;
    const int height = kxDrawGetSectionHeight(canvas, band);
    // A tree level's band is its group's header to the engine's modify requests.
    std::wstring modified = record->name;
    if (modified.rfind(L"tree.level.", 0) == 0) modified = L"header." + modified.substr(11);
    if (height != record->loadedHeight || unitsChanged)
      modify += L" gridvale." + modified + L".height=" +
                Number(std::max(0, record->sourceHeight + height - record->loadedHeight));
  }
  // A change of units: the report's own measures in the new units (the controls' and bands'
  // places are written from the canvas, which presents them in the new units).
  if (unitsChanged) {
    const GvReportSettings& r = context->report;
    modify += L" gridvale.print.margin.left=" + Number(r.marginLeft) + L" gridvale.print.margin.right=" +
              Number(r.marginRight) + L" gridvale.print.margin.top=" + Number(r.marginTop) +
              L" gridvale.print.margin.bottom=" + Number(r.marginBottom) + L" gridvale.print.columns.width=" +
              Number(r.printColumnsWidth);
    if (context->tree) modify += L" gridvale.tree.indent=" + Number(context->tree->indent);
    if (context->style == 2)
      modify += L" gridvale.label.width=" + Number(r.labelWidth) + L" gridvale.label.height=" + Number(r.labelHeight) +
                L" gridvale.label.rows.spacing=" + Number(r.labelRowsSpacing) + L" gridvale.label.columns.spacing=" +
                Number(r.labelColumnsSpacing);
  }
  // Rows As Needed, as the data definition holds it now.
  if (const GvDataDefinition* data = context->layout ? context->layout->data : nullptr) {
    wchar_t* asNeeded = GveDescribe(scratch, L"gridvale.retrieve.asneeded");
    const bool was = asNeeded && _wcsicmp(asNeeded, L"yes") == 0;
    GveFreeString(asNeeded);
    if (was != (data->retrieveAsNeeded != 0))
      modify += std::wstring(L" gridvale.retrieve.asneeded=") + (data->retrieveAsNeeded ? L"yes" : L"no");
    // Rows to Disk: the rows kept on disk rather than in memory.
    wchar_t* storage = GveDescribe(scratch, L"gridvale.table.data.storage");
    const bool onDisk = storage && _wcsicmp(storage, L"disk") == 0;
    GveFreeString(storage);
    if (onDisk != (data->rowsInMemory == 0))
      modify += std::wstring(L" gridvale.table.data.storage=") + (data->rowsInMemory == 0 ? L"disk" : L"memory");
    // The filter, as the Filter dialog left it.
    wchar_t* filter = GveDescribe(scratch, L"gridvale.table.filter");
    const std::wstring before = filter && wcscmp(filter, L"?") != 0 && wcscmp(filter, L"!") != 0 ? filter : L"";
    GveFreeString(filter);
    if (before != (data->filter ? data->filter : L""))
      modify += L" gridvale.table.filter=" + Quoted(data->filter ? data->filter : L"");
    // The sort list, as the Sort dialog left it ("column A|D" joined by ",").
    std::wstring sorted;
    for (int i = 0; data->sort && i < data->sort->count; ++i) {
      if (!data->sort->keys[i].column) continue;
      if (!sorted.empty()) sorted += L",";
      sorted += std::wstring(data->sort->keys[i].column) + (data->sort->keys[i].direction ? L" D" : L" A");
    }
    wchar_t* sort = GveDescribe(scratch, L"gridvale.table.sort");
    std::wstring had;
    if (sort && wcscmp(sort, L"?") != 0 && wcscmp(sort, L"!") != 0)
      for (const wchar_t* c = sort; *c; ++c)
        if (!(*c == L' ' && (c == sort || c[-1] == L','))) had += *c;
    GveFreeString(sort);
    if (_wcsicmp(had.c_str(), sorted.c_str()) != 0) modify += L" gridvale.table.sort=" + Quoted(sorted.c_str());
  }
  const std::vector<int> deletedGroups = DeletedGroups(context, scratch, shownBands);
  bool changed = !modify.empty() || !deletedGroups.empty() || !NewGroups(context).empty();
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!record) continue;
    if (record->item < 1) {
      changed = true;
      continue;
    }
    kept.insert(record->item);
    // An OLE gob's object is given to its control by name, so the names are asked for.
    if (record->kind == GV_KIND_OLE && kxDrawGetOleControl(canvas, gob)) changed = true;
    std::wstring probe;
    ControlChanges(canvas, gob, record, placeholder, &probe);
    changed = changed || !probe.empty();
  }
  const GvDataDefinition* groups = context->layout ? context->layout->data : nullptr;
  if (!changed && static_cast<int>(kept.size()) == context->loadedControls && !(groups && groups->groupsChanged))
    return built;
  wchar_t* objects = GveDescribe(scratch, L"gridvale.objects");
  const std::vector<std::wstring> names = SplitTabs(objects);
  GveFreeString(objects);
  // New controls are made once the deleted ones have gone: a new control may take the
  // name of one deleted.
  std::wstring creates;
  std::vector<KXDrawGob*> blobs;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!record) continue;
    if (record->item < 1) {
      if (record->kind == GV_KIND_TABLEBLOB) blobs.push_back(gob);
      else creates += CreateText(canvas, gob, record);
      continue;
    }
    if (record->item > static_cast<int>(names.size())) continue;
    const std::wstring& name = names[static_cast<size_t>(record->item) - 1];
    const bool site = record->kind == GV_KIND_OLE && kxDrawGetOleControl(canvas, gob);
    if (site) built.oleNames.emplace_back(gob, name);
    // A control holding an object keeps the name its object is found by.
    if (record->unnamed && !site) built.madeUp.push_back(name);
    ControlChanges(canvas, gob, record, name, &modify);
  }
  // Controls of the report the canvas no longer shows were deleted.
  for (size_t i = 0; i < names.size(); ++i) {
    if (kept.count(static_cast<int>(i) + 1)) continue;
    // The list also holds the table's columns that no control shows: they have no band.
    wchar_t* type = GveDescribe(scratch, (names[i] + L".type").c_str());
    wchar_t* band = GveDescribe(scratch, (names[i] + L".band").c_str());
    const bool shown = type && wcscmp(type, L"report") != 0 && wcscmp(type, L"crosstab") != 0 && band && band[0] &&
                       wcscmp(band, L"?") != 0 && wcscmp(band, L"!") != 0;
    GveFreeString(type);
    GveFreeString(band);
    if (shown) modify += L" destroy " + names[i];
  }
  // The deleted groups go once their controls have: the highest first, so that every
  // request names a group by its number as loaded.
  for (int number : deletedGroups) modify += L" destroy group " + std::to_wstring(number);
  // The groups the painter made come next, innermost last, and the new controls after
  // them: a new control names its band by the group's number as it is now.
  modify += NewGroups(context);
  modify += creates;
  if (!modify.empty()) {
    // A change the engine refuses fails the save rather than writing the report without it.
    wchar_t* error = GveModify(scratch, modify.c_str());
    if (error && error[0]) {
      GveDestroyObject(scratch);
      built.scratch = nullptr;
    }
    GveFreeString(error);
  }
  // A new blob control shows a blob column of its own, made first.
  for (KXDrawGob* gob : blobs) {
    if (!built.scratch) break;
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!CreateBlob(scratch, canvas, gob, record)) {
      GveDestroyObject(scratch);
      built.scratch = nullptr;
    }
  }
  // Expressions naming a later group by its number as loaded name it as it is now.
  if (built.scratch && !deletedGroups.empty()) {
    wchar_t* written = GveDescribe(built.scratch, L"gridvale.syntax");
    std::wstring text = written ? written : L"";
    GveFreeString(written);
    // An expression still naming a deleted group has nothing left to name: the report is
    // not written rather than written with it pointing at another group.
    const int renumbered = pgvRenumberGroupReferences(&text, deletedGroups);
    if (renumbered < 0) pgvMessageBox(context, nullptr, MB_ICONEXCLAMATION, 8534);
    if (renumbered != 0) {
      GveDestroyObject(built.scratch);
      built.scratch = renumbered > 0 ? GveCreateFromSyntax(text.c_str(), nullptr, nullptr, 0) : nullptr;
    }
  }
  // A group's "by" list is fixed once the engine built the group: a list the painter
  // changed is written into the source.
  const GvDataDefinition* data = context->layout ? context->layout->data : nullptr;
  if (built.scratch && data && data->groupsChanged) {
    wchar_t* written = GveDescribe(built.scratch, L"gridvale.syntax");
    std::wstring text = written ? written : L"";
    GveFreeString(written);
    if (pgvSetGroupItems(&text, data)) {
      GveDestroyObject(built.scratch);
      built.scratch = GveCreateFromSyntax(text.c_str(), nullptr, nullptr, 0);
    }
  }
  return built;
}

// A table column of the engine's report.
struct TableColumn {
  std::wstring name;
  std::wstring dbName;
  std::wstring type;
  bool computed = false;
};

std::wstring Described(GveObject* report, const std::wstring& request) {
  wchar_t* answer = GveDescribe(report, request.c_str());
  std::wstring text = answer && wcscmp(answer, L"!") != 0 && wcscmp(answer, L"?") != 0 ? answer : L"";
  GveFreeString(answer);
  return text;
}

std::vector<TableColumn> TableColumns(GveObject* report) {
  std::vector<TableColumn> columns;
  const int count = _wtoi(Described(report, L"gridvale.column.count").c_str());
  for (int k = 1; k <= count && k <= 4096; ++k) {
    const std::wstring at = L"#" + std::to_wstring(k) + L".";
    TableColumn column;
    column.name = Described(report, at + L"name");
    column.dbName = Described(report, at + L"dbname");
    column.type = Described(report, at + L"coltype");
    column.computed = !Described(report, at + L"compute").empty();
    columns.push_back(std::move(column));
  }
  return columns;
}

// What the engine takes no modify request for is written into the text: the replaced
// retrieval arguments and the data definition's new columns the table does not hold yet;
// a crosstab's source names follow its definition.
void WriteTable(GvPainterContext* context, BuiltReport* built) {
  const GvDataDefinition* data = context->layout ? context->layout->data : nullptr;
  if (!built->scratch || !data) return;
  const GvControlRecord* crosstab = context->style == 4 ? context->layout->crosstab : nullptr;
  if (crosstab && crosstab->crosstabRebuilt && crosstab->crosstabSources) {
    std::wstring names;
    for (int i = 0; i < crosstab->crosstabSources->count; ++i)
      names += (i ? L", " : L"") +
               std::wstring(crosstab->crosstabSources->texts[i] ? crosstab->crosstabSources->texts[i] : L"");
    wchar_t* had = GveDescribe(built->scratch, L"gridvale.crosstab.sourcenames");
    const bool same = had && names == had;
    GveFreeString(had);
    if (!same) {
      wchar_t* error = GveModify(built->scratch, (L"gridvale.crosstab.sourcenames=" + Quoted(names.c_str())).c_str());
      if (error && error[0]) {
        GveDestroyObject(built->scratch);
        built->scratch = nullptr;
      }
      GveFreeString(error);
      if (!built->scratch) return;
    }
  }
  // The engine's table columns are matched with the definition's columns without a
  // compute expression: by database name, then by name. An engine column left unmatched
  // was removed, a matched one whose type, name or database name differs was retyped or
  // renamed, and a definition column left unmatched is new.
  std::vector<TableColumn> engine = TableColumns(built->scratch);
  std::vector<int> matched(engine.size(), -1);
  std::vector<bool> taken(data->columns ? data->columnCount : 0, false);
  auto plain = [&](int i) { return !(data->columns[i].compute && data->columns[i].compute[0]); };
  for (int pass = 0; pass < 2; ++pass)
    for (size_t k = 0; k < engine.size(); ++k) {
      if (matched[k] >= 0 || engine[k].computed) continue;
      const std::wstring& key = pass == 0 ? engine[k].dbName : engine[k].name;
      if (key.empty()) continue;
      for (int i = 0; i < static_cast<int>(taken.size()) && matched[k] < 0; ++i) {
        const GvColumnEntry& column = data->columns[i];
        const wchar_t* theirs = pass == 0 ? column.dbName : column.name;
        if (taken[i] || !plain(i) || !theirs || _wcsicmp(theirs, key.c_str()) != 0) continue;
        matched[k] = i;
        taken[i] = true;
      }
    }
  // Removed columns go by the engine's modify requests, which take their controls with
  // them and renumber the controls of the columns after them.
  // A definition without such columns (none loaded) or a crosstab's (its source columns)
  // removes none.
  int plainCount = 0;
  for (int i = 0; i < static_cast<int>(taken.size()); ++i) plainCount += plain(i) ? 1 : 0;
  std::wstring removed;
  for (size_t k = 0; k < engine.size() && plainCount > 0 && context->style != 4; ++k)
    if (matched[k] < 0 && !engine[k].computed && !engine[k].name.empty())
      removed += L" destroy column " + engine[k].name;
  bool columnsChanged = !removed.empty();
  if (!removed.empty()) {
    wchar_t* error = GveModify(built->scratch, removed.c_str());
    const bool failed = error && error[0];
    GveFreeString(error);
    if (failed) {
      GveDestroyObject(built->scratch);
      built->scratch = nullptr;
      return;
    }
  }
  wchar_t* written = GveDescribe(built->scratch, L"gridvale.syntax");
  std::wstring text = written ? written : L"";
  GveFreeString(written);
  bool changed = columnsChanged || (data->argumentsChanged && pgvSetTableArguments(&text, data->arguments));
  // Retyped and renamed columns keep their places, and so the controls that show them.
  for (size_t k = 0; k < engine.size(); ++k) {
    if (matched[k] < 0) continue;
    const GvColumnEntry& column = data->columns[matched[k]];
    // A type code the painter does not know, or no database name, leaves the engine's.
    const bool known = column.type == GV_COLUMN_CHAR || column.type == GV_COLUMN_NUMBER ||
                       (column.type >= GV_COLUMN_DATETIME && column.type <= GV_COLUMN_TIMESTAMP) ||
                       (column.type >= GV_COLUMN_DECIMAL && column.type <= GV_COLUMN_ULONG);
    const bool same = (!known || _wcsicmp(engine[k].type.c_str(), pgvColumnTypeText(column).c_str()) == 0) &&
                      column.name && engine[k].name == column.name &&
                      (!column.dbName || !column.dbName[0] || _wcsicmp(engine[k].dbName.c_str(), column.dbName) == 0);
    if (same || !column.name || !column.name[0]) continue;
    const std::wstring before = text;
    pgvSetTableColumn(&text, engine[k].name.c_str(), column);
    if (text != before) changed = columnsChanged = true;
  }
  // New columns after the table's last one, in the definition's order.
  const std::vector<std::wstring> held = pgvTableColumnNames(text);
  std::vector<int> order;  // the definition's entry of each written column without a compute expression
  for (size_t k = 0; k < engine.size(); ++k)
    if (matched[k] >= 0) order.push_back(matched[k]);
  for (int i = 0; i < static_cast<int>(taken.size()); ++i) {
    const GvColumnEntry& column = data->columns[i];
    if (taken[i] || !plain(i) || !column.name || !column.name[0]) continue;
    bool there = false;
    for (const std::wstring& name : held) there = there || _wcsicmp(name.c_str(), column.name) == 0;
    if (!there && pgvAppendTableColumn(&text, column)) {
      changed = columnsChanged = true;
      order.push_back(i);
    }
  }
  // The stored rows are the definition's (the report made here holds none of its own). They follow
  // the definition's column order: when the written order differs (a column inserted
  // before others), the rows cannot be placed and the report keeps none.
  bool rows = false;
  if (columnsChanged || data->rowsChanged || data->trailing) {
    const bool inOrder = std::is_sorted(order.begin(), order.end());
    rows = inOrder && data->trailing && data->trailing[0];
    changed = pgvSetStoredRows(&text, rows ? data->trailing : nullptr) || changed;
  }
  if (!changed) return;
  GveDestroyObject(built->scratch);
  built->scratch = GveCreateFromSyntax(text.c_str(), nullptr, nullptr, 0);
  // The report's rows are read from its text when its data is made ready; its own source
  // holds them from then on.
  if (built->scratch && rows) {
    GveInitData(built->scratch);
    built->rows = data->trailing;
  }
}

BuiltReport Build(GvPainterContext* context) {
  BuiltReport built = BuildLayout(context);
  if (built.scratch) WriteTable(context, &built);
  return built;
}

}  // namespace

int pgvBandTop(HWND canvas, KXDrawBand* band) {
  if (!band || band == KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_BACKGROUND) ||
      band == KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_FOREGROUND))
    return 0;
  return kxDrawGetSectionStart(canvas, band);
}

void pgvControlUnits(const GvControlRecord* r, const RECT& rect, int bandTop, int32_t out[4]) {
  out[0] = rect.left;
  out[1] = rect.top - bandTop;
  out[2] = rect.right - rect.left;
  out[3] = rect.bottom - rect.top;
  if (!r || !r->unitsKept) return;
  const RECT& was = r->unitRect;
  // y is within the band: a move of the band under the control is no move of its own.
  out[0] = r->unitX + (rect.left - was.left);
  out[1] = r->unitY + (rect.top - was.top - (bandTop - r->unitBandTop));
  out[2] = r->unitWidth + ((rect.right - rect.left) - (was.right - was.left));
  out[3] = r->unitHeight + ((rect.bottom - rect.top) - (was.bottom - was.top));
}

void pgvKeepControlUnits(GvControlRecord* r, const RECT& rect, int bandTop, const int32_t values[4]) {
  if (!r) return;
  r->unitsKept = 1;
  r->unitX = values[0];
  r->unitY = values[1];
  r->unitWidth = values[2];
  r->unitHeight = values[3];
  r->unitRect = rect;
  r->unitBandTop = bandTop;
}

void pgvWrittenState(HWND canvas, KXDrawGob* gob, GvWrittenState* out) { kxDrawGetGobState(canvas, gob, out); }

int pgvRenumberGroupReferences(std::wstring* syntax, const std::vector<int>& deleted) {
  if (!syntax || deleted.empty()) return 0;
  bool changed = false, named = false;
  // Every quoted attribute value: a compute's expression whole, any other value after the
  // "~t" that starts its expression.
  for (size_t at = syntax->find(L"=\""); at != std::wstring::npos; at = syntax->find(L"=\"", at)) {
    size_t nameStart = at;
    while (nameStart > 0 && (IdentifierChar((*syntax)[nameStart - 1]) || (*syntax)[nameStart - 1] == L'.')) --nameStart;
    const std::wstring name = syntax->substr(nameStart, at - nameStart);
    const size_t start = at + 2;
    size_t end = start;
    while (end < syntax->size() && (*syntax)[end] != L'"') end += (*syntax)[end] == L'~' ? 2 : 1;
    if (end > syntax->size()) end = syntax->size();
    size_t from = std::wstring::npos;
    if (_wcsicmp(name.c_str(), L"expression") == 0) {
      from = start;
    } else {
      // The expression follows the value's TAB, written "~t" or as the character.
      const size_t escaped = syntax->find(L"~t", start), tab = syntax->find(L'\t', start);
      if (escaped != std::wstring::npos && escaped < end && (tab == std::wstring::npos || escaped < tab))
        from = escaped + 2;
      else if (tab != std::wstring::npos && tab < end) from = tab + 1;
    }
    if (from != std::wstring::npos) {
      const size_t before = syntax->size();
      RenumberExpression(syntax, from, end, deleted, &changed, &named);
      end = end + syntax->size() - before;
    }
    at = end + 1;
  }
  return named ? -1 : changed ? 1 : 0;
}

GveObject* pgvBuildReport(GvPainterContext* context) { return Build(context).scratch; }

std::vector<int> pgvDeletedGroups(GvPainterContext* context) {
  if (!context || !context->syntax || !context->canvas || !context->layout || context->layout->loadedLevels <= 0)
    return {};
  GveObject* kept = GveCreateFromSyntax(context->syntax, nullptr, nullptr, 0);
  if (!kept) return {};
  std::vector<int> deleted = DeletedGroups(context, kept, ShownBands(context->canvas));
  GveDestroyObject(kept);
  return deleted;
}

namespace {

// The written source (false when none can be built), with the OLE gobs' control names.
bool WrittenSource(GvPainterContext* context, std::wstring* text,
                   std::vector<std::pair<KXDrawGob*, std::wstring>>* oleNames, bool* rows = nullptr) {
  BuiltReport built = Build(context);
  if (!built.scratch) return false;
  wchar_t* syntax = GveDescribe(built.scratch, L"gridvale.syntax");
  const bool written = syntax != nullptr;
  if (syntax) {
    *text = syntax;
    DropNames(text, built.madeUp);
    // The engine's source text leaves the rows out.
    if (built.rows) pgvSetStoredRows(text, built.rows);
    if (rows) *rows = built.rows != nullptr;
  }
  GveFreeString(syntax);
  GveDestroyObject(built.scratch);
  if (oleNames) *oleNames = std::move(built.oleNames);
  return written;
}

// The warning before a source file is written for a report whose OLE controls hold objects.
constexpr UINT kOleNotInSourceText = 8535;

}  // namespace

wchar_t* pgvPrepareSource(GvPainterContext* context) {
  std::wstring text;
  if (!WrittenSource(context, &text, nullptr)) return nullptr;
  return KcPoolStrDup(context->pool, text.c_str(), context->subPool);
}

GveObject* pgvBuildSavedReport(GvPainterContext* context) {
  std::wstring text;
  std::vector<std::pair<KXDrawGob*, std::wstring>> oleNames;
  bool rows = false;
  if (!WrittenSource(context, &text, &oleNames, &rows)) return nullptr;
  GveObject* report = GveCreateFromSyntax(text.c_str(), nullptr, nullptr, 0);
  // Its stored rows are read in, so that they go with it.
  if (report && rows) GveInitData(report);
  for (const auto& [gob, name] : oleNames) {
    // An object that cannot be written fails the save rather than going missing from it.
    if (report && pgvGiveOleObjectData(context, gob, report, name.c_str()) != 0) {
      GveDestroyObject(report);
      report = nullptr;
    }
  }
  return report;
}

namespace {

// The OLE gobs of the canvas's list that have a site, with their records.
std::vector<std::pair<KXDrawGob*, const GvControlRecord*>> OleSites(GvPainterContext* context) {
  std::vector<std::pair<KXDrawGob*, const GvControlRecord*>> sites;
  HWND canvas = context->canvas;
  if (!canvas) return sites;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (record && record->kind == GV_KIND_OLE && kxDrawGetOleControl(canvas, gob)) sites.emplace_back(gob, record);
  }
  return sites;
}

}  // namespace

int pgvWriteSourceTarget(GvPainterContext* context, const wchar_t* path, const wchar_t* text, const wchar_t* header,
                         int crlf) {
  if (!context || !path || !path[0] || !text) return 0;
  bool holds = false;
  for (const auto& site : OleSites(context)) {
    std::vector<uint8_t> data;
    // An object whose data cannot be read at this moment counts as held.
    if (pgvOleObjectData(context, site.first, &data) != 0) holds = true;
  }
  if (holds && pgvMessageBox(context, nullptr, MB_OKCANCEL | MB_ICONWARNING, kOleNotInSourceText) != IDOK) return -1;
  std::wstring all = header ? header : L"";
  all += text;
  return pgvWriteTextFile(path, all.c_str(), crlf);
}

int pgvWriteSourceText(const wchar_t* path, const wchar_t* text) { return pgvWriteTextFile(path, text, 1); }

int pgvWriteTextFile(const wchar_t* path, const wchar_t* text, int crlf) {
  if (!path || !path[0] || !text) return 0;
  std::wstring out = L"\xFEFF";
  for (const wchar_t* p = text; *p; ++p) {
    if (crlf && *p == L'\n' && (p == text || p[-1] != L'\r')) out += L'\r';
    out += *p;
  }
  // The text goes into a file beside the old one, which it replaces only once every
  // character is written: a failed write leaves the old report as it was.
  // A read-only report stays as it is, as writing over it would.
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return 0;
  const std::wstring temporary = std::wstring(path) + L".~tmp";
  HANDLE file =
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const DWORD bytes = static_cast<DWORD>(out.size() * sizeof(wchar_t));
  DWORD written = 0;
  bool ok = WriteFile(file, out.data(), bytes, &written, nullptr) && written == bytes;
  ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temporary.c_str());
  return ok ? 1 : 0;
}

int pgvIsReportFileName(const wchar_t* path) {
  const wchar_t* dot = path ? wcsrchr(path, L'.') : nullptr;
  return dot && _wcsicmp(dot, L".qfr") == 0 ? 1 : 0;
}

std::wstring pgvQuotedValue(const wchar_t* text) { return Quoted(text); }

namespace {

// The closing parenthesis of the group line at `at`, outside quotes; npos when none.
size_t GroupLineClose(const std::wstring& text, size_t at) {
  int depth = 0;
  bool quoted = false;
  for (size_t i = at + 6; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (quoted) {
      if (c == L'~') ++i;
      else if (c == L'"') quoted = false;
    } else if (c == L'"') {
      quoted = true;
    } else if (c == L'(') {
      ++depth;
    } else if (c == L')' && depth-- == 0) {
      return i;
    }
  }
  return std::wstring::npos;
}

// The place of ` FLAG` (" newpage=" and the like) in a group line outside quotes and inner
// parentheses, npos when none.
size_t FlagAt(const std::wstring& line, const wchar_t* flag) {
  const size_t length = wcslen(flag);
  int depth = 0;
  bool quoted = false;
  for (size_t i = 6; i < line.size(); ++i) {
    const wchar_t c = line[i];
    if (quoted) {
      if (c == L'~') ++i;
      else if (c == L'"') quoted = false;
    } else if (c == L'"') {
      quoted = true;
    } else if (c == L'(') {
      ++depth;
    } else if (c == L')') {
      --depth;
    } else if (depth == 0 && _wcsnicmp(line.c_str() + i, flag, length) == 0) {
      return i;
    }
  }
  return std::wstring::npos;
}

}  // namespace

int pgvSetGroupItems(std::wstring* syntax, const GvDataDefinition* data) {
  if (!syntax || !data) return 0;
  int changed = 0, seen = 0;
  for (size_t at = syntax->find(L"group("); at != std::wstring::npos; at = syntax->find(L"group(", at + 1)) {
    if (at && (*syntax)[at - 1] != L'\n' && (*syntax)[at - 1] != L'\r') continue;
    if (++seen > data->levelCount || !data->levels) break;
    const size_t lineEnd = syntax->find(L'\n', at);
    size_t by = syntax->find(L"by=(", at);
    if (by == std::wstring::npos || (lineEnd != std::wstring::npos && by > lineEnd)) continue;
    // The list ends at its own closing parenthesis, outside quotes.
    size_t end = by + 4;
    int depth = 0;
    bool quoted = false;
    for (; end < syntax->size(); ++end) {
      const wchar_t c = (*syntax)[end];
      if (quoted) {
        if (c == L'~') ++end;
        else if (c == L'"') quoted = false;
      } else if (c == L'"') {
        quoted = true;
      } else if (c == L'(') {
        ++depth;
      } else if (c == L')' && depth-- == 0) {
        break;
      }
    }
    if (end >= syntax->size()) break;
    std::wstring list = L"by=(";
    bool first = true;
    for (const std::wstring& item : pgvGroupItems(data->levels[seen - 1].columns)) {
      list += (first ? L"" : L", ") + Quoted(item.c_str());
      first = false;
    }
    list += L")";
    if (syntax->compare(by, end + 1 - by, list) != 0) {
      syntax->replace(by, end + 1 - by, list);
      changed = 1;
    }
    // The group's flags, as the table holds them, at the line's end.
    const GvGroupLevel& level = data->levels[seen - 1];
    const size_t close = GroupLineClose(*syntax, at);
    if (close == std::wstring::npos) continue;
    std::wstring line = syntax->substr(at, close - at);
    const std::wstring was = line;
    for (const wchar_t* flag : {L" newpage=", L" resetpagecount=", L" header.suppress="})
      for (size_t found = FlagAt(line, flag); found != std::wstring::npos; found = FlagAt(line, flag)) {
        size_t stop = found + wcslen(flag);
        while (stop < line.size() && !iswspace(line[stop]) && line[stop] != L')') ++stop;
        line.erase(found, stop - found);
      }
    if (level.newPage) line += L" newpage=yes";
    if (level.resetPageCount) line += L" resetpagecount=yes";
    if (level.suppressHeader) line += L" header.suppress=yes";
    if (line != was) {
      syntax->replace(at, close - at, line);
      changed = 1;
    }
  }
  return changed;
}
