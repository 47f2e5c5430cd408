// The SQL painter window through its export and messages on real windows: the statement it
// shows, the caption it reads no further than its field, the hand-back of the answerer's
// statement or of none, the buttons, and the records it refuses.
#include <kxcommon/kc_dialogs.h>
#include <kxsqlpainter/kxsqlpainter.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct HandBack {
  int count = 0;
  bool statementGiven = false;
  std::wstring statement;
  LPARAM arguments = 0;
};
HandBack g_handBack;

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == SQ_MSG_HANDBACK) {
    ++g_handBack.count;
    g_handBack.statementGiven = wparam != 0;
    g_handBack.statement = wparam ? reinterpret_cast<const wchar_t*>(wparam) : L"";
    g_handBack.arguments = lparam;
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The answers the answerer gives and the requests told to it.
struct Answers {
  std::vector<std::wstring> told;
  int verdict = 1;  // 1 the answer, 0 a cancel, -1 none (the window waits for the user)
  std::wstring answer;
};
Answers g_answers;

int CALLBACK Answer(void*, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  g_answers.told.push_back(std::wstring(kind) + L" " + request);
  if (g_answers.verdict != 1) return g_answers.verdict;
  wcsncpy(answer, g_answers.answer.c_str(), static_cast<size_t>(size - 1));
  answer[size - 1] = L'\0';
  return 1;
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

class SqlPainterWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW cls{};
    cls.lpfnWndProc = ParentProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"SqlPainterTestParent";
    RegisterClassW(&cls);
    parent_ = CreateWindowExW(0, L"SqlPainterTestParent", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr);
    g_handBack = HandBack{};
    g_answers = Answers{};
    KcSetDialogAnswerer(Answer, nullptr);
  }
  void TearDown() override {
    KcSetDialogAnswerer(nullptr, nullptr);
    if (parent_) DestroyWindow(parent_);
  }

  HGLOBAL Record(const wchar_t* statement, const std::wstring& caption, void* arguments = nullptr) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(SqPainterData));
    auto* record = static_cast<SqPainterData*>(GlobalLock(block));
    record->flags = SQ_DATA_STATEMENT_TEXT;
    record->statement = statement;
    record->arguments = arguments;
    // Filled to the last unit of its field, without a terminator when the caption is long.
    const size_t units = caption.size() < SQ_CAPTION_UNITS ? caption.size() : SQ_CAPTION_UNITS;
    memcpy(record->caption, caption.data(), units * sizeof(wchar_t));
    GlobalUnlock(block);
    return block;
  }

  HWND parent_ = nullptr;
};

TEST_F(SqlPainterWindow, ShowsTheStatementAsAChildFillingItsParent) {
  g_answers.verdict = -1;
  HWND window = SqCreatePainterWindow(parent_, 1009, 0, 0, nullptr, Record(L"select a from t", L"Report"), 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), parent_);
  EXPECT_EQ(GetDlgCtrlID(window), 1009);
  EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
  RECT client{}, painter{};
  GetClientRect(parent_, &client);
  GetClientRect(window, &painter);
  EXPECT_EQ(painter.right, client.right);
  EXPECT_EQ(painter.bottom, client.bottom);
  wchar_t text[64] = L"";
  GetWindowTextW(GetDlgItem(window, 100), text, 64);
  EXPECT_STREQ(text, L"select a from t");
  // Without an answer the window waits for the user.
  SendMessageW(window, SQ_MSG_ATTACH, 0, 0);
  Pump();
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(g_handBack.count, 0);
  DestroyWindow(window);
  EXPECT_EQ(g_handBack.count, 0);
}

TEST_F(SqlPainterWindow, HandsTheAnswerBackWithTheArgumentsAndCloses) {
  int arguments = 0;
  g_answers.answer = L"select b from u";
  HWND window =
      SqCreatePainterWindow(parent_, 1009, 1028, 0, nullptr, Record(L"select a from t", L"Rep", &arguments), 0);
  ASSERT_NE(window, nullptr);
  SendMessageW(window, SQ_MSG_ATTACH, 0, 0);
  ASSERT_EQ(g_answers.told.size(), 1u);
  EXPECT_EQ(g_answers.told[0], L"sql-painter Rep|select a from t");
  Pump();
  EXPECT_EQ(g_handBack.count, 1);
  EXPECT_TRUE(g_handBack.statementGiven);
  EXPECT_EQ(g_handBack.statement, L"select b from u");
  EXPECT_EQ(g_handBack.arguments, reinterpret_cast<LPARAM>(&arguments));
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(SqlPainterWindow, ACancelHandsBackNone) {
  g_answers.verdict = 0;
  HWND window = SqCreatePainterWindow(parent_, 7, 0, 0, nullptr, Record(nullptr, L""), 0);
  ASSERT_NE(window, nullptr);
  SendMessageW(window, SQ_MSG_ATTACH, 0, 0);
  EXPECT_EQ(g_answers.told, std::vector<std::wstring>{L"sql-painter |"});
  Pump();
  EXPECT_EQ(g_handBack.count, 1);
  EXPECT_FALSE(g_handBack.statementGiven);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(SqlPainterWindow, TheButtonsHandBackTheEditedTextOrNone) {
  g_answers.verdict = -1;
  for (const int button : {IDOK, IDCANCEL}) {
    g_handBack = HandBack{};
    HWND window = SqCreatePainterWindow(parent_, 1009, 0, 0, nullptr, Record(L"select 1", L"R"), 0);
    ASSERT_NE(window, nullptr);
    SetWindowTextW(GetDlgItem(window, 100), L"select 2\r\nfrom t");
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    EXPECT_EQ(g_handBack.count, 1) << button;
    EXPECT_EQ(g_handBack.statementGiven, button == IDOK) << button;
    if (button == IDOK) {
      EXPECT_EQ(g_handBack.statement, L"select 2\r\nfrom t");
    }
    EXPECT_FALSE(IsWindow(window)) << button;
  }
}

TEST_F(SqlPainterWindow, ACaptionFillingItsFieldIsReadNoFurther) {
  const std::wstring caption(SQ_CAPTION_UNITS + 40, L'c');
  HGLOBAL block = Record(L"s", caption);
  HWND window = SqCreatePainterWindow(parent_, 1009, 0, 0, nullptr, block, 0);
  ASSERT_NE(window, nullptr);
  SendMessageW(window, SQ_MSG_ATTACH, 0, 0);
  ASSERT_EQ(g_answers.told.size(), 1u);
  EXPECT_EQ(g_answers.told[0], L"sql-painter " + caption.substr(0, SQ_CAPTION_UNITS) + L"|s");
  Pump();
}

TEST_F(SqlPainterWindow, RefusesAMissingParentOrRecord) {
  EXPECT_EQ(SqCreatePainterWindow(nullptr, 1009, 0, 0, nullptr, Record(L"s", L"R"), 0), nullptr);
  EXPECT_EQ(SqCreatePainterWindow(parent_, 1009, 0, 0, nullptr, nullptr, 0), nullptr);
  HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 10);
  EXPECT_EQ(SqCreatePainterWindow(parent_, 1009, 0, 0, nullptr, small, 0), nullptr);
  EXPECT_EQ(g_handBack.count, 0);
}

}  // namespace
