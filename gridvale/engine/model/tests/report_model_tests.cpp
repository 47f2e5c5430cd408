// The report object model: the report object of an instance, bands and groups, the name
// tables, Bind and the host hooks.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "core/instance_api.h"
#include "gobs/gob_objects.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

namespace {

// Each test starts from a new instance, links raw band, group and gob records into it, and then
// has makeReport build the report object over them, so the checks compare objects with the records
// they stand for. Records are mostly linked before makeReport, since later changes need a call of
// their own, such as CreateBandObjectFor, UpdateGroupFlags or RebuildNameTables. Teardown destroys
// the instances and compares the live object count with the one taken in set-up, so a leak shows
// in the test that caused it.
class ReportModel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the instance exists, so that objects made along with it are part of the leak
    // check too.
    baseline = GVObject::LiveCount();
    instance = gvNewInstance(nullptr);
    ASSERT_NE(instance, nullptr);
  }
  void TearDown() override {
    for (GVInstance* other : others) gvDestroyInstance(other);
    // TearDown also runs when the assertion in SetUp failed, and then there is no instance to
    // destroy.
    if (instance) gvDestroyInstance(instance);
    EXPECT_EQ(GVObject::LiveCount(), baseline) << "report objects leaked";
  }

  // A column gob record appended to a band's list.
  GVGobRecord* addGob(GVBandRecord* band, const wchar_t* name, uint16_t kind = GV_GOB_COLUMN, int16_t column = 0) {
    // The memory comes from the instance, so no test frees a record. The column record is used for
    // every kind, whatever kind says.
    auto* record = static_cast<GVColumnGobRecord*>(gvInstanceAlloc(instance, sizeof(GVColumnGobRecord)));
    record->head.kind = kind;
    // The name is a copy because building the name tables lower-cases it in place, which a string
    // literal would not allow.
    record->head.name = name ? gvInstanceStrDup(instance, name) : nullptr;
    record->head.band = band;
    record->columnNumber = column;
    record->tabSequence = 1;
    GVGobRecord* head = &record->head;
    // Appending at the tail makes the list order the order of the calls. The first gob gets a null
    // previous and becomes firstGob as well as lastGob.
    head->previous = band->lastGob;
    if (band->lastGob) band->lastGob->next = head;
    else band->firstGob = head;
    band->lastGob = head;
    // An unnamed gob raises this count as well.
    ++instance->namedObjectCount;
    return head;
  }

  GVGridvale* makeReport() {
    GVGridvale* report = nullptr;
    // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_EQ(gvCreateGridvaleObject(instance, &report), 1);
    instance->report = report;
    return report;
  }

  GVInstance* instance = nullptr;
  // A test that needs a second instance stores it here, and teardown then destroys it before the
  // main one.
  GVInstance* others[2] = {nullptr, nullptr};
  int32_t baseline = 0;
};

TEST_F(ReportModel, ReportObjectNeedsAKnownInstance) {
  // A made-up address that is compared but never dereferenced. It shows that a refused create
  // leaves the caller's pointer alone, while a refused get sets it to null.
  GVGridvale* untouched = reinterpret_cast<GVGridvale*>(0x1234);
  EXPECT_EQ(gvCreateGridvaleObject(nullptr, &untouched), 0);
  EXPECT_EQ(untouched, reinterpret_cast<GVGridvale*>(0x1234));
  GVGridvale* report = reinterpret_cast<GVGridvale*>(0x1234);
  EXPECT_EQ(gvGetGridvaleObject(nullptr, &report), 0);
  EXPECT_EQ(report, nullptr);
}

