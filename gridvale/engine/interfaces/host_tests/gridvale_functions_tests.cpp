// The Gridvale functions object as an outside host reaches it: through the DLL's
// gvGetGridvaleFunctions export only. Its identity rules, its null-handle rules for
// every slot, and the edge cases on instances made through the external table.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <functional>
#include <string>
#include <vector>

#include "gvnetengine/gvnetengine.h"

namespace {

constexpr int32_t kSentinel = 0x5EAF00D;

const wchar_t kSource[] =
    L"release 17;\r\n"
    L"gridvale(units=1 processing=%d)\r\n"
    L"header(height=20)\r\ndetail(height=30)\r\nsummary(height=10)\r\nfooter(height=5)\r\n"
    L"table(column=(type=char(20) name=g dbname=\"g\") column=(type=number name=n dbname=\"n\")"
    L" retrieve=\"select g, n from t\")\r\n"
    L"data(\"A\" 1, \"B\" 2)\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"5\" height=\"20\" width=\"100\" name=g)\r\n";

// A rich-text report: no bands of its own.
const wchar_t kRichTextSource[] =
    L"release 17;\r\n"
    L"gridvale(processing=%d)\r\n"
    L"table(column=(type=char(20) name=g dbname=\"g\") retrieve=\"select g from t\")\r\n"
    L"data(\"A\", \"B\")\r\n";

class GridvaleFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.Loaded()) << std::string(engine.Error().begin(), engine.Error().end());
    auto get = engine.ByName<GV_PFN_gvGetGridvaleFunctions>("gvGetGridvaleFunctions");
    ASSERT_NE(get, nullptr);
    functions = get();
    ASSERT_NE(functions, nullptr);
    slots = functions->lpVtbl;
    auto create = engine.ByOrdinal<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions);
    ASSERT_NE(create, nullptr);
    external = create();
    ASSERT_NE(external, nullptr);
  }
  void TearDown() override {
    for (GVInstance* instance : made) external->lpVtbl->DestroyInstance(external, instance);
    if (external) external->lpVtbl->Release(external);
  }

  // A report of the presentation style compiled through external slot 9, with its
  // data side (slot 57) when it is to show its rows.
  GVInstance* Compile(int style, bool rows = false, const wchar_t* format = kSource) {
    wchar_t source[1024];
    swprintf(source, 1024, format, style);
    wchar_t error[256] = {};
    GVInstance* instance = nullptr;
    external->lpVtbl->Create(external, source, L"", error, 0, &instance);
    lastError = error;
    if (!instance) return nullptr;
    made.push_back(instance);
    if (rows && external->lpVtbl->InitData(external, instance) != 1) return nullptr;
    return instance;
  }

  GvEngineModule engine;
  IGridvaleFunctions* functions = nullptr;
  const IGridvaleFunctionsVtbl* slots = nullptr;
  IKX_GV_ExternalFunctions* external = nullptr;
  std::vector<GVInstance*> made;
  std::wstring lastError;
};

