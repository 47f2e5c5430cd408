// The gobs of an embedded document in report source: the OLE object, the table blob
// and the ink picture compiled, refused, described, modified, written back and carried
// through the object image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/syntax_context.h"
#include "gobs/gob_base.h"
#include "gobs/gob_embedded.h"
#include "kxcommon/kc_pool.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/modify.h"
#include "model/object_image.h"
#include "report_sources.h"
#include "rowstore/table_data.h"

using reportsources::Compiled;
using reportsources::Written;

namespace {

const wchar_t kHead[] =
    L"release 17;\r\n"
    L"gridvale(units=0 color=1073741824 processing=0)\r\n"
    L"header(height=100)\r\n"
    L"summary(height=0)\r\n"
    L"footer(height=0)\r\n"
    L"detail(height=80)\r\n"
    L"table(column=(type=long updatewhereclause=yes key=yes name=id dbname=\"id\")\r\n"
    L" column=(type=char(20) updatewhereclause=yes name=title dbname=\"title\")\r\n"
    L" column=(type=blob name=doc dbname=\"doc\")\r\n"
    L" column=(type=blob name=ink dbname=\"ink\"))\r\n";

std::wstring Source(const std::wstring& gobs) { return kHead + gobs; }

// The lines of the written source that begin with `kind`.
std::wstring Sections(const std::wstring& written, const std::wstring& kind) {
  std::wstring out;
  for (size_t at = 0; at < written.size();) {
    size_t end = written.find(L"\r\n", at);
    if (end == std::wstring::npos) end = written.size();
    const std::wstring line = written.substr(at, end - at);
    if (line.rfind(kind, 0) == 0) out += line + L"\n";
    at = end + 2;
  }
  return out;
}

std::wstring Ask(GVInstance* instance, const std::wstring& request) {
  wchar_t* answer = Get_Describe(instance, request.c_str());
  if (!answer) return L"<null>";
  std::wstring text(answer);
  KcPoolFree(instance->pool, answer);
  return text;
}

std::wstring Modify(GVInstance* instance, const std::wstring& text) {
  wchar_t* error = gvModify(instance->report, text.c_str());
  if (!error) return L"";
  std::wstring result(error);
  KcPoolFree(instance->pool, error);
  return result;
}

GVGobRecord* First(GVInstance* instance, uint16_t kind) {
  for (GVBandRecord* band : {instance->detailBand, instance->headerBands})
    for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob; gob = gob->next)
      if (gob->kind == kind) return gob;
  return nullptr;
}

const wchar_t kOle[] =
    L"ole(band=detail name=chart x=\"10\" y=\"4\" height=\"60\" width=\"200\" border=\"2\" "
    L"clientname=\"Sales ~\"chart~\"\" groupby=\"title\" target=\"title,id\" range=-2 activation=0 "
    L"displaytype=0 contentsallowed=1 linkupdateoptions=1 binaryindex=3 type=1 tabsequence=5 "
    L"tooltip.tip=\"a chart\" isdragtarget=yes sizetodisplay=1 accessiblerole=9)\r\n";
const wchar_t kBlobs[] =
    L"tableblob(band=detail name=doc_ole id=3 x=\"220\" y=\"4\" height=\"60\" width=\"100\" table=\"docs\" "
    L"keyclause=\"id = :id\" oleclass=\"KxTest.Drawing\" clientname=\"Doc\" tabsequence=7 drawmode=18)\r\n"
    L"tableblob(band=detail name=doc_rtf id=3 x=\"330\" y=\"4\" height=\"60\" width=\"100\" table=\"docs\" "
    L"keyclause=\"id = :id\" filetype=\"RTF\" richedit.vscrollbar=yes height.autosize=yes)\r\n";
const wchar_t kInk[] =
    L"inkpic(band=detail name=sig id=4 x=\"440\" y=\"4\" height=\"60\" width=\"100\" table=\"docs\" "
    L"keyclause=\"id = :id\" backimage=\"pad.bmp\" pointer=\"Cross!\")\r\n";

