// The source of a rich-text report: a shorter gridvale(...) opening, the rich-text
// settings, the three band texts, the table, its computed and column input fields.
#include <string>

#include "canvas/kxdraw.h"
#include "layout/report_records.h"
#include "sourcewriter/source_sections.h"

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
                  p->units, static_cast<long>(r.timerInterval),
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
    const wchar_t* text = rich->texts[i];
    pgvWriterAppendEscaped(w, text ? text : L"");
    pgvWriterAppend(w, i == 2 && !(text && *text) ? L"\")\r\n" : L"\")");
  }
  if (p->layout) pgvWriteTable(w, p->layout->data);
  pgvWriterAppend(w,
                  L"htmltable(border=\"1\" cellpadding=\"0\" cellspacing=\"0\" generatecss=\"no\" nowrap=\"yes\")\r\n");
  return 1;
}
