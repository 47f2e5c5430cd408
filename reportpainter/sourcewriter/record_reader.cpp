// The record reading both source forms share.
#include "sourcewriter/record_reader.h"

#include <cwchar>
#include <string>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "layout/control_kinds.h"
#include "layout/expression_check.h"
#include "layout/painter_utils.h"

namespace {

constexpr UINT kSortInvalid = 8327;

// Picks the form's writer from the record's kind. Rectangle, oval and round rectangle share the
// one shape writer, which has to tell them apart by the record in the visit. An unlisted kind
// gives null, the same answer as a kind the form leaves out, and WalkOne skips both.
GvControlWrite WriterOf(const GvControlForm& form, int kind) {
  switch (kind) {
    case GV_KIND_TEXT:
      return form.text;
    case GV_KIND_COLUMN:
      return form.column;
    case GV_KIND_RECTANGLE:
    case GV_KIND_OVAL:
    case GV_KIND_ROUNDRECT:
      return form.shape;
    case GV_KIND_LINE:
      return form.line;
    case GV_KIND_PICTURE:
      return form.picture;
    case GV_KIND_COMPUTE:
      return form.compute;
    case GV_KIND_TABLEBLOB:
      return form.tableBlob;
    case GV_KIND_REPORT:
      return form.nested;
    case GV_KIND_OLE:
      return form.ole;
    case GV_KIND_BUTTON:
      return form.button;
    case GV_KIND_GRAPH:
      return form.graph;
    case GV_KIND_GROUPBOX:
      return form.groupBox;
    case GV_KIND_INKPICTURE:
      return form.inkPicture;
    default:
      return nullptr;
  }
}

// Reads the gob's parts into the writer's shared w->parts, then either descends into a selection
// group or hands one visit to the kind's writer. A gob whose parts cannot be read, or that has no
// record, is skipped without an error.
void WalkOne(GvSourceWriter* w, KXDrawGob* gob, const GvControlForm& form) {
  HWND canvas = w->painter->canvas;
  // What the writers read of every gob, in one call.
  w->partsGob = nullptr;
  // This call overwrites w->parts, so partsGob is cleared before it. partsGob names a gob only
  // while that gob's own writer runs; at other times the parts must not be taken as belonging to
  // any gob.
  if (!kxDrawGetGobParts(canvas, gob, &w->parts)) return;
  const auto* r = static_cast<const GvControlRecord*>(w->parts.userData);
  if (!r) return;
  if (r->kind == GV_KIND_SELECTION) {
    // Each member's call fills w->parts anew, so nothing read from the group's parts may be used
    // after this loop. A group inside a group is handled by the same recursion.
    for (KXDrawGob* member = kxDrawGetGroupFirst(canvas, gob); member; member = kxDrawGetGroupNext(canvas, member))
      WalkOne(w, member, form);
    return;
  }
  const GvControlWrite write = WriterOf(form, r->kind);
  if (!write) return;
  GvControlVisit visit{gob, r, w->parts.section, 0};
  // The layer handles are markers, not bands with a position, so they are sorted out before
  // pgvWriterBandStart is asked. They and a null band keep a start of 0.
  const bool layer = visit.band == KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_BACKGROUND) ||
                     visit.band == KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_FOREGROUND);
  visit.start = layer || !visit.band ? 0 : pgvWriterBandStart(w, visit.band);
  pgvWriterForgetState(w);
  w->partsGob = gob;
  write(w, visit);
  w->partsGob = nullptr;
}

// Item and Text fill GvSettingItem by position, so a change to the order of its members has to be
// made here too. Item leaves the text null and Text leaves the number 0.
GvSettingItem Item(const wchar_t* name, GvSettingRule rule, int32_t number, const wchar_t* expression) {
  return GvSettingItem{name, rule, number, nullptr, expression};
}
GvSettingItem Text(const wchar_t* name, GvSettingRule rule, const wchar_t* text, const wchar_t* expression) {
  return GvSettingItem{name, rule, 0, text, expression};
}

}  // namespace

