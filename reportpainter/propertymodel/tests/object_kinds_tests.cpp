// kx_add_test: FOCUS
// The property types of database blobs, OLE objects and ink pictures on a loaded report:
// the rows each registers (by the blob's file type), their values read and written through
// the variables, the built key clause, the report's OLE client defaults, the client name
// check, the Rows choices by group level, ROW_IN_DETAIL by the rows per detail band, the
// OLE data dialog of GroupBy and Target, and the order of table entries.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "layout/tests/dialog_answers.h"
#include "layout/control_kinds.h"
#include "kxruntime/rt_ole.h"
#include "layout/data_definition.h"
#include "layout/ole_objects.h"
#include "propertymodel/objects/blob_type.h"
#include "propertymodel/objects/choice_lists.h"
#include "propertymodel/tests/column_fixture.h"

using namespace gvprop;
using column_tests::Columns;
using column_tests::Fill;
using column_tests::ItemShown;
using column_tests::ItemValue;
using column_tests::Text;

namespace {

std::wstring ObjectSource(int rowsPerDetail, bool groups) {
  std::wstring source = L"release 17;\r\ngridvale(units=1 processing=0 rows_per_detail=" +
                        std::to_wstring(rowsPerDetail) +
                        L")\r\nheader(height=20)\r\ndetail(height=80)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
                        L"table(column=(type=long name=emp_id dbname=\"emp.emp_id\" key=yes)\r\n"
                        L" column=(type=char(10) name=dept dbname=\"emp.dept\" key=yes)\r\n"
                        L" column=(type=char(20) name=title dbname=\"emp.title\")\r\n"
                        L" column=(type=blob name=doc_rtf dbname=\"doc\")\r\n"
                        L" retrieve=\"select emp_id, dept, title from emp\" update=\"emp\" updatewhere=0)\r\n";
  if (groups)
    source +=
        L"group(level=1 header.height=10 trailer.height=10 by=(\"dept\"))\r\n"
        L"group(level=2 header.height=10 trailer.height=10 by=(\"title\"))\r\n";
  source +=
      L"tableblob(band=detail name=doc_ole id=4 x=\"1\" y=\"1\" height=\"20\" width=\"40\" table=\"emp\" "
      L"keyclause=\"emp_id = :emp_id\" oleclass=\"KxTest.Drawing\" clientname=\"'Doc'\")\r\n"
      L"tableblob(band=detail name=doc_rtf id=4 x=\"50\" y=\"1\" height=\"20\" width=\"40\" table=\"emp\" "
      L"keyclause=\"emp_id = :emp_id\" filetype=\"rtf\")\r\n"
      L"tableblob(band=detail name=doc_img id=4 x=\"100\" y=\"1\" height=\"20\" width=\"40\" table=\"emp\" "
      L"keyclause=\"emp_id = :emp_id\" filetype=\"img\")\r\n"
      L"tableblob(band=detail name=doc_xps id=4 x=\"150\" y=\"1\" height=\"20\" width=\"40\" table=\"emp\" "
      L"keyclause=\"emp_id = :emp_id\" filetype=\"xps\")\r\n"
      L"ole(band=detail x=\"200\" y=\"1\" height=\"30\" width=\"60\" border=\"0\" name=o_1)\r\n"
      L"inkpic(band=detail name=sig id=4 x=\"270\" y=\"1\" height=\"20\" width=\"40\" table=\"emp\" "
      L"keyclause=\"emp_id = :emp_id\" backimage=\"pad.bmp\")\r\n";
  return source;
}

class Objects : public Columns {
 protected:
  // The session's type of the control, whose variables write (as a selection makes it).
  IMT_TypeQuery* Make(const wchar_t* name) { return Selected(name); }
  const wchar_t* Source() override {
    source_ = ObjectSource(RowsPerDetail(), true);
    return source_.c_str();
  }
  virtual int RowsPerDetail() { return 3; }
  // The names registered after the positioned object's rows (from Accelerator on).
  std::vector<std::wstring> Own(const wchar_t* name) {
    IMT_TypeQuery* type = Make(name);
    return type ? OwnNames(type) : std::vector<std::wstring>{L"(no type)"};
  }
  HRESULT PutExpr(IMT_TypeQuery* type, int32_t id, const wchar_t* value) {
    Text text(value);
    return type->SetPropertyExpression(id, text.object);
  }
  // Runs the posted file-type step as the painter window does.
  int RunPosted(UINT message) {
    int ran = 0;
    MSG posted;
    while (PeekMessageW(&posted, parent_, message, message, PM_REMOVE)) {
      pgvRunDeferredStep(&context_, message, reinterpret_cast<void*>(posted.wParam), posted.lParam);
      ++ran;
    }
    return ran;
  }
  std::wstring source_;
};

class SingleRowObjects : public Objects {
 protected:
  int RowsPerDetail() override { return 1; }
};

}  // namespace

