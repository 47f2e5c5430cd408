// The source of a rich-text report: a shorter gridvale(...) opening, the rich-text
// settings, the three band texts, the table, its computed and column input fields.
#include <cwchar>
#include <string>

#include "canvas/kxdraw.h"
#include "layout/report_records.h"
#include "layout/richtext_fields.h"
#include "sourcewriter/source_sections.h"

namespace {

// The flags part shared by computed and column input fields.
// A width of 0 is the engine's own for a field that gives none: it is left out.
void FieldFlags(GvSourceWriter* w, const GvInputField* f) {
  pgvWriterFormat(w, L"visible=\"%d\" lineremove=%ls multiline=%ls width.autosize=%ls ",
                  (f->flags & GV_INPUT_VISIBLE) ? 1 : 0, pgvYesNo(f->flags & GV_INPUT_LINE_REMOVE),
                  pgvYesNo(f->flags & GV_INPUT_MULTILINE), (f->flags & GV_INPUT_NO_AUTOSIZE) ? L"no" : L"yes");
  if (f->width) pgvWriterFormat(w, L"width=\"%d\" ", f->width);
  pgvWriterFormat(w, L"alignment=\"%d\" ", (f->flags & GV_INPUT_ALIGNMENT) ? 1 : 0);
}

void WriteFields(GvSourceWriter* w, const GvRichTextSettings* rich, const GvDataDefinition* data) {
  for (const GvInputField* f = rich->computedFields; f; f = f->next) {
    pgvWriterFormat(w, L"compute(name=%ls ", f->name ? f->name : L"");
    FieldFlags(w, f);
    pgvWriterQuoted(w, L"format", f->format && *f->format ? f->format : L"[general]");
    pgvWriterAppend(w, L"expression=\"");
    pgvWriterAppendEscaped(w, f->expression ? f->expression : L"");
    pgvWriterAppend(w, L"\" )\r\n");
  }
  for (int i = 0; data && data->columns && i < data->columnCount; ++i) {
    const GvColumnEntry& column = data->columns[i];
    const GvInputField* field = rich->columnFields;
    while (field && !(field->name && column.name && wcscmp(field->name, column.name) == 0)) field = field->next;
    if (!field) continue;
    pgvWriterFormat(w, L"column(name=%ls id=%d ", column.name, i + 1);
    FieldFlags(w, field);
    pgvWriterFormat(w, L"tabsequence=%d ", column.update ? 1 : 0);
    pgvWriterQuoted(w, L"format", field->format && *field->format ? field->format : L"[general]");
    pgvWriterAppend(w, L")\r\n");
  }
}

}  // namespace

wchar_t* pgvRichTextBandText(GvSourceWriter* w, int index) {
  const GvReportRecords* records = w->painter->records;
  const GvRichTextSettings* rich = records ? records->richText : nullptr;
  if (!rich || index < 0 || index > 2) return nullptr;
  static const wchar_t* const kPaths[] = {L"detail.text", L"header.text", L"footer.text"};
  // The band's control when the rich-text host has made it, else the text the host keeps
  // for the band (a header and footer switched off), else the text as loaded.
  HWND editor = rich->windows[index];
  if (!editor || !IsWindow(editor)) {
    if (const wchar_t* kept = rich->bandTexts[index]) return KcPoolStrDup(w->pool, kept, w->subPool);
    return pgvKeptValue(w, kPaths[index]);
  }
  const LRESULT length = SendMessageW(editor, 3049, 0, 0);
  auto* text = static_cast<wchar_t*>(
      KcPoolAlloc(w->pool, (static_cast<size_t>(length > 0 ? length : 0) + 1) * sizeof(wchar_t), w->subPool));
  if (!text) return nullptr;
  text[0] = L'\0';
  if (length > 0) {
    SendMessageW(editor, 3048, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text));
    text[length] = L'\0';
  }
  return text;
}