void pgvWalkControls(GvSourceWriter* w, KXDrawGob* first, const GvControlForm& form) {
  if (!w || !w->painter || !w->painter->canvas) return;
  // Band starts and names are remembered in the writer during a walk. They are dropped on both
  // sides of it, so that a walk does not work with positions remembered before it and leaves none
  // behind.
  pgvWriterForgetBands(w);
  for (KXDrawGob* gob = first; gob; gob = kxDrawGetGobNext(w->painter->canvas, gob)) WalkOne(w, gob, form);
  pgvWriterForgetBands(w);
}

bool pgvSortChecked(GvSourceWriter* w, const GvSortList* sort) {
  GvPainterContext* p = w ? w->painter : nullptr;
  if (!p || !sort) return false;
  // A painter without source text gets no checker, and the loop then does not run: such a list
  // passes unchecked. A null writer, painter or list returns false earlier, with no message.
  GvExpressionCheck* check = p->syntax ? pgvNewExpressionCheck(p) : nullptr;
  bool valid = true;
  for (int i = 0; check && valid && i < sort->count; ++i) {
    const wchar_t* text = sort->keys[i].column;
    // With the keys "a", "" and a faulty third, the first is checked, the second skipped, and the
    // third sets valid to false, which ends the loop before any later key is looked at.
    if (!text || !text[0]) continue;
    valid = pgvCheckExpression(p, check, text, p->viewWindow, 0) != 0;
  }
  if (check) pgvFreeExpressionCheck(p, check);
  if (!valid) pgvMessageBox(p, nullptr, MB_ICONSTOP, kSortInvalid);
  return valid;
}

std::vector<GvSettingItem> pgvHtmlTableItems(const GvHtmlSettings& h) {
  // The expressions as the records keep them: generatecss, nowrap, border, cellspacing,
  // cellpadding; the width's apart.
  wchar_t* const* t = h.tableExpressions;
  // The list follows the written order while the expressions are indexed by the records' order, so
  // the indexes jump: border takes t[2] and generatecss t[0]. The items borrow the record's
  // strings, so the record must outlive the list.
  return {Item(L"border", GV_SETTING_NUMBER, h.border, t[2]),
          Item(L"cellpadding", GV_SETTING_NUMBER_IF_SET, h.cellPadding, t[4]),
          Item(L"cellspacing", GV_SETTING_NUMBER_IF_SET, h.cellSpacing, t[3]),
          Item(L"generatecss", GV_SETTING_NUMBER_IF_SET, h.generateCss, t[0]),
          Item(L"nowrap", GV_SETTING_NUMBER_IF_SET, h.noWrap, t[1]),
          Item(L"width", GV_SETTING_NUMBER_IF_SET, h.width, h.widthExpression),
          Text(L"stylesheet", GV_SETTING_QUOTED_IF_SET, h.styleSheet, nullptr)};
}

