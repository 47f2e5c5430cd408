// Rich text on the engine's side: page-call substitution, the HTML body rewrite, the
// field lists a rich-text report hands the control, and the semantic table's data
// services the control calls back.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "control/richtext_host.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "core/gob_record.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/table_data.h"
#include "styles/richtext_report.h"

extern "C" IKX_GV_SemanticFunctions* GV_STDCALL CreateSemanticFunctions();
extern "C" IKX_GV_ExternalFunctions* GV_STDCALL CreateExternalFunctions();

namespace {

std::string Narrow(const std::wstring& text) { return kxsupport::Narrow(text); }

// Two columns and two computed fields, with names in mixed case, and three rows.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(processing=7)\r\n"
    L"table(column=(type=char(20) name=Who dbname=\"who\") column=(type=long name=n dbname=\"n\") "
    L"retrieve=\"select who, n from t\")\r\n"
    L"column(band=detail id=1 name=Who tabsequence=10)\r\n"
    L"column(band=detail id=2 name=N)\r\n"
    L"compute(band=detail name=PageLine expression=\"'Page ' + string(page()) + ' of ' + string(pagecount())\")\r\n"
    L"compute(band=detail name=Twice expression=\"n * 2\")\r\n"
    L"data(\"ann\" 1, \"bob\" 2, \"cy\" 3)\r\n";

class RichTextReport : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance_ = gvCompile(kReport, error, nullptr, nullptr);
    ASSERT_NE(instance_, nullptr) << Narrow(error);
    sem_ = CreateSemanticFunctions();
    ext_ = CreateExternalFunctions();
    ASSERT_NE(sem_, nullptr);
    ASSERT_NE(ext_, nullptr);
    ASSERT_EQ(ext_->lpVtbl->InitData(ext_, instance_), 1);
  }
  void TearDown() override {
    if (instance_) gvDestroyInstance(instance_);
    if (sem_) sem_->lpVtbl->Release(sem_);
    if (ext_) ext_->lpVtbl->Release(ext_);
  }
  const IKX_GV_SemanticFunctionsVtbl* S() const { return sem_->lpVtbl; }
  const GVRichTextDefinition* Definition() const {
    return static_cast<const GVRichTextDefinition*>(instance_->richText);
  }
  std::wstring ComputeText(const wchar_t* name, int32_t row, int32_t pageFlag) {
    GVGobRecord* field = gvRichTextFindField(instance_, name);
    EXPECT_NE(field, nullptr) << Narrow(name);
    wchar_t* text = nullptr;
    EXPECT_EQ(S()->RtcComputeText(sem_, instance_, field, row, pageFlag, &text), 1);
    std::wstring out = text ? text : L"<null>";
    if (text) KcPoolFree(instance_->pool, text);
    return out;
  }

  GVInstance* instance_ = nullptr;
  IKX_GV_SemanticFunctions* sem_ = nullptr;
  IKX_GV_ExternalFunctions* ext_ = nullptr;
};

// A report of rich texts in its first column, shown in a grid: one document per row.
std::string DocumentReport(const std::vector<std::string>& documents) {
  std::string data;
  for (const std::string& document : documents) data += (data.empty() ? "\"" : ", \"") + document + "\"";
  return "release 17;\ngridvale(processing=0)\ndetail(height=20)\n"
         "table(column=(type=char(4000) name=doc dbname=\"doc\") retrieve=\"select doc from t\")\n"
         "column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"50\" name=doc)\n"
         "data(" +
         data + ")\n";
}

// gvtool's output for a report on its standard input; empty when the rich-text module
// is not there (the host answers -4), so that a test can skip.
std::string Gvtool(const std::string& source, const std::vector<std::wstring>& operations) {
  std::vector<std::wstring> args = {L"-"};
  args.insert(args.end(), operations.begin(), operations.end());
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args, source);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  if (run.out.find("! -4") != std::string::npos) return {};
  std::string out = run.out;
  for (size_t at; (at = out.find('\r')) != std::string::npos;) out.erase(at, 1);
  return out;
}