TEST(EmbeddedGobs, KeywordTablesAreSortedAndSearchable) {
  for (const GVGobKeywordTable* table : {&gvOleKeywords, &gvTableBlobKeywords, &gvInkPicKeywords}) {
    for (int i = 1; i < table->count; ++i)
      EXPECT_LT(gvKeywordCompare(table->entries[i - 1].name, table->entries[i].name), 0) << table->entries[i].name;
    for (int i = 0; i < table->count; ++i)
      EXPECT_EQ(gvGobLookupKeyword(table->entries[i].name, *table), table->entries[i].token);
  }
  EXPECT_EQ(gvTableBlobKeywords.count, 36);
  EXPECT_EQ(gvInkPicKeywords.count, 49);
}

// Each kind compiles into its record, and its written source compiles again to the
// same source.
TEST(EmbeddedGobs, CompileAndWriteBack) {
  Compiled compiled(Source(std::wstring(kOle) + kBlobs + kInk));
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  GVInstance* instance = compiled.instance;

  auto* ole = reinterpret_cast<GVOleGobRecord*>(First(instance, GV_GOB_OLE));
  ASSERT_NE(ole, nullptr);
  EXPECT_EQ(ole->range, -2);
  EXPECT_EQ(ole->activation, 0);
  EXPECT_EQ(ole->contentsAllowed, 1);
  EXPECT_EQ(ole->binaryIndex, 3);
  EXPECT_EQ(ole->oleKind, 1);
  EXPECT_EQ(ole->oleFlags, GV_OLE_DRAG_TARGET | GV_OLE_HAS_BINARY_INDEX);
  EXPECT_EQ(ole->self, ole);
  EXPECT_EQ(ole->instance, instance);
  EXPECT_STREQ(ole->clientName, L"Sales \"chart\"");
  EXPECT_NE(ole->head.flags & GV_GOB_FLAG_SIZETODISPLAY, 0);
  EXPECT_NE(instance->modeFlags & GV_MODE_OLE_ROW_OBJECTS, 0u);
  EXPECT_EQ(gvGobTabSequence(&ole->head), 5);

  auto* blob = reinterpret_cast<GVTableBlobGobRecord*>(First(instance, GV_GOB_TABLEBLOB));
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->id, 3);
  EXPECT_STREQ(blob->table, L"docs");
  EXPECT_STREQ(blob->keyClause, L"id = :id");
  EXPECT_EQ(blob->fileType, GV_BLOB_FILE_OLE);
  EXPECT_EQ(blob->drawMode, 2u);  // the low four bits of 18
  EXPECT_EQ(instance->rowData->columns[3].boundControl, &blob->head);
  auto* rtf = reinterpret_cast<GVTableBlobGobRecord*>(blob->head.next);
  ASSERT_NE(rtf, nullptr);
  EXPECT_EQ(rtf->fileType, GV_BLOB_FILE_RTF);
  EXPECT_EQ(rtf->richEditFlags, GV_BLOB_RICHEDIT_VSCROLLBAR);

  auto* ink = reinterpret_cast<GVInkPicGobRecord*>(First(instance, GV_GOB_INKPIC));
  ASSERT_NE(ink, nullptr);
  EXPECT_EQ(ink->head.pointer, nullptr);  // the kind keeps its pointer in its own part
  EXPECT_NE(ink->pointer, nullptr);
  EXPECT_EQ(ink->eraserWidth, 212);
  EXPECT_EQ(ink->dynamicRendering, 1);
  EXPECT_EQ(ink->enabled, 1);
  EXPECT_EQ(ink->rowInDetail, 0);

  const std::wstring written = Written(instance);
  const std::wstring oles = Sections(written, L"ole(");
  EXPECT_NE(oles.find(L"clientname=\"Sales ~\"chart~\"\" range=-2 displaytype=0 activation=0 contentsallowed=1 "
                      L"linkupdateoptions=1 isdragtarget=yes binaryindex=3 "),
            std::wstring::npos)
      << oles;
  EXPECT_NE(oles.find(L"groupby=\"title\" target=\"title,id\""), std::wstring::npos) << oles;
  EXPECT_EQ(oles.find(L" type="), std::wstring::npos) << oles;  // the kind is not written
  const std::wstring blobs = Sections(written, L"tableblob(");
  EXPECT_NE(blobs.find(L"id=3 "), std::wstring::npos) << blobs;
  EXPECT_NE(blobs.find(L"table=\"docs\" keyclause=\"id = :id\" "), std::wstring::npos) << blobs;
  EXPECT_NE(blobs.find(L"filetype=\"rtf\""), std::wstring::npos) << blobs;
  EXPECT_EQ(blobs.find(L"filetype=\"ole\""), std::wstring::npos) << blobs;
  EXPECT_EQ(blobs.find(L"drawmode"), std::wstring::npos) << blobs;
  const std::wstring inks = Sections(written, L"inkpic(");
  EXPECT_NE(inks.find(L"inkpic.dynamicrendering=yes inkpic.highcontrastink=yes inkpic.inkenabled=yes enabled=yes "),
            std::wstring::npos)
      << inks;
  EXPECT_NE(inks.find(L"inkpic.eraserwidth=212 "), std::wstring::npos) << inks;
  EXPECT_EQ(inks.find(L"row_in_detail"), std::wstring::npos) << inks;

  Compiled again(written);
  ASSERT_NE(again.instance, nullptr) << again.error << L"\n" << written;
  EXPECT_EQ(Written(again.instance), written);
}