// The rows of each file type, in registration order, and the system type ids.
TEST_F(Objects, BlobRowsFollowTheFileType) {
  const std::vector<std::wstring> access = {L"AccessibleName", L"AccessibleDescription", L"AccessibleRole"};
  auto with = [&](std::vector<std::wstring> before, std::vector<std::wstring> after) {
    before.insert(before.end(), access.begin(), access.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
  };
  const struct {
    const wchar_t* name;
    std::vector<std::wstring> own;
  } cases[] = {
      {L"doc_ole", with({L"border", L"OleClientClass", L"OleClientName", L"KeyClause", L"Template", L"Clientname"},
                        {L"Enabled", L"FocusRectangle"})},
      {L"doc_rtf",
       with({L"border", L"KeyClause", L"FileType"},
            {L"Height.AutoSize", L"RichEdit.AutoSelect", L"RichEdit.DisplayOnly", L"RichEdit.VScrollBar", L"Enabled"})},
      {L"doc_img", with({L"border", L"KeyClause", L"FileType"}, {L"Enabled", L"FocusRectangle"})},
      {L"doc_xps", with({L"border", L"KeyClause", L"FileType"}, {L"Enabled"})},
  };
  for (const auto& c : cases) {
    IMT_TypeQuery* type = Make(c.name);
    ASSERT_NE(type, nullptr) << c.name;
    const std::vector<std::wstring> names = Names(type);
    std::vector<std::wstring> own(names.end() - static_cast<std::ptrdiff_t>(c.own.size()), names.end());
    EXPECT_EQ(own, c.own) << c.name;
    EXPECT_EQ(SystemId(type), 318);
  }
  EXPECT_EQ(SystemId(Make(L"o_1")), 320);
  EXPECT_EQ(SystemId(Make(L"sig")), 319);
  EXPECT_STREQ(pgvPropertyTypeClass(Record(L"doc_ole")), L"CMT_GV_TYPE_tableBlobGob");
  EXPECT_STREQ(pgvPropertyTypeClass(Record(L"o_1")), L"CMT_GV_TYPE_oleGob");
  EXPECT_STREQ(pgvPropertyTypeClass(Record(L"sig")), L"CMT_GV_TYPE_InkPictureGob");
}

// The key clause built from the key columns (a name that does not begin with a letter is
// given by its position), a stored one, and none without key columns or update table.
TEST_F(Objects, KeyClauseIsBuiltFromTheKeyColumns) {
  IMT_TypeQuery* ole = Make(L"doc_ole");
  IMT_TypeQuery* ink = Make(L"sig");
  ASSERT_NE(ole, nullptr);
  // The source names one: without it the clause is built.
  EXPECT_EQ(Value(ole, L"KeyClause"), L"emp_id = :emp_id");
  ASSERT_EQ(Set(ole, L"KeyClause", L""), S_OK);
  EXPECT_EQ(Value(ole, L"KeyClause"), L"emp_id = :emp_id and dept = :dept");
  GvDataDefinition* data = context_.layout->data;
  ASSERT_GE(data->columnCount, 2);
  wchar_t* kept = data->columns[1].name;
  wchar_t digitName[] = L"3dept";
  data->columns[1].name = digitName;
  EXPECT_EQ(Value(ole, L"KeyClause"), L"emp_id = :emp_id and dept = :2");
  EXPECT_EQ(Get(ink, 302), L"emp_id = :emp_id");  // its own clause
  data->columns[1].name = kept;
  EXPECT_EQ(Value(Make(L"doc_rtf"), L"KeyClause"), L"emp_id = :emp_id");
  ASSERT_EQ(Set(ole, L"KeyClause", L"emp_id = :emp_id and 1 = 1"), S_OK);
  EXPECT_EQ(Value(ole, L"KeyClause"), L"emp_id = :emp_id and 1 = 1");
  EXPECT_STREQ(pgvKindField(Record(L"doc_ole"), L"keyclause"), L"emp_id = :emp_id and 1 = 1");
  ASSERT_EQ(Set(ole, L"KeyClause", L""), S_OK);
  for (int i = 0; i < data->columnCount; ++i) data->columns[i].key = 0;
  EXPECT_EQ(Value(ole, L"KeyClause"), L"");
}

// One client class and name for the report: "Gridvale" and "Untitled" until set, and a
// value set on one blob read by every other one.
TEST_F(Objects, OleClientDefaultsAreSharedByTheReport) {
  IMT_TypeQuery* first = Make(L"doc_ole");
  ASSERT_NE(first, nullptr);
  GvControlRecord* second = Record(L"doc_rtf");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Value(first, L"OleClientClass"), L"Gridvale");
  EXPECT_EQ(Value(first, L"OleClientName"), L"Untitled");
  ASSERT_EQ(Set(first, L"OleClientClass", L"Payroll"), S_OK);
  ASSERT_EQ(Set(first, L"OleClientName", L"Staff list"), S_OK);
  // A second OLE blob of the same report (the RTF one made an OLE blob for the read).
  ASSERT_EQ(Put(Make(L"doc_rtf"), 308, L"0"), S_OK);
  session_->ReleaseAllTypes();
  first = Make(L"doc_ole");
  IMT_TypeQuery* other = Make(L"doc_rtf");
  EXPECT_EQ(Value(other, L"OleClientClass"), L"Payroll");
  EXPECT_EQ(Value(other, L"OleClientName"), L"Staff list");
  EXPECT_EQ(pgvKindField(second, L"filetype"), nullptr);
  EXPECT_EQ(Get(first, 303), L"Payroll");
  ASSERT_EQ(Set(first, L"OleClientClass", L""), S_OK);
  EXPECT_EQ(Value(other, L"OleClientClass"), L"Gridvale");
}

