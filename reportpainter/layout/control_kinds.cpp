// The kind part of the painter records: per kind the attributes kept as value and
// expression, the flags word, the flag byte, the enabled state and the transparency pair.
#include "layout/control_kinds.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "layout/report_loader.h"

namespace {

// _wcsicmp(a, b) == 0 with ASCII letters folded inline (a field is looked up by name for
// every control): the run-time's folding takes a locale lookup a character.
bool sameName(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    wchar_t x = *a, y = *b;
    x = x < 0x80 ? (x >= L'A' && x <= L'Z' ? static_cast<wchar_t>(x + 32) : x) : static_cast<wchar_t>(towlower(x));
    y = y < 0x80 ? (y >= L'A' && y <= L'Z' ? static_cast<wchar_t>(y + 32) : y) : static_cast<wchar_t>(towlower(y));
    if (x != y) return false;
    if (!x) return true;
  }
}

struct KindFields {
  int kind;
  const wchar_t* names[GV_KIND_FIELDS + 1];  // ends with null
};

#define GV_HTML L"html.link", L"html.linktarget", L"html.linkargs", L"html.valueishtml", L"html.appendedhtml"
#define GV_ACCESSIBLE L"accessibledescription", L"accessiblename", L"accessiblerole"
#define GV_FONT \
  L"font.height", L"font.weight", L"font.italic", L"font.underline", L"font.strikethrough", L"font.escapement"
#define GV_PEN L"pen.color", L"pen.width", L"pen.style"

const KindFields kKinds[] = {
    {GV_KIND_TEXT, {GV_HTML, GV_ACCESSIBLE, L"border", L"color", GV_FONT, nullptr}},
    {GV_KIND_COLUMN,
     {L"format", L"edit.name", L"edit.limit", L"edit.format", L"dddw.name", L"dddw.displaycolumn", L"dddw.datacolumn",
      L"dddw.percentwidth", L"dddw.lines", L"protect", L"accelerator", GV_HTML, GV_ACCESSIBLE, L"border", L"color",
      GV_FONT,
      // What the column's property type keeps beside them: display as picture, the width
      // autosize (0-3) and the edit style's focus rectangle.
      L"bitmapname", L"width.autosize", L"edit.focusrectangle",
      // The edit mask's mask, spin and calendar, and the ink edit's recognizer and ink.
      L"editmask.mask", L"editmask.spinrange", L"editmask.spinincr", L"editmask.ddcal_alignright",
      L"editmask.ddcal_backcolor", L"editmask.ddcal_textcolor", L"editmask.ddcal_titlebackcolor",
      L"editmask.ddcal_titletextcolor", L"editmask.ddcal_trailingtextcolor", L"inkedit.editbar", L"inkedit.factoid",
      L"inkedit.inkmode", L"inkedit.insertastext", L"inkedit.recognitiontimer", L"inkedit.usemouseforinput",
      L"inkedit.zoomfactor", L"ink.antialiased", L"ink.fittocurve", L"ink.ignorepressure", L"ink.color", L"ink.height",
      L"ink.width", L"ink.pentip", L"ink.transparency", nullptr}},
    {GV_KIND_RECTANGLE, {L"brush.color", L"brush.hatch", GV_PEN, nullptr}},
    {GV_KIND_OVAL, {L"brush.color", L"brush.hatch", GV_PEN, nullptr}},
    {GV_KIND_ROUNDRECT, {L"brush.color", L"brush.hatch", GV_PEN, nullptr}},
    {GV_KIND_LINE, {GV_PEN, nullptr}},
    {GV_KIND_PICTURE,
     {L"html.link", L"html.linktarget", L"html.linkargs", L"html.appendedhtml", GV_ACCESSIBLE, L"transparentcolor",
      L"border", nullptr}},
    {GV_KIND_COMPUTE, {L"format", GV_HTML, GV_ACCESSIBLE, L"border", L"color", GV_FONT, L"width.autosize", nullptr}},
    {GV_KIND_TABLEBLOB,
     {L"table", L"keyclause", L"template", L"clientname", L"oleclass", L"filetype", L"richedit.autoselect",
      L"richedit.displayonly", L"richedit.vscrollbar", GV_ACCESSIBLE, L"border", nullptr}},
    {GV_KIND_CROSSTAB, {L"columns", L"rows", L"values", L"sourcenames", nullptr}},
    {GV_KIND_GRAPH, {L"range", L"series", L"category", L"values", L"title", GV_ACCESSIBLE, L"border", nullptr}},
    {GV_KIND_OLE,
     {L"groupby", L"target", L"clientname", L"activation", L"displaytype", L"contentsallowed", L"linkupdateoptions",
      L"range", GV_ACCESSIBLE, L"border", nullptr}},
    {GV_KIND_BUTTON,
     {L"action", L"vtextalign", L"htextalign", L"filename", L"defaultpicture", L"suppresseventprocessing",
      L"originalsize", GV_ACCESSIBLE, L"border", L"color", GV_FONT, nullptr}},
    {GV_KIND_GROUPBOX, {L"righttoleft", GV_ACCESSIBLE, L"border", L"color", GV_FONT, nullptr}},
    // An ink picture's table, key clause and picture column, its ink collection options and
    // the ink's drawing attributes (its ink column is the record's source).
    {GV_KIND_INKPICTURE,
     {GV_ACCESSIBLE,
      L"border",
      L"table",
      L"keyclause",
      L"backimage",
      L"row_in_detail",
      L"enabled",
      L"inkpic.autoerase",
      L"inkpic.backcolor",
      L"inkpic.collectionmode",
      L"inkpic.dynamicrendering",
      L"inkpic.editmode",
      L"inkpic.erasermode",
      L"inkpic.eraserwidth",
      L"inkpic.highcontrastink",
      L"inkpic.inkenabled",
      L"inkpic.marginx",
      L"inkpic.marginy",
      L"inkpic.picturesizemode",
      L"ink.antialiased",
      L"ink.ignorepressure",
      L"ink.color",
      L"ink.height",
      L"ink.width",
      L"ink.pentip",
      L"ink.transparency",
      nullptr}},
    // A nested report keeps its accessibility texts and border expression here too.
    {GV_KIND_REPORT, {GV_ACCESSIBLE, L"border", nullptr}},
    {GV_KIND_WPF, {L"xaml", L"contentproperty", L"items", L"table", L"keyclause", L"id", GV_ACCESSIBLE, nullptr}},
};