int pgvWriteRichTextSource(GvSourceWriter* w) {
  GvPainterContext* p = w->painter;
  const GvReportRecords* records = p->records;
  const GvRichTextSettings* rich = records ? records->richText : nullptr;
  if (!rich) return 0;
  const GvReportSettings& r = p->report;
  const int32_t* f = r.printFlags;
  pgvWriterFormat(w, L"release %d;\r\n", GV_SOURCE_RELEASE);
  wchar_t* printer = pgvEscapeText(w, r.printerName);
  wchar_t* document = pgvEscapeText(w, r.documentName);
  pgvWriterFormat(w,
                  L"gridvale(units=%d timer_interval=%ld color=%ld processing=%d print.printername =\"%ls\" "
                  L"print.documentname=\"%ls\" print.orientation = %d print.margin.left = %ld print.margin.right = "
                  L"%ld print.margin.top = %ld print.margin.bottom = %ld print.paper.source = %d print.paper.size = "
                  L"%d print.canusedefaultprinter=%ls print.prompt=%ls print.cliptext=%ls print.overrideprintjob=%ls "
                  L"print.collate=%ls print.background=%ls print.preview.background=%ls print.preview.outline=%ls ",
                  rich->setting == 2540 ? 3 : 2, static_cast<long>(r.timerInterval),
                  static_cast<long>(p->canvas ? kxDrawGetBkColor(p->canvas) : 0x00FFFFFF), p->style,
                  printer ? printer : L"", document ? document : L"", r.orientation, static_cast<long>(r.marginLeft),
                  static_cast<long>(r.marginRight), static_cast<long>(r.marginTop), static_cast<long>(r.marginBottom),
                  r.paperSource, r.paperSize, pgvYesNo(r.canUseDefaultPrinter), pgvYesNo(f[0]), pgvYesNo(f[4]),
                  pgvYesNo(f[3]), pgvYesNo(f[5]), pgvYesNo(f[7]), pgvYesNo(f[8]), pgvYesNo(f[6]));
  if (printer) KcPoolFree(w->pool, printer);
  if (document) KcPoolFree(w->pool, document);
  if (p->layout && p->layout->pointer) pgvWriterQuoted(w, L"pointer", p->layout->pointer);
  // The flags as the records keep them: headerfooter, wordwrap, popmenu, pictureframe,
  // inputfieldnamesvisible, inputfieldsvisible, tabsvisible, returnsvisible, spacesvisible,
  // rulerbar, tabbar, toolbar, displayonly.
  const int32_t* s = rich->flags;
  static const wchar_t* const kFlags[] = {
      L"headerfooter",       L"wordwrap",    L"popmenu",        L"pictureframe", L"inputfieldnamesvisible",
      L"inputfieldsvisible", L"tabsvisible", L"returnsvisible", L"spacesvisible"};
  for (int i = 0; i < 9; ++i) pgvWriterFormat(w, L"richtext.%ls=%ls ", kFlags[i], pgvYesNo(s[i]));
  pgvWriterFormat(w,
                  L"richtext.inputfieldbackcolor=%ld richtext.backcolor=%ld richtext.tabbar=%ls richtext.rulerbar=%ls "
                  L"richtext.toolbar=%ls richtext.displayonly=%ls )",
                  static_cast<long>(rich->inputFieldBackColor), static_cast<long>(rich->backColor), pgvYesNo(s[10]),
                  pgvYesNo(s[9]), pgvYesNo(s[11]), pgvYesNo(s[12]));
  static const wchar_t* const kBands[] = {L"\r\ndetail(text=\"", L"\r\nheader(text=\"", L"\r\nfooter(text=\""};
  for (int i = 0; i < 3; ++i) {
    pgvWriterAppend(w, kBands[i]);
    wchar_t* band = pgvRichTextBandText(w, i);
    const std::wstring text = band ? band : L"";
    if (band) KcPoolFree(w->pool, band);
    pgvWriterAppendEscaped(w, text.c_str());
    pgvWriterAppend(w, i == 2 && text.empty() ? L"\")\r\n" : L"\")");
  }
  if (p->layout) pgvWriteTable(w, p->layout->data);
  WriteFields(w, rich, p->layout ? p->layout->data : nullptr);
  pgvWriterAppend(w,
                  L"htmltable(border=\"1\" cellpadding=\"0\" cellspacing=\"0\" generatecss=\"no\" nowrap=\"yes\")\r\n");
  return 1;
}
