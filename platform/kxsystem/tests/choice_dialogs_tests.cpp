// kx_add_test: FOCUS
// The IDE's choice dialogs: the message box of named buttons (heard by the host's listener
// with its queued answer, or shown and answered by a dialog watcher) and the target
// chooser over targets of real target files.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kxsupport/dialog_script.h"
#include "kxsystem.h"

namespace {

std::vector<std::wstring> g_boxes;

void CALLBACK Record(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(std::wstring(text1 ? text1 : L"") + L"|" + (text2 ? text2 : L""));
}

class ChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = KxsHostCreate(1);
    ASSERT_NE(context_, nullptr);
    g_boxes.clear();
  }
  void TearDown() override {
    KxsHostSetListener(nullptr, nullptr);
    KxsHostDestroy();
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
  }
  // A target over a new target file of that application.
  ISyTarget* Target(const std::wstring& name) {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    const std::wstring path =
        std::wstring(base) + L"kxs_choice_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name + L".kxt";
    files_.push_back(path);
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return nullptr;
    fprintf(file, "type \"KX\";\r\nappname \"%ls\";\r\napplib \"a.kxl\";\r\nliblist \"a.kxl\";\r\n", name.c_str());
    fclose(file);
    IKcString* text = nullptr;
    ISyTarget* target = nullptr;
    if (SUCCEEDED(KcStringCreate(path.c_str(), &text)) &&
        FAILED(SyLoadTarget(context_->services, text, &target, nullptr)))
      target = nullptr;
    if (text) text->Release();
    return target;
  }
  static std::wstring PathOf(ISyTarget* target) {
    IKcString* path = nullptr;
    const wchar_t* chars = nullptr;
    std::wstring text;
    if (target && SUCCEEDED(target->GetPath(&path)) && path && SUCCEEDED(path->GetText(&chars)) && chars) text = chars;
    if (path) path->Release();
    return text;
  }
  SyIdeContext* context_ = nullptr;
  std::vector<std::wstring> files_;
};

}  // namespace

TEST_F(ChoiceTest, TheHostHearsANamedButtonsBoxAndAnswersWithTheButtonsNumber) {
  KxsHostSetListener(Record, nullptr);
  const wchar_t* buttons = L"&Yes\nYes to &All\n&No\nCancel";
  struct Case {
    int queued;  // 0: none
    int answer;
  } cases[] = {{0, 1}, {2, 2}, {4, 4}, {9, 4}, {-1, 4}};
  for (const Case& c : cases) {
    if (c.queued) KxsHostQueueAnswer(c.queued);
    EXPECT_EQ(SyMessageBoxButtons(context_, nullptr, L"Confirm", L"Delete it?", buttons, MB_ICONQUESTION), c.answer)
        << c.queued;
  }
  EXPECT_EQ(g_boxes.size(), 5u);
  EXPECT_EQ(g_boxes.front(), L"Confirm|Delete it?");
  // No button names, or more than eight: no box.
  EXPECT_EQ(SyMessageBoxButtons(context_, nullptr, L"Confirm", L"Text", L"", MB_OK), 0);
  EXPECT_EQ(SyMessageBoxButtons(context_, nullptr, L"Confirm", L"Text", nullptr, MB_OK), 0);
  EXPECT_EQ(SyMessageBoxButtons(context_, nullptr, L"Confirm", L"Text", L"1\n2\n3\n4\n5\n6\n7\n8\n9", MB_OK), 0);
  EXPECT_EQ(g_boxes.size(), 5u);
}

TEST_F(ChoiceTest, ANamedButtonsBoxIsADialogOfItsButtons) {
  std::vector<std::wstring> lines;
  {
    // The second button; then a cancel (the watcher has no part left), which presses the last.
    kxsupport::DialogScript script(L"?1001;102", [&](const std::wstring& line) { lines.push_back(line); });
    EXPECT_EQ(SyMessageBoxButtons(context_, nullptr, L"Confirm", L"Delete it?", L"&Yes\nYes to &All\n&No\nCancel",
                                  MB_ICONQUESTION),
              2);
    EXPECT_EQ(SyMessageBoxButtons(context_, nullptr, L"Confirm", L"Delete it?", L"&Yes\n&No\nCancel", 0), 3);
  }
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"DIALOG: Confirm", L"1001: Delete it?", L"DIALOG: Confirm"}));
}

TEST_F(ChoiceTest, TheTargetChooserListsTheCandidatesAndGivesTheChosenOne) {
  ISyTarget* first = Target(L"alpha");
  ISyTarget* second = Target(L"beta");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ISyTarget* candidates[] = {first, second};
  std::vector<std::wstring> lines;
  ISyTarget* chosen = nullptr;
  {
    kxsupport::DialogScript script(L"?1001;?1002*;1002#2;1|2|1",
                                   [&](const std::wstring& line) { lines.push_back(line); });
    EXPECT_EQ(
        SySelectTargetDialog(context_->services, L"Regenerate", L"Select the target.", candidates, 2, 0x3F802, &chosen),
        S_OK);
    EXPECT_EQ(PathOf(chosen), PathOf(second));
    if (chosen) chosen->Release();
    // Cancel: S_FALSE and none; OK at once: the first, selected from the start.
    EXPECT_EQ(SySelectTargetDialog(context_->services, L"Open", L"Select.", candidates, 2, 0, &chosen), S_FALSE);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(SySelectTargetDialog(context_->services, L"Open", L"Select.", candidates, 2, 0, &chosen), S_OK);
    EXPECT_EQ(chosen, first);
    if (chosen) chosen->Release();
  }
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], L"DIALOG: Regenerate");
  EXPECT_EQ(lines[1], L"1001: Select the target.");
  // Each line is the target's title (its file's name by default) and its file.
  const std::wstring stem = L"kxs_choice_" + std::to_wstring(GetCurrentProcessId()) + L"_";
  EXPECT_EQ(lines[2],
            L"1002: " + stem + L"alpha (" + PathOf(first) + L")\t" + stem + L"beta (" + PathOf(second) + L")");
  // No candidate, a null candidate, no out: refused without a dialog.
  EXPECT_EQ(SySelectTargetDialog(context_->services, L"Open", L"Select.", candidates, 0, 0, &chosen), E_INVALIDARG);
  ISyTarget* holes[] = {first, nullptr};
  EXPECT_EQ(SySelectTargetDialog(context_->services, L"Open", L"Select.", holes, 2, 0, &chosen), E_INVALIDARG);
  EXPECT_EQ(SySelectTargetDialog(context_->services, L"Open", L"Select.", candidates, 2, 0, nullptr), E_POINTER);
  first->Release();
  second->Release();
}
