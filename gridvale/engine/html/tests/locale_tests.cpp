// The report's locale (gridvale.locale): a report with its own locale shows its numbers,
// dates and default formats in that locale while another report of the same process
// keeps the user's settings; the locale is described, modified, written back into the
// report's source, and a name Windows does not know is refused.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "control/tests/paint_fixture.h"
#include "core/gob_record.h"
#include "gvnetengine/gvnetengine.h"
#include "html/control_styles.h"
#include "html/regional_formats.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_textbuf.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "model/report_syntax.h"
#include "rowdata/shown_text.h"
#include "rowstore/value_format.h"

extern "C" IKX_GV_SemanticFunctions* GV_STDCALL CreateSemanticFunctions();

namespace {

using painttest::Control;

std::wstring Report(const std::wstring& gridvaleExtra) {
  return L"release 17;\r\ngridvale(units=1 processing=0" + gridvaleExtra +
         L")\r\nheader(height=20)\r\ndetail(height=20)\r\n"
         L"table(column=(type=number name=amount dbname=\"amount\") column=(type=date name=day dbname=\"day\") "
         L"column=(type=number name=plain dbname=\"plain\") retrieve=\"select amount, day, plain from t\")\r\n"
         L"data(1234.56 2024-12-24 0.5 -98765.4 2024-03-01 1.25)\r\n"
         L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"80\" name=amount format=\"#,##0.00\")\r\n"
         L"column(band=detail id=2 x=\"90\" y=\"1\" height=\"16\" width=\"150\" name=day format=\"dd mmmm yyyy\")\r\n"
         L"column(band=detail id=3 x=\"250\" y=\"1\" height=\"16\" width=\"80\" name=plain)\r\n";
}

class Semantic {
 public:
  Semantic() : sem_(CreateSemanticFunctions()) {}
  ~Semantic() {
    if (sem_) sem_->lpVtbl->Release(sem_);
  }
  std::wstring Describe(GVInstance* instance, const wchar_t* request) {
    wchar_t* answer = nullptr;
    sem_->lpVtbl->Describe(sem_, instance, request, &answer);
    return Take(instance, answer);
  }
  // The modify's error text, empty when it took.
  std::wstring Modify(GVInstance* instance, const std::wstring& text) {
    wchar_t* error = nullptr;
    if (!sem_->lpVtbl->Modify(sem_, instance, text.c_str(), &error)) return L"!";
    return Take(instance, error);
  }