// A compiled report of documents with its data side and the report's rich-text host.
class Documents {
 public:
  explicit Documents(const std::vector<std::string>& documents) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    const std::string source = DocumentReport(documents);
    instance = gvCompile(kxsupport::FromUtf8(source).value_or(L"").c_str(), error, nullptr, nullptr);
    ext_ = CreateExternalFunctions();
    if (instance && ext_ && ext_->lpVtbl->InitData(ext_, instance) == 1) host = instance->report->RichTextHost();
  }
  ~Documents() {
    if (instance) gvDestroyInstance(instance);
    if (ext_) ext_->lpVtbl->Release(ext_);
  }
  Documents(const Documents&) = delete;
  Documents& operator=(const Documents&) = delete;
  // False when the rich-text module is not there.
  bool Ready() const { return host && host->HostWindow(); }
  GVGobRecord* Column() const { return instance->detailBand->firstGob; }

  GVInstance* instance = nullptr;
  GVRichTextHost* host = nullptr;

 private:
  IKX_GV_ExternalFunctions* ext_ = nullptr;
};

}  // namespace

// --- page-call substitution ------------------------------------------------------------------

TEST(PageCall, OnlyTheFirstPageCallBecomesTheLiteral) {
  struct Case {
    const wchar_t* expression;
    const wchar_t* substituted;  // null: nothing replaced
  } cases[] = {
      {L"'Page ' + String(Page()) + ' of ' + string(pagecount())",
       L"'Page ' + String('$$PAGENO$$') + ' of ' + string(pagecount())"},
      {L"string(page ( ) )", L"string('$$PAGENO$$' )"},
      {L"string(page(1))", nullptr},
      {L"string(pagecount())", nullptr},
      {L"'Page' + 'page'", nullptr},
      {L"string(page()) + string(PageAbs())", L"string(page()) + string('$$PAGENO$$')"},
  };
  for (const Case& c : cases) {
    std::wstring out = L"untouched";
    EXPECT_EQ(gvSubstitutePageCall(nullptr, c.expression, &out), c.substituted ? 1 : 0) << Narrow(c.expression);
    EXPECT_EQ(Narrow(out), Narrow(c.substituted ? c.substituted : L"untouched")) << Narrow(c.expression);
  }
}

// The text is built in a room of 1040 characters: a text that would not fit keeps the
// field's own expression instead of running past the room.
TEST(PageCall, ATextBeyondTheRoomKeepsItsExpression) {
  const std::wstring tail(kGVPageCallRoom - 10, L'x');
  const std::wstring tooLong = L"page() + '" + tail + L"'";
  std::wstring out = L"untouched";
  EXPECT_EQ(gvSubstitutePageCall(nullptr, tooLong.c_str(), &out), 0);
  EXPECT_EQ(out, L"untouched");
  const std::wstring fits = L"page() + '" + std::wstring(kGVPageCallRoom - 40, L'x') + L"'";
  EXPECT_EQ(gvSubstitutePageCall(nullptr, fits.c_str(), &out), 1);
  EXPECT_EQ(out.substr(0, 12), L"'$$PAGENO$$'");
}

// --- the HTML body ---------------------------------------------------------------------------

TEST(RichTextHtml, TheBodyBecomesADivWithoutParagraphMargins) {
  struct Case {
    const wchar_t* html;
    const wchar_t* fragment;
  } cases[] = {
      {L"<html><head><title>t</title></head></html>", L"</div>"},
      {L"<html><body class=\"doc\"><p>one</p><p align=center>two</p></body></html>",
       L"<div  class=\"doc\"><p style=\"margin:0pt\">one</p><p align=center style=\"margin:0pt\">two</p></div>"},
      // A paragraph with a style of its own gets the margins inside it: an attribute
      // given twice would not be HTML.
      {L"<body><p style=\"margin:0pt\">a</p><p class=x STYLE='color:red'>b</p></body>",
       L"<div ><p style=\"margin:0pt;margin:0pt\">a</p><p class=x STYLE='margin:0pt;color:red'>b</p></div>"},
      // Tags that only begin like a paragraph are copied as they are.
      {L"<body><pre>a</pre><param name=x><P>b</P></body>",
       L"<div ><pre>a</pre><param name=x><P style=\"margin:0pt\">b</P></div>"},
  };
  for (const Case& c : cases) {
    std::wstring out;
    GVRichTextHost::AppendHtmlBody(&out, c.html);
    EXPECT_EQ(Narrow(out), Narrow(c.fragment)) << Narrow(c.html);
  }
}

// --- the field lists and the data services ----------------------------------------------------