TEST_F(ReportModel, HeaderBandsKeepIndexOrderAndAreFound) {
  // Sections with indexes 3 and then 2 still give the order first, 2, 3.
  GVBandRecord* third = gvNewExtraHeaderBandRecord(instance, 3);
  GVBandRecord* second = gvNewExtraHeaderBandRecord(instance, 2);
  // Two bands are asked for, yet the list holds three: its head is the header with index 0.
  GVBandRecord* first = instance->headerBands;
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->next, third);
  EXPECT_EQ(third->previous, second);
  // The lookup takes the section number, counted from 1, while headerIndex counts from 0. Section
  // 3 is therefore the band whose headerIndex the loop below finds to be 2.
  EXPECT_EQ(gvFindHeaderBandRecord(instance, 3), third);

  GVGridvale* report = makeReport();
  int count = 0;
  for (GVHeaderBand* band = report->FirstHeaderBand(); band; band = band->next) {
    EXPECT_EQ(band->Record()->headerIndex, count);
    EXPECT_EQ(report->FindBand(band->Record()), band);
    EXPECT_EQ(band->KindCode(), GV_BAND_HEADER);
    EXPECT_STREQ(band->KindName(), L"header");
    ++count;
  }
  EXPECT_EQ(count, 3);
  EXPECT_EQ(report->LastHeaderBand()->Record(), third);
  EXPECT_EQ(report->FindBand(instance->detailBand), report->DetailBand());
  EXPECT_EQ(report->FindBand(instance->summaryBand), report->SummaryBand());
  EXPECT_EQ(report->FindBand(instance->footerBand), report->FooterBand());
  EXPECT_EQ(report->DetailBand()->IsKind(GV_BAND_DETAIL), 1);
  EXPECT_EQ(report->DetailBand()->IsKind(GV_BAND_SUMMARY), 0);

  // No background or foreground band until one is named.
  EXPECT_EQ(report->BackgroundBand(), nullptr);
  EXPECT_EQ(report->ForegroundBand(), nullptr);
  // The report object already exists, so the new record gets its band object only through this
  // call.
  report->CreateBandObjectFor(gvNewBackgroundBandRecord(instance));
  ASSERT_NE(report->BackgroundBand(), nullptr);
  EXPECT_EQ(report->FindBand(instance->backgroundBand), report->BackgroundBand());
  EXPECT_EQ(report->ForegroundBand(), nullptr);
}

TEST_F(ReportModel, GroupsAreListedByLevelAndFlagTheirHeaders) {
  GVGroupRecord* outer = gvNewGroupRecord(instance, 1, nullptr, 0);
  GVGroupRecord* inner = gvNewGroupRecord(instance, 2, nullptr, 0);
  ASSERT_TRUE(outer && inner);
  EXPECT_EQ(instance->groups, outer);
  EXPECT_EQ(instance->groupCount, 2);
  // Set before the report is built, so the flags must be right after creation, without a call to
  // UpdateGroupFlags.
  inner->header.autoSize = 1;
  addGob(&inner->trailer, L"total", GV_GOB_COMPUTE);

  GVGridvale* report = makeReport();
  EXPECT_EQ(report->GroupFlags(), GV_GROUPS_HEADER_AUTOSIZE);
  GVGroup* group = report->FindGroup(inner);
  ASSERT_NE(group, nullptr);
  // The outer group has level 1 and the inner one level 2, so the outer object comes directly
  // before the inner.
  EXPECT_EQ(group->previous, report->FindGroup(outer));
  EXPECT_EQ(report->FindBand(&inner->trailer), group->Trailer());
  EXPECT_NE(group->Trailer()->FirstGob(), nullptr);

  inner->header.autoSize = 0;
  outer->headerSuppress = 1;
  // The flags do not follow the records by themselves. They are worked out afresh here: the exact
  // comparison below fails if the auto-size bit from before is still set.
  report->UpdateGroupFlags();
  EXPECT_EQ(report->GroupFlags(), GV_GROUPS_HEADER_SUPPRESS);
}

TEST_F(ReportModel, NameTablesHoldLowerCaseNamesAndKeepTheFirst) {
  GVGobRecord* name = addGob(instance->detailBand, L"Emp_Name", GV_GOB_COLUMN, 1);
  // It differs from the first name only in case, so both become emp_name and compete for one table
  // entry.
  GVGobRecord* twin = addGob(instance->summaryBand, L"EMP_NAME", GV_GOB_COLUMN, 2);
  GVGobRecord* unnamed = addGob(instance->detailBand, nullptr, GV_GOB_TEXT);
  GVGridvale* report = makeReport();
  EXPECT_EQ(report->RebuildNameTables(), 1);
  EXPECT_STREQ(name->name, L"emp_name");  // lower-cased in place
  EXPECT_EQ(report->FindObjectByName(L"emp_name"), name);
  EXPECT_EQ(report->FindObjectByName(L"nothing"), nullptr);
  // Three gobs give one entry: the twin's name is already taken and the third gob has no name.
  EXPECT_EQ(KcHashCount(instance->nameTable), 1u);
  EXPECT_EQ(KcHashCount(report->GobTable()), 1u);

  // The twin's name finds the first object, bound to another column: the band
  // walk gives the right one.
  GVGob* twinObject = report->FindGob(twin);
  ASSERT_NE(twinObject, nullptr);
  EXPECT_EQ(twinObject->Record(), twin);
  EXPECT_EQ(report->FindGob(name)->Record(), name);
  // A gob without a name has no table entry, so it has to be found without the tables.
  ASSERT_NE(report->FindGob(unnamed), nullptr);
  EXPECT_EQ(report->FindGob(unnamed)->Record(), unnamed);

  // Freeing also clears the instance's pointer, and a later lookup answers null instead of reading
  // a freed table.
  report->FreeNameTables();
  EXPECT_EQ(instance->nameTable, nullptr);
  EXPECT_EQ(report->FindObjectByName(L"emp_name"), nullptr);
}

