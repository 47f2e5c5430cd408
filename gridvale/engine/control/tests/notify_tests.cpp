// Notifications of a window-less report through the host's callback or handler: the
// answer, the argument words cleared afterwards, the masks, and a host that destroys the
// report while it handles a notification.
#include <gtest/gtest.h>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/data_notify.h"

namespace {

struct HostState {
  int calls = 0;
  int lastCode = 0;
  uint32_t firstArgument = 0;
  int32_t answer = 0;
  bool destroy = false;
};
HostState g_host;

LRESULT CALLBACK Host(HWND, UINT message, WPARAM wParam, LPARAM, void* hostObject, uint32_t data) {
  auto* instance = static_cast<GVInstance*>(hostObject);
  ++g_host.calls;
  g_host.lastCode = HIWORD(wParam);
  g_host.firstArgument = instance->eventArgs[0];
  EXPECT_EQ(message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(data, 77u);
  if (g_host.destroy) {
    gvDestroyInstance(instance);
    return 0;
  }
  gvSetNotifyAnswer(instance, g_host.answer);
  return 0;
}

class Notify : public ::testing::Test {
 protected:
  void SetUp() override {
    g_host = HostState{};
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(
        L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
        L"table(column=(type=long name=id dbname=\"id\") retrieve=\"select id from t\")\r\n",
        error, nullptr, nullptr);
    ASSERT_NE(instance, nullptr) << static_cast<int>(error[0]);
    ASSERT_EQ(instance->report->InitData(), 1);
    instance->hostObject = instance;
  }
  void TearDown() override {
    if (instance) gvDestroyInstance(instance);
  }
  GVInstance* instance = nullptr;
};

TEST_F(Notify, NothingToSendAnswersZero) {
  instance->eventArgs[0] = 5;
  EXPECT_EQ(gvNotify(instance, GV_NOTIFY_RETRIEVE_END), 0);
  EXPECT_EQ(g_host.calls, 0);
}

TEST_F(Notify, TheHostsAnswerAndClearedArguments) {
  gvSetHostCallback(instance, &Host, 77);
  g_host.answer = 2;
  instance->eventArgs[0] = 42;
  instance->eventArgs[7] = 9;
  EXPECT_EQ(gvNotify(instance, GV_NOTIFY_RETRIEVE_START), 2);
  EXPECT_EQ(g_host.lastCode, GV_NOTIFY_RETRIEVE_START);
  EXPECT_EQ(g_host.firstArgument, 42u);
  for (uint32_t word : instance->eventArgs) EXPECT_EQ(word, 0u);
  EXPECT_EQ(instance->notifyAnswer, 0u);
}

TEST_F(Notify, MasksSelectTheRetrieveNotifications) {
  gvSetHostCallback(instance, &Host, 77);
  gvSetEventMasks(instance, 0, 0);
  EXPECT_EQ(gvNotifyRetrieveStart(instance), 0);
  EXPECT_EQ(gvNotifySqlPreview(instance->rowData), 0);
  EXPECT_EQ(g_host.calls, 0);
  // Codes without a mask bit are always sent.
  gvNotifyConnectionMissing(instance);
  EXPECT_EQ(g_host.calls, 1);
  gvSetEventMasks(instance, GV_MASKA_RETRIEVE_START, GV_MASKB_SQL_PREVIEW);
  g_host.answer = 1;
  EXPECT_EQ(gvNotifyRetrieveStart(instance), 1);
  EXPECT_EQ(gvNotifyRetrieveEnd(instance->rowData), 0);
  EXPECT_EQ(g_host.calls, 2);
}

// The host's handler, which takes a notification with no message: its result is the answer.
int32_t CALLBACK Handler(HWND window, int32_t code, void* hostObject, uint32_t data) {
  auto* instance = static_cast<GVInstance*>(hostObject);
  ++g_host.calls;
  g_host.lastCode = code;
  g_host.firstArgument = instance->eventArgs[0];
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(data, 78u);
  if (g_host.destroy) {
    gvDestroyInstance(instance);
    return 0;
  }
  return g_host.answer;
}

// A handler that leaves its answer with gvSetNotifyAnswer and returns none.
int32_t CALLBACK AnswerLeft(HWND, int32_t, void* hostObject, uint32_t) {
  gvSetNotifyAnswer(static_cast<GVInstance*>(hostObject), 9);
  return 0;
}

// A handler in place of the callback: its answer, the argument words cleared after it, the
// callback taking its place again, and a handler that destroys the report.
TEST_F(Notify, TheHostsHandlerAnswersInPlaceOfTheCallback) {
  gvSetHostCallback(instance, &Host, 77);
  gvSetHostHandler(instance, &Handler, 78);
  EXPECT_EQ(instance->hostCallback, nullptr);
  gvSetEventMasks(instance, 0, 0);
  for (const int32_t answer : {0, 1, 5}) {
    g_host.answer = answer;
    instance->eventArgs[0] = 40 + answer;
    EXPECT_EQ(gvNotifyRowFetched(instance, nullptr, 40 + answer), 0) << "masked off";
    gvSetEventMasks(instance, GV_MASKA_ROW_FETCHED, 0);
    EXPECT_EQ(gvNotifyRowFetched(instance, nullptr, 40 + answer), answer);
    gvSetEventMasks(instance, 0, 0);
    EXPECT_EQ(g_host.lastCode, GV_NOTIFY_ROW_FETCHED);
    EXPECT_EQ(g_host.firstArgument, static_cast<uint32_t>(40 + answer));
    EXPECT_EQ(instance->eventArgs[0], 0u);
  }
  EXPECT_EQ(g_host.calls, 3);
  // An answer left with gvSetNotifyAnswer counts when the handler returns none.
  g_host.answer = 0;
  gvSetHostHandler(instance, &AnswerLeft, 0);
  EXPECT_EQ(gvNotify(instance, GV_NOTIFY_RETRIEVE_START), 9);
  // The callback in its place again removes the handler.
  gvSetHostCallback(instance, &Host, 77);
  EXPECT_EQ(instance->hostHandler, nullptr);
  g_host.answer = 3;
  EXPECT_EQ(gvNotify(instance, GV_NOTIFY_RETRIEVE_START), 3);
  EXPECT_EQ(g_host.calls, 4);
  gvSetHostHandler(instance, &Handler, 78);
  g_host.destroy = true;
  EXPECT_EQ(gvNotify(instance, GV_NOTIFY_RETRIEVE_START), -1);
  instance = nullptr;
}

TEST_F(Notify, AHostThatDestroysTheReport) {
  gvSetHostCallback(instance, &Host, 77);
  g_host.destroy = true;
  // Without a recovery frame the sender gets -1.
  EXPECT_EQ(gvNotify(instance, GV_NOTIFY_RETRIEVE_START), -1);
  instance = nullptr;

  SetUp();
  gvSetHostCallback(instance, &Host, 77);
  g_host.destroy = true;
  GVInstance* dying = instance;
  instance = nullptr;
  // Under a frame the notification does not return to its sender.
  bool returned = false;
  const int result = gvRecover(dying, -1, [&] {
    gvNotify(dying, GV_NOTIFY_RETRIEVE_START);
    returned = true;
    return 0;
  });
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(returned);
}

}  // namespace
