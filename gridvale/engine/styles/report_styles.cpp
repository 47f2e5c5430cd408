/*
 * Makes the report object for the label, crosstab and rich-text styles and holds the binding,
 * cleanup and column tests of the latter two. A crosstab report owns its template and definer
 * instances and destroys them with itself. Its column tests start from ReadShape, which counts the
 * row columns, values and column levels, and then match header texts that Headers parses once and
 * keeps.
 */
#include "styles/report_styles.h"

#include <windows.h>

#include <new>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/loader_requests.h"
#include "rowstore/table_data.h"
#include "styles/crosstab_headers.h"
#include "styles/crosstab_source.h"
#include "styles/crosstab_source_rows.h"
#include "styles/richtext_report.h"

// This body runs before the base destructor, while Instance() can still be asked for.
GVRichTextGV::~GVRichTextGV() { gvRichTextFreeFields(Instance()); }

int GVRichTextGV::Bind() {
  const int bound = GVGridvale::Bind();
  // The test for an existing band keeps a second bind from adding another one.
  if (Instance() && !BackgroundBand()) CreateBandObjectFor(gvNewBackgroundBandRecord(Instance()));
  gvRichTextBindFields(this);
  return bound;
}

// On false `*made` is not written, so a caller must not read it unless it set it beforehand.
bool gvMakeStyleReport(GVInstance* instance, GVGridvale** made) {
  switch (instance->presentationStyle) {
    case GV_PRESENTATION_LABEL:
      *made = new (std::nothrow) GVLabelGV(instance);
      return true;
    case GV_PRESENTATION_CROSSTAB:
      *made = new (std::nothrow) GVCrosstabGV(instance);
      return true;
    case GV_PRESENTATION_RICHTEXT:
      *made = new (std::nothrow) GVRichTextGV(instance);
      return true;
    default:
      return false;
  }
}

// --- the crosstab's template ---------------------------------------------------------

GVCrosstabGV::~GVCrosstabGV() {
  if (!source_.streamFile.empty()) gvLoaderRequests().dropCrosstabSource(source_.streamFile.c_str());
  if (definer_) gvDestroyInstance(definer_);
  if (!template_) return;
  // The instance's pointer is cleared before the template goes, and only if it still names this
  // template; another source put there is left alone.
  if (GVInstance* in = Instance(); in && in->crosstabSource == template_) in->crosstabSource = nullptr;
  gvDestroyInstance(template_);
}

int GVCrosstabGV::Bind() {
  const int bound = GVGridvale::Bind();
  gvCrosstabNoteComputedRows(Instance());
  return bound;
}

void GVCrosstabGV::AdoptTemplate(GVInstance* made) {
  // The report takes ownership of `made`. Without the identity test, adopting the same template
  // twice would destroy the one being kept.
  if (!made || made == template_) return;
  if (template_) gvDestroyInstance(template_);
  template_ = made;
  if (GVInstance* in = Instance()) in->crosstabSource = made;
}

// --- the crosstab's value columns ---------------------------------------------------

bool GVCrosstabGV::ReadShape(Shape* shape) {
  GVInstance* instance = Instance();
  const GVTableData* table = instance ? instance->rowData : nullptr;
  auto* crosstab = table ? reinterpret_cast<GVCrosstabGobRecord*>(FindCrosstabObject()) : nullptr;
  if (!crosstab) return false;
  std::vector<std::wstring> rows, values, columns;
  // The shape is filled only after all three lists have been read, so a failure leaves the
  // caller's defaults untouched.
  if (!gvCrosstabListTexts(crosstab->rows, &rows) || !gvCrosstabListTexts(crosstab->values, &values) ||
      !gvCrosstabListTexts(crosstab->columns, &columns))
    return false;
  shape->rowColumns = static_cast<int>(rows.size());
  shape->valueCount = static_cast<int>(values.size());
  shape->levels = static_cast<int>(columns.size());
  return true;
}

const std::vector<std::vector<std::wstring>>& GVCrosstabGV::Headers(int dataColumns) {
  const GVTextList* list = Instance()->rowData->crosstabData;
  // The parsed headers are reused while the list pointer and the column count stay the same.
  if (list != headersOf_ || static_cast<int>(headers_.size()) != dataColumns) {
    headers_.clear();
    headersOf_ = list;
    std::vector<std::wstring> texts;
    for (uint16_t i = 0; list && i < list->count; ++i) texts.emplace_back(list->texts[i] ? list->texts[i] : L"");
    if (!texts.empty() && !gvCrosstabParseHeaders(texts, dataColumns, &headers_)) headers_.clear();
    // There is one entry per data column even when parsing failed, so callers can index by column;
    // the empty entries then fail the level count test in CrosstabColumnInGroup3.
    headers_.resize(static_cast<size_t>(dataColumns));
  }
  return headers_;
}

int GVCrosstabGV::CrosstabColumnInGroup(int column, int group) {
  Shape s;
  // The order matters: a successful ReadShape proves that the instance and its row data exist
  // before ColumnCount is called.
  if (column <= 0 || group <= 0 || !ReadShape(&s) || s.valueCount <= 0 || column <= s.rowColumns ||
      column > Instance()->rowData->ColumnCount())
    return 0;
  // With 2 row columns and 3 values, column 3 gives 1, column 5 gives 0 and so counts as value 3,
  // and column 6 starts again at 1.
  const int value = (column - s.rowColumns) % s.valueCount;
  return (value ? value : s.valueCount) == group ? 1 : 0;
}

int GVCrosstabGV::CrosstabColumnInGroup3(int column, int group, int level, const wchar_t* text) {
  // The group test also proves that `column` lies among the data columns, which keeps the header
  // index below in range.
  if (!text || level < 1 || !CrosstabColumnInGroup(column, group)) return 0;
  Shape s;
  if (!ReadShape(&s) || level > s.levels) return 0;
  const int dataColumns = Instance()->rowData->ColumnCount() - s.rowColumns;
  const std::vector<std::wstring>& headers = Headers(dataColumns)[static_cast<size_t>(column - s.rowColumns - 1)];
  if (static_cast<int>(headers.size()) != s.levels) return 0;
  const int index = s.levels - level;  // outermost first
  std::wstring expected = headers[static_cast<size_t>(index)];
  // With three levels and headers "2020", "Q1", "Jan", level 2 has index 1 and expects "2020Q1".
  // With one or two levels only the single header is compared.
  if (s.levels > 2) {
    expected.clear();
    for (int i = 0; i <= index; ++i) expected += headers[static_cast<size_t>(i)];
  }
  // lstrcmpW compares by the user's locale and is case-sensitive.
  return lstrcmpW(expected.c_str(), text) == 0 ? 1 : 0;
}
