// The argument readers of script-callable functions: each takes the next argument in
// order, object handles among texts and by-reference variables.
#include <gtest/gtest.h>

#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"

namespace {

RtValue* Push(RtCallContext* call, uint16_t type, uint32_t value, uint16_t info, int byReference = 0) {
  RtValue* item = RtCallPushArg(call, byReference);
  item->type = type;
  item->value.unsigned_number = value;
  item->info = info;
  return item;
}

}  // namespace

// An object argument gives its 32-bit handle whatever number type carries it; a null one
// gives 0 with its null flag, and a text or an array is no handle. Readers of other kinds
// around it still take their own arguments.
TEST(CallTest, ObjectArgumentsGiveTheirHandles) {
  RtCallContext* call = RtCallCreate(nullptr);
  ASSERT_NE(call, nullptr);
  const struct {
    uint16_t type;
    uint32_t value;
    uint16_t info;
    uint32_t handle;
    int isNull;
  } cases[] = {
      {RT_T_OBJECT, 0x8000ABCDu, RT_INFO_NUMBER, 0x8000ABCDu, 0},
      {RT_T_ULONG, 0xFFFFFFFFu, RT_INFO_LONG, 0xFFFFFFFFu, 0},
      {RT_T_LONG, 42, RT_INFO_LONG, 42, 0},
      {RT_T_OBJECT, 7, RT_INFO_NUMBER | RT_VALUE_NULL, 0, 1},
      {RT_T_STRING, 0x1234, RT_INFO_STRING, 0, 0},
      {RT_T_ARRAY, 0x1234, RT_INFO_ARRAY, 0, 0},
  };
  for (const auto& c : cases) Push(call, c.type, c.value, c.info);
  for (const auto& c : cases) {
    int isNull = -1;
    EXPECT_EQ(RtArgObject(call, &isNull), c.handle) << c.type;
    EXPECT_EQ(isNull, c.isNull) << c.type;
  }
  int isNull = 0;
  EXPECT_EQ(RtArgObject(call, &isNull), 0u);  // past the last argument
  EXPECT_EQ(isNull, 1);
  RtCallDestroy(call);

  // In order with a text and a by-reference variable.
  call = RtCallCreate(nullptr);
  RtValue* text = RtCallPushArg(call, 0);
  text->type = RT_T_STRING;
  text->info = RT_INFO_STRING;
  text->value.text = L"name";
  Push(call, RT_T_OBJECT, 99, RT_INFO_NUMBER);
  RtValue* variable = Push(call, RT_T_LONG, 0, RT_INFO_LONG, 1);
  EXPECT_STREQ(RtArgString(call, nullptr), L"name");
  EXPECT_EQ(RtArgObject(call, nullptr), 99u);
  EXPECT_EQ(RtArgRef(call), variable);
  RtCallDestroy(call);
  EXPECT_EQ(RtArgObject(nullptr, &isNull), 0u);
  EXPECT_EQ(isNull, 1);
}