// A section that misses what its kind needs, or carries what it refuses, fails the
// whole compile.
TEST(EmbeddedGobs, RefusedSections) {
  const struct {
    const char* label;
    const wchar_t* gob;
  } cases[] = {
      {"ole without width", L"ole(band=detail x=\"1\" y=\"1\" height=\"1\")"},
      {"ole attributes", L"ole(band=detail x=\"1\" y=\"1\" height=\"1\" width=\"1\" attributes=1)"},
      {"ole clientname not a string", L"ole(band=detail x=\"1\" y=\"1\" height=\"1\" width=\"1\" clientname=5)"},
      {"ole blob without clientname",
       L"tableblob(band=detail id=3 x=\"1\" y=\"1\" height=\"1\" width=\"1\" table=\"t\" keyclause=\"k\" "
       L"oleclass=\"c\")"},
      {"ole blob without class or template",
       L"tableblob(band=detail id=3 x=\"1\" y=\"1\" height=\"1\" width=\"1\" table=\"t\" keyclause=\"k\" "
       L"clientname=\"c\")"},
      {"blob on a char column",
       L"tableblob(band=detail id=2 x=\"1\" y=\"1\" height=\"1\" width=\"1\" table=\"t\" keyclause=\"k\" "
       L"filetype=\"img\")"},
      {"blob without keyclause",
       L"tableblob(band=detail id=3 x=\"1\" y=\"1\" height=\"1\" width=\"1\" table=\"t\" filetype=\"img\")"},
      {"blob of another file type",
       L"tableblob(band=detail id=3 x=\"1\" y=\"1\" height=\"1\" width=\"1\" table=\"t\" keyclause=\"k\" "
       L"filetype=\"pdf\")"},
      {"blob beyond the columns",
       L"tableblob(band=detail id=9 x=\"1\" y=\"1\" height=\"1\" width=\"1\" table=\"t\" keyclause=\"k\" "
       L"filetype=\"img\")"},
      {"ink without backimage",
       L"inkpic(band=detail id=4 x=\"1\" y=\"1\" height=\"1\" width=\"1\" table=\"t\" keyclause=\"k\")"},
      {"ink fittocurve",
       L"inkpic(band=detail id=4 x=\"1\" y=\"1\" height=\"1\" width=\"1\" table=\"t\" keyclause=\"k\" "
       L"backimage=\"b\" ink.fittocurve=yes)"},
      {"ink type",
       L"inkpic(band=detail id=4 x=\"1\" y=\"1\" height=\"1\" width=\"1\" table=\"t\" keyclause=\"k\" "
       L"backimage=\"b\" type=1)"},
      {"ink row beyond the detail",
       L"inkpic(band=detail id=4 x=\"1\" y=\"1\" height=\"1\" width=\"1\" table=\"t\" keyclause=\"k\" "
       L"backimage=\"b\" row_in_detail=2)"},
      {"ink on a long column",
       L"inkpic(band=detail id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" table=\"t\" keyclause=\"k\" "
       L"backimage=\"b\")"},
  };
  for (const auto& c : cases) {
    Compiled compiled(Source(std::wstring(c.gob) + L"\r\n"));
    EXPECT_EQ(compiled.instance, nullptr) << c.label;
    EXPECT_FALSE(compiled.error.empty()) << c.label;
  }
}

