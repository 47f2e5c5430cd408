// A host's own result set, built from include/gvnetengine/gvnetengine.h and kxcommon alone: the
// engine makes a report of its rows (semantic slot 4) and offers that report's buffer back
// as a result set (gvCreateResultSet), which reads cell for cell as the host's did.
#include "gvnetengine/gvnetengine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "kxcommon/kc_value_object.h"

namespace {

// One row: a name (null when absent), a count, an amount (null when absent) and a day.
struct Row {
  // An absent value travels as null and not as an empty text: GetString then succeeds with a null
  // string.
  std::optional<std::wstring> name;
  int32_t count;
  std::optional<double> amount;
  // Plain calendar numbers with months from 1 to 12, not the offsets KcDateTime uses.
  int year, month, day;
};

// The values are ones that are easily damaged on the way: quotes, tabs and line breaks, a
// character that needs two UTF-16 units, the largest int32_t, a leap day, and a null in each
// column that allows one.
const std::vector<Row> kRows = {
    {L"plain", 1, 2.5, 2026, 12, 28},
    {L"quote \" tab\t line\r\nbreak", -7, std::nullopt, 1999, 1, 1},
    {std::nullopt, 0, -1e-3, 2000, 2, 29},
    {L"\u592A\u90CE \U0001F600", 2147483647, 1e15, 1970, 6, 15},
};

// The host's result set over kRows, counting its references as a COM object must.
class HostRows final : public IKX_ResultSet {
 public:
  // The 1 is the test's own reference, and the count must be back at 1 when the engine is done.
  ULONG references = 1;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_ResultSet)) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
  // Does not delete at zero, because the object lives on the test's stack.
  STDMETHODIMP_(ULONG) Release() override { return --references; }
  STDMETHODIMP GetRowCount(int32_t* count) override {
    *count = static_cast<int32_t>(kRows.size());
    return S_OK;
  }
  STDMETHODIMP GetColumnCount(int32_t* count) override {
    *count = 4;
    return S_OK;
  }
  STDMETHODIMP DescribeColumn(int32_t column, IKcString** name, int32_t* reserved1, int16_t* type, int32_t* size,
                              int32_t* reserved2) override {
    static const struct {
      const wchar_t* name;
      int16_t type;
      int32_t size;
    } columns[] = {
        {L"name", GV_RS_CHAR, 40}, {L"count", GV_RS_LONG, 0}, {L"amount", GV_RS_NUMBER, 0}, {L"day", GV_RS_DATE, 0}};
    // Columns count from 1, so column 1 is columns[0] and both 0 and 5 are refused.
    if (column < 1 || column > 4) return E_INVALIDARG;
    // The name and the two reserved values may be left out by passing null; type and size are
    // always written. The new string belongs to the caller.
    if (name) KcStringCreate(columns[column - 1].name, name);
    if (reserved1) *reserved1 = 0;
    if (reserved2) *reserved2 = 0;
    *type = columns[column - 1].type;
    *size = columns[column - 1].size;
    return S_OK;
  }
  STDMETHODIMP GetString(int32_t row, int32_t column, IKcString** value) override {
    *value = nullptr;
    const Row* r = At(row);
    if (!r) return E_INVALIDARG;
    std::wstring text;
    if (column == 1) {
      // Success with the value left null is how a null cell is told from a bad row or column,
      // which gives E_INVALIDARG.
      if (!r->name) return S_OK;
      text = *r->name;
    } else if (column == 2) {
      // The count can be read as text here and as a number through GetNumber; amount and day have
      // no text form in this class.
      text = std::to_wstring(r->count);
    } else {
      return E_INVALIDARG;
    }
    return KcStringCreate(text.c_str(), value);
  }
  STDMETHODIMP GetDateTime(int32_t, int32_t, IKcDateTimeObject**) override { return E_INVALIDARG; }
  STDMETHODIMP GetDate(int32_t row, int32_t column, IKcDateTimeObject** value) override {
    const Row* r = At(row);
    if (!r || column != 4) return E_INVALIDARG;
    KcDateTime day = {};
    // The day is built without a time part, as the column is a pure date.
    KcDateTimeMake(&day, r->year, r->month, r->day, KC_DT_NO_TIME, 0, 0, 0);
    return KcDateValueToObject(&day, value);
  }
  STDMETHODIMP GetTime(int32_t, int32_t, IKcDateTimeObject**) override { return E_INVALIDARG; }
  // Serves count and amount. A null amount sets isNull and leaves 0 in value, so a reader has to
  // look at isNull first: row 2 gives 1 and 0.
  STDMETHODIMP GetNumber(int32_t row, int32_t column, double* value, int32_t* isNull) override {
    const Row* r = At(row);
    if (!r || (column != 2 && column != 3)) return E_INVALIDARG;
    *isNull = column == 3 && !r->amount;
    *value = column == 2 ? r->count : r->amount.value_or(0);
    return S_OK;
  }
  STDMETHODIMP GetDecimal(int32_t, int32_t, IKcDecimalObject** value) override {
    *value = nullptr;
    return E_INVALIDARG;
  }
  STDMETHODIMP NotImplemented() override { return E_NOTIMPL; }
  STDMETHODIMP QueryConstant(int32_t* value) override {
    *value = 1;
    return S_OK;
  }

 private:
  // Turns a row counted from 1 into an index: 1 to 4 become 0 to 3, and anything else gives null,
  // which the getters answer with E_INVALIDARG.
  static const Row* At(int32_t row) {
    return row >= 1 && row <= static_cast<int32_t>(kRows.size()) ? &kRows[static_cast<size_t>(row - 1)] : nullptr;
  }
};

