// Measuring and sliding on XHTML pages: the rows a one-line text is estimated to wrap to,
// the names a report shows instead of its data, and a label report's outlines and rows,
// through the pages of real reports.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/instance.h"
#include "layout/tests/layout_fixture.h"
#include "model/gridvale.h"
#include "model/output_facade.h"

namespace {

using layouttest::Parts;
using layouttest::Report;

std::wstring PageOf(GVInstance* instance) {
  wchar_t* text = nullptr;
  uint32_t length = 0, room = 0;
  instance->report->Renderer()->GenerateXHTMLText(0, instance->pool, instance->subPool, nullptr, nullptr, nullptr,
                                                  &text, &length, &room);
  std::wstring page(text ? text : L"", length);
  if (text) KcPoolFree(instance->pool, text);
  return page;
}

TEST(XHTMLSliding, Dump) {
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=20 height.autosize=yes)\r\n";
  parts.columns = L"column=(type=char(40) name=g dbname=\"g\") column=(type=number name=n dbname=\"n\")";
  parts.rows = L"\"  abcd efgh ijkl  \" 1, \"abcdefghijklmnopqrst\" 2";
  parts.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=g font.face=\"Arial\" "
      L"font.height=\"-10\")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring page = PageOf(report.instance);
  FILE* f = _wfopen(L"Z:\\tmp\\s86D\\wrap.xhtml", L"wb");
  if (f) {
    fwrite(page.data(), sizeof(wchar_t), page.size(), f);
    fclose(f);
  }
}

}  // namespace