TEST_F(GridvaleFunctions, OneStaticObjectWithoutAReferenceCount) {
  auto byOrdinal = engine.ByOrdinal<GV_PFN_gvGetGridvaleFunctions>(GV_ORDINAL_gvGetGridvaleFunctions);
  ASSERT_NE(byOrdinal, nullptr);
  EXPECT_EQ(byOrdinal(), functions);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(slots->AddRef(functions), 1u);
    EXPECT_EQ(slots->Release(functions), 1u);
  }
  EXPECT_EQ(slots->Release(functions), 1u);
  EXPECT_EQ(slots->Release(functions), 1u);

  void* object = reinterpret_cast<void*>(kSentinel);
  EXPECT_EQ(slots->QueryInterface(functions, &IID_IUnknown, &object), S_OK);
  EXPECT_EQ(object, functions);
  object = reinterpret_cast<void*>(kSentinel);
  EXPECT_EQ(slots->QueryInterface(functions, &IID_IGridvaleFunctions, &object), S_OK);
  EXPECT_EQ(object, functions);
  object = reinterpret_cast<void*>(kSentinel);
  EXPECT_EQ(slots->QueryInterface(functions, &IID_IDispatch, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

// Every slot with a handle that names no instance: null, and the address of a local.
TEST_F(GridvaleFunctions, NullHandleRules) {
  struct Row {
    int slot;
    std::function<HRESULT(GVInstance*, int32_t*)> call;  // the result argument as a 32-bit word
    HRESULT result;
    int32_t value;  // what the result argument holds afterwards
  };
  IGridvaleFunctions* f = functions;
  const IGridvaleFunctionsVtbl* s = slots;
  const Row rows[] = {
      {3, [=](GVInstance* h, int32_t* out) { return s->IsItemNull(f, h, 1, 1, 0, 0, out); }, E_FAIL, kSentinel},
      {5, [=](GVInstance* h, int32_t* out) { return s->InsertRow(f, h, 0, 0, out); }, E_FAIL, kSentinel},
      {6, [=](GVInstance* h, int32_t*) { return s->DeleteRow(f, h, 1, 0); }, E_FAIL, kSentinel},
      {7, [=](GVInstance* h, int32_t* out) { return s->ColumnCount(f, h, out); }, E_FAIL, kSentinel},
      {8, [=](GVInstance* h, int32_t*) { return s->SetItemStatus(f, h, 1, 1, 0, 0); }, E_FAIL, kSentinel},
      {15, [=](GVInstance* h, int32_t*) { return s->SetItemDouble(f, h, 1, 2, 0, 1.5); }, E_FAIL, kSentinel},
      {18, [=](GVInstance* h, int32_t*) { return s->SetItemString(f, h, 1, 1, 0, L"x"); }, E_FAIL, kSentinel},
      {19, [=](GVInstance* h, int32_t* out) { return s->RowCount(f, h, out); }, E_FAIL, -13},
      {20, [=](GVInstance* h, int32_t* out) { return s->FilteredCount(f, h, out); }, E_FAIL, -13},
      {21, [=](GVInstance* h, int32_t* out) { return s->DeletedCount(f, h, out); }, E_FAIL, -13},
      {22,
       [=](GVInstance* h, int32_t* out) { return s->GetItemString(f, h, 1, 1, 0, 0, reinterpret_cast<BSTR*>(out)); },
       E_FAIL, kSentinel},
      {26,
       [=](GVInstance* h, int32_t* out) { return s->GetItemStatus(f, h, 1, 1, 0, reinterpret_cast<int16_t*>(out)); },
       E_FAIL, kSentinel},
      {27, [=](GVInstance* h, int32_t* out) { return s->GetColumnTypeCode(f, h, 1, reinterpret_cast<int16_t*>(out)); },
       E_FAIL, kSentinel},
      {28, [=](GVInstance* h, int32_t* out) { return s->GetColumnNumber(f, h, L"g", out); }, S_OK, 0},
  };
  int local = 0;
  GVInstance* handles[] = {nullptr, reinterpret_cast<GVInstance*>(&local)};
  for (GVInstance* handle : handles)
    for (const Row& row : rows) {
      int32_t out = kSentinel;
      EXPECT_EQ(row.call(handle, &out), row.result) << "slot " << row.slot;
      EXPECT_EQ(out, row.value) << "slot " << row.slot;
    }
}

TEST_F(GridvaleFunctions, ReservedSlotsDoNothing) {
  IGridvaleFunctions* f = functions;
  const IGridvaleFunctionsVtbl* s = slots;
  EXPECT_EQ(s->Empty4(f, 1, 2, 3, 4), S_OK);
  EXPECT_EQ(s->Empty9(f, 1), S_OK);
  EXPECT_EQ(s->Empty10(f, 1), S_OK);
  EXPECT_EQ(s->Empty11(f, 1, 2), S_OK);
  EXPECT_EQ(s->Empty12(f, 1, 2), S_OK);
  EXPECT_EQ(s->Empty13(f, 1, 2, 3, 4), S_OK);
  EXPECT_EQ(s->Empty14(f, 1), S_OK);
  EXPECT_EQ(s->Empty16(f, 1, 2, 3, 4, 5, 6), S_OK);
  EXPECT_EQ(s->Empty17(f, 1, 2, 3, 4, 5), S_OK);
  EXPECT_EQ(s->Empty23(f, 1, 2, 3, 4, 5, 6), S_OK);
  EXPECT_EQ(s->Empty24(f, 1, 2, 3, 4, 5, 6), S_OK);
  EXPECT_EQ(s->Empty25(f, 1, 2, 3, 4, 5, 6), S_OK);
  EXPECT_EQ(s->Empty29(f, 1, 2, 3, 4, 5, 6, 7), S_OK);
}

TEST_F(GridvaleFunctions, ItemsOfAReport) {
  GVInstance* instance = Compile(1, true);
  ASSERT_NE(instance, nullptr);
  int32_t count = kSentinel;
  EXPECT_EQ(slots->RowCount(functions, instance, &count), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(slots->ColumnCount(functions, instance, &count), S_OK);
  EXPECT_EQ(count, 2);
  BSTR text = nullptr;
  ASSERT_EQ(slots->GetItemString(functions, instance, 2, 1, 0, 0, &text), S_OK);
  EXPECT_EQ(std::wstring(text), L"B");
  SysFreeString(text);

  // An item that cannot be read leaves the out string untouched.
  BSTR untouched = reinterpret_cast<BSTR>(kSentinel);
  EXPECT_EQ(slots->GetItemString(functions, instance, 7, 1, 0, 0, &untouched), E_FAIL);
  EXPECT_EQ(untouched, reinterpret_cast<BSTR>(kSentinel));
  EXPECT_EQ(slots->GetItemString(functions, instance, 1, 9, 0, 0, &untouched), E_FAIL);
  EXPECT_EQ(untouched, reinterpret_cast<BSTR>(kSentinel));

  EXPECT_EQ(slots->SetItemString(functions, instance, 1, 1, 0, L"Q"), S_OK);
  ASSERT_EQ(slots->GetItemString(functions, instance, 1, 1, 0, 0, &text), S_OK);
  EXPECT_EQ(std::wstring(text), L"Q");
  SysFreeString(text);
  int32_t isNull = kSentinel;
  EXPECT_EQ(slots->IsItemNull(functions, instance, 1, 2, 0, 0, &isNull), S_OK);
  EXPECT_EQ(isNull, 0);
}

TEST_F(GridvaleFunctions, RichTextRowCountWithoutItsControlWindow) {
  GVInstance* instance = Compile(7, true, kRichTextSource);
  ASSERT_NE(instance, nullptr) << std::string(lastError.begin(), lastError.end());
  int32_t count = kSentinel;
  EXPECT_EQ(slots->RowCount(functions, instance, &count), S_OK);
  EXPECT_EQ(count, kSentinel);
  EXPECT_EQ(slots->FilteredCount(functions, instance, &count), S_OK);
  EXPECT_EQ(count, kSentinel);
}

}  // namespace
