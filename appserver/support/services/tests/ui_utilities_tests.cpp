// The user-interface utilities called as the run-time calls them, over real windows: the 3-D
// colours of check boxes, radio buttons and group boxes only, tooltips made, given a tool
// and destroyed, a URL query text that kxcommon's reader gives back pair by pair, and the
// shell's utilities in a process without the IDE (no shell: not opened, not added).
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "kxcommon/kc_propset.h"
#include "kxcommon/kc_string.h"
#include "kxcommon/kc_url.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"
#include "kxsrvsupport/kxsrvsupport.h"

namespace {

using Export = int(__stdcall*)(RtCallContext*, int);

// One call: its arguments pushed by the caller's lambda, the result read back.
struct Call {
  RtCallContext* call = RtCallCreate(nullptr);
  ~Call() { RtCallDestroy(call); }
  void Long(int32_t value, bool null = false) {
    RtValue* item = RtCallPushArg(call, 0);
    item->type = RT_T_LONG;
    item->value.number = value;
    item->info = static_cast<uint16_t>(RT_INFO_NUMBER | (null ? RT_VALUE_NULL : 0));
  }
  void Text(const wchar_t* text) {
    RtValue* item = RtCallPushArg(call, 0);
    item->type = RT_T_STRING;
    item->value.text = text ? RtCallStrDup(call, text) : nullptr;
    item->info = static_cast<uint16_t>(RT_INFO_STRING | (text ? 0 : RT_VALUE_NULL));
  }
  void Texts(const std::vector<std::wstring>& texts) {
    RtArray* array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
    for (size_t i = 0; i < texts.size(); ++i) {
      RtValue* slot = RtArraySlot(call, array, static_cast<int>(i));
      slot->value.text = RtCallStrDup(call, texts[i].c_str());
      slot->info = RT_INFO_STRING;
      slot->type = RT_T_STRING;
    }
    RtValue* item = RtCallPushArg(call, 0);
    item->type = RT_T_ARRAY;
    item->value.array = array;
    item->info = RT_INFO_ARRAY;
  }
  RtValue* Reference(const wchar_t* text) {
    RtValue* item = RtCallPushArg(call, 1);
    item->type = RT_T_STRING;
    item->value.text = RtCallStrDup(call, text);
    item->info = RT_INFO_STRING;
    return item;
  }
  // The result's value (-999 for none).
  int32_t Run(Export function) {
    EXPECT_EQ(function(call, RtCallArgCount(call)), 1);
    const RtValue* result = RtCallResult(call);
    return result ? result->value.number : -999;
  }
  bool Null() const { return RtCallResult(call) && (RtCallResult(call)->info & RT_VALUE_NULL); }
};

int32_t Handle(HWND window) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(window)); }

class UiUtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = CreateWindowExW(0, L"Static", L"parent", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override { DestroyWindow(parent_); }
  HWND Child(DWORD style) {
    return CreateWindowExW(0, L"Button", L"x", WS_CHILD | style, 0, 0, 50, 20, parent_, nullptr, nullptr, nullptr);
  }
  HWND parent_ = nullptr;
};

TEST_F(UiUtilitiesTest, ThreeDColoursAreMappedOnCheckBoxesRadioButtonsAndGroupBoxes) {
  struct Case {
    DWORD style;
    int32_t result;
  };
  const Case cases[] = {{BS_AUTOCHECKBOX, 0}, {BS_RADIOBUTTON, 0}, {BS_GROUPBOX, 0}, {BS_PUSHBUTTON, -1}};
  for (const Case& c : cases) {
    HWND control = Child(c.style);
    Call call;
    call.Long(Handle(control));
    EXPECT_EQ(call.Run(kxhbx_map_3d_colors), c.result) << c.style;
    DestroyWindow(control);
  }
  // Not a control, or another argument count.
  Call statik;
  statik.Long(Handle(parent_));
  EXPECT_EQ(statik.Run(kxhbx_map_3d_colors), -1);
  Call two;
  two.Long(Handle(Child(BS_AUTOCHECKBOX)));
  two.Long(0);
  EXPECT_EQ(two.Run(kxhbx_map_3d_colors), -1);
}