TEST_F(RichTextReport, BindingListsTheFieldsWithLowerCaseNames) {
  const GVRichTextDefinition* definition = Definition();
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(definition->fieldCount, 4);
  ASSERT_EQ(definition->columns.count, 2);
  ASSERT_EQ(definition->computes.count, 2);
  EXPECT_STREQ(definition->columns.objects[0]->name, L"who");
  EXPECT_STREQ(definition->computes.objects[0]->name, L"pageline");
  EXPECT_EQ(gvRichTextFindField(instance_, L"TWICE"), definition->computes.objects[1]);
  EXPECT_TRUE(gvRichTextKnownList(&definition->columns));
  EXPECT_FALSE(gvRichTextKnownList(definition));
}

TEST_F(RichTextReport, ListsAnswerByColumnAndRefuseStrangers) {
  const GVRichTextDefinition* definition = Definition();
  ASSERT_NE(definition, nullptr);
  void* columns = const_cast<GVRichTextFieldList*>(&definition->columns);
  wchar_t* name = nullptr;
  EXPECT_EQ(S()->RtcFieldNameOfColumn(sem_, columns, 2, &name), 1);
  EXPECT_STREQ(name, L"n");
  int32_t flag = -1;
  EXPECT_EQ(S()->RtcColumnInTabOrder(sem_, columns, 1, &flag), 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(S()->RtcObjectInTabOrder(sem_, definition->columns.objects[0], &flag), 1);
  EXPECT_EQ(flag, 1);
  // A list or object the engine did not hand out is read as none.
  GVRichTextFieldList stranger = definition->columns;
  EXPECT_EQ(S()->RtcFieldNameOfColumn(sem_, &stranger, 2, &name), 1);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(S()->RtcObjectInTabOrder(sem_, &stranger, &flag), 1);
  EXPECT_EQ(flag, 0);
  GVRtcColumnDescription description{};
  EXPECT_EQ(S()->RtcDescribeColumn(sem_, instance_, definition->columns.objects[0], &description), 1);
  EXPECT_STREQ(description.name, L"who");
  EXPECT_EQ(description.object, definition->columns.objects[0]);
  EXPECT_EQ(description.options & 0x24, 0x24) << "visible, in the tab order";
}

// A field the report destroys after it was bound is no longer read through the lists.
TEST_F(RichTextReport, ADestroyedFieldIsNoLongerRead) {
  const GVRichTextDefinition* definition = Definition();
  ASSERT_NE(definition, nullptr);
  void* columns = const_cast<GVRichTextFieldList*>(&definition->columns);
  GVGobRecord* who = definition->columns.objects[0];
  wchar_t* error = nullptr;
  ASSERT_EQ(S()->Modify(sem_, instance_, L"destroy who", &error), 1);
  ASSERT_EQ(error, nullptr) << Narrow(error);
  const GVRichTextDefinition* now = Definition();
  wchar_t* name = reinterpret_cast<wchar_t*>(1);
  EXPECT_EQ(S()->RtcFieldNameOfColumn(sem_, columns, 1, &name), 1);
  EXPECT_EQ(name, nullptr);
  int32_t flag = -1;
  EXPECT_EQ(S()->RtcObjectInTabOrder(sem_, who, &flag), 1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(now, definition) << "not bound again";
}

// Only a string expression gets the control's page-number literal, and only with the
// page flag.
TEST_F(RichTextReport, ComputedTextsTakeThePageLiteralWithThePageFlag) {
  const std::wstring paged = ComputeText(L"pageline", 0, 1);
  EXPECT_EQ(paged.rfind(L"Page $$PAGENO$$ of ", 0), 0u) << Narrow(paged);
  const std::wstring plain = ComputeText(L"pageline", 0, 0);
  EXPECT_EQ(plain.find(L"$$PAGENO$$"), std::wstring::npos) << Narrow(plain);
  EXPECT_EQ(ComputeText(L"twice", 2, 1), L"6");
  // The field's own expression is back afterwards.
  EXPECT_EQ(ComputeText(L"pageline", 0, 0), plain);
}

TEST_F(RichTextReport, EventValuesStayInsideTheirEightWords) {
  int32_t out = -1;
  EXPECT_EQ(S()->RtcSetEventValue(sem_, instance_, 7, 42, &out), 1);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(instance_->eventArgs[7], 42u);
  EXPECT_EQ(S()->RtcSetEventValue(sem_, instance_, 8, 43, &out), 1);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(S()->RtcSetEventValue(sem_, instance_, -1, 43, &out), 1);
  EXPECT_EQ(out, 0);
}

// What the host read in the event words while it handled a notification.
std::vector<std::wstring>& DeliveredTexts() {
  static std::vector<std::wstring> texts;
  return texts;
}
GVInstance*& DeliveringInstance() {
  static GVInstance* instance = nullptr;
  return instance;
}
LRESULT CALLBACK RecordEventTexts(HWND, UINT, WPARAM, LPARAM, void*, uint32_t) {
  for (int index : {1, 2}) {
    const auto* text = reinterpret_cast<const wchar_t*>(DeliveringInstance()->eventArgs[index]);
    DeliveredTexts().push_back(text ? text : L"<null>");
  }
  return 0;
}

// The event text a notification frees after delivery is the engine's own copy: a column's
// name and the caller's item text stay whole, delivered or not (with a host and without).
TEST_F(RichTextReport, NotificationsFreeOnlyTheirOwnEventTexts) {
  const GVRichTextDefinition* definition = Definition();
  ASSERT_NE(definition, nullptr);
  void* columns = const_cast<GVRichTextFieldList*>(&definition->columns);
  GVGobRecord* who = definition->columns.objects[0];
  gvSetEventMasks(instance_, GV_MASKA_ITEM_CHANGED, 0);
  for (bool host : {true, false}) {
    SCOPED_TRACE(host ? "with a host" : "without a host");
    DeliveredTexts().clear();
    DeliveringInstance() = instance_;
    gvSetHostCallback(instance_, host ? &RecordEventTexts : nullptr, 0);
    int32_t out = -1;
    // Set twice before one notification: the first copy is not lost to the second.
    EXPECT_EQ(S()->RtcSetEventColumnName(sem_, instance_, 1, columns, 1, &out), 1);
    EXPECT_EQ(S()->RtcSetEventColumnName(sem_, instance_, 1, columns, 1, &out), 1);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(S()->RtcNotify(sem_, instance_, GV_NOTIFY_ITEM_CHANGED, &out), 1);
    // The caller's own pool text, which it frees itself afterwards.
    wchar_t* text = KcPoolStrDup(instance_->pool, L"17", nullptr);
    EXPECT_EQ(S()->RtcSetItemText(sem_, instance_, 2, 1, text, columns, 1, 0, &out), 1);
    EXPECT_EQ(out, 0);
    EXPECT_STREQ(text, L"17");
    KcPoolFree(instance_->pool, text);
    // Blocks freed wrongly would be handed out again here and overwrite the name.
    std::vector<wchar_t*> reuse;
    for (int i = 0; i < 8; ++i) reuse.push_back(KcPoolStrDup(instance_->pool, L"xyz", nullptr));
    EXPECT_STREQ(who->name, L"who");
    wchar_t* name = nullptr;
    EXPECT_EQ(S()->RtcFieldNameOfColumn(sem_, columns, 1, &name), 1);
    EXPECT_STREQ(name, L"who");
    for (wchar_t* block : reuse) KcPoolFree(instance_->pool, block);
    if (host) {
      ASSERT_EQ(DeliveredTexts().size(), 4u);
      EXPECT_EQ(DeliveredTexts()[0], L"who");
      EXPECT_EQ(DeliveredTexts()[2], L"who");
      EXPECT_EQ(DeliveredTexts()[3], L"17");
    } else {
      EXPECT_TRUE(DeliveredTexts().empty());
    }
    EXPECT_EQ(instance_->eventText, nullptr);
  }
  gvSetHostCallback(instance_, nullptr, 0);
  wchar_t* text = nullptr;
  EXPECT_EQ(S()->RtcFormatItem(sem_, instance_, nullptr, 2, 1, &text), 1);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, L"17");
  KcPoolFree(instance_->pool, text);
}

// Entering recovery hands the frame record over as data and arms nothing: the answer is
// always "no error came back".
TEST_F(RichTextReport, RecoveryEntriesPassTheFrameAsData) {
  uint8_t frame[64];
  memset(frame, 0xAB, sizeof(frame));
  int32_t out = -1;
  EXPECT_EQ(S()->RtcEnterRecovery(sem_, instance_, frame, &out), 1);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(frame[1], 0) << "a frame record, not the caller's bytes";
  EXPECT_EQ(S()->RtcRestoreRecovery(sem_, instance_, frame), 1);
  EXPECT_EQ(S()->RtcEnterRecovery(sem_, nullptr, frame, &out), 0);
}

TEST_F(RichTextReport, ItemServicesFormatAndSetThroughTheTable) {
  wchar_t* text = nullptr;
  EXPECT_EQ(S()->RtcFormatItem(sem_, instance_, nullptr, 2, 1, &text), 1);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, L"bob");
  KcPoolFree(instance_->pool, text);
  int32_t status = -9;
  EXPECT_EQ(S()->RtcSetItemText(sem_, instance_, 2, 2, L"17", nullptr, 0, 0, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(S()->RtcFormatItem(sem_, instance_, nullptr, 2, 2, &text), 1);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, L"17");
  KcPoolFree(instance_->pool, text);
  int32_t value = 5, read = 0;
  EXPECT_EQ(S()->RtcReadValueA(sem_, &value, &read), 1);
  EXPECT_EQ(read, 5);
  EXPECT_EQ(S()->RtcReadValueB(sem_, nullptr, &read), 1);
  EXPECT_EQ(read, 0);
}

// --- through the rich-text control --------------------------------------------------------------

TEST(RichTextControl, RtfBecomesItsPlainText) {
  const std::string out =
      Gvtool(DocumentReport({"{\\rtf1\\ansi Hello {\\b bold} world\\par Second & <b>\\par}", "plain & text"}),
             {L"--rtf-plain", L"1", L"1", L"--rtf-plain", L"2", L"doc", L"--rtf-plain", L"3", L"1"});
  if (out.empty()) GTEST_SKIP() << "the rich-text module is not there";
  EXPECT_EQ(out, "Hello bold world\nSecond & <b>\nplain & text\n! -1\n");
}

TEST(RichTextControl, MeasuredHeightsGrowWithParagraphs) {
  const std::string out = Gvtool(DocumentReport({"{\\rtf1\\ansi one\\par}", "{\\rtf1\\ansi one\\par two\\par}",
                                                 "{\\rtf1\\ansi one\\par two\\par three\\par four\\par}"}),
                                 {L"--rtf-measure", L"1", L"1", L"300", L"--rtf-measure", L"2", L"1", L"300",
                                  L"--rtf-measure", L"3", L"1", L"300"});
  if (out.empty()) GTEST_SKIP() << "the rich-text module is not there";
  int heights[3] = {};
  ASSERT_EQ(sscanf(out.c_str(), "%d\n%d\n%d", &heights[0], &heights[1], &heights[2]), 3) << out;
  EXPECT_GT(heights[0], 0) << out;
  EXPECT_GT(heights[1], heights[0]) << out;
  EXPECT_GT(heights[2], heights[1]) << out;
}

// A rich-text report gets its control window of the host class, whose messages go to
// the module; the computed field's text is the one the control prints.
TEST(RichTextControl, ARichTextReportsComputedFieldAnswersThroughItsWindow) {
  const std::string source =
      "release 17;\ngridvale(processing=7)\n"
      "table(column=(type=char(20) name=who dbname=\"who\") retrieve=\"select who from t\")\n"
      "column(band=detail id=1 name=Who)\n"
      "compute(band=detail name=Line expression=\"who + ' on page ' + string(page())\")\n"
      "data(\"ann\", \"bob\")\n";
  const std::string out = Gvtool(source, {L"--rtf-compute", L"LINE", L"2", L"--rtf-compute", L"none", L"1"});
  EXPECT_EQ(out, "bob on page $$PAGENO$$\n! no field none\n");
}

// The richtext.* attributes of a rich-text report are the control's options: modify
// sets them and describe reads them back through the report's window.
TEST(RichTextControl, RichTextAttributesReachTheControl) {
  const std::string source =
      "release 17;\ngridvale(processing=7)\n"
      "table(column=(type=char(20) name=who dbname=\"who\") retrieve=\"select who from t\")\n"
      "column(band=detail id=1 name=who)\ndata(\"ann\")\n";
  const std::string out =
      Gvtool(source, {L"--rtf-measure", L"1", L"1", L"100", L"-d", L"gridvale.richtext.wordwrap", L"-m",
                      L"gridvale.richtext.wordwrap=no", L"-d", L"gridvale.richtext.wordwrap", L"-m",
                      L"gridvale.richtext.toolbar=yes", L"-d", L"gridvale.richtext.toolbar"});
  if (out.empty()) GTEST_SKIP() << "the rich-text module is not there";
  EXPECT_EQ(out.substr(out.find('\n') + 1), "yes\n\nno\n\nyes\n");
}

// Without a rich-text control (a report that asks for no prompts gets none, and a
// window-less one has none) the richtext.* options are refused with a message, never
// answered as done.
TEST(RichTextControl, RichTextAttributesWithoutTheControlAreRefused) {
  for (const bool noPrompt : {true, false}) {
    const std::string source =
        std::string("release 17;\ngridvale(processing=7") + (noPrompt ? " nouserprompt=yes" : "") +
        ")\ntable(column=(type=char(20) name=who dbname=\"who\") retrieve=\"select who from t\")\n"
        "column(band=detail id=1 name=who)\ndata(\"ann\")\n";
    std::vector<std::wstring> args = {L"-"};
    if (noPrompt) args.insert(args.end(), {L"--send", L"0"});  // asks for the control window
    args.insert(args.end(), {L"-d", L"gridvale.richtext.backcolor", L"-m", L"gridvale.richtext.backcolor=255", L"-m",
                             L"gridvale.richtext.wordwrap=no", L"-d", L"gridvale.richtext.backcolor"});
    const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args, source);
    ASSERT_EQ(run.exitCode, 0u) << run.out;
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(run.out.substr(at, end - at));
    const size_t first = noPrompt ? 1 : 0;
    ASSERT_EQ(lines.size(), first + 4) << run.out;
    if (noPrompt) {
      EXPECT_EQ(lines[0], "the control window could not be made");
    }
    EXPECT_FALSE(lines[first + 1].empty()) << noPrompt << ": the modify answered success";
    EXPECT_FALSE(lines[first + 2].empty()) << noPrompt << ": the modify answered success";
    EXPECT_EQ(lines[first + 3], lines[first]) << noPrompt << ": the option changed";
    EXPECT_NE(lines[first + 3], "255");
  }
}