// The client name expression: a string expression is taken with "Ready"; spaces only, an
// invalid expression and a number are refused with message 3637 and leave the old value.
TEST_F(Objects, ClientNameMustBeAStringExpression) {
  IMT_TypeQuery* blob = Make(L"doc_ole");
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(Value(blob, L"Clientname"), L"'Doc'");
  const struct {
    const wchar_t* text;
    const wchar_t* kept;
  } cases[] = {
      {L"'Staff ' + title", L"'Staff ' + title"}, {L"   ", L"'Staff ' + title"},       {L"", L"'Staff ' + title"},
      {L"emp_id + 1", L"'Staff ' + title"},       {L"'unclosed", L"'Staff ' + title"}, {L"title", L"title"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Set(blob, L"Clientname", c.text), S_OK) << c.text;
    EXPECT_EQ(Value(blob, L"Clientname"), c.kept) << c.text;
  }
  EXPECT_EQ(GetExpr(blob, 305), L"(denied)");
}

// Values of the blob read and written through the slots, with their expressions.
TEST_F(Objects, BlobValuesAndExpressions) {
  IMT_TypeQuery* rtf = Make(L"doc_rtf");
  ASSERT_NE(rtf, nullptr);
  GvControlRecord* record = Record(L"doc_rtf");
  const struct {
    int32_t id;
    const wchar_t* set;
    const wchar_t* read;
  } cases[] = {
      {308, L"2", L"2"},
      {308, L"1", L"1"},
      {309, L"yes", L"yes"},
      {309, L"no", L"no"},
      {310, L"no", L"no"},
      {310, L"Yes", L"no"},
      {310, L"yes", L"yes"},
      {311, L"yes", L"yes"},
      {312, L"yes", L"yes"},
      {313, L"yes", L"yes"},
      {314, L"no", L"no"},
      {312, L"YES", L"no"},
      {306, L"c:\\t.rtf", L"c:\\t.rtf"},
      {301, L"2", L"2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Put(rtf, c.id, c.set), S_OK) << c.id;
    EXPECT_EQ(Get(rtf, c.id), c.read) << c.id << " " << c.set;
  }
  EXPECT_STREQ(pgvKindField(record, L"richedit.displayonly"), L"yes");
  EXPECT_EQ(pgvKindField(record, L"richedit.autoselect"), nullptr);
  ASSERT_EQ(Put(rtf, 309, L"yes"), S_OK);
  EXPECT_TRUE(record->flags & GV_RECORD_HEIGHT_AUTOSIZE);
  EXPECT_TRUE(context_.flags & 0x20000);
  ASSERT_EQ(Put(rtf, 309, L"no"), S_OK);
  EXPECT_FALSE(context_.flags & 0x20000);
  // Expressions: border and Enabled keep one; the others have none.
  EXPECT_EQ(PutExpr(rtf, 301, L"if(emp_id > 1, 2, 0)"), S_OK);
  EXPECT_EQ(GetExpr(rtf, 301), L"if(emp_id > 1, 2, 0)");
  EXPECT_EQ(PutExpr(rtf, 310, L"emp_id > 1"), S_OK);
  EXPECT_EQ(GetExpr(rtf, 310), L"emp_id > 1");
  for (int32_t id : {256, 302, 303, 304, 305, 306, 308, 309, 311, 312, 313, 314}) {
    EXPECT_EQ(GetExpr(rtf, id), L"(denied)") << id;
    EXPECT_EQ(PutExpr(rtf, id, L"1"), E_ACCESSDENIED) << id;
  }
}

// Name reads the control's name for an OLE blob too, so that what is written reads back.
TEST_F(Objects, BlobNameIsTheControlsName) {
  IMT_TypeQuery* blob = Make(L"doc_ole");
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(Value(blob, L"Name"), L"doc_ole");
  ASSERT_EQ(Set(blob, L"Name", L"doc_main"), S_OK);
  EXPECT_EQ(Value(blob, L"Name"), L"doc_main");
}

// A file type chosen in the list is stored at once; the list is refreshed through
// message 3334, after which a new type of the blob registers the rows of the new type.
TEST_F(Objects, FileTypeChangeRefreshesThroughMessage3334) {
  IMT_TypeQuery* blob = Selected(L"doc_img");
  ASSERT_NE(blob, nullptr);
  IKX_PropertyList* list = Fill(parent_, blob, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemShown(list, L"OleClass", false), -1);
  EXPECT_EQ(ItemValue(list, L"blobtable"), L"emp");
  Text key(L"FileType");
  IKX_Property* item = nullptr;
  ASSERT_EQ(list->FindProperty(key.object, &item), S_OK);
  Text rtf(L"1");
  item->SetValueAsString(rtf.object);
  ASSERT_EQ(Set(blob, L"FileType", L"1"), S_OK);
  blob->OnPropertyChanged(list, item, 0);
  item->Release();
  EXPECT_EQ(RunPosted(3334), 1);
  EXPECT_STREQ(pgvKindField(Record(L"doc_img"), L"filetype"), L"rtf");
  const std::vector<std::wstring> names = Names(Columns::Make(L"doc_img"));
  EXPECT_NE(std::find(names.begin(), names.end(), L"RichEdit.VScrollBar"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), L"FocusRectangle"), names.end());
  list->Release();
}

