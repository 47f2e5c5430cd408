// The editable session's cache (its buckets, hits, refreshes and releases), its
// publications and change notices, and the band property kind over reports loaded onto a
// real canvas: band names, registrations, values, expressions, the tree level records and
// the Group and Sort edit buttons.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "layout/data_definition.h"
#include "layout/painter_bar.h"
#include "layout/painter_services.h"
#include "layout/registered_services.h"
#include "propertymodel/band/band_type.h"
#include "propertymodel/report/report_gv_type.h"
#include "propertymodel/tests/property_type_fixture.h"

namespace {

const wchar_t kGroups[] =
    L"release 17;\r\ngridvale(units=1 processing=%d)\r\n"
    L"header(height=40)\r\ndetail(height=40)\r\nsummary(height=10)\r\nfooter(height=12)\r\n"
    L"table(column=(type=char(10) name=city dbname=\"city\") column=(type=char(10) name=state dbname=\"state\")"
    L" retrieve=\"select city, state from t\")\r\n"
    L"group(level=1 header.height=20 trailer.height=8 by=(\"state\", \"city\") newpage=yes)\r\n"
    L"group(level=2 header.height=24 trailer.height=0 by=(\"city\"))\r\n"
    L"text(band=header text=\"City\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=t_a)\r\n"
    L"text(band=header text=\"State\" x=\"80\" y=\"2\" height=\"16\" width=\"60\" name=t_b)\r\n"
    L"text(band=header text=\"Other\" x=\"150\" y=\"2\" height=\"16\" width=\"60\" name=t_c)\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n"
    L"%ls";

// What the band rows' edit buttons ran, and what the dialogs answer.
int g_groupAnswer = 0;
std::vector<std::wstring> g_dialogs;
int GroupRunner(GvPainterContext*, int group) {
  g_dialogs.push_back(L"group " + std::to_wstring(group));
  return g_groupAnswer;
}
int SortRunner(GvPainterContext*, GvSortList** sort, int group) {
  g_dialogs.push_back(L"sort " + std::to_wstring(group) + (sort ? L" list" : L""));
  return g_groupAnswer;
}

class Session : public PropertyTypeFixture {
 protected:
  std::wstring source_;
  virtual int Processing() const { return 0; }
  virtual const wchar_t* Tail() const { return L""; }
  const wchar_t* Source() override {
    wchar_t text[4096];
    swprintf(text, 4096, kGroups, Processing(), Tail());
    source_ = text;
    return source_.c_str();
  }
  void SetUp() override {
    pgvSetBandTypeFactory(&pgvCreateBandType);
    pgvSetReportTypeFactory([](GvPainterContext* context, const GV_ReportPropertyPages* pages, IMT_TypeQuery** type) {
      return pgvCreateReportPropertyType(context, nullptr, pages, type);
    });
    PropertyTypeFixture::SetUp();
    g_dialogs.clear();
  }
  void TearDown() override {
    pgvSetGroupDialogRunner(nullptr);
    pgvSetSortDialogRunner(nullptr);
    PropertyTypeFixture::TearDown();
  }
  GvDataDefinition* Data() { return context_.layout->data; }
  KXDrawBand* Header(int group) { return Data()->levels[group].header; }
  KXDrawBand* Trailer(int group) { return Data()->levels[group].trailer; }
  IMT_TypeQuery* Band(KXDrawBand* band) {
    IUnknown* type = nullptr;
    if (FAILED(session_->GetBandType(&context_, band, &type)) || !type) return nullptr;
    types_.push_back(type);
    return static_cast<IMT_TypeQuery*>(type);
  }
  std::wstring NameOf(IMT_TypeQuery* type) {
    Text name;
    type->GetName(name.out());
    return name.str();
  }
  int CountOf(uint32_t code) const {
    int count = 0;
    for (uint32_t seen : listener_.codes)
      if (seen == code) ++count;
    return count;
  }
};

class TreeSession : public Session {
 protected:
  int Processing() const override { return 8; }
  const wchar_t* Tail() const override {
    return L"tree(type=1 showconnectlines=yes showleafnodeconnectLines=no indent=16 showtreenodeicon=yes "
           L"defaultexpandtolevel=1 stateiconalignmode=0 selectnodebymouse=no rtollayout=no)\r\n";
  }
};

// A report key lands in bucket (key XOR key << 16) modulo 17 once the first type is cached.
TEST_F(Session, BucketsHitsRefreshesAndReleases) {
  EXPECT_EQ(session_->BucketCount(), 0);
  IMT_TypeQuery* first = TypeOf(L"t_a");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(session_->BucketCount(), 17);
  // The same key gives the same object; a refresh makes the next one anew.
  EXPECT_EQ(TypeOf(L"t_a"), first);
  EXPECT_EQ(pgvNotifyRefresh(&context_, Named(L"t_a")), 0);
  IMT_TypeQuery* again = TypeOf(L"t_a");
  EXPECT_NE(again, first);
  const struct {
    int32_t key;
    int32_t bucket;
  } keys[] = {{65536, 1}, {1, 2}, {3030, static_cast<int32_t>((3030u ^ (3030u << 16)) % 17u)}};
  for (const auto& c : keys) {
    SCOPED_TRACE(c.key);
    const int32_t request[6] = {c.key, 0, 0, 0, 0, 2};
    IUnknown* report = nullptr;
    ASSERT_EQ(session_->GetReportType(&context_, 0, request, &report), S_OK);
    EXPECT_EQ(session_->BucketOf(static_cast<uintptr_t>(c.key)), c.bucket);
    IUnknown* hit = nullptr;
    session_->GetReportType(&context_, 0, request, &hit);
    EXPECT_EQ(hit, report);
    hit->Release();
    report->Release();
    EXPECT_EQ(session_->ReleaseReportType(request), 0);
    EXPECT_EQ(session_->ReleaseReportType(request), 1);
    EXPECT_EQ(session_->BucketOf(static_cast<uintptr_t>(c.key)), -1);
  }
  // Releases answer 0 for a cached key and 1 for one not cached, which changes nothing.
  EXPECT_EQ(session_->ReleaseControlType(Named(L"t_b")), 1);
  EXPECT_EQ(session_->IsSessionObject(again), S_OK);
  EXPECT_EQ(session_->ReleaseControlType(Named(L"t_a")), 0);
  EXPECT_EQ(session_->ReleaseControlType(Named(L"t_a")), 1);
  EXPECT_EQ(session_->IsSessionObject(again), S_FALSE);
  IMT_TypeQuery* band = Band(Header(0));
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(Band(Header(0)), band);
  EXPECT_EQ(pgvNotifyRefresh(&context_, Header(0)), 0);
  EXPECT_NE(Band(Header(0)), band);
  // Release-all empties the cache; the buckets stay.
  TypeOf(L"t_c");
  EXPECT_EQ(session_->ReleaseAllTypes(), S_OK);
  EXPECT_EQ(session_->BucketCount(), 17);
  EXPECT_EQ(session_->BucketOf(reinterpret_cast<uintptr_t>(Named(L"t_c"))), -1);
  // A value set on a type the session dropped is refused.
  EXPECT_EQ(Set(again, L"Text", L"x"), E_FAIL);
}

TEST_F(Session, GroupOfThreePublishesThreeObjectsAndANull) {
  GvControlRecord record{};
  record.kind = GV_KIND_SELECTION;
  std::vector<KXDrawGob*> members;
  for (const wchar_t* name : {L"t_a", L"t_b", L"t_c"}) members.push_back(Named(name));
  KXDrawGob* group = kxDrawGroup(context_.canvas, nullptr, &record);
  ASSERT_NE(group, nullptr);
  for (KXDrawGob* member : members) kxDrawGroupAdd(context_.canvas, group, member);
  struct Shown final : public IKX_Subscriber {
    STDMETHODIMP QueryInterface(REFIID, void** object) override {
      *object = this;
      return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
      if (code != KXN_SHOW_OBJECTS) return S_OK;
      objects.clear();
      for (auto** at = static_cast<IUnknown**>(data); *at; ++at) objects.push_back(*at);
      return S_OK;
    }
    STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
    std::vector<IUnknown*> objects;
  } shown;
  publisher_->Subscribe(&shown);
  EXPECT_EQ(pgvNotifySelection(&context_, &record, group), 0);
  publisher_->Unsubscribe(&shown);
  ASSERT_EQ(shown.objects.size(), 3u);
  for (size_t i = 0; i < members.size(); ++i) {
    IUnknown* type = nullptr;
    ASSERT_EQ(session_->GetControlType(&context_, Record(members[i]), members[i], &type), S_OK);
    EXPECT_EQ(shown.objects[i], type) << i;
    type->Release();
  }
  for (KXDrawGob* member : members) kxDrawGroupRemove(context_.canvas, group, member);
}

TEST_F(Session, BandSelectionPublishesOneObject) {
  const int before = CountOf(KXN_SHOW_OBJECT);
  EXPECT_EQ(pgvNotifyBandSelected(&context_, Header(0)), 0);
  EXPECT_EQ(CountOf(KXN_SHOW_OBJECT), before + 1);
  EXPECT_NE(session_->BucketOf(reinterpret_cast<uintptr_t>(Header(0))), -1);
  // Without a band factory the band cannot be made: an empty selection goes out.
  pgvSetBandTypeFactory(nullptr);
  EXPECT_EQ(pgvNotifyBandSelected(&context_, Trailer(0)), 0);
  EXPECT_EQ(CountOf(KXN_SHOW_OBJECT), before + 2);
  pgvSetBandTypeFactory(&pgvCreateBandType);
}

// A change notice makes the variable read its value again and tell its subscribers; a
// name the type lacks and a null painter do nothing.
TEST_F(Session, ChangeNoticesReachTheVariable) {
  IMT_TypeQuery* text = TypeOf(L"t_a");
  ASSERT_NE(text, nullptr);
  Watcher watcher;
  uintptr_t cookie = 0;
  IMT_Notify* notify = nullptr;
  ASSERT_EQ(Variable(text, L"Width")->QueryInterface(IID_IMT_Notify, reinterpret_cast<void**>(&notify)), S_OK);
  ASSERT_EQ(notify->Subscribe(IID_IMT_VariableCallback, &watcher, &cookie), S_OK);
  const int undo = UndoDepth();
  KXDrawGob* gob = Named(L"t_a");
  EXPECT_EQ(pgvNotifyControlChanged(&context_, Record(gob), gob, L"Width"), 0);
  EXPECT_EQ(watcher.changes, 1);
  EXPECT_EQ(pgvNotifyControlChanged(&context_, Record(gob), gob, L"NoSuchProperty"), 0);
  EXPECT_EQ(pgvNotifyControlChanged(nullptr, Record(gob), gob, L"Width"), 0);
  EXPECT_EQ(watcher.changes, 1);
  EXPECT_EQ(UndoDepth(), undo);  // a notice files no undo step
  EXPECT_TRUE(g_modifies.empty());
  notify->UnSubscribe(cookie);
  notify->Release();
  // The band's and the report's notices reach theirs.
  IMT_TypeQuery* band = Band(Header(0));
  Watcher heights;
  ASSERT_EQ(Variable(band, L"Height")->QueryInterface(IID_IMT_Notify, reinterpret_cast<void**>(&notify)), S_OK);
  notify->Subscribe(IID_IMT_VariableCallback, &heights, &cookie);
  EXPECT_EQ(pgvNotifyBandTypeChanged(&context_, Header(0), L"Height"), 0);
  EXPECT_EQ(heights.changes, 1);
  notify->UnSubscribe(cookie);
  notify->Release();
  const int32_t request[6] = {3030, 0, 0, 0, 0, 2};
  IUnknown* report = nullptr;
  ASSERT_EQ(session_->GetReportType(&context_, 0, request, &report), S_OK);
  Watcher colors;
  ASSERT_EQ(Variable(static_cast<IMT_TypeQuery*>(report), L"Color")
                ->QueryInterface(IID_IMT_Notify, reinterpret_cast<void**>(&notify)),
            S_OK);
  notify->Subscribe(IID_IMT_VariableCallback, &colors, &cookie);
  EXPECT_EQ(pgvNotifyReportTypeChanged(&context_, 0, request, L"Color"), 0);
  EXPECT_EQ(colors.changes, 1);
  notify->UnSubscribe(cookie);
  notify->Release();
  report->Release();
}

// A rich-text report has no report-level object: refreshing the list's objects drops the
// controls' types only.
TEST_F(Session, RichTextRefreshSkipsTheReportObject) {
  const int32_t request[6] = {pgvReportTypeId(7), 0, 0, 0, 0, 2};
  IUnknown* report = nullptr;
  ASSERT_EQ(session_->GetReportType(&context_, 0, request, &report), S_OK);
  IMT_TypeQuery* text = TypeOf(L"t_a");
  context_.style = 7;
  context_.reportLoaded = 1;
  const int shown = CountOf(KXN_SHOW_OBJECT);
  pgvRefreshPropertyList(&context_);
  EXPECT_EQ(CountOf(KXN_SHOW_OBJECT), shown);
  EXPECT_EQ(session_->IsSessionObject(report), S_OK);
  EXPECT_EQ(session_->IsSessionObject(text), S_FALSE);
  context_.style = 0;
  report->Release();
}

TEST_F(Session, BandNamesAndRegistrations) {
  GvLayoutRecord* layout = context_.layout;
  ASSERT_NE(layout->headers, nullptr);
  const struct {
    KXDrawBand* band;
    const wchar_t* name;
    bool group;
  } cases[] = {{reinterpret_cast<KXDrawBand*>(1), L"background", false},
               {reinterpret_cast<KXDrawBand*>(2), L"foreground", false},
               {layout->detail, L"gridvale.detail", false},
               {layout->headers->entries[0].band, L"gridvale.header", false},
               {layout->summary, L"gridvale.summary", false},
               {layout->footer, L"gridvale.footer", false},
               {Header(0), L"gridvale.header.1", true},
               {Header(1), L"gridvale.header.2", true},
               {Trailer(0), L"gridvale.trailer.1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IMT_TypeQuery* type = Band(c.band);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(NameOf(type), c.name);
    int32_t system = 0;
    type->GetSystemTypeID(&system);
    EXPECT_EQ(system, 200);
    const std::vector<std::wstring> names = Names(type);
    std::vector<std::wstring> expected = {L"Height",
                                          L"Color",
                                          L"transparency",
                                          L"gradient.color",
                                          L"gradient.transparency",
                                          L"gradient.angle",
                                          L"gradient.focus",
                                          L"gradient.scale",
                                          L"gradient.spread",
                                          L"brushmode",
                                          L"gradient.repetition.mode",
                                          L"gradient.repetition.count",
                                          L"gradient.repetition.length",
                                          L"Height.AutoSize"};
    if (c.group)
      for (const wchar_t* name :
           {L"redoGroup_Definition", L"redoGroup_Sort", L"redoGroup_ResetPageCount", L"redoGroup_Newpage", L"Suppress"})
        expected.push_back(name);
    expected.push_back(L"Pointer");
    EXPECT_EQ(names, expected);
  }
  // The help keyword.
  IKX_PropertySet* keys = nullptr;
  IMT_TypeQuery* detail = Band(layout->detail);
  ASSERT_EQ(detail->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys)), S_OK);
  Text key(L"kx_help"), help;
  EXPECT_EQ(keys->GetPropertyAsString(key.object, help.out()), S_OK);
  EXPECT_EQ(help.str(), L"Gridvale_band");
  keys->Release();
}