// A cell's rich text is printed by the control into the cell's rectangle, and nowhere
// outside it.
TEST(RichTextControl, AValueIsDrawnIntoItsCellOnly) {
  Documents d({"{\\rtf1\\ansi {\\b WWWW MMMM}\\par}"});
  ASSERT_NE(d.host, nullptr);
  if (!d.Ready()) GTEST_SKIP() << "the rich-text module is not there";
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -100, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  memset(bits, 0xFF, 200 * 100 * 4);
  GVPaintContext paint;
  paint.dc = dc;
  const RECT cell = {20, 10, 180, 60};
  d.host->DrawValue(&paint, 0, d.Column(), cell);
  GdiFlush();
  int inside = 0, outside = 0;
  const auto* pixel = static_cast<const uint32_t*>(bits);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      if ((pixel[y * 200 + x] & 0xFFFFFF) != 0xFFFFFF)
        ++(x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom ? inside : outside);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

namespace {

int g_measures = 0;
WNDPROC g_hostProcedure = nullptr;
LRESULT CALLBACK CountMeasures(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == 3141) ++g_measures;
  return CallWindowProcW(g_hostProcedure, window, message, wParam, lParam);
}

}  // namespace

// With the cache switched on a shown cell is measured by the control once; a row
// outside the shown rows is measured each time.
TEST(RichTextControl, TheHeightCacheMeasuresAShownCellOnce) {
  Documents d({"{\\rtf1\\ansi a\\par}", "{\\rtf1\\ansi b\\par c\\par}", "d"});
  ASSERT_NE(d.host, nullptr);
  if (!d.Ready()) GTEST_SKIP() << "the rich-text module is not there";
  GVRichTextHost* host = d.host;
  g_hostProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(host->HostWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountMeasures)));
  d.instance->rowData->firstShownRow = 0;
  d.instance->rowData->lastShownRow = 1;
  GVGobRecord* column = d.Column();
  host->SwitchCache(true);
  const int32_t first = host->MeasureColumn(nullptr, 1, column, 200);
  EXPECT_GT(first, 0);
  EXPECT_EQ(host->MeasureColumn(nullptr, 1, column, 200), first);
  EXPECT_EQ(g_measures, 1);
  host->MeasureColumn(nullptr, 2, column, 200);
  host->MeasureColumn(nullptr, 2, column, 200);
  EXPECT_EQ(g_measures, 3) << "row 2 is not shown";
  host->SwitchCache(false);
  EXPECT_EQ(host->MeasureColumn(nullptr, 1, column, 200), first);
  EXPECT_EQ(g_measures, 4);
}