// Without a connection the blob's table and column items show the record's values; the
// OLE servers come from the registry's classes (those with a StdFileEditing server), and
// one chosen is stored as the record's OLE class.
TEST_F(Objects, BlobItemsShowValuesAndOfferOleServers) {
  // The classes go where HKEY_CLASSES_ROOT keeps its own (this Wine does not merge the
  // user's classes into it).
  HKEY classes = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &classes,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueW(classes, L"KxTest.Picture", REG_SZ, L"Kx Test Picture", 0);
  RegSetValueW(classes, L"KxTest.Picture\\protocol\\StdFileEditing\\server", REG_SZ, L"kxpicture.exe", 0);
  RegSetValueW(classes, L"KxTest.NoServer", REG_SZ, L"No Server", 0);
  const std::vector<std::wstring> servers = pgvOleServerChoices(HKEY_CLASSES_ROOT);
  EXPECT_NE(std::find(servers.begin(), servers.end(), L"KxTest.Picture: Kx Test Picture\tKxTest.Picture"),
            servers.end());
  for (const std::wstring& server : servers) EXPECT_EQ(server.find(L"KxTest.NoServer"), std::wstring::npos);

  IMT_TypeQuery* blob = Make(L"doc_ole");
  ASSERT_NE(blob, nullptr);
  Record(L"doc_ole")->source = nullptr;
  IKX_PropertyList* list = Fill(parent_, blob, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemValue(list, L"blobtable"), L"emp");
  EXPECT_EQ(ItemValue(list, L"blobcolumn"), L"");
  EXPECT_EQ(ItemValue(list, L"OleClass"), L"KxTest.Drawing");
  Text key(L"OleClass");
  IKX_Property* item = nullptr;
  ASSERT_EQ(list->FindProperty(key.object, &item), S_OK);
  Text value(L"KxTest.Picture");
  item->SetValueAsString(value.object);
  blob->OnPropertyChanged(list, item, 0);
  item->Release();
  EXPECT_STREQ(pgvKindField(Record(L"doc_ole"), L"oleclass"), L"KxTest.Picture");
  EXPECT_EQ(ItemValue(list, L"OleClass"), L"KxTest.Picture");
  list->Release();
  RegDeleteTreeW(classes, L"KxTest.Picture");
  RegDeleteTreeW(classes, L"KxTest.NoServer");
  RegCloseKey(classes);
}