TEST_F(Session, BandValuesDefinitionAndSortTexts) {
  IMT_TypeQuery* header = Band(Header(0));
  ASSERT_NE(header, nullptr);
  // The definition of a group over state and city; a sort over state ascending and city
  // descending.
  EXPECT_EQ(Value(header, L"redoGroup_Definition"), L"\"state\" , \"city\" ");
  GvSortList* sort =
      static_cast<GvSortList*>(KcPoolAlloc(context_.pool, sizeof(GvSortList) + sizeof(GvSortKey), context_.subPool));
  sort->count = sort->count2 = 2;
  sort->keys[0] = {const_cast<wchar_t*>(L"state"), 0};
  sort->keys[1] = {const_cast<wchar_t*>(L"city"), 1};
  GvSortList* kept = Data()->levels[0].sort;
  Data()->levels[0].sort = sort;
  EXPECT_EQ(Value(header, L"redoGroup_Sort"), L"state A city D ");
  Data()->levels[0].sort = kept;
  KcPoolFree(context_.pool, sort);
  const struct {
    const wchar_t* columns;
    const wchar_t* text;
  } definitions[] = {
      {L"a, b", L"\"a\" , \"b\" "}, {L"f(a, b), 'x,y'", L"\"f(a, b)\" , \"'x,y'\" "}, {L"", L""}, {L" a ", L"\"a\" "}};
  for (const auto& c : definitions) EXPECT_EQ(pgvGroupDefinitionText(c.columns), c.text) << c.columns;
  // Flags, read and written.
  EXPECT_EQ(Value(header, L"redoGroup_Newpage"), L"true");
  EXPECT_EQ(Set(header, L"redoGroup_ResetPageCount", L"yes"), S_OK);
  EXPECT_EQ(Data()->levels[0].resetPageCount, 1);
  EXPECT_EQ(Set(header, L"Suppress", L"maybe"), S_OK);
  EXPECT_EQ(Value(header, L"Suppress"), L"false");
  EXPECT_EQ(Expression(header, L"Suppress"), L"(denied)");
  // Height: the same height changes nothing; another grows the band.
  const int32_t height = kxDrawGetSectionHeight(context_.canvas, Header(0));
  EXPECT_EQ(Value(header, L"Height"), std::to_wstring(height));
  EXPECT_EQ(Set(header, L"Height", std::to_wstring(height).c_str()), S_OK);
  EXPECT_EQ(kxDrawGetSectionHeight(context_.canvas, Header(0)), height);
  EXPECT_EQ(Set(header, L"Height", std::to_wstring(height + 10).c_str()), S_OK);
  EXPECT_EQ(kxDrawGetSectionHeight(context_.canvas, Header(0)), height + 10);
  // Autosize: exactly "yes".
  const struct {
    const wchar_t* text;
    int32_t stored;
  } autosize[] = {{L"yes", 1}, {L"Yes", 0}, {L"no", 0}};
  for (const auto& c : autosize) {
    EXPECT_EQ(Set(header, L"Height.AutoSize", c.text), S_OK);
    EXPECT_EQ(kxDrawGetSectionAutoSize(context_.canvas, Header(0)), c.stored) << c.text;
  }
  // Background fields and their expressions.
  EXPECT_EQ(Set(header, L"gradient.repetition.count", L"7x"), S_OK);
  KXDrawBackground b{};
  kxDrawGetSectionBackground(context_.canvas, Header(0), &b);
  EXPECT_EQ(b.gradientRepetitionCount, 7);
  EXPECT_EQ(Set(header, L"brushmode", L"-3"), S_OK);
  EXPECT_EQ(Value(header, L"brushmode"), L"-3");
  EXPECT_EQ(Expression(header, L"Color"), L"(denied)");
  EXPECT_EQ(SetExpr(header, L"Color", L"if(city='x', 255, 0)"), S_OK);
  EXPECT_EQ(Expression(header, L"Color"), L"if(city='x', 255, 0)");
  EXPECT_EQ(Set(header, L"Pointer", L"HyperLink!"), S_OK);
  EXPECT_EQ(Value(header, L"Pointer"), L"HyperLink!");
}

