// kx_add_test: FOCUS CLIPBOARD
// The preview of a rich-text report: Header/Footer checks its frame menu item and asks
// for the band (header, footer or cancelled) before the header or footer is edited, and
// its command state follows; the file command inserts the chosen file into the document,
// and a cancelled question or a name without extension inserts nothing. Undo, Cut, Copy,
// Delete and Paste, in the preview and the layout, follow the control's answers as it is
// typed in, selected and undone and as the clipboard changes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "kxsupport/clipboard.h"
#include "kxsupport/temp.h"
#include "layout/layout_writer.h"
#include "layout/preview_request.h"
#include "shell/layout_commands.h"
#include "shell/painter.h"
#include "shell/preview_view.h"
#include "shell/run_window.h"
#include "shell/tests/painter_views.h"
#include "shell/tests/run_host.h"

namespace {

using painter_tests::OpenView;
using painter_tests::Pump;

SyIdeContext* Ide() { return painter_tests::RunHost(true, L"GvdesignPreviewRichTextTests"); }

// The painter's own design: a plain report.
const wchar_t kDesign[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(20) name=a dbname=\"a\"))\r\n"
    L"column(band=detail id=1 x=\"4\" y=\"1\" height=\"18\" width=\"100\" name=a)\r\n";

// The previewed rich-text report: two rows of its own, a header and a footer.
std::wstring RichReport(bool headerFooter) {
  return std::wstring(L"release 17;\r\ngridvale(processing=7") + (headerFooter ? L"" : L" richtext.headerfooter=no") +
         L")\r\nheader(text=\"Top words\")\r\ndetail(text=\"Row <<who>>\")\r\nfooter(text=\"Bottom words\")\r\n"
         L"table(column=(type=char(20) name=who dbname=\"who\") retrieve=\"select who from t\")\r\n"
         L"column(band=detail id=1 name=Who)\r\ndata(\"ann\", \"bob\")\r\n";
}

// The states the view publishes, the last time it did.
class StatesHeard final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    if (code == 0x70000035u && data) {
      const auto* states = static_cast<const GvCommandStates*>(data);
      last.clear();
      for (int32_t i = 0; i < states->count && i < KX_COMMAND_STATES_MAX; ++i)
        last.push_back({states->ids[i], states->states[i]});
    }
    return S_OK;
  }
  // The state of the command, -1 when it was not published.
  int32_t Of(int32_t id) const {
    for (const auto& entry : last)
      if (entry.first == id) return entry.second;
    return -1;
  }
  std::vector<std::pair<int32_t, int32_t>> last;
};

// The band dialog, answered by a timer inside its modal loop: what it showed checked,
// then the button clicked (5506 header, 5507 footer) and the ending one (OK or Cancel).
struct BandAnswer {
  int choose = 0;  // 0: no radio button clicked
  int end = IDOK;
  bool seen = false;
  int shownChecked = 0;
  bool centred = false;
  bool probe = false;  // try the ignored commands first
  bool stillOpen = false;
  bool stillHeader = false;
};
BandAnswer* g_band = nullptr;

void CALLBACK AnswerBand(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowW(L"#32770", L"Select Band to Activate");
  if (!dialog || !g_band) return;
  // The timer runs until the dialog is gone (HeaderFooter kills it): a click the dialog has
  // not taken yet is given again at the next tick, the first look is recorded once.
  (void)id;
  if (g_band->seen) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(g_band->end, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, g_band->end)));
    return;
  }
  g_band->seen = true;
  g_band->shownChecked = IsDlgButtonChecked(dialog, 5506) == BST_CHECKED   ? 5506
                         : IsDlgButtonChecked(dialog, 5507) == BST_CHECKED ? 5507
                                                                           : 0;
  HWND owner = GetWindow(dialog, GW_OWNER);
  RECT outer{}, inner{};
  if (owner) GetWindowRect(owner, &outer);
  GetWindowRect(dialog, &inner);
  g_band->centred = owner && std::abs((outer.left + outer.right) - (inner.left + inner.right)) <= 2;
  if (g_band->probe) {
    // A notification other than a click, and a click from a hidden control, do nothing.
    HWND ok = GetDlgItem(dialog, IDOK);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_DOUBLECLICKED), reinterpret_cast<LPARAM>(ok));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(5507, BN_SETFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 5507)));
    ShowWindow(ok, SW_HIDE);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    ShowWindow(ok, SW_SHOW);
    g_band->stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
    g_band->stillHeader = IsDlgButtonChecked(dialog, 5506) == BST_CHECKED;
  }
  if (g_band->choose) SendDlgItemMessageW(dialog, g_band->choose, BM_CLICK, 0, 0);
  SendDlgItemMessageW(dialog, g_band->end, BM_CLICK, 0, 0);
}

