// The input fields of a rich-text report: computed and column fields read at load with
// their expressions, formats, flags and widths, in the lists' order (the first field, then
// the others from the last), the computed fields known by name, and freed by the next load.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_base.h"
#include "layout/control_record.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/report_records.h"
#include "layout/richtext_fields.h"

namespace {

// The set-up runs once, on the first call, and later calls return the same pointer, even a null
// one, so a test checks it before use. It also sets the module that the test passes when it
// creates the canvas window, so it must run before that.
SyIdeContext* Ide() {
  static SyIdeContext* ide = [] {
    KcSetQuiet(1);
    SyIdeContext* made = KxsHostCreate(0);
    kxgvd::SetModule(GetModuleHandleW(nullptr));
    KXGVD_Init(GetModuleHandleW(nullptr));
    return made;
  }();
  return ide;
}

// Names are written with capitals (Who, Twice) and expected back in lower case. Each column leaves
// out or changes different settings, so defaults show beside explicit values. Only who and twice
// stand in the detail text, yet all six fields are expected in the lists.
const wchar_t kRichText[] =
    L"release 17;\r\ngridvale(processing=7)\r\ndetail(text=\"<<who>> <<twice>>\")\r\n"
    L"table(column=(type=char(20) name=who dbname=\"who\") column=(type=long name=n dbname=\"n\") "
    L"column=(type=char(5) name=c dbname=\"c\") retrieve=\"select who, n, c from t\")\r\n"
    L"column(band=detail id=1 name=Who format=\"#,##0\" width=\"80\" lineremove=yes)\r\n"
    L"column(band=detail id=2 name=N multiline=yes width.autosize=yes alignment=\"1\")\r\n"
    L"column(band=detail id=3 name=C visible=\"0\")\r\n"
    L"compute(band=detail name=Twice expression=\"n * 2\" format=\"0.00\")\r\n"
    L"compute(band=detail name=Third expression=\"n / 3\")\r\n"
    L"compute(band=detail name=Fourth expression=\"n / 4\")\r\n";

struct Field {
  std::wstring name, expression, format;
  uint16_t flags;
  int16_t width;
};

// Copies the strings out of the linked list, so the results can be indexed and compared by value.
// A null string becomes an empty one, which is why a column field's missing expression and an
// empty one look the same here; a null list gives an empty vector.
std::vector<Field> Fields(const GvInputField* list) {
  std::vector<Field> fields;
  for (; list; list = list->next)
    fields.push_back({list->name ? list->name : L"", list->expression ? list->expression : L"",
                      list->format ? list->format : L"", list->flags, list->width});
  return fields;
}

}  // namespace

TEST(RichTextFields, ReadAtLoadInTheListsOrder) {
  SyIdeContext* ide = Ide();
  ASSERT_NE(ide, nullptr);
  GvPainterContext context{};
  context.ide = ide;
  context.pool = ide->pool;
  context.subPool = KcSubPoolOpen(ide->pool);
  context.painterName = const_cast<wchar_t*>(L"Gridvale");
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  context.viewWindow = parent;
  // The canvas is a child of the parent window, so destroying the parent at the end destroys it
  // too.
  context.canvas = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD, 0, 0, 800, 600, parent, reinterpret_cast<HMENU>(1),
                                   kxgvd::Module(), nullptr);
  ASSERT_TRUE(pgvMakeNameTable(&context));
  ASSERT_EQ(pgvReloadReport(&context, kRichText, GV_RELOAD_SYNTAX), 0);
  ASSERT_EQ(context.style, 7);
  ASSERT_NE(context.records, nullptr);
  // This pointer belongs to the loaded report and must not be used after the second reload below.
  const GvRichTextSettings* rich = context.records->richText;
  ASSERT_NE(rich, nullptr);

  // The flags of a field that sets neither visible nor width.autosize. C has visible="0" and keeps
  // only the no-autosize flag; N has width.autosize=yes and loses that one, but gains multiline
  // and alignment.
  const uint16_t shown = GV_INPUT_VISIBLE | GV_INPUT_NO_AUTOSIZE;
  const std::vector<Field> columns = Fields(rich->columnFields);
  // A fatal check, because the loop below indexes the three expected rows by this size.
  ASSERT_EQ(columns.size(), 3u);
  // Ids 1, 2, 3 come back as 1, 3, 2: who first, then c and n from the last. A column without a
  // format reads as [general], and one without a width as 0.
  const Field expectedColumns[] = {
      {L"who", L"", L"#,##0", static_cast<uint16_t>(shown | GV_INPUT_LINE_REMOVE), 80},
      {L"c", L"", L"[general]", GV_INPUT_NO_AUTOSIZE, 0},
      {L"n", L"", L"[general]", GV_INPUT_VISIBLE | GV_INPUT_MULTILINE | GV_INPUT_ALIGNMENT, 0},
  };
  for (size_t i = 0; i < columns.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(columns[i].name, expectedColumns[i].name);
    EXPECT_EQ(columns[i].format, expectedColumns[i].format);
    EXPECT_EQ(columns[i].flags, expectedColumns[i].flags);
    EXPECT_EQ(columns[i].width, expectedColumns[i].width);
  }
  const std::vector<Field> computed = Fields(rich->computedFields);
  ASSERT_EQ(computed.size(), 3u);
  EXPECT_EQ(computed[0].name, L"twice");
  EXPECT_EQ(computed[0].expression, L"n * 2");
  EXPECT_EQ(computed[0].format, L"0.00");
  // Twice, Third, Fourth in the source become twice, fourth, third by the same rule.
  EXPECT_EQ(computed[1].name, L"fourth");
  EXPECT_EQ(computed[2].name, L"third");
  EXPECT_EQ(computed[2].expression, L"n / 3");
  // The computed fields are known by name, with records of kind 8, but not on the canvas.
  for (const GvInputField* field = rich->computedFields; field; field = field->next) {
    ASSERT_NE(field->record, nullptr);
    EXPECT_EQ(field->record->kind, GV_KIND_COMPUTE);
    EXPECT_STREQ(field->record->source, field->expression);
    // The name is refused because the load has already taken it.
    EXPECT_FALSE(pgvIsValidControlName(&context, field->name, 1));
  }
  EXPECT_EQ(kxDrawGetGobFirst(context.canvas), nullptr);

  // The next load frees them: a plain report has none and the names are free again.
  const wchar_t plain[] =
      L"release 17;\r\ngridvale(processing=0)\r\nheader(height=0)\r\ndetail(height=20)\r\nsummary(height=0)\r\n"
      L"footer(height=0)\r\ntable(column=(type=long name=n dbname=\"n\") retrieve=\"select n from t\")\r\n";
  ASSERT_EQ(pgvReloadReport(&context, plain, GV_RELOAD_SYNTAX), 0);
  EXPECT_EQ(context.records->richText, nullptr);
  // The name is given as a literal, since the field that held it went with the first report.
  EXPECT_TRUE(pgvIsValidControlName(&context, L"twice", 1));

  // The layout is freed while its name table, windows and sub-pool still exist; the table is
  // emptied before it is destroyed, and the sub-pool closes last.
  pgvFreeLayout(&context);
  pgvClearNameTable(&context);
  KcHashDestroy(context.names);
  DestroyWindow(parent);
  KcSubPoolClose(context.pool, context.subPool);
}