TEST_F(Session, GroupAndSortButtonsRewriteTheRowAfterOk) {
  IMT_TypeQuery* header = Band(Header(1));
  ASSERT_NE(header, nullptr);
  pgvSetGroupDialogRunner(&GroupRunner);
  pgvSetSortDialogRunner(&SortRunner);
  ListOf list(header, parent_);
  ASSERT_NE(list.Row(L"redoGroup_Definition"), nullptr);
  for (int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    g_groupAnswer = answer;
    g_dialogs.clear();
    list.Show(L"redoGroup_Definition", L"stale");
    list.Show(L"redoGroup_Sort", L"stale");
    const int before = CountOf(35034);
    EXPECT_EQ(header->OnPropertyCommand(list.list, list.Row(L"redoGroup_Definition"), 0, 0, 0), S_OK);
    EXPECT_EQ(header->OnPropertyCommand(list.list, list.Row(L"redoGroup_Sort"), 0, 0, 0), S_OK);
    EXPECT_EQ(header->OnPropertyCommand(list.list, list.Row(L"Height"), 0, 0, 0), S_OK);
    EXPECT_EQ(g_dialogs, (std::vector<std::wstring>{L"group 1", L"sort 2 list"}));
    // A cancelled dialog changes no text and publishes nothing.
    EXPECT_EQ(list.Shown(L"redoGroup_Definition"), answer ? L"\"city\" " : L"stale");
    EXPECT_EQ(list.Shown(L"redoGroup_Sort"), answer ? L"" : L"stale");
    EXPECT_EQ(CountOf(35034), before + (answer ? 2 : 0));
  }
}