// The file question's answers, in turn; "-" cancels.
std::deque<std::wstring> g_files;
std::vector<std::wstring> g_asked;
int CALLBACK AnswerFile(void*, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  g_asked.push_back(std::wstring(kind) + L":" + request);
  if (g_files.empty()) return 0;
  const std::wstring next = g_files.front();
  g_files.pop_front();
  if (next == L"-") return 0;
  wcsncpy(answer, next.c_str(), static_cast<size_t>(size));
  return 1;
}

class PreviewRichTextTest : public ::testing::Test {
 protected:
  void Open(bool headerFooter) {
    ASSERT_NE(Ide(), nullptr);
    source_ = kxsupport::FreshTempPath(L"gvprt", L"design.srd");
    pgvWriteSourceText(source_.c_str(), kDesign);
    SyRegSetValue(Ide(), L"Layout\\Default", L"Gridvale", L"KXTR{0 GVLO{1 }100 }");
    auto* open = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
    memset(open, 0, sizeof(GvOpenRequest));
    wcsncpy(open->path, source_.c_str(), 259);
    open->requestKind = GV_REQUEST_FILE;
    open->recordKind = GV_RECORD_KIND;
    frame_ = PGV_Create(0, 0, 0, open, Ide());
    ASSERT_NE(frame_, nullptr);
    painter_ = gvd::PainterOfFrame(frame_);
    ASSERT_NE(painter_, nullptr);
    ASSERT_NE(painter_->context(), nullptr);
    ASSERT_EQ(
        painter_->site()->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&publisher_)),
        S_OK);
    ASSERT_EQ(publisher_->Subscribe(&heard_), S_OK);
    report_ = GveCreateFromSyntax(RichReport(headerFooter).c_str(), nullptr, nullptr, 0);
    ASSERT_NE(report_, nullptr);
    request_.report = report_;
    request_.context = painter_->context();
    request_.title = const_cast<wchar_t*>(L"Letters");
    request_.frame = frame_;
    painter_->context()->runRequest = &request_;
    preview_ = OpenView(painter_, L"GVPR");
    ASSERT_NE(preview_, nullptr);
    int32_t answer = 0;
    publisher_->PublishEx(nullptr, 35018, &control_, &answer);
    ASSERT_NE(control_, nullptr);
    view_ = GetParent(control_);
    Pump(view_);
    menu_ = SyGetFrameMenu(nullptr, frame_);
    ASSERT_NE(menu_, nullptr);
    ASSERT_NE(GetMenuState(menu_, 20011, MF_BYCOMMAND), UINT(-1)) << "the frame menu has Header/Footer";
  }

  void TearDown() override {
    KcSetDialogAnswerer(nullptr, nullptr);
    if (publisher_) publisher_->Unsubscribe(&heard_);
    if (preview_) preview_->Release();
    if (publisher_) publisher_->Release();
    if (painter_) {
      painter_->context()->modified = 0;
      painter_->context()->runRequest = nullptr;
    }
    if (frame_) SendMessageW(GetParent(frame_), WM_CLOSE, 0, 0);
    if (report_) GveDestroyObject(report_);
    if (!source_.empty()) DeleteFileW(source_.c_str());
  }

  void Command(UINT id) {
    SendMessageW(view_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump(view_);
  }

  // The state of Header/Footer the view publishes now.
  int32_t HeaderFooterState() {
    heard_.last.clear();
    Command(5025);
    return heard_.Of(20011);
  }

  bool Checked() const { return (GetMenuState(menu_, 20011, MF_BYCOMMAND) & MF_CHECKED) != 0; }
  LRESULT Part() const { return SendMessageW(control_, 3117, 0, 0); }
  std::wstring Shown() const {
    const LRESULT n = SendMessageW(control_, 3158, 0, 0);
    if (n < 0) return L"!";
    std::vector<wchar_t> buffer(static_cast<size_t>(n) + 1);
    SendMessageW(control_, 3159, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    return buffer.data();
  }

  // Header/Footer with the dialog answered.
  void HeaderFooter(BandAnswer* answer) {
    g_band = answer;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerBand);
    Command(20011);
    KillTimer(nullptr, timer);
    g_band = nullptr;
  }

  std::wstring source_;
  HWND frame_ = nullptr, control_ = nullptr, view_ = nullptr;
  HMENU menu_ = nullptr;
  gvd::CKXWS_GridvalePainter* painter_ = nullptr;
  IVS_View* preview_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  GveObject* report_ = nullptr;
  GvRunRequest request_{};
  StatesHeard heard_;
};