// The OLE object's options, Sizetodisplay refreshing the list, the range rules and the
// switches; GroupBy and Target are not written through the slots.
TEST_F(Objects, OleValues) {
  IMT_TypeQuery* ole = Make(L"o_1");
  ASSERT_NE(ole, nullptr);
  GvControlRecord* record = Record(L"o_1");
  const struct {
    const wchar_t* name;
    const wchar_t* set;
    const wchar_t* read;
  } cases[] = {
      {L"Activation", L"1", L"1"},
      {L"Contentsallowed", L"1", L"1"},
      {L"DisplayType", L"0", L"0"},
      {L"LinkUpdateOptions", L"1", L"1"},
      {L"Contentsallowed", L"7", L"7"},
      {L"Range", L"-2", L"-2"},
      {L"Range", L"2", L"2"},
      {L"Range", L"-5", L"0"},
      {L"Clientname", L"Staff", L"Staff"},
      {L"Sizetodisplay", L"1", L"1"},
      {L"Sizetodisplay", L"0", L"0"},
      {L"Enabled", L"no", L"no"},
      {L"Enabled", L"yes", L"yes"},
      {L"FocusRectangle", L"yes", L"yes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Set(ole, c.name, c.set), S_OK) << c.name;
    EXPECT_EQ(Value(ole, c.name), c.read) << c.name << " " << c.set;
  }
  EXPECT_FALSE(record->flags & GV_RECORD_SIZE_TO_DISPLAY);
  EXPECT_STREQ(pgvKindField(record, L"range"), L"-5");
  EXPECT_STREQ(pgvKindField(record, L"contentsallowed"), L"7");
  ASSERT_EQ(Set(ole, L"GroupBy", L"dept"), S_OK);
  ASSERT_EQ(Set(ole, L"Target", L"title"), S_OK);
  EXPECT_EQ(Value(ole, L"GroupBy"), L"");
  EXPECT_EQ(Value(ole, L"Target"), L"");
  for (int32_t id = 302; id <= 310; ++id) EXPECT_EQ(GetExpr(ole, id), L"(denied)") << id;
  EXPECT_EQ(GetExpr(ole, 312), L"(denied)");
  EXPECT_EQ(PutExpr(ole, 311, L"emp_id > 0"), S_OK);
  EXPECT_EQ(GetExpr(ole, 311), L"emp_id > 0");
}

// Contents allowed, display type and link update go at once to the run-time OLE object of
// the painter's OLE control, which passes them to the engine's container.
std::vector<std::pair<std::wstring, int32_t>> g_oleCalls;
void HearOleCall(void*, const wchar_t* call, int32_t value) { g_oleCalls.emplace_back(call, value); }

TEST_F(Objects, OleOptionsGoToTheRuntimeObject) {
  IMT_TypeQuery* ole = Make(L"o_1");
  ASSERT_NE(ole, nullptr);
  g_oleCalls.clear();
  RtOleSetCallObserver(HearOleCall, nullptr);
  for (const auto& [name, value] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{{L"Contentsallowed", L"1"},
                                                                                          {L"Activation", L"1"},
                                                                                          {L"DisplayType", L"0"},
                                                                                          {L"LinkUpdateOptions", L"1"},
                                                                                          {L"Contentsallowed", L"9"}})
    EXPECT_EQ(Set(ole, name, value), S_OK) << name;
  RtOleSetCallObserver(nullptr, nullptr);
  EXPECT_EQ(g_oleCalls, (std::vector<std::pair<std::wstring, int32_t>>{{L"RtOleSetContentsAllowed", 1},
                                                                       {L"RtOleSetDisplayType", 0},
                                                                       {L"RtOleSetLinkUpdate", 1},
                                                                       {L"RtOleSetContentsAllowed", 9}}));
  // The control's run-time object reaches the container; a control the report does not have
  // and a blob have none.
  RtOleObject object{};
  ASSERT_EQ(pgvOleRuntimeObject(&context_, Named(L"o_1"), &object), 1);
  EXPECT_EQ(RtOleSetContentsAllowed(&object, 2), 0);
  EXPECT_EQ(RtOleSetLinkUpdate(&object, 0), 0);
  const RtOleObject missing{object.instance, L"nothing"};
  EXPECT_EQ(RtOleSetDisplayType(&missing, 1), -1);
  EXPECT_EQ(RtOleSetDisplayType(nullptr, 1), -1);
  RtOleObject none{};
  EXPECT_EQ(pgvOleRuntimeObject(&context_, Named(L"doc_ole"), &none), 0);
  pgvReleaseOleObjects(&context_);
}

// Setting Sizetodisplay publishes the list's refresh (35034).
TEST_F(Objects, SizeToDisplayRefreshesTheList) {
  class Counter final : public IKX_Subscriber {
   public:
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
      *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Subscriber) ? this : nullptr;
      return *object ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnNotify(uint32_t code, void*, int32_t*) override {
      if (code == 35034) ++refreshes;
      return S_OK;
    }
    STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
    int refreshes = 0;
  } counter;
  publisher_->Subscribe(&counter);
  IMT_TypeQuery* ole = Make(L"o_1");
  ASSERT_EQ(Put(ole, 308, L"1"), S_OK);
  ASSERT_EQ(Put(ole, 308, L"0"), S_OK);
  EXPECT_EQ(counter.refreshes, 2);
  EXPECT_EQ(Get(ole, 308), L"0");
  publisher_->Unsubscribe(&counter);
}