TEST_F(TreeSession, TreeLevelsAndLeafIcon) {
  ASSERT_NE(context_.tree, nullptr);
  IMT_TypeQuery* header = Band(Header(0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(NameOf(header), L"gridvale.tree.level.1");
  std::vector<std::wstring> names = Names(header);
  EXPECT_EQ(std::count(names.begin(), names.end(), L"Suppress"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), L"Tree.Level.Expandedtreenodeiconname"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), L"Tree.Level.CollapsedtreenodeIconname"), 1);
  // The detail band's leaf icon is id 276 over the level record after the last group's.
  IMT_TypeQuery* detail = Band(context_.layout->detail);
  names = Names(detail);
  ASSERT_EQ(std::count(names.begin(), names.end(), L"Tree.Leaf.TreenodeIconname"), 1);
  IKX_PropertySet* keys = nullptr;
  ASSERT_EQ(Variable(detail, L"Tree.Leaf.TreenodeIconname")
                ->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys)),
            S_OK);
  Text id(L"kx_id");
  int32_t number = 0;
  keys->GetPropertyAsLong(id.object, &number);
  keys->Release();
  EXPECT_EQ(number, 276);
  // Reading makes no record; writing appends empty records up to the band's.
  const int16_t records = context_.tree->levelCount;
  Value(detail, L"Tree.Leaf.TreenodeIconname");
  EXPECT_EQ(context_.tree->levelCount, records);
  EXPECT_EQ(Set(detail, L"Tree.Leaf.TreenodeIconname", L"leaf.ico"), S_OK);
  EXPECT_GE(context_.tree->levelCount, 3);
  EXPECT_STREQ(pgvGetTreeLevelRecord(&context_, 2)->expandedIcon, L"leaf.ico");
  EXPECT_EQ(Value(detail, L"Tree.Leaf.TreenodeIconname"), L"leaf.ico");
  // Making the detail band's object dropped the group headers' cached ones: a value set on
  // the stale one is refused, the header's new object takes it.
  EXPECT_EQ(Set(header, L"Tree.Level.CollapsedtreenodeIconname", L"closed.ico"), E_FAIL);
  header = Band(Header(0));
  EXPECT_EQ(Set(header, L"Tree.Level.CollapsedtreenodeIconname", L"closed.ico"), S_OK);
  EXPECT_STREQ(pgvGetTreeLevelRecord(&context_, 0)->collapsedIcon, L"closed.ico");
  EXPECT_EQ(SetExpr(header, L"Tree.Level.Expandedtreenodeiconname", L"if(city='a','a.ico','b.ico')"), S_OK);
  EXPECT_EQ(Expression(header, L"Tree.Level.Expandedtreenodeiconname"), L"if(city='a','a.ico','b.ico')");
  // The icon rows are enabled exactly when the tree uses node icons.
  for (int32_t icons : {1, 0}) {
    context_.tree->showTreeNodeIcon = icons;
    ListOf list(header, parent_);
    EXPECT_EQ(list.Enabled(L"Tree.Level.Expandedtreenodeiconname"), icons);
    EXPECT_EQ(list.Enabled(L"Tree.Level.CollapsedtreenodeIconname"), icons);
  }
}