TEST(EmbeddedGobs, DescribeAnswers) {
  Compiled compiled(Source(std::wstring(kOle) + kBlobs + kInk));
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  GVInstance* instance = compiled.instance;
  EXPECT_EQ(Ask(instance,
                L"chart.type chart.activation chart.range chart.binaryindex chart.clientname chart.sizetodisplay "
                L"chart.isdragtarget chart.tabsequence chart.x"),
            L"ole\n0\n-2\n3\nSales \"chart\"\n1\nyes\n5\n10");
  EXPECT_EQ(Ask(instance,
                L"doc_ole.type doc_ole.id doc_ole.table doc_ole.drawmode doc_ole.filetype doc_rtf.filetype "
                L"doc_rtf.richedit.vscrollbar doc_rtf.height.autosize"),
            L"tableblob\n3\ndocs\n2\n\"ole\"\n\"rtf\"\nyes\nyes");
  EXPECT_EQ(Ask(instance,
                L"sig.type sig.inkpic.eraserwidth sig.inkpic.dynamicrendering sig.enabled sig.id "
                L"sig.row_in_detail sig.backimage"),
            L"inkpic\n212\nyes\nyes\n4\n0\npad.bmp");
  // Named in the ink picture's table but not answered.
  EXPECT_EQ(Ask(instance, L"sig.accessiblename"), L"!");
}

TEST(EmbeddedGobs, ModifyTakesAndRefuses) {
  Compiled compiled(Source(std::wstring(kOle) + kBlobs + kInk));
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  GVInstance* instance = compiled.instance;
  const struct {
    const wchar_t* text;
    bool taken;
  } cases[] = {
      {L"chart.activation=1", true},
      {L"chart.activation=2", false},
      {L"chart.contentsallowed=2", true},
      {L"chart.contentsallowed=3", false},
      {L"chart.clientname=\"New\"", true},
      {L"chart.clientname=5", false},
      {L"chart.binaryindex=1", false},
      {L"chart.type=1", false},
      {L"chart.range=4", true},
      {L"chart.x=\"20\"", true},
      {L"doc_rtf.filetype=xps", true},
      {L"doc_rtf.filetype=\"pdf\"", false},
      {L"doc_ole.id=4", false},
      {L"doc_ole.keyclause=\"id = :id2\"", true},
      {L"doc_ole.drawmode=35", true},
      {L"sig.inkpic.backcolor=255", true},
      {L"sig.inkpic.eraserwidth=\"x\"", false},
      {L"sig.ink.fittocurve=yes", false},
      {L"sig.inkpic.autoerase=yes", true},
      {L"sig.row_in_detail=3", false},
  };
  for (const auto& c : cases) {
    const std::wstring error = Modify(instance, c.text);
    if (c.taken) EXPECT_EQ(error, L"") << c.text;
    else EXPECT_NE(error, L"") << c.text;
  }
  EXPECT_EQ(Ask(instance, L"chart.activation chart.contentsallowed chart.clientname chart.range chart.x"),
            L"1\n2\nNew\n4\n20");
  EXPECT_EQ(Ask(instance, L"doc_rtf.filetype doc_ole.keyclause doc_ole.drawmode"), L"\"xps\"\nid = :id2\n3");
  EXPECT_EQ(Ask(instance, L"sig.inkpic.backcolor sig.inkpic.autoerase"), L"255\nyes");
}

// The object image carries every field of the three kinds: a loaded report writes the
// same source, in either byte order.
TEST(EmbeddedGobs, ObjectImageRoundTrip) {
  Compiled compiled(Source(std::wstring(kOle) + kBlobs + kInk));
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  const std::wstring written = Written(compiled.instance);
  for (int otherOrder : {0, 1}) {
    uint32_t length = 0;
    void* bytes = gvObjectImageSave(compiled.instance, &length, otherOrder);
    ASSERT_NE(bytes, nullptr);
    wchar_t error[256] = {};
    GVInstance* loaded = gvObjectImageLoad(bytes, length, nullptr, error, 256);
    KcPoolFree(compiled.instance->pool, bytes);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(Written(loaded), written) << otherOrder;
    auto* ole = reinterpret_cast<GVOleGobRecord*>(First(loaded, GV_GOB_OLE));
    ASSERT_NE(ole, nullptr);
    EXPECT_EQ(ole->self, ole);
    EXPECT_EQ(ole->objectCount, 0);
    gvDestroyInstance(loaded);
  }
}

}  // namespace