// The Rows choices end with one choice per group level; the OLE data dialog edits GroupBy
// and Target through the host's answerer.
TEST_F(Objects, OleRowsAndDataDialog) {
  IMT_TypeQuery* ole = Make(L"o_1");
  ASSERT_NE(ole, nullptr);
  IKX_PropertyList* list = Fill(parent_, ole, 0);
  ASSERT_NE(list, nullptr);
  // The group levels' choices: choosing "2" reads the level back.
  Text key(L"Range");
  IKX_Property* range = nullptr;
  ASSERT_EQ(list->FindProperty(key.object, &range), S_OK);
  Text two(L"2");
  range->SetValueAsString(two.object);
  EXPECT_EQ(ItemValue(list, L"Range"), L"2");
  range->Release();
  EXPECT_EQ(context_.layout->data->levelCount, 2);

  IGV_GV_GraphGV* hook = nullptr;
  ASSERT_EQ(ole->QueryInterface(IID_IGV_GV_GraphGV, reinterpret_cast<void**>(&hook)), S_OK);
  const struct {
    const wchar_t* item;
    const wchar_t* answer;
    bool ok;
    const wchar_t* field;
    const wchar_t* read;
  } cases[] = {
      {L"GroupBy", L"dept", true, L"groupby", L"dept"},
      {L"Target", L"title, emp_id", true, L"target", L"title, emp_id"},
      {L"Target", L"ignored", false, L"target", L"title, emp_id"},
      {L"GroupBy", L"", true, L"groupby", L""},
  };
  KcSetDialogAnswerer(painter_tests::Answer, nullptr);
  painter_tests::g_told.clear();
  for (const auto& c : cases) {
    painter_tests::g_answers.push_back(c.ok ? c.answer : L"-");
    Text name(c.item);
    IKX_Property* item = nullptr;
    ASSERT_EQ(list->FindProperty(name.object, &item), S_OK);
    EXPECT_EQ(hook->OnPropertyCommand(list, item, 0, 0, 0), S_OK);
    item->Release();
    EXPECT_EQ(Value(ole, c.item), c.read) << c.item;
    EXPECT_EQ(ItemValue(list, c.item), c.read) << c.item;
  }
  KcSetDialogAnswerer(nullptr, nullptr);
  EXPECT_EQ(painter_tests::g_told, (std::vector<std::wstring>{L"ole-data 1\t", L"ole-data 2\t",
                                                              L"ole-data 2\ttitle, emp_id", L"ole-data 1\tdept"}));
  hook->Release();
  list->Release();
}

// The ink picture's values: yes/no only for exactly "yes", 32-bit and 16-bit numbers, and
// the unregistered ids going to the positioned object.
TEST_F(Objects, InkPictureValues) {
  IMT_TypeQuery* ink = Make(L"sig");
  ASSERT_NE(ink, nullptr);
  const struct {
    const wchar_t* name;
    const wchar_t* set;
    const wchar_t* read;
    const wchar_t* stored;
  } cases[] = {
      {L"Ink.AntiAliased", L"Yes", L"no", L"0"},
      {L"Ink.AntiAliased", L"yes", L"yes", L"1"},
      {L"InkPic.BackColor", L"16777215", L"16777215", L"16777215"},
      {L"InkPic.CollectionMode", L"2", L"2", L"2"},
      {L"InkPic.MarginX", L"-3", L"-3", L"-3"},
      {L"Ink.Transparency", L"128", L"128", L"128"},
      {L"Ink.PenTip", L"1", L"1", L"1"},
      {L"InkPic.EditMode", L"70000", L"4464", L"4464"},
      {L"Enabled", L"no", L"no", L"0"},
  };
  GvControlRecord* record = Record(L"sig");
  for (const auto& c : cases) {
    EXPECT_EQ(Set(ink, c.name, c.set), S_OK) << c.name;
    EXPECT_EQ(Value(ink, c.name), c.read) << c.name << " " << c.set;
    std::wstring field = c.name;
    for (wchar_t& ch : field) ch = static_cast<wchar_t>(towlower(ch));
    if (field == L"enabled") field = L"enabled";
    EXPECT_STREQ(pgvKindField(record, field.c_str()), c.stored) << c.name;
  }
  const std::vector<std::wstring> names = Names(ink);
  for (const wchar_t* absent : {L"Ink.FitToCurve", L"InkPic.Enabled"})
    EXPECT_EQ(std::find(names.begin(), names.end(), absent), names.end()) << absent;
  EXPECT_EQ(std::count(names.begin(), names.end(), L"Pointer"), 1);
  EXPECT_EQ(Get(ink, 304), L"-");
  EXPECT_EQ(Get(ink, 310), L"-");
  for (int32_t id : {302, 303, 305, 311, 317, 325}) EXPECT_EQ(GetExpr(ink, id), L"(denied)") << id;
  EXPECT_EQ(PutExpr(ink, 301, L"2"), S_OK);
  EXPECT_EQ(GetExpr(ink, 301), L"2");
}

