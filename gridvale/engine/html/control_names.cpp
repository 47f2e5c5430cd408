// The page renderer's element names (bands, controls, the page object) and its lines,
// which a page writes as rules of a bounded length.
#include <wchar.h>

#include <string>

#include "control/richtext_host.h"
#include "core/instance.h"
#include "core/gob_record.h"
#include "html/cell_patterns.h"
#include "expr/attr_eval.h"
#include "html/control_styles.h"
#include "html/element_writer.h"
#include "html/html_page_renderer.h"
#include "html/text_style.h"
#include "html/web_gen_args.h"
#include "model/band_records.h"
#include "model/bands.h"
#include "model/gridvale.h"

namespace {

// Without arguments, or with a null object name, every element name built here starts with
// "htmlgv". An empty name is not null and is used as it is.
const wchar_t* objectNameOf(const GVHTMLGenArgs* args) {
  return args && args->objectName ? args->objectName : L"htmlgv";
}

// Cuts the text to capacity - 1 characters and always terminates it, so capacity must be at least
// 1. The answer is the caller's buffer itself and lasts only until that buffer is next written.
const wchar_t* kept(wchar_t* buffer, int capacity, const std::wstring& text) {
  const size_t n = text.size() < static_cast<size_t>(capacity) ? text.size() : static_cast<size_t>(capacity - 1);
  wmemcpy(buffer, text.c_str(), n);
  buffer[n] = 0;
  return buffer;
}

// The band may be missing from the report. It then matches nothing, not even a null record.
bool isRecordOf(const GVBand* band, const GVBandRecord* record) { return band && band->Record() == record; }

}  // namespace

// Finds out which band of the report owns the record and names it after that role. The text lives
// in bandName_, which GetGridvaleName also writes, so a caller must copy it before asking for the
// next name. An unknown band, a null one or a missing report gives null.
const wchar_t* GVHTMLRenderer::GetBandName(GVBandRecord* band, int32_t row) {
  bandName_[0] = 0;
  if (!band || !report_) return nullptr;
  if (isRecordOf(report_->DetailBand(), band)) {
    // Every detail row asks: the name is put together in place.
    const wchar_t* const parts[] = {objectNameOf(genArgs_), L"_detail_"};
    // With the object name "htmlgv" and row 12 this builds "htmlgv_detail_12". Both loops stop one
    // place short of kBandNameSize, which leaves room for the terminator.
    int used = 0;
    for (const wchar_t* part : parts)
      for (; *part && used < kBandNameSize - 1; ++part) bandName_[used++] = *part;
    wchar_t digits[kDecimalTextSize];
    const int count = gvHtmlDecimalText(digits, row);
    for (int i = 0; i < count && used < kBandNameSize - 1; ++i) bandName_[used++] = digits[i];
    bandName_[used] = 0;
    return bandName_;
  }
  const std::wstring object = objectNameOf(genArgs_);
  const std::wstring rowText = std::to_wstring(row);
  for (GVHeaderBand* header = report_->FirstHeaderBand(); header; header = header->next) {
    if (header->Record() != band) continue;
    // The first header is "header"; header[N] keeps index N - 1.
    const int32_t number = band->headerIndex > 0 ? band->headerIndex + 1 : 0;
    return kept(bandName_, kBandNameSize, object + L"_header" + (number > 0 ? std::to_wstring(number) : L""));
  }
  if (isRecordOf(report_->FooterBand(), band)) return kept(bandName_, kBandNameSize, object + L"_footer");
  if (isRecordOf(report_->SummaryBand(), band)) return kept(bandName_, kBandNameSize, object + L"_summary");
  if (isRecordOf(report_->BackgroundBand(), band)) return kept(bandName_, kBandNameSize, object + L"_background");
  if (isRecordOf(report_->ForegroundBand(), band)) return kept(bandName_, kBandNameSize, object + L"_foreground");
  // The level is the group's place in the report's list, counted from 1, and moves on together
  // with the group. The header of the second group on row 5 becomes "htmlgv_groupheader2_5".
  int level = 1;
  for (GVGroup* group = report_->FirstGroup(); group; group = group->next, ++level) {
    const std::wstring suffix = std::to_wstring(level) + L"_" + rowText;
    if (isRecordOf(group->Header(), band)) return kept(bandName_, kBandNameSize, object + L"_groupheader" + suffix);
    if (isRecordOf(group->Trailer(), band)) return kept(bandName_, kBandNameSize, object + L"_grouptrailer" + suffix);
  }
  return nullptr;
}

// While patternMarks_ is set the answer is a mark instead of a name. Otherwise the name is built
// in controlName_ for the current row rowno_, and the next call overwrites it.
const wchar_t* GVHTMLRenderer::GetControlName(GVGobRecord* control, int32_t index) {
  if (patternMarks_) return GVCellPattern::MarkText(GVCellPattern::kName);
  // Only controls of the detail band repeat per row, so only their names carry the index and row
  // parts.
  const bool inDetail = control && report_ && isRecordOf(report_->DetailBand(), control->band);
  gvHtmlControlName(controlName_, kControlNameSize, control ? control->name : nullptr, inDetail ? 1 : 0, index, rowno_);
  return controlName_;
}