TEST_F(UiUtilitiesTest, ATooltipIsMadeGivenAToolAndDestroyed) {
  Call create;
  create.Long(Handle(parent_));
  create.Long(TTS_ALWAYSTIP);
  HWND tip =
      reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(create.Run(kxhbx_tooltip_create_window))));
  ASSERT_TRUE(IsWindow(tip));
  EXPECT_EQ(RtCallResult(create.call)->type, RT_T_LONG);
  EXPECT_EQ(RtCallResult(create.call)->info, RT_INFO_LONG);
  wchar_t kind[64] = {};
  GetClassNameW(tip, kind, 64);
  EXPECT_STREQ(kind, L"KXTooltips16_100");
  EXPECT_EQ(GetWindow(tip, GW_OWNER), parent_);
  EXPECT_TRUE(GetWindowLongW(tip, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

  HWND control = Child(BS_PUSHBUTTON);
  Call add;
  add.Long(Handle(tip));
  add.Long(Handle(control));
  add.Text(L"Saves the file");
  EXPECT_EQ(add.Run(kxhbx_tooltip_add_control), 1);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  TOOLINFOW tool = {};
  wchar_t text[80] = {};
  tool.cbSize = TTTOOLINFOW_V1_SIZE;
  tool.hwnd = control;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(text, L"Saves the file");

  Call destroy;
  destroy.Long(Handle(tip));
  EXPECT_EQ(destroy.Run(kxhbx_tooltip_destroy_window), 1);
  EXPECT_FALSE(IsWindow(tip));
  Call again;
  again.Long(Handle(tip));
  EXPECT_EQ(again.Run(kxhbx_tooltip_destroy_window), -1);
  // A tooltip that is gone takes no tool.
  Call late;
  late.Long(Handle(tip));
  late.Long(Handle(control));
  late.Text(L"x");
  EXPECT_EQ(late.Run(kxhbx_tooltip_add_control), -1);
}

TEST_F(UiUtilitiesTest, TheQueryTextGivesThePairsBack) {
  Call call;
  call.Texts({L"name", L"note", L"size"});
  call.Texts({L"a=b", L"x&y z%", L"12"});
  RtValue* text = call.Reference(L"old");
  EXPECT_EQ(call.Run(kxhbx_namevalue_to_url), 0);
  ASSERT_NE(text->value.text, nullptr);
  // kxcommon's reader takes a text with a service: what a caller builds its address from.
  IKX_PropertySet* read = nullptr;
  ASSERT_EQ(KcUrlParse((std::wstring(L"http://host/") + text->value.text).c_str(), &read), S_OK) << text->value.text;
  const wchar_t* pairs[][2] = {{L"name", L"a=b"}, {L"note", L"x&y z%"}, {L"size", L"12"}};
  for (const auto& pair : pairs) {
    IKcString* name = nullptr;
    IKcString* value = nullptr;
    KcStringCreate(pair[0], &name);
    ASSERT_EQ(read->GetPropertyAsString(name, &value), S_OK) << pair[0];
    const wchar_t* chars = nullptr;
    value->GetText(&chars);
    EXPECT_STREQ(chars, pair[1]);
    value->Release();
    name->Release();
  }
  read->Release();
}

TEST_F(UiUtilitiesTest, WithoutTheIdeNothingIsOpenedOrAdded) {
  // No kxsystem.dll in this process: the shell's services are not there.
  ASSERT_EQ(GetModuleHandleW(L"kxsystem.dll"), nullptr);
  Call link;
  link.Text(L"https://example.org");
  EXPECT_EQ(link.Run(kxhbx_hyperlink), -1);
  Call todo;
  todo.Texts({L"a"});
  todo.Texts({L"b"});
  EXPECT_EQ(todo.Run(kxhbx_todo_add_items), 1);
  Call help;
  help.Long(1);
  help.Long(2);
  EXPECT_EQ(help.Run(kxhbx_contexthelp), 1);
  EXPECT_FALSE(help.Null());
}

}  // namespace