TEST_F(PreviewRichTextTest, HeaderFooterAsksForTheBandAndSwitchesBack) {
  Open(true);
  EXPECT_EQ(Part(), 0);
  EXPECT_EQ(Shown(), L"Row ann\r\nRow bob");
  EXPECT_EQ(HeaderFooterState(), 9) << "enabled, not checked";

  // Cancelled: nothing is edited and the item stays unchecked.
  BandAnswer cancel;
  cancel.end = IDCANCEL;
  cancel.probe = true;
  HeaderFooter(&cancel);
  EXPECT_TRUE(cancel.seen);
  EXPECT_TRUE(cancel.stillOpen) << "ignored commands do not end the dialog";
  EXPECT_TRUE(cancel.stillHeader);
  EXPECT_EQ(cancel.shownChecked, 5506) << "the header is offered first";
  EXPECT_TRUE(cancel.centred);
  EXPECT_FALSE(Checked());
  EXPECT_EQ(Part(), 0);
  EXPECT_EQ(HeaderFooterState(), 9);

  struct Case {
    int choose;  // the radio button clicked, 0 none
    LRESULT part;
    const wchar_t* shown;
  } cases[] = {{0, 1, L"Top words"}, {5507, 2, L"Bottom words"}, {5506, 1, L"Top words"}};
  for (const Case& c : cases) {
    BandAnswer answer;
    answer.choose = c.choose;
    HeaderFooter(&answer);
    EXPECT_TRUE(answer.seen) << c.choose;
    EXPECT_TRUE(Checked()) << c.choose;
    EXPECT_EQ(Part(), c.part) << c.choose;
    EXPECT_EQ(Shown(), c.shown) << c.choose;
    EXPECT_EQ(HeaderFooterState(), 5) << "enabled and checked while " << c.part << " is edited";

    // Again: back to the rows, without a question.
    BandAnswer none;
    HeaderFooter(&none);
    EXPECT_FALSE(none.seen);
    EXPECT_FALSE(Checked());
    EXPECT_EQ(Part(), 0);
    EXPECT_EQ(Shown(), L"Row ann\r\nRow bob");
    EXPECT_EQ(HeaderFooterState(), 9);
  }
}

TEST_F(PreviewRichTextTest, WithoutHeaderAndFooterTheCommandIsDisabled) {
  Open(false);
  wchar_t* shown = GveDescribe(report_, L"gridvale.richtext.headerfooter");
  EXPECT_STREQ(shown, L"no") << "the control follows the report's setting";
  GveFreeString(shown);
  EXPECT_EQ(HeaderFooterState(), 10);
}

