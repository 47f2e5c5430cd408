// The run-time's values: each kind read as the others, ranges, display texts both ways, arrays
// of either shape and the value objects' answers to bad arguments.
#include <gtest/gtest.h>

#include <string>

#include "kxgreslt.h"
#include "kxgrunif.h"

namespace {

KXIValue* Make(KXValueType type, const wchar_t* display = nullptr) {
  KXIValue* value = nullptr;
  EXPECT_EQ(CreateKXIValue(type, nullptr, &value), KXRESULT_OK);
  if (display) {
    EXPECT_EQ(value->SetFromDisplayText(display), KXRESULT_OK) << display;
  }
  return value;
}

std::wstring Display(KXIValue* value) {
  KXIString* text = nullptr;
  if (FAILED(value->GetDisplayText(&text))) return L"<failed>";
  const KXCHAR* chars = nullptr;
  text->GetValue(&chars);
  std::wstring s = chars;
  text->Release();
  return s;
}

TEST(Values, EachKindReadsAsTheOthers) {
  struct Case {
    KXValueType type;
    const wchar_t* text;
    KXRESULT asLong, asShort, asBoolean, asString, asDate;
    KXLONG longValue;
    const wchar_t* display;
  } cases[] = {
      {KXValueTypeLong, L"70000", KXRESULT_OK, KXCOM_ERR_OUT_OF_RANGE, KXRESULT_OK, KXRESULT_OK,
       KXCOM_ERR_TYPE_MISMATCH, 70000, L"70000"},
      {KXValueTypeDouble, L"-2.75", KXRESULT_OK, KXRESULT_OK, KXRESULT_OK, KXRESULT_OK, KXCOM_ERR_TYPE_MISMATCH, -2,
       L"-2.75"},
      {KXValueTypeString, L"12", KXRESULT_OK, KXRESULT_OK, KXRESULT_OK, KXRESULT_OK, KXCOM_ERR_TYPE_MISMATCH, 12,
       L"12"},
      {KXValueTypeString, L"2024-05-06", KXCOM_ERR_TYPE_MISMATCH, KXCOM_ERR_TYPE_MISMATCH, KXCOM_ERR_TYPE_MISMATCH,
       KXRESULT_OK, KXRESULT_OK, 0, L"2024-05-06"},
      {KXValueTypeBoolean, L"true", KXRESULT_OK, KXRESULT_OK, KXRESULT_OK, KXRESULT_OK, KXCOM_ERR_TYPE_MISMATCH, 1,
       L"true"},
      {KXValueTypeDateTime, L"2024-05-06T07:08:09", KXCOM_ERR_TYPE_MISMATCH, KXCOM_ERR_TYPE_MISMATCH,
       KXCOM_ERR_TYPE_MISMATCH, KXRESULT_OK, KXRESULT_OK, 0, L"2024-05-06T07:08:09"},
      {KXValueTypeBlob, L"00FF10", KXCOM_ERR_TYPE_MISMATCH, KXCOM_ERR_TYPE_MISMATCH, KXCOM_ERR_TYPE_MISMATCH,
       KXCOM_ERR_TYPE_MISMATCH, KXCOM_ERR_TYPE_MISMATCH, 0, L"00FF10"},
      {KXValueTypeLong, L"null", KXCOM_ERR_TYPE_MISMATCH, KXCOM_ERR_TYPE_MISMATCH, KXCOM_ERR_TYPE_MISMATCH,
       KXCOM_ERR_TYPE_MISMATCH, KXCOM_ERR_TYPE_MISMATCH, 0, L"null"},
  };
  for (const Case& c : cases) {
    KXIValue* v = Make(c.type, c.text);
    KXLONG l = -1;
    KXSHORT s = -1;
    KXBOOL b = -1;
    KXIString* text = nullptr;
    KXIDate* date = nullptr;
    EXPECT_EQ(v->GetValueAsLong(&l), c.asLong) << c.text;
    EXPECT_EQ(l, SUCCEEDED(c.asLong) ? c.longValue : -1) << c.text;
    EXPECT_EQ(v->GetValueAsShort(&s), c.asShort) << c.text;
    EXPECT_EQ(v->GetValueAsBoolean(&b), c.asBoolean) << c.text;
    EXPECT_EQ(v->GetValueAsString(&text), c.asString) << c.text;
    EXPECT_EQ(v->GetValueAsDate(&date), c.asDate) << c.text;
    EXPECT_EQ(Display(v), c.display);
    if (text) text->Release();
    if (date) date->Release();
    v->Release();
  }
}

TEST(Values, SettingKeepsTheValuesType) {
  KXIValue* v = Make(KXValueTypeShort);
  EXPECT_EQ(v->SetValueFromLong(40000), KXCOM_ERR_OUT_OF_RANGE);
  KXBOOL null = FALSE;
  v->IsNull(&null);
  EXPECT_TRUE(null);  // a refused value changes nothing
  EXPECT_EQ(v->SetValueFromDouble(-7.9), KXRESULT_OK);
  KXValueType type = KXValueTypeNone;
  v->GetValueType(&type);
  EXPECT_EQ(type, KXValueTypeShort);
  EXPECT_EQ(Display(v), L"-7");
  KXIString* text = nullptr;
  CreateKXIString(L"x1", &text);
  EXPECT_EQ(v->SetValueFromString(text), KXCOM_ERR_TYPE_MISMATCH);
  text->SetValue(L"123");
  EXPECT_EQ(v->SetValueFromString(text), KXRESULT_OK);
  EXPECT_EQ(Display(v), L"123");
  text->Release();
  EXPECT_EQ(v->SetValueFromString(nullptr), KXCOM_ERR_BAD_ARGUMENT);
  KXIValue* copy = nullptr;
  ASSERT_EQ(v->Clone(&copy), KXRESULT_OK);
  v->SetNull();
  EXPECT_EQ(Display(copy), L"123");
  copy->Release();
  v->Release();

  // A value of type Any takes the kind it is given; Char takes a one-character text.
  KXIValue* any = Make(KXValueTypeAny, L"2.5");
  any->GetValueType(&type);
  EXPECT_EQ(type, KXValueTypeAny);
  KXDOUBLE d = 0;
  EXPECT_EQ(any->GetValueAsDouble(&d), KXRESULT_OK);
  EXPECT_EQ(d, 2.5);
  any->Release();
  KXIValue* c = Make(KXValueTypeChar, L"\x263A");
  KXCHAR ch = 0;
  EXPECT_EQ(c->GetValueAsChar(&ch), KXRESULT_OK);
  EXPECT_EQ(ch, L'\x263A');
  EXPECT_EQ(c->SetFromDisplayText(L"ab"), KXCOM_ERR_TYPE_MISMATCH);
  c->Release();
  EXPECT_EQ(CreateKXIValue(static_cast<KXValueType>(99), nullptr, &c), KXCOM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(CreateKXIValue(KXValueTypeLong, nullptr, nullptr), KXCOM_ERR_BAD_ARGUMENT);
}

TEST(Values, DatesAndTimesAreChecked) {
  KXIDate* date = nullptr;
  EXPECT_EQ(CreateKXIDate(2023, 2, 29, &date), KXCOM_ERR_OUT_OF_RANGE);
  EXPECT_EQ(CreateKXIDate(2024, 2, 29, &date), KXRESULT_OK);
  EXPECT_EQ(date->SetDate(2024, 13, 1), KXCOM_ERR_OUT_OF_RANGE);
  KXITime* time = nullptr;
  EXPECT_EQ(CreateKXITime(24, 0, 0, 0, &time), KXCOM_ERR_OUT_OF_RANGE);
  EXPECT_EQ(CreateKXITime(23, 59, 59, 999999, &time), KXRESULT_OK);
  KXIValue* v = Make(KXValueTypeDateTime);
  EXPECT_EQ(v->SetValueFromDate(date), KXRESULT_OK);  // a date is the date-time at midnight
  EXPECT_EQ(Display(v), L"2024-02-29T00:00:00");
  EXPECT_EQ(v->SetValueFromTime(time), KXCOM_ERR_TYPE_MISMATCH);  // a time has no date to give
  KXIValue* t = Make(KXValueTypeTime);
  EXPECT_EQ(t->SetValueFromTime(time), KXRESULT_OK);
  EXPECT_EQ(Display(t), L"23:59:59.999999");
  EXPECT_EQ(t->SetFromDisplayText(L"12:60:00"), KXCOM_ERR_TYPE_MISMATCH);
  t->Release();
  v->Release();
  date->Release();
  time->Release();
}

TEST(Values, ArraysOfBothShapes) {
  KXIArray* list = nullptr;
  ASSERT_EQ(CreateKXIArray(KXValueTypeLong, FALSE, 1, nullptr, &list), KXRESULT_OK);
  KXIValue* item = Make(KXValueTypeString, L"5");
  EXPECT_EQ(list->SetItem(2, item), KXRESULT_OK);  // an unbounded array grows; the gap reads null
  KXLONG count = 0, low = 0, high = 0;
  list->GetCount(&count);
  EXPECT_EQ(count, 3);
  list->GetBounds(1, &low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 3);
  KXIValue* got = nullptr;
  ASSERT_EQ(list->GetItem(0, &got), KXRESULT_OK);
  EXPECT_EQ(Display(got), L"null");
  got->Release();
  ASSERT_EQ(list->GetItem(2, &got), KXRESULT_OK);
  KXValueType type = KXValueTypeNone;
  got->GetValueType(&type);
  EXPECT_EQ(type, KXValueTypeLong);  // items take the array's element type
  got->Release();
  EXPECT_EQ(list->SetItem(-1, item), KXCOM_ERR_OUT_OF_RANGE);
  EXPECT_EQ(list->SetItem(1 << 30, item), KXCOM_ERR_OUT_OF_RANGE);
  item->SetFromDisplayText(L"x");
  EXPECT_EQ(list->SetItem(0, item), KXCOM_ERR_TYPE_MISMATCH);
  KXIValue* holder = Make(KXValueTypeArray);
  EXPECT_EQ(holder->SetValueFromArray(list), KXRESULT_OK);
  EXPECT_EQ(Display(holder), L"{null,null,5}");
  holder->Release();
  list->Release();

  const KXLONG bounds[4] = {1, 3, 0, 4};
  KXIArray* grid = nullptr;
  ASSERT_EQ(CreateKXIArray(KXValueTypeDouble, TRUE, 2, bounds, &grid), KXRESULT_OK);
  grid->GetCount(&count);
  EXPECT_EQ(count, 15);
  EXPECT_EQ(grid->SetItem(15, item), KXCOM_ERR_OUT_OF_RANGE);
  grid->Release();
  const KXLONG backwards[2] = {3, 1};
  EXPECT_EQ(CreateKXIArray(KXValueTypeLong, TRUE, 1, backwards, &grid), KXCOM_ERR_OUT_OF_RANGE);
  const KXLONG huge[4] = {1, 100000, 1, 100000};
  EXPECT_EQ(CreateKXIArray(KXValueTypeLong, TRUE, 2, huge, &grid), KXCOM_ERR_OUT_OF_RANGE);
  EXPECT_EQ(CreateKXIArray(KXValueTypeLong, TRUE, 9, bounds, &grid), KXCOM_ERR_BAD_ARGUMENT);
  item->Release();
}

}  // namespace