std::vector<GvSettingItem> pgvHtmlGenItems(const GvHtmlSettings& h) {
  // generatejavascript, clientevents, clientvalidation, clientcomputedfields,
  // clientformatting, clientscriptable, pagesize, selflink, encodeselflinkargs, the nine
  // texts, netscapelayers, tabindexbase, generateddgvframes.
  wchar_t* const* g = h.genExpressions;
  std::vector<GvSettingItem> items = {Item(L"clientevents", GV_SETTING_NUMBER, h.clientEvents, g[1]),
                                      Item(L"clientvalidation", GV_SETTING_NUMBER, h.clientValidation, g[2]),
                                      Item(L"clientcomputedfields", GV_SETTING_NUMBER, h.clientComputedFields, g[3]),
                                      Item(L"clientformatting", GV_SETTING_NUMBER, h.clientFormatting, g[4]),
                                      Item(L"clientscriptable", GV_SETTING_NUMBER, h.clientScriptable, g[5]),
                                      Item(L"generatejavascript", GV_SETTING_NUMBER, h.generateJavaScript, g[0]),
                                      Item(L"pagesize", GV_SETTING_NUMBER_IF_SET, h.pageSize, g[6]),
                                      Text(L"selflink", GV_SETTING_TEXT, h.selfLink, g[7]),
                                      Text(L"selflinkargs", GV_SETTING_QUOTED_IF_SET, h.selfLinkArgs, nullptr),
                                      Item(L"encodeselflinkargs", GV_SETTING_NUMBER, h.encodeSelfLinkArgs, g[8])};
  // The records' order of the texts: objectname, browser, htmlversion, resourcebase,
  // commonjsfile, datejsfile, numberjsfile, stringjsfile, userjsfile.
  static const struct {
    const wchar_t* name;
    int at;
  } kTexts[] = {{L"objectname", 0},   {L"browser", 1},    {L"htmlversion", 2},
                {L"commonjsfile", 4}, {L"datejsfile", 5}, {L"numberjsfile", 6},
                {L"stringjsfile", 7}, {L"userjsfile", 8}, {L"resourcebase", 3}};
  // A text's expression lies 9 places after its index in h.texts, behind the nine single settings.
  // The resourcebase text, index 3, takes g[12] although it is written last. The nine texts fill
  // g[9] to g[17], which is why netscapelayers goes on with g[18].
  for (const auto& text : kTexts) items.push_back(Text(text.name, GV_SETTING_TEXT, h.texts[text.at], g[9 + text.at]));
  items.push_back(Item(L"netscapelayers", GV_SETTING_NUMBER, h.netscapeLayers, g[18]));
  items.push_back(Item(L"tabindexbase", GV_SETTING_NUMBER_IF_SET, h.tabIndexBase, g[19]));
  items.push_back(Item(L"pagingmethod", GV_SETTING_BARE, h.pagingMethod, nullptr));
  items.push_back(Item(L"generateddgvframes", GV_SETTING_NUMBER, h.generateDdgvFrames, g[20]));
  return items;
}

namespace {

// The end of the quoted text starting at `at` (its closing quote; "~" escapes the next
// character), or npos.
size_t QuotedEnd(const std::wstring& text, size_t at) {
  // `at` must be the index of the opening quote, as the scan starts one behind it. In "a~"b" with
  // both outer quotes counted, the quote at 3 is passed over because of the "~" at 2, and 5 is
  // returned.
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == L'~') ++i;
    else if (text[i] == L'"') return i;
  }
  return std::wstring::npos;
}

// The value of `key=` inside a column declaration (quoted values unquoted, "~" escapes
// kept), or empty.
std::wstring DeclaredValue(const std::wstring& declaration, const std::wstring& key) {
  for (size_t at = 0; at < declaration.size(); ++at) {
    if (declaration[at] == L'"') {
      // Quoted text is jumped over whole, so a key that merely appears inside another attribute's
      // value is not found. The loop's own step then leaves the closing quote.
      at = QuotedEnd(declaration, at);
      if (at == std::wstring::npos) break;
      continue;
    }
    // The key has to begin a word: a search for "name" must not stop inside "dbname=", where the
    // character before it is a "b". Reading the character behind a matched key is in bounds even
    // at the end of the text, where a wstring yields a null character.
    const bool starts = at == 0 || declaration[at - 1] == L' ' || declaration[at - 1] == L'(';
    if (!starts || declaration.compare(at, key.size(), key) != 0 || declaration[at + key.size()] != L'=') continue;
    size_t from = at + key.size() + 1;
    if (from < declaration.size() && declaration[from] == L'"') {
      const size_t end = QuotedEnd(declaration, from);
      return end == std::wstring::npos ? std::wstring() : declaration.substr(from + 1, end - from - 1);
    }
    const size_t end = declaration.find_first_of(L" )", from);
    return declaration.substr(from, end == std::wstring::npos ? std::wstring::npos : end - from);
  }
  return std::wstring();
}