TEST_F(ReportModel, TablePrimesSizeTheTables) {
  static const struct {
    uint32_t n, prime;
  } cases[] = {{0, 7}, {6, 7}, {7, 13}, {500, 509}, {16380, 16381}, {16381, 16381}, {90000, 16381}};
  for (const auto& c : cases) EXPECT_EQ(gvNextTablePrime(c.n), c.prime) << c.n;
}

TEST_F(ReportModel, BindLinksColumnsAndBuildsTheSparseList) {
  // Columns are numbered from 1, so the three are columns[1] to columns[3]. The third gets no gob
  // and must stay unbound.
  GVTableData* table = gvNewTableData(instance, 3);
  ASSERT_NE(table, nullptr);
  table->columns[1].type = GV_COL_CHAR;
  table->columns[1].size = 2001;
  table->columns[2].type = GV_COL_NUMBER;
  GVGobRecord* first = addGob(instance->detailBand, L"first", GV_GOB_COLUMN, 1);
  GVGobRecord* second = addGob(instance->detailBand, L"second", GV_GOB_COLUMN, 2);
  GVGobRecord* label = addGob(instance->headerBands, L"Label_T", GV_GOB_TEXT);
  // The entries are separated by tabs and may be a column number or an object name in any case.
  // Here 2 gives the gob of column 2 and LABEL_T gives the label, while the unknown name and
  // column 9 are dropped, which leaves two.
  instance->sparseText = gvInstanceStrDup(instance, L"2\tLABEL_T\tnothing\t9");
  instance->ocxHost = instance;  // anything non-null: runs inside the OCX host

  GVGridvale* report = makeReport();
  ASSERT_EQ(report->Bind(), 1);
  EXPECT_EQ(table->columns[1].boundControl, first);
  EXPECT_EQ(table->columns[2].boundControl, second);
  EXPECT_EQ(table->columns[3].boundControl, nullptr);
  // The limit follows the size of the character column, 2001.
  EXPECT_EQ(table->textLimit, 2001);
  // The text label is not counted, only the two column gobs.
  EXPECT_EQ(table->columnGobCount, 2);
  EXPECT_EQ(table->firstShownRow, -1);
  EXPECT_EQ(table->lastShownRow, -1);
  EXPECT_EQ(table->currentColumnGob, -1);
  EXPECT_EQ(instance->currentPrintPage, -1);
  ASSERT_EQ(instance->sparseCount, 2);
  EXPECT_EQ(instance->sparseList[0], second);
  EXPECT_EQ(instance->sparseList[1], label);
  EXPECT_STREQ(instance->messageTitle, L"Korvexstudio OCX Gridvale");
  // RebuildNameTables was not called in this test, so Bind must have built the tables itself.
  EXPECT_EQ(report->FindObjectByName(L"label_t"), label);
  // A second bind rebuilds everything and finds the same.
  ASSERT_EQ(report->Bind(), 1);
  EXPECT_EQ(instance->sparseCount, 2);
}

TEST_F(ReportModel, MoveObjectToBandMakesTheBackgroundBand) {
  GVGobRecord* box = addGob(instance->detailBand, L"box", GV_GOB_RECTANGLE);
  // A second gob, so that the detail band still has a first gob after the box has left.
  addGob(instance->detailBand, L"other", GV_GOB_TEXT);
  GVGridvale* report = makeReport();
  report->RebuildNameTables();
  // The band has no record yet, so the move has to create both the record and its band object.
  EXPECT_EQ(report->MoveObjectToBand(L"BOX", L"background", 1), 0);
  ASSERT_NE(instance->backgroundBand, nullptr);
  ASSERT_NE(report->BackgroundBand(), nullptr);
  EXPECT_EQ(box->band, instance->backgroundBand);
  EXPECT_EQ(instance->backgroundBand->firstGob, box);
  // The record list and the object list are separate, so the move must change both, in the old
  // band and in the new one.
  EXPECT_EQ(report->BackgroundBand()->FirstGob()->Record(), box);
  EXPECT_NE(instance->detailBand->firstGob, box);
  EXPECT_EQ(report->DetailBand()->FirstGob()->Record(), instance->detailBand->firstGob);
  EXPECT_EQ(report->MoveObjectToBand(L"missing", L"detail", 1), -5);
  // The box can still be found by name, so this -5 comes from the nested child bit and not from a
  // failed lookup.
  instance->modeFlags |= GV_MODE_NESTED_CHILD;
  EXPECT_EQ(report->MoveObjectToBand(L"box", L"detail", 1), -5);
}