TEST_F(PreviewRichTextTest, EditCommandsFollowTheControlsAnswers) {
  Open(true);
  HWND editor = GetWindow(control_, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(kxsupport::PutClipboardText(view_, nullptr));
  SendMessageW(editor, EM_EMPTYUNDOBUFFER, 0, 0);
  SendMessageW(editor, EM_SETSEL, 0, 0);

  // The layout's Cut, Copy, Delete and Paste for a rich-text report asking the same control.
  GvPainterContext* context = painter_->context();
  ASSERT_NE(context->canvas, nullptr);
  const int16_t style = context->style;
  auto layout = [&] {
    context->style = 7;
    SetPropW(context->canvas, L"RTC", control_);
    KX_CommandStates list{};
    pgvEditCommandStates(context, &list, 0);
    RemovePropW(context->canvas, L"RTC");
    context->style = style;
    std::string shown;
    for (int32_t id : {1260, 1262, 1266, 1264}) shown += std::to_string(pgvCommandStateOf(&list, id));
    return shown;
  };
  // The states of Undo, Cut, Copy, Delete and Paste the view publishes now, as "u c c d p"
  // with 1 enabled and 2 disabled, then the layout's "c c d p".
  auto states = [&] {
    heard_.last.clear();
    Command(5025);
    std::string shown;
    for (int32_t id : {1258, 1260, 1262, 1266, 1264}) shown += std::to_string(heard_.Of(id));
    return shown + " " + layout();
  };
  EXPECT_EQ(states(), "22222 2222") << "nothing to undo, selected or to paste";

  SendMessageW(editor, WM_CHAR, L'x', 1);
  EXPECT_EQ(states(), "12222 2222") << "the typing can be undone";

  SendMessageW(editor, EM_SETSEL, 0, 3);
  EXPECT_EQ(states(), "11112 1112") << "a selection can be cut, copied and deleted";

  ASSERT_TRUE(kxsupport::PutClipboardText(view_, L"words"));
  EXPECT_EQ(states(), "11111 1111");

  SendMessageW(editor, EM_SETSEL, 0, 0);
  SendMessageW(editor, EM_UNDO, 0, 0);
  SendMessageW(editor, EM_EMPTYUNDOBUFFER, 0, 0);
  SendMessageW(editor, EM_SETSEL, 0, 0);
  EXPECT_EQ(states(), "22221 2221");

  ASSERT_TRUE(kxsupport::PutClipboardText(view_, nullptr));
  EXPECT_EQ(states(), "22222 2222");
}

TEST_F(PreviewRichTextTest, TheFileCommandInsertsTheChosenFile) {
  Open(true);
  const std::wstring rtf = kxsupport::FreshTempPath(L"gvprt", L"Greeting.RTF");
  const std::wstring plain = kxsupport::FreshTempPath(L"gvprt", L"note.txt");
  const std::wstring bare = kxsupport::FreshTempPath(L"gvprt", L"bare");
  const std::wstring word = kxsupport::FreshTempPath(L"gvprt", L"letter.doc");
  auto write = [](const std::wstring& path, const char* bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes, static_cast<DWORD>(strlen(bytes)), &written, nullptr);
    CloseHandle(file);
  };
  write(rtf, "{\\rtf1\\ansi Dear {\\b friend}, }");
  write(plain, "see you");
  write(bare, "{\\rtf1 never}");
  write(word, "\xD0\xCF\x11\xE0");

  // The header is edited: what is inserted stays in it.
  BandAnswer header;
  HeaderFooter(&header);
  ASSERT_EQ(Part(), 1);
  HWND editor = GetWindow(control_, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  SendMessageW(editor, EM_SETSEL, 0, 0);

  KcSetDialogAnswerer(AnswerFile, nullptr);
  g_asked.clear();
  g_files = {L"-", bare, word, rtf};
  for (int i = 0; i < 4; ++i) Command(20025);
  EXPECT_EQ(g_asked.size(), 4u);
  ASSERT_FALSE(g_asked.empty());
  EXPECT_EQ(g_asked[0].rfind(L"file-dialog:Select a File Name|rtf|1|Rich Text (*.rtf)|*.rtf", 0), 0u) << g_asked[0];
  EXPECT_EQ(Shown(), L"Dear friend, Top words") << "cancelled, no extension and a Word file insert nothing";

  SendMessageW(editor, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  g_files = {plain};
  Command(20025);
  EXPECT_EQ(Shown(), L"Dear friend, Top wordssee you");
  KcSetDialogAnswerer(nullptr, nullptr);

  // The footer and the rows are as they were.
  BandAnswer back;
  HeaderFooter(&back);
  EXPECT_EQ(Part(), 0);
  EXPECT_EQ(Shown(), L"Row ann\r\nRow bob");
  for (const std::wstring& path : {rtf, plain, bare, word}) DeleteFileW(path.c_str());
}

}  // namespace