 private:
  static std::wstring Take(GVInstance* instance, wchar_t* text) {
    std::wstring copy = text ? text : L"";
    if (text) KcPoolFree(instance->pool, text);
    return copy;
  }
  IKX_GV_SemanticFunctions* sem_;
};

// The texts the report's columns show in a row, in their order in the detail band.
std::wstring Shown(GVInstance* instance, int32_t row) {
  std::wstring all;
  for (GVGobRecord* gob = instance->detailBand->firstGob; gob; gob = gob->next) {
    if (gob->kind != GV_GOB_COLUMN) continue;
    wchar_t* text = gvColumnShownText(instance, reinterpret_cast<GVColumnGobRecord*>(gob), row);
    if (!all.empty()) all += L'|';
    all += text ? text : L"";
    if (text) KcPoolFree(instance->pool, text);
  }
  return all;
}

TEST(ReportLocale, EachReportShowsItsOwnLocale) {
  Control german(Report(L" locale=\"de-DE\""));
  Control user(Report(L""));
  ASSERT_TRUE(german.ok()) << kxsupport::Narrow(german.error);
  ASSERT_TRUE(user.ok());
  // The test prefix keeps Wine's English settings.
  EXPECT_EQ(Shown(german.instance, 0), L"1.234,56|24 Dezember 2024|0,5");
  EXPECT_EQ(Shown(german.instance, 1), L"-98.765,40|01 März 2024|1,25");
  EXPECT_EQ(Shown(user.instance, 0), L"1,234.56|24 December 2024|0.5");

  // The client script's regional values follow the report.
  wchar_t decimal[10] = {}, date[100] = {};
  GVRegionalFormats(german.instance->localeId).GetString(L"sDecimal", L".", decimal, 10);
  GVRegionalFormats(german.instance->localeId).GetMaskDateFormat(date, 100);
  EXPECT_STREQ(decimal, L",");
  EXPECT_STREQ(date, L"dd.mm.yyyy");
  GVRegionalFormats(user.instance->localeId).GetString(L"sDecimal", L".", decimal, 10);
  EXPECT_STREQ(decimal, L".");
}

TEST(ReportLocale, ModifyDescribeAndSourceKeepIt) {
  Control c(Report(L""));
  ASSERT_TRUE(c.ok());
  Semantic sem;
  EXPECT_EQ(Shown(c.instance, 0), L"1,234.56|24 December 2024|0.5");
  EXPECT_EQ(sem.Describe(c.instance, L"gridvale.locale"), L"");
  // Formats compiled before the change are compiled again for the new locale.
  EXPECT_EQ(sem.Modify(c.instance, L"gridvale.locale=\"fr-FR\""), L"");
  EXPECT_EQ(sem.Describe(c.instance, L"gridvale.locale"), L"fr-FR");
  const std::wstring french = Shown(c.instance, 0);
  // The French group separator is a kind of blank that differs between Windows versions.
  EXPECT_EQ(french.substr(0, 1), L"1") << kxsupport::Narrow(french);
  EXPECT_EQ(french.substr(2, 7), L"234,56|") << kxsupport::Narrow(french);
  EXPECT_NE(french.find(L"24 décembre 2024"), std::wstring::npos) << kxsupport::Narrow(french);

  // A name Windows does not know changes nothing.
  EXPECT_NE(sem.Modify(c.instance, L"gridvale.locale=\"xx-nowhere\""), L"");
  EXPECT_EQ(sem.Describe(c.instance, L"gridvale.locale"), L"fr-FR");

  // The report's source carries it, and a report made from that source has it.
  wchar_t* source = gvWriteReportSyntax(c.instance, nullptr);
  ASSERT_NE(source, nullptr);
  const std::wstring text = source;
  KcPoolFree(c.instance->pool, source);
  EXPECT_NE(text.find(L"locale=\"fr-FR\""), std::wstring::npos);
  Control again(text);
  ASSERT_TRUE(again.ok()) << kxsupport::Narrow(again.error);
  EXPECT_EQ(sem.Describe(again.instance, L"gridvale.locale"), L"fr-FR");
  EXPECT_EQ(again.instance->localeId, c.instance->localeId);

  // Back to the user's settings.
  EXPECT_EQ(sem.Modify(c.instance, L"gridvale.locale=\"\""), L"");
  EXPECT_EQ(Shown(c.instance, 0), L"1,234.56|24 December 2024|0.5");
}

// Three edit-masked columns of different masks: the page text of each row.
std::wstring MaskedReport(const std::wstring& gridvaleExtra) {
  return L"release 17;\r\ngridvale(units=1 processing=0" + gridvaleExtra +
         L")\r\ndetail(height=20)\r\n"
         L"table(column=(type=number name=amount dbname=\"amount\") column=(type=number name=ratio dbname=\"ratio\") "
         L"column=(type=char(10) name=code dbname=\"code\") retrieve=\"select amount, ratio, code from t\")\r\n"
         L"data(1234567.5 0.26 \"ab1\" -98.765 12.5 \"cd2\")\r\n"
         L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"80\" name=amount "
         L"editmask.mask=\"###,###,##0.00\")\r\n"
         L"column(band=detail id=2 x=\"90\" y=\"1\" height=\"16\" width=\"80\" name=ratio editmask.mask=\"##0.0\")\r\n"
         L"column(band=detail id=3 x=\"180\" y=\"1\" height=\"16\" width=\"80\" name=code editmask.mask=\"!!-#\")\r\n";
}

std::wstring PageTexts(GVInstance* instance, int32_t row) {
  std::wstring all;
  for (GVGobRecord* gob = instance->detailBand->firstGob; gob; gob = gob->next) {
    if (gob->kind != GV_GOB_COLUMN) continue;
    GVTextBuffer out = {};
    gvHtmlColumnValueText(instance, row, reinterpret_cast<GVColumnGobRecord*>(gob), &out, nullptr);
    if (!all.empty()) all += L'|';
    all += out.text ? out.text : L"";
    KcTextBufFree(&out);
  }
  return all;
}

// Each column's mask formatter is made once, for its own mask and the report's locale:
// a German report groups and points in German while a report of the user's settings in
// the same process keeps them; a new mask makes that column's formatter again.
TEST(ReportLocale, EditMasksFormatPerColumnInTheReportsLocale) {
  Control german(MaskedReport(L" locale=\"de-DE\""));
  Control user(MaskedReport(L""));
  ASSERT_TRUE(german.ok()) << kxsupport::Narrow(german.error);
  ASSERT_TRUE(user.ok());
  EXPECT_EQ(PageTexts(german.instance, 0), L"1.234.567,50|0,3|AB-1");
  EXPECT_EQ(PageTexts(user.instance, 0), L"1,234,567.50|0.3|AB-1");
  EXPECT_EQ(PageTexts(german.instance, 1), L"-98,77|12,5|CD-2");
  EXPECT_EQ(PageTexts(user.instance, 1), L"-98.77|12.5|CD-2");
  EXPECT_EQ(german.instance->report->ColumnMasks().MadeCount(), 3) << "one formatter a column for both rows";

  Semantic sem;
  EXPECT_EQ(sem.Modify(german.instance, L"ratio.editmask.mask=\"#0.00\""), L"");
  EXPECT_EQ(PageTexts(german.instance, 1), L"-98,77|12,50|CD-2");
  EXPECT_EQ(german.instance->report->ColumnMasks().MadeCount(), 4);
  // A change of locale binds the formatters to the new one.
  EXPECT_EQ(sem.Modify(german.instance, L"gridvale.locale=\"\""), L"");
  EXPECT_EQ(PageTexts(german.instance, 0), L"1,234,567.50|0.26|AB-1");
}

TEST(ReportLocale, AnUnknownLocaleFailsTheCompile) {
  Control c(Report(L" locale=\"xx-nowhere\""));
  EXPECT_FALSE(c.ok());
  EXPECT_FALSE(c.error.empty());
}

}  // namespace