#undef GV_HTML
#undef GV_ACCESSIBLE
#undef GV_FONT
#undef GV_PEN

// The style word of the edit style whose settings a column's kind field holds (the
// drop-down report's, the edit mask's, the ink edit's); null for a field of every style. The
// ink edit's recognizer answers its default factoid whatever the style.
const wchar_t* StyleOfField(const wchar_t* name) {
  if (wcsncmp(name, L"dddw.", 5) == 0) return L"dddw";
  if (wcsncmp(name, L"editmask.", 9) == 0) return L"editmask";
  if (wcsncmp(name, L"inkedit.", 8) == 0 && wcscmp(name, L"inkedit.factoid") != 0) return L"inkedit";
  return nullptr;
}

// The column's edit style as the engine words it, null when the word is none of its styles'.
const wchar_t* ColumnStyleWord(GveWalk* walk, int item) {
  static const wchar_t* const kWords[] = {L"edit", L"richtext", L"inkedit",  L"ddlb",
                                          L"dddw", L"checkbox", L"editmask", L"radiobuttons"};
  const wchar_t* word = GveWalkItemValue(walk, item, L"edit.style");
  if (!word) return nullptr;
  for (const wchar_t* known : kWords)
    if (wcscmp(word, known) == 0) return known;
  return nullptr;
}

const KindFields* FieldsOf(int kind) {
  for (const KindFields& entry : kKinds)
    if (entry.kind == kind) return &entry;
  return nullptr;
}

// What each kind has: a tab sequence, an enabled state, a focus rectangle, a transparency
// pair.
struct KindTraits {
  int kind;
  bool tab, enabled, focus, transparency;
};

