// kx_add_test: CLIPBOARD
// The control's undo, cut-and-copy and paste answers (nonzero when the action is not
// possible) as the editor is typed in, selected, undone and the clipboard changes.
#include <kxrichtext/kxrichtext.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class EditAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryW(KXRTC_MODULE_NAME);
    ASSERT_NE(module_, nullptr);
    window_ = CreateWindowExW(0, KXRTC_WINDOW_CLASS, L"", 0, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    editor_ = GetWindow(window_, GW_CHILD);
    ASSERT_NE(editor_, nullptr);
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
  }

  LRESULT Send(UINT message, WPARAM wParam = 0, const void* lParam = nullptr) const {
    return SendMessageW(window_, message, wParam, reinterpret_cast<LPARAM>(lParam));
  }
  // Undo, cut/copy and paste answers as "ucp" with 1 for not possible and 0 for possible.
  std::string Answers() const {
    std::string answers;
    for (UINT message : {KXRTC_MSG_CANNOT_UNDO, KXRTC_MSG_CANNOT_CUT_COPY, KXRTC_MSG_CANNOT_PASTE})
      answers += Send(message) ? '1' : '0';
    return answers;
  }
  void Type(const wchar_t* text) const {
    for (const wchar_t* c = text; *c; ++c) SendMessageW(editor_, WM_CHAR, *c, 1);
  }

  HMODULE module_ = nullptr;
  HWND window_ = nullptr;
  HWND editor_ = nullptr;
};

bool EmptyClipboard(HWND owner) {
  if (!OpenClipboard(owner)) return false;
  const bool emptied = ::EmptyClipboard() != 0;
  CloseClipboard();
  return emptied;
}

bool PutTextOnClipboard(HWND owner, const wchar_t* text) {
  const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return false;
  std::memcpy(GlobalLock(memory), text, bytes);
  GlobalUnlock(memory);
  if (!OpenClipboard(owner)) {
    GlobalFree(memory);
    return false;
  }
  ::EmptyClipboard();
  const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  if (!put) GlobalFree(memory);
  CloseClipboard();
  return put;
}

TEST_F(EditAnswers, UndoAndSelectionAnswersFollowTheEditor) {
  ASSERT_TRUE(EmptyClipboard(window_));
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L""), KXRTC_OK);
  EXPECT_EQ(Answers(), "111");  // a fresh document: nothing typed, selected or to paste

  Type(L"abc");
  EXPECT_EQ(Answers(), "011");  // the typing can be undone; still nothing selected

  SendMessageW(editor_, EM_SETSEL, 0, 2);
  EXPECT_EQ(Answers(), "001");

  SendMessageW(editor_, EM_SETSEL, 3, 3);
  EXPECT_EQ(Answers(), "011");

  SendMessageW(editor_, EM_UNDO, 0, 0);
  SendMessageW(editor_, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_EQ(Send(KXRTC_MSG_CANNOT_UNDO), 1);

  // A load replaces the document and leaves nothing to undo.
  Type(L"x");
  ASSERT_EQ(Send(KXRTC_MSG_CANNOT_UNDO), 0);
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"Loaded"), KXRTC_OK);
  EXPECT_EQ(Send(KXRTC_MSG_CANNOT_UNDO), 1);
}

TEST_F(EditAnswers, PasteAnswerFollowsTheClipboard) {
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"Some words"), KXRTC_OK);

  ASSERT_TRUE(EmptyClipboard(window_));
  EXPECT_NE(Send(KXRTC_MSG_CANNOT_PASTE), 0);

  ASSERT_TRUE(PutTextOnClipboard(window_, L"pasted"));
  EXPECT_EQ(Send(KXRTC_MSG_CANNOT_PASTE), 0);

  // Copying the editor's own selection puts its text there too.
  ASSERT_TRUE(EmptyClipboard(window_));
  SendMessageW(editor_, EM_SETSEL, 0, 4);
  ASSERT_EQ(Send(KXRTC_MSG_CANNOT_CUT_COPY), 0);
  SendMessageW(editor_, WM_COPY, 0, 0);
  EXPECT_EQ(Send(KXRTC_MSG_CANNOT_PASTE), 0);

  // A format the editor cannot read is nothing to paste.
  const UINT foreign = RegisterClipboardFormatW(L"kxrtc.test.private");
  ASSERT_TRUE(OpenClipboard(window_));
  ::EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 4);
  ASSERT_NE(SetClipboardData(foreign, memory), nullptr);
  CloseClipboard();
  EXPECT_NE(Send(KXRTC_MSG_CANNOT_PASTE), 0);

  ASSERT_TRUE(EmptyClipboard(window_));
}

}  // namespace