// Band properties take any text without harm.
TEST_F(Session, BandPropertiesTakeAnyText) {
  const wchar_t* const texts[] = {
      L"", L"-", L"99999999999999999999", L"-2147483649", L"yes", L"\t\r\n", L"\"'~", L"1e9", L"0x10", L"((((("};
  for (KXDrawBand* band : {Header(0), Trailer(0), context_.layout->detail}) {
    IMT_TypeQuery* type = Band(band);
    ASSERT_NE(type, nullptr);
    for (const std::wstring& name : Names(type)) {
      if (name == L"Height") continue;  // a height of billions is the canvas's own test
      for (const wchar_t* text : texts) {
        Set(type, name.c_str(), text);
        SetExpr(type, name.c_str(), text);
        Value(type, name.c_str());
      }
    }
  }
}

}  // namespace

namespace {

// The group columns reader takes any text: its items are never empty and the definition
// holds a quoted item per item.
TEST(GroupDefinitionText, Fuzz) {
  std::mt19937 random(11);
  const wchar_t alphabet[] = L"ab ,()\"'~\t";
  for (int round = 0; round < 2000; ++round) {
    std::wstring columns;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) columns += alphabet[random() % (std::size(alphabet) - 1)];
    const std::wstring text = pgvGroupDefinitionText(columns.c_str());
    EXPECT_TRUE(text.empty() || (text.front() == L'"' && text.back() == L' ')) << columns;
  }
  EXPECT_EQ(pgvGroupDefinitionText(nullptr), L"");
  EXPECT_EQ(pgvGroupSortText(nullptr), L"");
}

}  // namespace
