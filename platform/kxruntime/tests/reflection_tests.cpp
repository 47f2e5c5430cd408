// The generator family's value objects and definition lists: numbers and texts read back
// as each plain kind, null values, copies; lists holding their items with a walk that ends
// in null; the reflection's answers to null arguments and to classes that are not there.
#include <gtest/gtest.h>

#include <string>

#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_reflection.h"
#include "kxruntime/rt_session.h"

namespace {

std::wstring Take(KXIString* s) {
  if (!s) return L"<null>";
  const wchar_t* text = nullptr;
  s->GetText(&text);
  std::wstring copy = text ? text : L"";
  s->Release();
  return copy;
}

KXIValue* Value(uint32_t type = 15) {
  KXIValue* value = nullptr;
  EXPECT_EQ(CreateKXIValue(type, nullptr, &value), S_OK);
  return value;
}

}  // namespace

TEST(ReflectionValues, NumbersAndTexts) {
  KXIValue* value = Value(15);
  uint32_t type = 0;
  EXPECT_EQ(value->GetValueType(&type), S_OK);
  EXPECT_EQ(type, 15u);
  int null = 0;
  EXPECT_EQ(value->IsNull(&null), S_OK);
  EXPECT_EQ(null, 1);
  int32_t number = 77;
  EXPECT_EQ(value->GetValueAsLong(&number), KX_GEN_FAIL);  // null reads as nothing
  EXPECT_EQ(number, 77);

  ASSERT_EQ(value->SetValueFromLong(-70000), S_OK);
  EXPECT_EQ(value->GetValueAsLong(&number), S_OK);
  EXPECT_EQ(number, -70000);
  int16_t small = 0;
  EXPECT_EQ(value->GetValueAsShort(&small), S_OK);
  EXPECT_EQ(small, static_cast<int16_t>(-70000));
  double real = 0;
  EXPECT_EQ(value->GetValueAsDouble(&real), S_OK);
  EXPECT_EQ(real, -70000.0);
  KXIString* text = nullptr;
  EXPECT_EQ(value->GetValueAsString(&text), S_OK);
  EXPECT_EQ(Take(text), L"-70000");
  int flag = 0;
  EXPECT_EQ(value->GetValueAsBoolean(&flag), S_OK);
  EXPECT_NE(flag, 0);

  // A text reads as a number when it spells one.
  KXIString* source = nullptr;
  ASSERT_EQ(CreateKXIString(L" 42 ", &source), S_OK);
  ASSERT_EQ(value->SetValueFromString(source), S_OK);
  EXPECT_EQ(value->GetValueAsLong(&number), S_OK);
  EXPECT_EQ(number, 42);
  EXPECT_EQ(value->GetValueAsString(&text), S_OK);
  EXPECT_EQ(Take(text), L" 42 ");
  source->SetText(L"ORDERS");
  ASSERT_EQ(value->SetValueFromString(source), S_OK);
  number = 5;
  EXPECT_EQ(value->GetValueAsLong(&number), KX_GEN_FAIL);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(value->SetValueFromString(nullptr), KX_GEN_FAIL);
  source->Release();

  // A copy holds its own value; a real number cut toward zero.
  KXIValue* copy = nullptr;
  ASSERT_EQ(value->SetValueFromDouble(2.75), S_OK);
  ASSERT_EQ(value->Clone(&copy), S_OK);
  ASSERT_EQ(value->SetNull(), S_OK);
  EXPECT_EQ(copy->GetValueAsLong(&number), S_OK);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(copy->GetValueAsDouble(&real), S_OK);
  EXPECT_EQ(real, 2.75);
  EXPECT_EQ(copy->GetValueType(&type), S_OK);
  EXPECT_EQ(type, 15u);
  void* other = nullptr;
  EXPECT_EQ(copy->GetValueAsDecimal(&other), KX_GEN_FAIL);
  EXPECT_EQ(copy->Reserved8(), KX_GEN_FAIL);
  KXIUnknown* unknown = nullptr;
  EXPECT_EQ(copy->QueryInterface(IID_KXIValue, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(unknown->Release(), 1u);
  EXPECT_EQ(copy->Release(), 0u);
  EXPECT_EQ(value->Release(), 0u);
  EXPECT_EQ(CreateKXIValue(19, nullptr, nullptr), KX_GEN_FAIL);
}

TEST(ReflectionLists, HoldTheirItemsAndWalkToNull) {
  KXIVariableDefList* empty = nullptr;
  ASSERT_EQ(CreateKXIVariableDefList(&empty), S_OK);
  KXIVariableDef* item = reinterpret_cast<KXIVariableDef*>(1);
  EXPECT_EQ(empty->First(&item), S_OK);
  EXPECT_EQ(item, nullptr);
  EXPECT_EQ(empty->Add(nullptr), KX_GEN_FAIL);
  EXPECT_EQ(empty->GetAt(0, &item), KX_GEN_FAIL);
  EXPECT_EQ(empty->Release(), 0u);

  // The other kinds of list, and the reflection's answers to a class that is not there and
  // to null arguments.
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  ASSERT_NE(session, nullptr);
  KXIClassDefList* list = nullptr;
  ASSERT_EQ(CreateKXIClassDefList(&list), S_OK);
  KXIClassDef* missing = reinterpret_cast<KXIClassDef*>(1);
  EXPECT_EQ(RtGetClassDefinition(session, L"C:\\kxreflect\\none.kxl", L"n_x", &missing), KX_GEN_FAIL);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(RtGetClassDefinition(nullptr, L"x.kxl", L"n_x", &missing), KX_GEN_FAIL);
  EXPECT_EQ(RtGetClassDefinition(session, L"x.kxl", L"", &missing), KX_GEN_FAIL);
  EXPECT_EQ(RtGetClassDefinition(session, L"x.kxl", L"n_x", nullptr), KX_GEN_FAIL);
  uint32_t count = 9;
  EXPECT_EQ(list->GetCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  KXIScriptDefList* scripts = nullptr;
  ASSERT_EQ(CreateKXIScriptDefList(&scripts), S_OK);
  KXIScriptDef* script = reinterpret_cast<KXIScriptDef*>(1);
  EXPECT_EQ(scripts->Next(&script), S_OK);
  EXPECT_EQ(script, nullptr);
  EXPECT_EQ(scripts->Release(), 0u);
  EXPECT_EQ(list->Release(), 0u);
  EXPECT_EQ(CreateKXIVariableDefList(nullptr), KX_GEN_FAIL);
  RtSessionDestroy(session);
}