const KindTraits kTraits[] = {
    {GV_KIND_TEXT, true, true, true, true},       {GV_KIND_COLUMN, true, false, false, true},
    {GV_KIND_PICTURE, true, true, true, true},    {GV_KIND_COMPUTE, true, true, true, true},
    {GV_KIND_TABLEBLOB, true, true, true, false}, {GV_KIND_GRAPH, true, true, true, false},
    {GV_KIND_REPORT, false, false, true, false},  {GV_KIND_OLE, true, true, true, false},
    {GV_KIND_BUTTON, true, true, false, true},    {GV_KIND_GROUPBOX, false, false, false, true},
    {GV_KIND_WPF, true, true, false, false},
};

KindTraits TraitsOf(int kind) {
  for (const KindTraits& traits : kTraits)
    if (traits.kind == kind) return traits;
  return KindTraits{kind, false, false, false, false};
}

}  // namespace

int pgvKindHasTabOrder(int kind) { return TraitsOf(kind).tab ? 1 : 0; }

const wchar_t* const* pgvKindFieldNames(int kind, int* count) {
  const KindFields* entry = FieldsOf(kind);
  int n = 0;
  if (entry)
    while (n < GV_KIND_FIELDS && entry->names[n]) ++n;
  if (count) *count = n;
  return entry ? entry->names : nullptr;
}

int pgvKindFieldIndex(int kind, const wchar_t* name) {
  int count = 0;
  const wchar_t* const* names = pgvKindFieldNames(kind, &count);
  for (int i = 0; name && i < count; ++i)
    if (sameName(names[i], name)) return i;
  return -1;
}

const wchar_t* pgvKindField(const GvControlRecord* record, const wchar_t* name) {
  if (!record) return nullptr;
  const int at = pgvKindFieldIndex(record->kind, name);
  return at < 0 ? nullptr : record->kindValues[at];
}

wchar_t** pgvKindFieldSlot(GvControlRecord* record, const wchar_t* name) {
  const int at = record ? pgvKindFieldIndex(record->kind, name) : -1;
  return at >= 0 && at < GV_KIND_FIELDS ? &record->kindValues[at] : nullptr;
}

GvControlRecord* pgvLoadCrosstabDefinition(GvPainterContext* context, GveWalk* walk) {
  if (!context || !walk) return nullptr;
  auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context->pool, sizeof(GvControlRecord), context->subPool));
  if (!record) return nullptr;
  memset(record, 0, sizeof(GvControlRecord));
  record->kind = GV_KIND_CROSSTAB;
  int count = 0;
  const wchar_t* const* names = pgvKindFieldNames(GV_KIND_CROSSTAB, &count);
  for (int i = 0; i < count; ++i) {
    // The report's own crosstab answers as the report: crosstab.columns, .rows, ...
    const wchar_t* text = GveWalkReportAttribute(walk, (std::wstring(L"crosstab.") + names[i]).c_str());
    record->kindValues[i] = pgvAttributeValue(context, text);
    record->kindExpressions[i] = pgvAttributeExpression(context, text);
  }
  record->flagByte = 0x80;  // the crosstab-only definition
  if (pgvAttributeFlag(GveWalkReportAttribute(walk, L"crosstab.dynamic"), 0)) record->flagByte |= 0x40;
  return record;
}

int32_t pgvTransparencyValue(int transparency, int second) {
  return static_cast<int32_t>((static_cast<uint32_t>(transparency) << 16) | (static_cast<uint32_t>(second) & 0xFFFF));
}