// Records which visitor slot was called.
class SlotVisitor : public IGVVisitor {
 public:
  // The value -1 means that no slot has been called, as the slots count from 0.
  int slot = -1;
  int VisitGridvale(GVGridvale*) override { return slot = 0; }
  int VisitGroup(GVGroup*) override { return slot = 1; }
  int VisitBackgroundBand(GVBackgroundBand*) override { return slot = 2; }
  int VisitDetailBand(GVDetailBand*) override { return slot = 3; }
  int VisitFooterBand(GVFooterBand*) override { return slot = 4; }
  int VisitForegroundBand(GVForegroundBand*) override { return slot = 5; }
  int VisitHeaderBand(GVHeaderBand*) override { return slot = 6; }
  int VisitSummaryBand(GVSummaryBand*) override { return slot = 7; }
  int VisitBitmap(GVBitmapGob*) override { return slot = 8; }
  int VisitButton(GVButtonGob*) override { return slot = 9; }
  int VisitColumn(GVColumnGob*) override { return slot = 10; }
  int VisitCompute(GVComputeGob*) override { return slot = 11; }
  int VisitCrosstab(GVCrosstabGob*) override { return slot = 12; }
  int VisitEllipse(GVEllipseGob*) override { return slot = 13; }
  int VisitGraph(GVGraphGob*) override { return slot = 14; }
  int VisitGroupBox(GVGroupBoxGob*) override { return slot = 15; }
  int VisitInkPic(GVInkPicGob*) override { return slot = 16; }
  int VisitLine(GVLineGob*) override { return slot = 17; }
  int VisitOle(GVOleGob*) override { return slot = 18; }
  int VisitRect(GVRectGob*) override { return slot = 19; }
  int VisitReport(GVReportGob*) override { return slot = 20; }
  int VisitRoundRect(GVRoundRectGob*) override { return slot = 21; }
  int VisitTableBlob(GVTableBlobGob*) override { return slot = 22; }
  int VisitText(GVTextGob*) override { return slot = 23; }
  int VisitNode(GVVisualObject*) override { return slot = 24; }
};

TEST_F(ReportModel, EachClassVisitsItsOwnSlot) {
  static const struct {
    uint16_t kind;
    int slot;
  } gobs[] = {{GV_GOB_BITMAP, 8},     {GV_GOB_COLUMN, 10},    {GV_GOB_COMPUTE, 11},        {GV_GOB_ELLIPSE, 13},
              {GV_GOB_LINE, 17},      {GV_GOB_RECTANGLE, 19}, {GV_GOB_ROUNDRECTANGLE, 21}, {GV_GOB_TEXT, 23},
              {GV_GOB_TABLEBLOB, 22}, {GV_GOB_GRAPH, 14},     {GV_GOB_CROSSTAB, 12},       {GV_GOB_REPORT, 20},
              {GV_GOB_OLE, 18},       {GV_GOB_BUTTON, 9},     {GV_GOB_GROUPBOX, 15},       {GV_GOB_INKPIC, 16}};
  // The gobs are linked in table order and the band's objects keep that order, so the loop below
  // can compare object i with entry i.
  for (const auto& g : gobs) addGob(instance->detailBand, nullptr, g.kind);
  addGob(instance->detailBand, nullptr, 99);  // an unknown kind gets no object
  gvNewGroupRecord(instance, 1, nullptr, 0);
  GVGridvale* report = makeReport();
  SlotVisitor visitor;
  int i = 0;
  for (GVGob* gob = report->DetailBand()->FirstGob(); gob; gob = gob->next, ++i) {
    // Stops the test before gobs[i] is read past its 16 entries, should the unknown kind get an
    // object after all.
    ASSERT_LT(i, 16);
    gob->Accept(&visitor);
    EXPECT_EQ(visitor.slot, gobs[i].slot) << gobs[i].kind;
  }
  EXPECT_EQ(i, 16);
  report->Accept(&visitor);
  EXPECT_EQ(visitor.slot, 0);
  report->FirstGroup()->Accept(&visitor);
  EXPECT_EQ(visitor.slot, 1);
  report->DetailBand()->Accept(&visitor);
  EXPECT_EQ(visitor.slot, 3);
  visitor.slot = -1;
  // The header answers 1 without calling the visitor, which is why slot was reset to -1 just
  // before.
  EXPECT_EQ(report->FirstGroup()->Header()->Accept(&visitor), 1);  // the group's visit covers it
  EXPECT_EQ(visitor.slot, -1);
}