// ROW_IN_DETAIL offers the rows of the detail band and keeps the stored row inside them.
TEST_F(Objects, RowInDetailIsClamped) {
  GvControlRecord* record = Record(L"sig");
  IMT_TypeQuery* ink = Make(L"sig");
  ASSERT_NE(ink, nullptr);
  const struct {
    const wchar_t* stored;
    const wchar_t* shown;
  } cases[] = {{L"5", L"3"}, {L"0", L"1"}, {L"-4", L"1"}, {L"2", L"2"}};
  for (const auto& c : cases) {
    ASSERT_EQ(Set(ink, L"ROW_IN_DETAIL", c.stored), S_OK);
    IKX_PropertyList* list = Fill(parent_, ink, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ItemValue(list, L"ROW_IN_DETAIL"), c.shown) << c.stored;
    EXPECT_EQ(ItemShown(list, L"ROW_IN_DETAIL", false), 1);
    EXPECT_STREQ(pgvKindField(record, L"row_in_detail"), c.shown) << c.stored;
    EXPECT_EQ(Value(ink, L"ROW_IN_DETAIL"), c.shown);
    list->Release();
  }
}

TEST_F(SingleRowObjects, RowInDetailHiddenForOneRow) {
  IMT_TypeQuery* ink = Make(L"sig");
  ASSERT_NE(ink, nullptr);
  IKX_PropertyList* list = Fill(parent_, ink, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemShown(list, L"ROW_IN_DETAIL", false), 0);
  EXPECT_EQ(ItemValue(list, L"blobtable"), L"emp");
  list->Release();
}