const wchar_t* GVHTMLRenderer::GetGridvaleName() {
  return kept(bandName_, kBandNameSize, std::wstring(objectNameOf(genArgs_)) + L"_gridvale");
}
void GVHTMLRenderer::WriteLine(GVGobRecord*, GVTextStyle* style) {
  GVHTML32* writer = genArgs_ ? genArgs_->writer : nullptr;
  if (!writer || !style) return;
  // Long rules break up in some browsers: a longer line is laid end to end.
  const int32_t limit = ScreenToPagePixels(100);
  const int32_t left = style->x, length = style->width;
  // The test for a limit of 0 or less also protects the loop below, which would never advance with
  // such a step.
  if (limit <= 0 || length <= limit) {
    writer->HorizontalRule(style);
    return;
  }
  int32_t done = 0;
  // With a limit of 100, a line at 10 of length 250 becomes rules at 10, 110 and 210 of widths
  // 100, 100 and 50. Because the test is "greater than", the last piece is never empty: length 200
  // gives two rules of 100.
  for (; length - done > limit; done += limit) {
    style->x = left + done;
    style->width = limit;
    writer->HorizontalRule(style);
  }
  style->x = left + done;
  style->width = length - done;
  writer->HorizontalRule(style);
  // The pieces were written through the caller's own style, so its position and width are put
  // back.
  style->x = left;
  style->width = length;
}

// Elements nest as span, anchor, value and are closed in the reverse order. The span exists only
// for absolutely placed controls, the anchor only when the link evaluates to a text that is not
// empty.
void GVHTMLRenderer::WriteTextControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* text,
                                      const GVHtmlLink* link, GVExprNode* valueIsHtml, GVExprNode* appendedHtml,
                                      int convert) {
  GVHTML32* writer = genArgs_ ? genArgs_->writer : nullptr;
  if (!writer || !control || !style) return;
  const bool positioned = style->absolute == 1;
  const wchar_t* appended = appendedHtml && instance_ ? gvEvalAttrString(instance_, appendedHtml) : nullptr;
  const std::wstring appendedCopy = appended ? appended : L"";
  GVTextBuffer events = {}, address = {}, content = {};
  if (positioned) {
    if (genArgs_->webPage && genArgs_->generateJavaScript)
      WriteEventAttributes(&events, control, L"TextEvents", GetControlName(control, -1), 1);
    writer->BeginSpan(events.text, style, appended ? appendedCopy.c_str() : nullptr, nullptr);
  }
  const wchar_t* url = link && link->link && instance_ ? gvEvalAttrString(instance_, link->link) : nullptr;
  const bool anchor = url && url[0];
  if (anchor) {
    KcTextBufAppend(&address, url, -1);
    if (link->count) {
      // An address without "?" gets one before the arguments, and AppendLinkArguments is told so
      // with 1. One that already has a query, such as "a.htm?x=1", keeps its text and passes 0.
      const bool added = !wcschr(url, L'?');
      if (added) KcTextBufAppendChar(&address, L'?');
      AppendLinkArguments(&address, link, added ? 1 : 0);
    }
    const wchar_t* target = link->target ? gvEvalAttrString(instance_, link->target) : nullptr;
    const std::wstring targetCopy = target ? target : L"";
    // A copy, because GetControlName answers a buffer that its next call writes again.
    const std::wstring name = GetControlName(control, -1);
    writer->BeginAnchor(name.c_str(), address.text, target ? targetCopy.c_str() : nullptr, nullptr, nullptr);
  }
  // Internet Explorer shows a rich-text column of a plain page as the rich-text module
  // saves its document; without the module the value stays escaped text.
  std::wstring richHtml;
  if (control->kind == GV_GOB_COLUMN && genArgs_->isExplorer && !genArgs_->webPage && report_ &&
      (reinterpret_cast<GVColumnGobRecord*>(control)->editStyle & GV_EDIT_STYLE_MASK) == GV_EDIT_STYLE_RICHEDIT)
    if (GVRichTextHost* host = report_->RichTextHost()) host->SaveItemAsHtml(&richHtml, rowno_, control);
  const wchar_t* shown = text ? text : L"";
  // The rich-text module's HTML is already markup and is written as it stands; `text`, `convert`
  // and `valueIsHtml` then play no part.
  if (!richHtml.empty()) {
    writer->Write(richHtml.c_str());
  } else {
    // The ampersands are converted before the choice between markup and text, so both ways of
    // writing get the converted value.
    if (convert) {
      AppendEscapedAmpersands(&content, shown);
      shown = content.text ? content.text : L"";
    }
    // Value-is-HTML is for trusted report texts only: it goes out as markup.
    if (valueIsHtml && instance_ && gvEvalAttrBool(instance_, valueIsHtml)) writer->Write(shown);
    else writer->WriteText(shown, 0, 0);
  }
  if (anchor) writer->EndAnchor();
  if (positioned) writer->EndSpan();
  KcTextBufFree(&events);
  KcTextBufFree(&address);
  KcTextBufFree(&content);
}
