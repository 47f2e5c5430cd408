// kx_add_test: CLIPBOARD
// The control's undo, cut-and-copy and paste answers (nonzero when the action is not
// possible) as the editor is typed in, selected, undone and the clipboard changes.
#include <kxrichtext/kxrichtext.h>
#include <kxsupport/clipboard.h>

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

  ASSERT_TRUE(kxsupport::PutClipboardText(window_, L"pasted"));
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

// 3052 answers whether the header or the footer is shown in place of the detail: each
// message that changes the part edited, in turn, and the answer after it.
TEST_F(EditAnswers, HeaderFooterShownFollowsThePartEdited) {
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"Detail words"), KXRTC_OK);
  EXPECT_EQ(Send(KXRTC_MSG_HEADFOOT_SHOWN), 0);
  const struct {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT part;   // 3117's answer after it
    LRESULT shown;  // 3052's answer after it
  } steps[] = {
      {"header edited", KXRTC_MSG_EDIT_HEADER_FOOTER, 1, 1, 1, 1},
      {"footer edited", KXRTC_MSG_EDIT_HEADER_FOOTER, 1, 0, 2, 1},
      {"detail again", KXRTC_MSG_EDIT_HEADER_FOOTER, 0, 0, 0, 0},
      {"header selected", KXRTC_MSG_SELECT_HEADER, 0, 0, 1, 1},
      {"detail selected", KXRTC_MSG_SELECT_DETAIL, 0, 0, 0, 0},
      {"footer selected", KXRTC_MSG_SELECT_FOOTER, 0, 0, 2, 1},
      {"detail again from the footer", KXRTC_MSG_EDIT_HEADER_FOOTER, 0, 0, 0, 0},
      {"detail from the detail", KXRTC_MSG_EDIT_HEADER_FOOTER, 0, 0, 0, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(SendMessageW(window_, step.message, step.wParam, step.lParam), KXRTC_OK);
    EXPECT_EQ(Send(KXRTC_MSG_CURRENT_PART), step.part);
    EXPECT_EQ(Send(KXRTC_MSG_HEADFOOT_SHOWN), step.shown);
  }
  // The detail kept its text through the header and footer.
  wchar_t text[64] = L"";
  Send(KXRTC_MSG_GET_PLAIN, 64, text);
  EXPECT_STREQ(text, L"Detail words");
}

}  // namespace