// Owned entries first by name, then the others by owner and name.
// A managed control's type over a record of its kind (placed on a blob's canvas object):
// its rows, values, expressions, and the Table and Column rows with the grid's X row off.
TEST_F(Objects, ManagedControlRowsValuesAndTableRows) {
  KXDrawGob* gob = Named(L"doc_img");
  ASSERT_NE(gob, nullptr);
  auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context_.pool, sizeof(GvControlRecord), context_.subPool));
  ASSERT_NE(record, nullptr);
  memset(record, 0, sizeof(GvControlRecord));
  record->kind = GV_KIND_WPF;
  record->name = KcPoolStrDup(context_.pool, L"managed", context_.subPool);
  gvchoice::StoreText(&context_, pgvKindFieldSlot(record, L"table"), L"emp");
  record->source = KcPoolStrDup(context_.pool, L"photo", context_.subPool);
  IMT_TypeQuery* type = nullptr;
  ASSERT_EQ(pgvCreatePropertyType(&context_, record, gob, &type), S_OK);
  ASSERT_NE(type, nullptr);
  types_.push_back(type);
  EXPECT_STREQ(pgvPropertyTypeClass(record), L"CMT_GV_TYPE_wpfGob");
  EXPECT_EQ(SystemId(type), 355);
  const std::vector<std::wstring> names = Names(type);
  const std::vector<std::wstring> own{L"AccessibleName", L"AccessibleDescription", L"AccessibleRole", L"Enabled",
                                      L"XAML",           L"ContentProperty",       L"ItemsProperty",  L"KeyClause"};
  ASSERT_GE(names.size(), own.size());
  EXPECT_EQ(std::vector<std::wstring>(names.end() - static_cast<long>(own.size()), names.end()), own);
  // Values by id.
  const struct {
    int32_t id;
    const wchar_t* value;
    const wchar_t* field;
  } texts[] = {{2, L"<Button Content=\"Go\"/>", L"xaml"},
               {3, L"Content", L"contentproperty"},
               {4, L"Items", L"items"},
               {1, L"emp_id = :emp_id", L"keyclause"}};
  for (const auto& t : texts) {
    EXPECT_EQ(Get(type, t.id), L"") << t.id;
    context_.modified = 0;
    EXPECT_EQ(Put(type, t.id, t.value), S_OK);
    EXPECT_EQ(Get(type, t.id), t.value) << t.id;
    EXPECT_STREQ(pgvKindField(record, t.field), t.value);
    EXPECT_EQ(context_.modified, 1) << t.id;
  }
  EXPECT_EQ(Get(type, 0), L"no");
  Put(type, 0, L"yes");
  EXPECT_EQ(Get(type, 0), L"yes");
  EXPECT_NE(record->flagByte & 0x40, 0);
  Put(type, 0, L"Yes");
  EXPECT_EQ(Get(type, 0), L"no");
  Put(type, 267, L"Shows the order");
  EXPECT_EQ(Get(type, 267), L"Shows the order");
  Put(type, 268, L"43");
  EXPECT_EQ(Get(type, 268), L"43");
  // Expressions: Enabled and the accessible texts take one; the texts do not.
  EXPECT_EQ(GetExpr(type, 0), L"(denied)");
  EXPECT_EQ(PutExpr(type, 0, L"if(emp_id > 1, 1, 0)"), S_OK);
  EXPECT_EQ(GetExpr(type, 0), L"if(emp_id > 1, 1, 0)");
  EXPECT_EQ(PutExpr(type, 266, L"'n' + title"), S_OK);
  EXPECT_EQ(GetExpr(type, 266), L"'n' + title");
  for (int32_t id : {1, 2, 3, 4}) {
    EXPECT_EQ(GetExpr(type, id), L"(denied)") << id;
    EXPECT_EQ(PutExpr(type, id, L"1"), E_ACCESSDENIED) << id;
  }
  // The Table and Column rows show the stored names without a connection; a grid's X row
  // is off.
  context_.style = 1;
  IKX_PropertyList* list = Fill(parent_, type, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemValue(list, L"blobtable"), L"emp");
  EXPECT_EQ(ItemValue(list, L"blobcolumn"), L"photo");
  EXPECT_EQ(ItemShown(list, L"X", true), 0);
  EXPECT_EQ(ItemShown(list, L"Width", true), 1);
  list->Release();
  // Over a connected database: its tables are the choices; choosing another table refills
  // the columns and keeps the stored column name.
  const std::wstring path = kxsupport::FreshTempPath(L"gvwpf", L"tables.db");
  KcDbTransaction* db = nullptr;
  KcDbTransInit(context_.pool, L"ODBC", L"", L"", L"",
                (L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path) + L"'").c_str(),
                0, &db);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(KcDbConnect(db, L"", L"", L"", 0), 1);
  KcDbExecImmediate(db, L"create table emp (emp_id integer, photo blob)");
  KcDbExecImmediate(db, L"create table dept (dept_id integer, logo blob)");
  KcDbCommit(db);
  SySetCurrentTransaction(context_.ide, db);
  list = Fill(parent_, type, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemValue(list, L"blobtable"), L"emp");
  Text key(L"blobtable");
  IKX_Property* item = nullptr;
  ASSERT_EQ(list->FindProperty(key.object, &item), S_OK);
  Text value(L"dept");
  item->SetValueAsString(value.object);
  type->OnPropertyChanged(list, item, 0);
  item->Release();
  EXPECT_STREQ(pgvKindField(record, L"table"), L"dept");
  EXPECT_STREQ(record->source, L"photo");
  list->Release();
  SySetCurrentTransaction(context_.ide, nullptr);
  KcDbRelease(db);
  DeleteFileW(path.c_str());
  context_.style = 4;
  list = Fill(parent_, type, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemShown(list, L"X", true), 0);
  EXPECT_EQ(ItemShown(list, L"Width", true), 0);
  list->Release();
}

TEST(TableEntries, OrderAndChoiceTexts) {
  std::vector<GvTableEntry> entries(5);
  const struct {
    const wchar_t* name;
    const wchar_t* owner;
    int16_t owned;
  } made[] = {{L"audit", L"sys", 0}, {L"emp", L"kx", 1}, {L"dept", L"", 1}, {L"alpha", L"zed", 0}, {L"log", L"sys", 0}};
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i].name = made[i].name;
    entries[i].owner = made[i].owner;
    entries[i].owned = made[i].owned;
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const GvTableEntry& a, const GvTableEntry& b) { return pgvCompareTableEntries(&a, &b) < 0; });
  std::vector<std::wstring> texts;
  for (const GvTableEntry& entry : entries) texts.push_back(pgvTableChoiceText(entry));
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"dept", L"emp", L"sys.audit", L"sys.log", L"zed.alpha"}));
  EXPECT_EQ(pgvCompareTableEntries(&entries[0], &entries[0]), 0);
}

TEST(TableEntries, ColumnTypeTexts) {
  const struct {
    int32_t type, length;
    const wchar_t* text;
  } cases[] = {{1, 41, L"text(40)"}, {2, 0, L"long text"}, {3, 8, L"number"}, {4, 10, L"number"},
               {5, 4, L"number"},    {23, 8, L"number"},   {7, 0, L"date"},   {8, 0, L"time"},
               {9, 0, L"datetime"},  {14, 0, L"blob"},     {10, 0, L""},      {0, 0, L""}};
  for (const auto& c : cases) EXPECT_EQ(pgvColumnTypeText(c.type, c.length), c.text) << c.type;
}