// Takes over the caller's reference and releases it, so the string must not be used after the
// call. A null string becomes <null>, which keeps it apart from an empty one.
std::wstring TextOf(IKcString* text) {
  if (!text) return L"<null>";
  wchar_t* copy = KcStringObjectCopy(text);
  std::wstring out = copy ? copy : L"";
  KcDelete(copy);
  text->Release();
  return out;
}

TEST(ResultSetHost, AReportIsMadeOfTheHostsRowsAndOffersThemBack) {
  GvEngineModule engine;
  ASSERT_TRUE(engine.Loaded()) << engine.Error();
  auto makeSemantic = engine.ByOrdinal<GV_PFN_CreateSemanticFunctions>(GV_ORDINAL_CreateSemanticFunctions);
  auto makeExternal = engine.ByOrdinal<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions);
  auto offer = engine.ByOrdinal<GV_PFN_gvCreateResultSet>(GV_ORDINAL_gvCreateResultSet);
  ASSERT_TRUE(makeSemantic && makeExternal && offer) << engine.Error();
  IKX_GV_SemanticFunctions* sem = makeSemantic();
  IKX_GV_ExternalFunctions* ext = makeExternal();
  ASSERT_TRUE(sem && ext);

  HostRows host;
  GVInstance* report = nullptr;
  int32_t status = -1;
  sem->lpVtbl->CreateFromResultSet(sem, nullptr, nullptr, &host, &report, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(report, nullptr);
  int32_t rows = 0;
  sem->lpVtbl->RowCount(sem, report, &rows);
  EXPECT_EQ(rows, static_cast<int32_t>(kRows.size()));

  void* offered = nullptr;
  ASSERT_EQ(offer(report, 0, &offered), 0);
  auto* back = static_cast<IKX_ResultSet*>(offered);
  int32_t count = 0, columns = 0;
  ASSERT_EQ(back->GetRowCount(&count), S_OK);
  ASSERT_EQ(back->GetColumnCount(&columns), S_OK);
  EXPECT_EQ(count, static_cast<int32_t>(kRows.size()));
  ASSERT_EQ(columns, 4);
  const wchar_t* names[] = {L"name", L"count", L"amount", L"day"};
  // The host declares count as GV_RS_LONG, but the engine offers it back as GV_RS_LONG2, so this
  // list is not a plain copy of the one in HostRows.
  const int16_t types[] = {GV_RS_CHAR, GV_RS_LONG2, GV_RS_NUMBER, GV_RS_DATE};  // a long column says 2
  for (int32_t c = 1; c <= 4; ++c) {
    IKcString* name = nullptr;
    int16_t type = 0;
    int32_t size = 0;
    ASSERT_EQ(back->DescribeColumn(c, &name, nullptr, &type, &size, nullptr), S_OK);
    EXPECT_EQ(TextOf(name), names[c - 1]);
    EXPECT_EQ(type, types[c - 1]) << c;
  }
  for (int32_t r = 1; r <= count; ++r) {
    const Row& want = kRows[static_cast<size_t>(r - 1)];
    IKcString* name = nullptr;
    ASSERT_EQ(back->GetString(r, 1, &name), S_OK);
    // An absent name is expected as <null>, the same text TextOf gives for a null string.
    EXPECT_EQ(TextOf(name), want.name.value_or(L"<null>")) << r;
    double number = 0;
    int32_t isNull = -1;
    ASSERT_EQ(back->GetNumber(r, 2, &number, &isNull), S_OK);
    EXPECT_EQ(isNull, 0);
    EXPECT_EQ(number, want.count) << r;
    ASSERT_EQ(back->GetNumber(r, 3, &number, &isNull), S_OK);
    EXPECT_EQ(isNull != 0, !want.amount) << r;
    if (want.amount) {
      // Compared exactly, without a tolerance: the double has to come through the engine's buffer
      // unchanged. For a null amount the number is not looked at.
      EXPECT_EQ(number, *want.amount) << r;
    }
    IKcDateTimeObject* day = nullptr;
    ASSERT_EQ(back->GetDate(r, 4, &day), S_OK);
    KcDateTime value = {};
    ASSERT_EQ(KcDateObjectToValue(day, &value), S_OK);
    if (day) day->Release();
    // KcDateTime counts years from 1900 and months from 0, so 28 December 2026 is held as 126, 11
    // and 28.
    EXPECT_EQ(value.year + 1900, want.year) << r;
    EXPECT_EQ(value.month + 1, want.month) << r;
    EXPECT_EQ(value.day, want.day) << r;
  }
  back->Release();

  // The engine keeps no reference to the host's object once the report is made.
  EXPECT_EQ(host.references, 1u);
  ext->lpVtbl->DestroyInstance(ext, report);
  sem->lpVtbl->Release(sem);
  ext->lpVtbl->Release(ext);
}

}  // namespace