// The database name the source kept at load declares for the blob column of that name,
// a copy in the painter's pool, or null. The engine keeps a blob column's database name
// with the column declaration only, which it does not describe.
wchar_t* LoadedDbName(GvSourceWriter* w, const wchar_t* name) {
  GvPainterContext* p = w->painter;
  if (!p->syntax) return nullptr;
  const std::wstring source = p->syntax;
  for (size_t at = source.find(L"column=("); at != std::wstring::npos; at = source.find(L"column=(", at + 1)) {
    // "column=(" has 8 characters, so the scan begins behind the parenthesis. Quoted values are
    // skipped because a ")" inside one does not end the declaration.
    size_t end = at + 8;
    while (end < source.size() && source[end] != L')') {
      if (source[end] == L'"') {
        end = QuotedEnd(source, end);
        if (end == std::wstring::npos) return nullptr;
      }
      ++end;
    }
    // The cut keeps the opening parenthesis, which lets DeclaredValue accept a key directly behind
    // it, and leaves out the closing one.
    const std::wstring declaration = source.substr(at + 7, end - at - 7);
    if (DeclaredValue(declaration, L"type") != L"blob" || DeclaredValue(declaration, L"name") != name) continue;
    const std::wstring dbName = DeclaredValue(declaration, L"dbname");
    // The first blob column of that name decides: if it declares no database name the search ends
    // with null.
    return dbName.empty() ? nullptr : KcPoolStrDup(p->pool, dbName.c_str(), p->subPool);
  }
  return nullptr;
}

bool NamesGobOf(GvSourceWriter* w, KCLIST gobs, const wchar_t* name) {
  const int count = gobs ? static_cast<int>(KcListCount(gobs)) : 0;
  for (int i = 0; i < count; ++i) {
    // KcListNext is given only the list, so the list itself keeps the place. The loop body must
    // not start another pass over the same list.
    auto* gob = static_cast<KXDrawGob*>(i == 0 ? KcListFirst(gobs) : KcListNext(gobs));
    auto* record = gob ? static_cast<GvControlRecord*>(kxDrawGetUserData(w->painter->canvas, gob)) : nullptr;
    if (record && record->name && wcscmp(record->name, name) == 0) return true;
  }
  return false;
}

}  // namespace

int pgvIsBlobControlColumn(GvSourceWriter* w, const GvColumnEntry* c) {
  // An entry with a type or with a non-empty expression is an ordinary column whatever its name,
  // so the control lists are searched only for the rest. The name comparison is case-sensitive.
  if (!w || !c || c->type != 0 || (c->compute && c->compute[0]) || !c->name) return 0;
  return NamesGobOf(w, w->painter->tableBlobGobs, c->name) || NamesGobOf(w, w->painter->inkPictureGobs, c->name);
}

std::vector<GvBlobColumn> pgvNumberBlobColumns(GvSourceWriter* w, KCLIST gobs, int* number) {
  std::vector<GvBlobColumn> columns;
  HWND canvas = w->painter->canvas;
  const int count = gobs ? static_cast<int>(KcListCount(gobs)) : 0;
  for (int i = 0; i < count; ++i) {
    auto* gob = static_cast<KXDrawGob*>(i == 0 ? KcListFirst(gobs) : KcListNext(gobs));
    auto* record = gob ? static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob)) : nullptr;
    if (!record) continue;
    // The count goes up before use and stays with the caller: from 5, two gobs get 6 and 7, and a
    // following call for the other list begins at 8. A gob without a record uses up no number.
    record->columnIndex = static_cast<int16_t>(++*number);
    const wchar_t* dbName = record->source ? record->source : pgvKindField(record, L"dbname");
    // A loaded blob control takes its column's database name once, as its own source.
    if (!dbName && record->name) dbName = record->source = LoadedDbName(w, record->name);
    columns.push_back(GvBlobColumn{record->name && record->name[0] ? record->name : nullptr, dbName});
  }
  return columns;
}
