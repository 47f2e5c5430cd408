// The page renderer's element names: bands, controls and the page object.
#include <wchar.h>

#include <string>

#include "gobs/gob_record.h"
#include "html/control_styles.h"
#include "html/html_page_renderer.h"
#include "html/web_gen_args.h"
#include "model/band_records.h"
#include "model/bands.h"
#include "model/gridvale.h"
#include "model/instance.h"

namespace {

const wchar_t* objectNameOf(const GVHTMLGenArgs* args) {
  return args && args->objectName ? args->objectName : L"htmlgv";
}

const wchar_t* kept(wchar_t* buffer, int capacity, const std::wstring& text) {
  const size_t n = text.size() < static_cast<size_t>(capacity) ? text.size() : static_cast<size_t>(capacity - 1);
  wmemcpy(buffer, text.c_str(), n);
  buffer[n] = 0;
  return buffer;
}

bool isRecordOf(const GVBand* band, const GVBandRecord* record) { return band && band->Record() == record; }

}  // namespace

const wchar_t* GVHTMLRenderer::GetBandName(GVBandRecord* band, int32_t row) {
  bandName_[0] = 0;
  if (!band || !report_) return nullptr;
  const std::wstring object = objectNameOf(genArgs_);
  const std::wstring rowText = std::to_wstring(row);
  if (isRecordOf(report_->DetailBand(), band)) return kept(bandName_, kBandNameSize, object + L"_detail_" + rowText);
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
  int level = 1;
  for (GVGroup* group = report_->FirstGroup(); group; group = group->next, ++level) {
    const std::wstring suffix = std::to_wstring(level) + L"_" + rowText;
    if (isRecordOf(group->Header(), band)) return kept(bandName_, kBandNameSize, object + L"_groupheader" + suffix);
    if (isRecordOf(group->Trailer(), band)) return kept(bandName_, kBandNameSize, object + L"_grouptrailer" + suffix);
  }
  return nullptr;
}

const wchar_t* GVHTMLRenderer::GetControlName(GVGobRecord* control, int32_t index) {
  const bool inDetail = control && report_ && isRecordOf(report_->DetailBand(), control->band);
  gvHtmlControlName(controlName_, kControlNameSize, control ? control->name : nullptr, inDetail ? 1 : 0, index,
                    rowno_);
  return controlName_;
}

const wchar_t* GVHTMLRenderer::GetGridvaleName() {
  return kept(bandName_, kBandNameSize, std::wstring(objectNameOf(genArgs_)) + L"_gridvale");
}