// --- host hooks ---

std::wstring lastName;
int locatorCalls = 0;
int answeringLocator(const wchar_t* name, wchar_t* buffer, int capacity, int, int) {
  ++locatorCalls;
  lastName = name;
  // wcsncpy fills the rest of the buffer with zeros when the text is shorter than capacity, so the
  // 64 characters used below end in a terminator.
  wcsncpy(buffer, L"Z:\\found.bmp", capacity);
  return 1;
}
int externalHook(const wchar_t*, int count, const uint16_t*, void**, void* result, int evaluate) {
  *static_cast<int*>(result) = count * 10 + evaluate;
  // The return value differs from what goes into result, so a test can tell the two apart.
  return 7;
}

TEST_F(ReportModel, HooksComeFromTheReportItsSourceOrItsParent) {
  GVHostHooks hooks{externalHook, answeringLocator, nullptr};
  GVInstance* parent = others[0] = gvNewInstance(&hooks);
  ASSERT_NE(parent, nullptr);
  GVGridvale* report = makeReport();
  wchar_t buffer[64];
  EXPECT_EQ(report->HasResourceLocator(), 0);
  EXPECT_EQ(report->CallResourceLocator(L"a.bmp", buffer, 64, 1, 1), 0);
  // The buffer was not initialised, so the call itself must have emptied it although no locator
  // answered.
  EXPECT_EQ(buffer[0], L'\0');

  // A nested child uses its parent's hooks.
  GVNestedEntry entry{parent};
  // The entry is a local variable, so the pointer has to be cleared again before the test ends and
  // teardown destroys the instance.
  instance->nestedBlock = &entry;
  instance->modeFlags |= GV_MODE_NESTED_CHILD;
  EXPECT_EQ(report->HasResourceLocator(), 1);
  const wchar_t* name = L"pictures/logo.bmp";
  EXPECT_EQ(report->CallResourceLocator(name, buffer, 64, 1, 1), 1);
  EXPECT_EQ(lastName, L"pictures\\logo.bmp");
  // The locator got backslashes, but the caller's string is unchanged, so the slashes are replaced
  // in a copy.
  EXPECT_STREQ(name, L"pictures/logo.bmp");
  EXPECT_STREQ(buffer, L"Z:\\found.bmp");
  int result = 0;
  EXPECT_EQ(report->CallExternalFunction(L"f", 2, nullptr, nullptr, &result, 1), 7);
  // Two arguments and evaluate 1 give 2 * 10 + 1.
  EXPECT_EQ(result, 21);

  // Without a parent record there is no hook.
  entry.parent = nullptr;
  EXPECT_EQ(report->HasResourceLocator(), 0);
  EXPECT_EQ(report->GetExternalFunctionHook(), nullptr);
  EXPECT_EQ(report->CallExternalFunction(L"f", 0, nullptr, nullptr, &result, 0), 0);
  // The nested child state is taken away first, so that the hooks found below can only come from
  // the crosstab source.
  instance->modeFlags &= ~GV_MODE_NESTED_CHILD;
  instance->nestedBlock = nullptr;

  // A crosstab uses its source report's.
  instance->presentationStyle = GV_PRESENTATION_CROSSTAB;
  instance->crosstabSource = parent;
  EXPECT_EQ(report->HasResourceLocator(), 1);
  EXPECT_EQ(report->GetExternalFunctionHook(), &externalHook);
}

TEST_F(ReportModel, ContextKeywordsAreFoundWithoutRegardToCase) {
  static const GVContextKeyword table[] = {{L"action", 1}, {L"context", 2}, {L"row", 3}};
  EXPECT_EQ(gvLookupContextKeyword(L"CONTEXT", table, 3), 2);
  EXPECT_EQ(gvLookupContextKeyword(L"row", table, 3), 3);
  // The whole word must match, so a keyword that is merely its beginning is not enough.
  EXPECT_EQ(gvLookupContextKeyword(L"rows", table, 3), -1);
  EXPECT_EQ(gvLookupContextKeyword(nullptr, table, 3), -1);
}

}  // namespace