void pgvLoadKindFields(GvPainterContext* context, GveWalk* walk, int item, GvControlRecord* record) {
  if (!context || !walk || !record) return;
  const int kind = record->kind;
  int count = 0;
  const wchar_t* const* names = pgvKindFieldNames(kind, &count);
  // A column's settings of an edit style other than its own answer "?", kept as none: they
  // are not asked (each ask costs the engine a describe). A style word it does not know
  // asks them all.
  const wchar_t* style = kind == GV_KIND_COLUMN ? ColumnStyleWord(walk, item) : nullptr;
  // A column with no ink settings answers "?" for each of them (the walk gives a "?" in a
  // batch as none): once the first says so, the others are not asked.
  bool noInk = false;
  for (int i = 0; i < count; ++i) {
    // Link arguments go with a link.
    if (sameName(names[i], L"html.linkargs") && !pgvKindField(record, L"html.link")) continue;
    if (const wchar_t* owner = style ? StyleOfField(names[i]) : nullptr; owner && wcscmp(owner, style) != 0) continue;
    const bool ink = kind == GV_KIND_COLUMN && wcsncmp(names[i], L"ink.", 4) == 0;
    if (ink && noInk) continue;
    const wchar_t* text = GveWalkItemValue(walk, item, names[i]);
    if (ink && (!text || wcscmp(text, L"?") == 0)) noInk = true;
    if (text && wcscmp(text, L"?") == 0) text = nullptr;
    record->kindValues[i] = pgvAttributeValue(context, text);
    record->kindExpressions[i] = pgvAttributeExpression(context, text);
  }
  // The flags word: slide left, slide up (all above wins), hide when snaked, focus rectangle.
  auto flag = [&](const wchar_t* name) { return pgvAttributeFlag(GveWalkItemValue(walk, item, name), 0); };
  if (flag(L"slideleft")) record->flags |= GV_RECORD_SLIDE_LEFT;
  if (const wchar_t* up = GveWalkItemValue(walk, item, L"slideup")) {
    if (pgvStartsWithWord(up, L"allabove")) record->flags |= GV_RECORD_SLIDE_ALL_ABOVE;
    else if (pgvStartsWithWord(up, L"directlyabove")) record->flags |= GV_RECORD_SLIDE_DIRECTLY_ABOVE;
  }
  if (flag(L"hidesnaked")) record->flags |= GV_RECORD_HIDE_SNAKED;
  if (TraitsOf(kind).focus && flag(L"focusrectangle")) record->flags |= GV_RECORD_FOCUS_RECTANGLE;
  if ((kind == GV_KIND_GRAPH || kind == GV_KIND_OLE) && flag(L"sizetodisplay"))
    record->flags |= GV_RECORD_SIZE_TO_DISPLAY;
  // The flag byte: enabled, when the attribute is missing the control is enabled.
  if (TraitsOf(kind).enabled) {
    const wchar_t* enabled = GveWalkItemValue(walk, item, L"enabled");
    record->enabledExpression = pgvAttributeExpression(context, enabled);
    if (pgvAttributeFlag(enabled, 1)) record->flagByte |= kind == GV_KIND_BUTTON ? 0x20 : 0x40;
  }
  auto field = [&](const wchar_t* name) { return pgvAttributeFlag(pgvKindField(record, name), 0); };
  switch (kind) {
    case GV_KIND_BUTTON:
      if (field(L"defaultpicture")) record->flagByte |= 0x80;
      if (field(L"suppresseventprocessing")) record->flagByte |= 0x40;
      if (field(L"originalsize")) record->flagByte |= 0x10;
      break;
    case GV_KIND_PICTURE:
      if (flag(L"originalsize")) record->flagByte |= 0x80;
      break;
    case GV_KIND_GROUPBOX:
      if (field(L"righttoleft")) record->flagByte |= 0x80;
      break;
    case GV_KIND_INKPICTURE:
      // The engine describes the row of the detail band from 0; the record keeps it as the
      // source gives it, from 1.
      if (wchar_t** row = pgvKindFieldSlot(record, L"row_in_detail"); row && *row) {
        const std::wstring next = std::to_wstring(_wtoi(*row) + 1);
        KcPoolFree(context->pool, *row);
        *row = pgvAttributeValue(context, next.c_str());
      }
      break;

    default:
      break;
  }
  // The transparency pair: the transparency and the blur that goes with it.
  if (!TraitsOf(kind).transparency) return;
  const wchar_t* transparency = GveWalkItemValue(walk, item, L"transparency");
  const wchar_t* blur = GveWalkItemValue(walk, item, L"blur");
  record->transparencyExpressions[0] = pgvAttributeExpression(context, transparency);
  record->transparencyExpressions[1] = pgvAttributeExpression(context, blur);
  record->transparency = pgvTransparencyValue(pgvAttributeNumber(transparency, 0), pgvAttributeNumber(blur, 0));
}
