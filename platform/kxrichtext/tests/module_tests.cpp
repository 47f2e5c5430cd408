// The rich-text module through what the engine uses: its window class, its exports and
// its private messages, on real windows.
#include <kxrichtext/kxrichtext.h>

#include <kxcommon/kc_pool.h>
#include <kxsupport/dialog_script.h>
#include <kxsupport/dib.h>
#include <kxsupport/temp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// There are 1440 twips to the inch, and 1440 / 96 = 15.
constexpr int kTwipsPerPixel = 15;  // 96 dpi

// Gives null for a name the module does not export, which SetUp then asserts on. The step through
// void* avoids compiler warnings about casting between unlike function types.
template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Gives each test a control window of its own, without parent and of zero size, so no document,
// option or field definition passes from one test to the next through the window.
class RichTextModule : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryW(KXRTC_MODULE_NAME);
    ASSERT_NE(module_, nullptr);
    wndProc_ = Export<KXRTC_WNDPROC>(module_, KXRTC_EXPORT_WNDPROC);
    save_ = Export<KXRTC_SAVE_TO_MEMORY>(module_, KXRTC_EXPORT_SAVE_TO_MEMORY);
    ASSERT_NE(wndProc_, nullptr);
    ASSERT_NE(save_, nullptr);
    window_ = CreateWindowExW(0, KXRTC_WINDOW_CLASS, L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // The module stays loaded, so its window class and exports remain usable for later tests. A
    // test that ends the window itself has to clear window_ first.
    if (window_) DestroyWindow(window_);
  }

  // Takes the lParam as a pointer, since texts and records are the usual case. Where it is a
  // number the tests call SendMessageW directly or cast the number.
  LRESULT Send(UINT message, WPARAM wParam = 0, const void* lParam = nullptr) const {
    return SendMessageW(window_, message, wParam, reinterpret_cast<LPARAM>(lParam));
  }
  // Asks for the length and then for the text with one character more for the terminator. The
  // exclamation mark stands for a negative length answer, so a failing control shows up as a wrong
  // text instead of a huge allocation.
  std::wstring Plain() const {
    const LRESULT n = Send(KXRTC_MSG_PLAIN_LENGTH);
    if (n < 0) return L"!";
    std::vector<wchar_t> buffer(static_cast<size_t>(n) + 1, L'#');
    Send(KXRTC_MSG_GET_PLAIN, buffer.size(), buffer.data());
    return buffer.data();
  }
  // The text belongs to the caller and comes from the pool, so it is copied and then given back
  // with KcDelete. A null answer becomes a readable marker that EXPECT_EQ can compare.
  std::wstring Saved(int32_t format) const {
    wchar_t* text = save_(window_, format);
    if (!text) return L"(null)";
    std::wstring copy = text;
    KcDelete(text);
    return copy;
  }
  // The width travels in the wParam and the text in the lParam. Measuring also makes the text the
  // window's document, which several tests rely on when they call Plain afterwards.
  int Measure(const std::wstring& text, int widthTwips) const {
    return static_cast<int>(Send(KXRTC_MSG_MEASURE_TEXT, static_cast<WPARAM>(widthTwips), text.c_str()));
  }

  HMODULE module_ = nullptr;
  KXRTC_WNDPROC wndProc_ = nullptr;
  KXRTC_SAVE_TO_MEMORY save_ = nullptr;
  HWND window_ = nullptr;
};

// The result is not looked at: a class that could not be registered shows up at the caller, which
// asserts on the window it creates from the name.
void RegisterTestClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW windowClass = {sizeof(windowClass)};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = name;
  RegisterClassExW(&windowClass);
}

// Puts \par between the paragraphs and not after the last, so no empty paragraph adds to the
// height. Paragraphs(2) gives {\rtf1\ansi Paragraph 1\par Paragraph 2}.
std::wstring Paragraphs(int count) {
  std::wstring rtf = L"{\\rtf1\\ansi ";
  for (int i = 0; i < count; ++i) rtf += (i ? L"\\par " : L"") + std::wstring(L"Paragraph ") + std::to_wstring(i + 1);
  return rtf + L"}";
}

TEST_F(RichTextModule, LoadingRegistersTheClassAndEachWindowGetsItsState) {
  WNDCLASSEXW info = {sizeof(info)};
  EXPECT_TRUE(GetClassInfoExW(nullptr, KXRTC_WINDOW_CLASS, &info));
  // CS_GLOBALCLASS makes the class available to the whole process, so the fixture can create its
  // window without naming the module's instance.
  EXPECT_TRUE(info.style & CS_GLOBALCLASS);
  EXPECT_NE(GetPropW(window_, KXRTC_STATE_PROPERTY), nullptr);
  // 99 stands for a format the export does not know: the answer is null, not an empty text.
  EXPECT_EQ(Saved(99), L"(null)");
  DestroyWindow(window_);
  // Keeps TearDown from destroying the same handle a second time.
  window_ = nullptr;
}

// A window of the host's own class becomes a control when its procedure hands every
// message to the export; a property someone else set makes no window a control.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Looked up at the first message and kept for all windows of the test classes. The module must
  // be loaded by then, which SetUp sees to before a test creates a host window.
  static KXRTC_WNDPROC forward = Export<KXRTC_WNDPROC>(GetModuleHandleW(KXRTC_MODULE_NAME), KXRTC_EXPORT_WNDPROC);
  return CallWindowProcW(forward, window, message, wParam, lParam);
}

// A host that forgets to hand on WM_NCDESTROY.
LRESULT CALLBACK ForgetfulHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The window itself still ends in the normal way; just the control is not told, so its cleanup
  // at this message does not run.
  if (message == WM_NCDESTROY) return DefWindowProcW(window, message, wParam, lParam);
  return HostProc(window, message, wParam, lParam);
}

// The control's state outlives its window here. Afterwards both exports are called with the old
// handle and must answer as for a window that is no control, instead of working on the state left
// behind.
TEST_F(RichTextModule, AWindowThatEndedUnseenIsNoControl) {
  RegisterTestClass(L"KxRichTextForgetfulHost", ForgetfulHostProc);
  HWND host = CreateWindowExW(0, L"KxRichTextForgetfulHost", L"", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  // Shows that the host was a working control before it ended, so the refusals below come from its
  // end and not from a failed start.
  EXPECT_EQ(SendMessageW(host, KXRTC_MSG_LOAD_TEXT, 0, reinterpret_cast<LPARAM>(L"text")), KXRTC_OK);
  DestroyWindow(host);
  EXPECT_EQ(save_(host, KXRTC_FORMAT_TEXT), nullptr);
  EXPECT_EQ(CallWindowProcW(wndProc_, host, KXRTC_MSG_PLAIN_LENGTH, 0, 0), KXRTC_ERROR);
}

// The first half proves that forwarding messages is enough to be a control, the second that
// carrying the module's property is not.
TEST_F(RichTextModule, AForwardingWindowIsAControlAndAForgedPropertyIsNot) {
  RegisterTestClass(L"KxRichTextTestHost", HostProc);
  HWND host = CreateWindowExW(0, L"KxRichTextTestHost", L"", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(SendMessageW(host, KXRTC_MSG_LOAD_TEXT, 0, reinterpret_cast<LPARAM>(L"{\\rtf1 hosted}")), KXRTC_OK);
  // The length is that of the plain text: "hosted" has 6 characters, and the RTF around it does
  // not count.
  EXPECT_EQ(SendMessageW(host, KXRTC_MSG_PLAIN_LENGTH, 0, 0), 6);
  DestroyWindow(host);
  EXPECT_FALSE(IsWindow(host));

  // Forged: a state pointer the module never made, and a pointer to another control's
  // state on the wrong window.
  HWND other = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The forged block has the outer form of a property that holds a pointer, so a control that
  // followed the property would read through the made-up address.
  HGLOBAL forged = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(void*));
  *static_cast<void**>(GlobalLock(forged)) = reinterpret_cast<void*>(0x12345678);
  GlobalUnlock(forged);
  SetPropW(other, KXRTC_STATE_PROPERTY, forged);
  EXPECT_EQ(CallWindowProcW(wndProc_, other, KXRTC_MSG_PLAIN_LENGTH, 0, 0), KXRTC_ERROR);
  EXPECT_EQ(save_(other, KXRTC_FORMAT_HTML), nullptr);
  // This time the property leads to a real state, but that of window_. It must not make the other
  // window answer for it.
  SetPropW(other, KXRTC_STATE_PROPERTY, GetPropW(window_, KXRTC_STATE_PROPERTY));
  EXPECT_EQ(CallWindowProcW(wndProc_, other, KXRTC_MSG_PLAIN_LENGTH, 0, 0), KXRTC_ERROR);
  // The value is not a handle from GlobalAlloc at all, so even trying to lock it as one would be
  // wrong.
  SetPropW(other, KXRTC_STATE_PROPERTY, reinterpret_cast<HANDLE>(0x1234));
  EXPECT_EQ(CallWindowProcW(wndProc_, other, KXRTC_MSG_PLAIN_LENGTH, 0, 0), KXRTC_ERROR);
  EXPECT_EQ(save_(other, KXRTC_FORMAT_HTML), nullptr);
  // The property goes before the window does, and the test then frees the block it allocated.
  // Setting the property again above only replaced the handle and freed nothing.
  RemovePropW(other, KXRTC_STATE_PROPERTY);
  DestroyWindow(other);
  GlobalFree(forged);
}

// The parent of a control window hears of edits and clicks, not of loads.
std::vector<UINT> g_notifications;

// WM_COMMAND carries the child's identifier in the low word and the notification code in the high
// word. Filtering on 10 keeps out commands of other children.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == 10) g_notifications.push_back(HIWORD(wParam));
  return DefWindowProcW(window, message, wParam, lParam);
}

// No message loop runs in this test, so the notifications count only if they are sent during the
// SendMessageW calls; posted ones would never reach ParentProc.
TEST_F(RichTextModule, TheParentHearsOfEditsAndClicksButNotOfLoads) {
  RegisterTestClass(L"KxRichTextTestParent", ParentProc);
  HWND parent = CreateWindowExW(0, L"KxRichTextTestParent", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
  // For a WS_CHILD window the menu argument is the child's identifier, the 10 that ParentProc
  // filters on.
  HWND child = CreateWindowExW(0, KXRTC_WINDOW_CLASS, L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, parent,
                               reinterpret_cast<HMENU>(10), nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  HWND editor = GetWindow(child, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  // Drops what creating the windows may have sent, so that the comparison below is about the load
  // and the clear alone.
  g_notifications.clear();
  SendMessageW(child, KXRTC_MSG_LOAD_TEXT, 0, reinterpret_cast<LPARAM>(L"{\\rtf1 loaded}"));
  SendMessageW(child, KXRTC_MSG_CLEAR, 0, 0);
  EXPECT_EQ(g_notifications, std::vector<UINT>{});
  // The input goes straight to the inner rich-edit window, as a user's would. The control has to
  // pick it up there and pass it on to its parent.
  SendMessageW(editor, WM_CHAR, L'x', 0);
  SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(editor, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  SendMessageW(editor, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  SendMessageW(editor, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  // Asks whether a code came at all, not how often or in what order, because one input may lead to
  // several notifications.
  const auto heard = [](UINT code) {
    return std::find(g_notifications.begin(), g_notifications.end(), code) != g_notifications.end();
  };
  EXPECT_TRUE(heard(KXRTC_NOTIFY_MODIFIED));
  EXPECT_TRUE(heard(KXRTC_NOTIFY_CLICK));
  EXPECT_TRUE(heard(KXRTC_NOTIFY_RIGHT_CLICK));
  DestroyWindow(parent);
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(RichTextModule, RtfParsesIntoThePlainText) {
  const struct {
    const wchar_t* text;
    const wchar_t* plain;
  } cases[] = {
      {L"{\\rtf1\\ansi Hello}", L"Hello"},
      {L"{\\rtf1\\ansi {\\b bold} and {\\i italic}}", L"bold and italic"},
      {L"{\\rtf1 one\\par two}", L"one\r\ntwo"},
      {L"{\\rtf1 {\\*\\unknowngroup skipped}kept}", L"kept"},
      {L"{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}", L"caf\u00e9"},
      {L"{\\rtf1 x\\u8364?y}", L"x\u20acy"},
      {L"{\\rtf1 \u00e9t\u00e9 \\{braces\\}}", L"\u00e9t\u00e9 {braces}"},
      {L"plain < text & more", L"plain < text & more"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, c.text), KXRTC_OK) << c.text;
    EXPECT_EQ(Plain(), c.plain) << c.text;
  }
}

// Each text begins as RTF and breaks in its own way: groups left open, something after the closing
// brace, \bin99 with fewer than 99 characters behind it, and a last brace that is escaped and so
// closes nothing.
TEST_F(RichTextModule, BadRtfIsAnErrorAndKeepsTheDocument) {
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"{\\rtf1 keep}"), KXRTC_OK);
  const wchar_t* bad[] = {
      L"{\\rtf1 unclosed",     L"{\\rtf1 closed twice}}", L"{\\rtf1 text} after the end",
      L"{\\rtf1 {\\b nested}", L"{\\rtf1 \\bin99 short}", L"{\\rtf1 escaped close\\}",
  };
  for (const wchar_t* text : bad) {
    EXPECT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, text), KXRTC_ERROR) << text;
    // Measuring loads the text as the document when it succeeds, so a refused measurement has to
    // leave the old document in place just as a refused load does.
    EXPECT_EQ(Send(KXRTC_MSG_MEASURE_TEXT, 1440, text), KXRTC_ERROR) << text;
    // Part 1 is the header, which is not in the editor now. Its text is checked when it is set,
    // not later when the part is selected.
    EXPECT_EQ(Send(KXRTC_MSG_SET_PART_TEXT, 1, text), KXRTC_ERROR) << text;
    EXPECT_EQ(Plain(), L"keep") << text;
  }
}

// Mangled RTF is loaded or refused, never a crash, and the window stays usable.
TEST_F(RichTextModule, MangledRtfIsLoadedOrRefusedCleanly) {
  // The seed holds a font table, a colour table, nested groups, both kinds of character escape and
  // an ignorable destination, so that the edits can hit each of these constructs.
  const std::wstring seed =
      L"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
      L"\\f0\\fs24 Hello {\\b\\cf1 bold} caf\\'e9 \\u8364? {\\*\\bkmkstart x}\\par\\pard\\qc two\\tab end}";
  const wchar_t pieces[] = L"{}\\\\'0123456789abuxz -;?*";
  // The fixed seed, and using the generator's numbers directly instead of a distribution, give the
  // same 400 texts on every run, so a failing round can be repeated.
  std::mt19937 random(18);
  int loaded = 0, refused = 0;
  for (int round = 0; round < 400; ++round) {
    std::wstring text = seed;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      // Positions start at 5 to spare the opening {\rtf. Without it the text would no longer be
      // taken for RTF and would be loaded as plain text, which tests nothing here. Four edits
      // remove at most 12 characters, so the text stays longer than 5.
      const size_t at = 5 + random() % (text.size() - 5);
      switch (random() % 3) {
        case 0:
          text.erase(at, 1 + random() % 3);
          break;
        case 1:
          // The size of pieces includes the terminator, and the - 1 keeps it from being drawn. A
          // zero character would cut the text short.
          text.insert(at, 1, pieces[random() % (std::size(pieces) - 1)]);
          break;
        default:
          text[at] = pieces[random() % (std::size(pieces) - 1)];
          break;
      }
    }
    const LRESULT answer = Send(KXRTC_MSG_MEASURE_TEXT, 1440 * 3, text.c_str());
    // A height or the one error value are the two accepted outcomes; another negative number would
    // mean the control answered something undefined.
    ASSERT_TRUE(answer >= 0 || answer == KXRTC_ERROR) << answer;
    (answer == KXRTC_ERROR ? refused : loaded) += 1;
    ASSERT_NE(Plain(), L"!");
    // Writes HTML in 50 of the 400 rounds. A refused text leaves the earlier document in the
    // window, so there is a document to write in either case.
    if (round % 8 == 0) {
      const std::wstring html = Saved(KXRTC_FORMAT_HTML);
      ASSERT_NE(html.find(L"<body"), std::wstring::npos);
      // The nine characters are the seven of the closing tag and the CR LF, which shows that the
      // writer got to its end.
      ASSERT_EQ(html.substr(html.size() - 9), L"</html>\r\n");
    }
  }
  // Both outcomes must occur; otherwise the edits would be too mild or too harsh and the loop
  // would exercise one path alone.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"{\\rtf1 still fine}"), KXRTC_OK);
  EXPECT_EQ(Plain(), L"still fine");
}

TEST_F(RichTextModule, MeasuredHeightsGrowWithParagraphsAndNarrowerWidths) {
  // Starting from 0 makes the first comparison demand that a single paragraph already has a
  // height.
  int previous = 0;
  for (const int count : {1, 2, 3, 6}) {
    const int height = Measure(Paragraphs(count), 1440 * 4);
    EXPECT_GT(height, previous) << count << " paragraphs";
    previous = height;
  }
  // The two runs of 40 letters cannot stand side by side on a line of one inch, while at 20 inches
  // the text has ample room. The same text must therefore be taller at the first width.
  const std::wstring longLine = L"{\\rtf1 " + std::wstring(40, L'w') + L" " + std::wstring(40, L'w') + L" words words}";
  EXPECT_GT(Measure(longLine, 1440), Measure(longLine, 1440 * 20));
  // What was measured is the document: its plain text follows.
  EXPECT_EQ(Plain().substr(0, 3), L"www");
}

// Goes through the messages that take a record or buffer and checks that a wrong size, a null
// pointer or a buffer without room is refused before it is used.
TEST_F(RichTextModule, RecordsAndBuffersAreTakenOnlyWithTheirSizes) {
  KXRTC_FIELD_DEFINITION field = {L"total", L"sum(amount)", 0, 0, L"#,##0"};
  EXPECT_EQ(Send(KXRTC_MSG_DEFINE_FIELD, 0, &field), KXRTC_ERROR);
  EXPECT_EQ(Send(KXRTC_MSG_DEFINE_FIELD, sizeof(field) + 4, &field), KXRTC_ERROR);
  EXPECT_EQ(Send(KXRTC_MSG_DEFINE_FIELD, sizeof(field), nullptr), KXRTC_ERROR);
  // The answer is the number of definitions held: 1 for the first, still 1 for TOTAL because names
  // ignore case, and 2 once "count" is added.
  EXPECT_EQ(Send(KXRTC_MSG_DEFINE_FIELD, sizeof(field), &field), 1);
  field.name = L"TOTAL";  // redefined, not added
  EXPECT_EQ(Send(KXRTC_MSG_DEFINE_FIELD, sizeof(field), &field), 1);
  field.name = L"count";
  EXPECT_EQ(Send(KXRTC_MSG_DEFINE_FIELD, sizeof(field), &field), 2);

  KXRTC_PRINT_REQUEST request = {};
  EXPECT_EQ(Send(KXRTC_MSG_PRINT_TEXT, 0, &request), KXRTC_ERROR);
  // The size is right this time, so the refusal comes from the request's contents and not from the
  // size check.
  EXPECT_EQ(Send(KXRTC_MSG_PRINT_TEXT, sizeof(request), &request), KXRTC_ERROR);  // no device context
  const uint16_t zoom = 150;
  EXPECT_EQ(Send(KXRTC_MSG_SET_ZOOM, 0, &zoom), KXRTC_ERROR);
  EXPECT_EQ(Send(KXRTC_MSG_SET_ZOOM, sizeof(zoom), &zoom), KXRTC_OK);

  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"Hello"), KXRTC_OK);
  // The filler shows whether a refused call wrote something: after the call with no room the first
  // character must still be there.
  wchar_t small[4] = {L'#', L'#', L'#', L'#'};
  EXPECT_EQ(Send(KXRTC_MSG_GET_PLAIN, 0, small), KXRTC_ERROR);
  EXPECT_EQ(small[0], L'#');
  // A buffer of 4 takes 3 characters and the terminator. The answer is the number of characters
  // copied, not the 5 that the document has.
  EXPECT_EQ(Send(KXRTC_MSG_GET_PLAIN, 4, small), 3);
  EXPECT_EQ(std::wstring(small), L"Hel");
  EXPECT_EQ(Send(KXRTC_MSG_GET_PLAIN, 4, nullptr), KXRTC_ERROR);

  // The record carries its own size besides the text's length, 8 for "document". Here the wParam
  // gives the kind of value and not a size, so the control checks the size inside the record.
  KXRTC_DOCUMENT document = {sizeof(document), 8, L"document"};
  EXPECT_EQ(Send(KXRTC_MSG_LOAD_DOCUMENT, 0, &document), KXRTC_ERROR);
  document.size = 8;
  EXPECT_EQ(Send(KXRTC_MSG_LOAD_DOCUMENT, KXRTC_VALUE_DOCUMENT, &document), KXRTC_ERROR);
  document.size = sizeof(document);
  EXPECT_EQ(Send(KXRTC_MSG_LOAD_DOCUMENT, KXRTC_VALUE_DOCUMENT, &document), KXRTC_OK);
  EXPECT_EQ(Plain(), L"document");
}

// The same three paragraphs go in as a text, as a document record and as a file, and must come out
// at the same height at the same width.
TEST_F(RichTextModule, DocumentsAndFilesAreMeasuredLikeTexts) {
  const std::wstring rtf = Paragraphs(3);
  const int height = Measure(rtf, 1440 * 4);
  ASSERT_GT(height, 0);
  // The length is counted in characters and leaves out the terminator.
  const KXRTC_DOCUMENT document = {sizeof(document), static_cast<uint32_t>(rtf.size()), rtf.c_str()};
  EXPECT_EQ(Send(KXRTC_MSG_MEASURE_DOCUMENT, 1440 * 4, &document), height);

  const std::wstring path = kxsupport::FreshTempPath(L"kxrtc", L"three.rtf");
  // Narrowing each character to a byte loses nothing, because Paragraphs writes ASCII alone.
  const std::string bytes(rtf.begin(), rtf.end());
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  EXPECT_EQ(Send(KXRTC_MSG_MEASURE_DOCUMENT, 1440 * 4, path.c_str()), height);
  EXPECT_EQ(Plain(), L"Paragraph 1\r\nParagraph 2\r\nParagraph 3");
  // With the file gone the same path becomes the case of a file that cannot be read; the empty
  // path after it is refused too.
  DeleteFileW(path.c_str());
  EXPECT_EQ(Send(KXRTC_MSG_MEASURE_DOCUMENT, 1440 * 4, path.c_str()), KXRTC_ERROR);
  EXPECT_EQ(Send(KXRTC_MSG_MEASURE_DOCUMENT, 1440 * 4, L""), KXRTC_ERROR);
}

// The text is meant to be too tall for its cell. Five lines of 16 points take more than 100 pixels
// at 96 dpi, and the cell is 50 high, so a drawing that ignored the cell's bounds would leave
// marks below it.
TEST_F(RichTextModule, PrintingDrawsInsideTheRequestRectangleOnly) {
  kxsupport::Dib dib(300, 120, RGB(255, 255, 255));
  const RECT cell = {20, 10, 280, 60};
  // The clip region belongs to the caller's context, and printing has to respect it. The request
  // filled in below names no bottom edge.
  IntersectClipRect(dib.dc(), cell.left, cell.top, cell.right, cell.bottom);
  KXRTC_PRINT_REQUEST request = {};
  request.dc = dib.dc();
  request.value =
      L"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs32 Printed words\\par more printed words\\par "
      L"and a third line\\par a fourth line\\par a fifth line}";
  // The position is given twice, in twips and in pixels, and the two must agree: the top is 10
  // pixels or 150 twips, the left 20 or 300, and the right 280 or 4200 twips.
  request.topTwips = cell.top * kTwipsPerPixel;
  request.leftTwips = cell.left * kTwipsPerPixel;
  request.rightTwips = cell.right * kTwipsPerPixel;
  request.topPixels = cell.top;
  request.twipsPerPixelY = kTwipsPerPixel;
  request.leftPixels = cell.left;
  request.zoom = 100;
  ASSERT_EQ(Send(KXRTC_MSG_PRINT_TEXT, sizeof(request), &request), KXRTC_OK);
  const COLORREF white = RGB(255, 255, 255);
  // The bound is low on purpose: it asks for visible text without depending on how a system draws
  // the font.
  EXPECT_GT(dib.CountNot(white, cell.left, cell.top, cell.right, cell.bottom), 50);
  // The strips above, below and left of the cell must have kept their white background.
  EXPECT_EQ(dib.CountNot(white, 0, 0, 300, cell.top), 0);
  EXPECT_EQ(dib.CountNot(white, 0, cell.bottom, 300, 120), 0);
  EXPECT_EQ(dib.CountNot(white, 0, 0, cell.left, 120), 0);
  // Printing a text makes it the window's document, as measuring does.
  EXPECT_EQ(Plain().substr(0, 13), L"Printed words");

  // At twice the zoom a short text takes more ink in the same cell.
  int ink[2] = {};
  // Each round draws on a fresh white bitmap, once at 100 percent and once at 200, so the ink of
  // the first does not count in the second.
  for (int i = 0; i < 2; ++i) {
    kxsupport::Dib zoomed(300, 120, white);
    IntersectClipRect(zoomed.dc(), cell.left, cell.top, cell.right, cell.bottom);
    request.dc = zoomed.dc();
    request.value = L"{\\rtf1\\fs20 Ink}";
    request.zoom = static_cast<int16_t>(100 * (i + 1));
    ASSERT_EQ(Send(KXRTC_MSG_PRINT_TEXT, sizeof(request), &request), KXRTC_OK);
    ink[i] = zoomed.CountNot(white, cell.left, cell.top, cell.right, cell.bottom);
  }
  EXPECT_GT(ink[0], 0);
  // Doubling both width and height gives about four times the ink. Asking for more than twice
  // leaves room for the way fonts are fitted to pixels at small sizes.
  EXPECT_GT(ink[1], ink[0] * 2);
}

// The first four answers are defaults, since nothing has been set in this window yet.
TEST_F(RichTextModule, OptionsAreKeptAndApplied) {
  EXPECT_EQ(Send(KXRTC_MSG_GET_OPTION, KXRTC_OPT_WORDWRAP), 1);
  EXPECT_EQ(Send(KXRTC_MSG_GET_OPTION, KXRTC_OPT_HEADERFOOTER), 1);
  EXPECT_EQ(Send(KXRTC_MSG_GET_OPTION, KXRTC_OPT_DISPLAYONLY), 0);
  EXPECT_EQ(Send(KXRTC_MSG_GET_OPTION, KXRTC_OPT_BACKCOLOR), static_cast<LRESULT>(GetSysColor(COLOR_WINDOW)));
  // Sent directly because the value is a number in the lParam, which Send takes as a pointer.
  SendMessageW(window_, KXRTC_MSG_SET_OPTION, KXRTC_OPT_DISPLAYONLY, 1);
  SendMessageW(window_, KXRTC_MSG_SET_OPTION, KXRTC_OPT_BACKCOLOR, RGB(1, 2, 3));
  SendMessageW(window_, KXRTC_MSG_SET_OPTION, KXRTC_OPT_WORDWRAP, 0);
  EXPECT_EQ(Send(KXRTC_MSG_GET_OPTION, KXRTC_OPT_DISPLAYONLY), 1);
  EXPECT_EQ(Send(KXRTC_MSG_GET_OPTION, KXRTC_OPT_BACKCOLOR), RGB(1, 2, 3));
  EXPECT_EQ(Send(KXRTC_MSG_GET_OPTION, KXRTC_OPT_WORDWRAP), 0);
  HWND editor = GetWindow(window_, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  // Setting DISPLAYONLY has so far just stored the value. The editor stays writable until
  // KXRTC_OPT_APPLY is sent, so a host can set several options and apply them together.
  EXPECT_FALSE(GetWindowLongW(editor, GWL_STYLE) & ES_READONLY);
  Send(KXRTC_MSG_SET_OPTION, KXRTC_OPT_APPLY);
  EXPECT_TRUE(GetWindowLongW(editor, GWL_STYLE) & ES_READONLY);
  // The handle asked about goes in the wParam. The inner editor counts as the control's own, the
  // desktop window does not.
  EXPECT_EQ(Send(KXRTC_MSG_OWNS_WINDOW, reinterpret_cast<WPARAM>(editor)), 1);
  EXPECT_EQ(Send(KXRTC_MSG_OWNS_WINDOW, reinterpret_cast<WPARAM>(GetDesktopWindow())), 0);
}

// The selection's format: set over a selection, read back, mixed where the selection
// holds two formats, and seen in the document the editor saves.
TEST_F(RichTextModule, TheSelectionsFormatIsReadAndSet) {
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain words}"), KXRTC_OK);
  HWND editor = GetWindow(window_, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  // Formats of the selection go through the same two messages as the options; the property number
  // decides which of the two is meant.
  auto get = [&](UINT property) { return Send(KXRTC_MSG_GET_OPTION, property); };
  auto set = [&](UINT property, LPARAM value) { SendMessageW(window_, KXRTC_MSG_SET_OPTION, property, value); };
  // The caret positions 0 to 5 take in the first word and leave " words" with its old format,
  // which the mixed answers further down depend on.
  SendMessageW(editor, EM_SETSEL, 0, 5);  // "plain"
  for (UINT property : {KXRTC_SEL_BOLD, KXRTC_SEL_ITALIC, KXRTC_SEL_UNDERLINE, KXRTC_SEL_STRIKEOUT, KXRTC_SEL_SUBSCRIPT,
                        KXRTC_SEL_SUPERSCRIPT}) {
    // Each property is switched off again at the end of its round, so every one of them starts at
    // 0 and none stays on for the checks that follow.
    EXPECT_EQ(get(property), 0) << property;
    set(property, 1);
    EXPECT_EQ(get(property), 1) << property;
    set(property, 0);
  }
  set(KXRTC_SEL_SUPERSCRIPT, 1);
  set(KXRTC_SEL_SUBSCRIPT, 0);  // turning the other off keeps it
  EXPECT_EQ(get(KXRTC_SEL_SUPERSCRIPT), 1);
  set(KXRTC_SEL_SUBSCRIPT, 1);  // one of the two at a time
  EXPECT_EQ(get(KXRTC_SEL_SUPERSCRIPT), 0);
  set(KXRTC_SEL_SUBSCRIPT, 0);
  set(KXRTC_SEL_BOLD, 1);
  set(KXRTC_SEL_COLOR, RGB(200, 10, 20));
  set(KXRTC_SEL_SIZE, 18);
  set(KXRTC_SEL_FACE, reinterpret_cast<LPARAM>(L"Courier New"));
  EXPECT_EQ(get(KXRTC_SEL_COLOR), RGB(200, 10, 20));
  EXPECT_EQ(get(KXRTC_SEL_SIZE), 18);
  // The answer is a pointer to a text the control keeps and replaces at the next question for the
  // face, so it is copied into a string at once.
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(get(KXRTC_SEL_FACE))), L"Courier New");
  // Sizes and faces the editor cannot hold change nothing.
  set(KXRTC_SEL_SIZE, 0);
  set(KXRTC_SEL_FACE, reinterpret_cast<LPARAM>(L""));
  set(KXRTC_SEL_FACE, reinterpret_cast<LPARAM>(std::wstring(40, L'x').c_str()));
  EXPECT_EQ(get(KXRTC_SEL_SIZE), 18);
  // Neither the empty name nor the one of 40 characters took effect. A LOGFONT face has room for
  // 31 characters and the terminator.
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(get(KXRTC_SEL_FACE))), L"Courier New");

  SendMessageW(editor, EM_SETSEL, 0, -1);  // both words: two formats
  // Each property has its own answer for a mixed selection: -1 for bold, KXRTC_MIXED for the
  // colour, 0 for the size and an empty face name. Italic is off in both words, so it is plainly 0
  // and not mixed.
  EXPECT_EQ(get(KXRTC_SEL_BOLD), -1);
  EXPECT_EQ(get(KXRTC_SEL_ITALIC), 0);
  EXPECT_EQ(get(KXRTC_SEL_COLOR), KXRTC_MIXED);
  EXPECT_EQ(get(KXRTC_SEL_SIZE), 0);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(get(KXRTC_SEL_FACE))), L"");

  // Ends on 0, so all values are seen to change, including the way back to the first.
  for (LPARAM alignment : {1, 2, 3, 0}) {
    set(KXRTC_SEL_ALIGNMENT, alignment);
    EXPECT_EQ(get(KXRTC_SEL_ALIGNMENT), alignment);
  }
  set(KXRTC_SEL_ALIGNMENT, 2);
  set(KXRTC_SEL_ALIGNMENT, 7);  // not an alignment: unchanged
  EXPECT_EQ(get(KXRTC_SEL_ALIGNMENT), 2);

  // The RTF uses its own units and words: size 18 appears as \fs36 because RTF counts half points,
  // and alignment 2 appears as \qc.
  const std::wstring rtf = Saved(KXRTC_FORMAT_RTF);
  for (const wchar_t* word : {L"\\b", L"\\fs36", L"Courier New", L"\\qc", L"\\red200\\green10\\blue20"})
    EXPECT_NE(rtf.find(word), std::wstring::npos) << word << L" in " << rtf;
  // The options are kept apart from the selection's format.
  EXPECT_EQ(get(KXRTC_OPT_WORDWRAP), 1);
}

// Selecting a part puts the text of the part being left aside and loads the other one into the
// same editor, so each switch is a full trip out of and into the window.
TEST_F(RichTextModule, PartsKeepTheirOwnTexts) {
  // The detail goes out as RTF and back while the header is edited; its characters stay.
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"{\\rtf1 the d\u00e9tail \u20ac \u65e5}"), KXRTC_OK);
  ASSERT_EQ(Send(KXRTC_MSG_SET_PART_TEXT, 1, L"{\\rtf1 the header}"), KXRTC_OK);
  // Parts run from 0 to 2, so 7 is refused, and the detail checked next is untouched.
  EXPECT_EQ(Send(KXRTC_MSG_SET_PART_TEXT, 7, L"x"), KXRTC_ERROR);
  EXPECT_EQ(Plain(), L"the d\u00e9tail \u20ac \u65e5");
  ASSERT_EQ(Send(KXRTC_MSG_SELECT_HEADER), KXRTC_OK);
  EXPECT_EQ(Plain(), L"the header");
  // The length leaves out the terminator, hence the one character more in the buffer. GET_TEXT is
  // sent with 0 and no buffer size, so the caller must have made room from this answer.
  const LRESULT length = Send(KXRTC_MSG_GET_TEXT_LENGTH);
  ASSERT_GT(length, 0);
  std::vector<wchar_t> rtf(static_cast<size_t>(length) + 1);
  EXPECT_EQ(Send(KXRTC_MSG_GET_TEXT, 0, rtf.data()), length);
  EXPECT_EQ(std::wstring(rtf.data()).substr(0, 5), L"{\\rtf");
  ASSERT_EQ(Send(KXRTC_MSG_SELECT_DETAIL), KXRTC_OK);
  EXPECT_EQ(Plain(), L"the d\u00e9tail \u20ac \u65e5");
}

// A column's input fields leave every part (names ignoring case, other fields and names
// that only begin alike staying), with a computed field's definition of the name.
TEST_F(RichTextModule, AnInputFieldIsTakenOutOfEveryPart) {
  // A computed field named like an input field is defined first, so that removing the name has to
  // deal with the definition as well as with the text.
  const KXRTC_FIELD_DEFINITION computed{L"amount", L"n * 2", 0, 0, nullptr};
  ASSERT_EQ(Send(KXRTC_MSG_DEFINE_FIELD, sizeof(computed), &computed), 1);
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"{\\rtf1 Dear <<Name>>, <<name_2>> and <<amount>> of <<NAME>>.}"), KXRTC_OK);
  ASSERT_EQ(Send(KXRTC_MSG_SET_PART_TEXT, 1, L"{\\rtf1 head <<name>>}"), KXRTC_OK);
  ASSERT_EQ(Send(KXRTC_MSG_SET_PART_TEXT, 2, L"plain <<amount>> foot"), KXRTC_OK);
  // The rows build on one another, because the document is not loaded again. The first removes
  // <<Name>> and <<NAME>> from the detail and <<name>> from the header, which makes 3; the second
  // finds none left. AMOUNT gives 2, one in the detail and one in the footer, so the definition is
  // not counted.
  const struct {
    const wchar_t* name;
    LRESULT taken;
    const wchar_t* detail;
    const wchar_t* header;
    const wchar_t* footer;
  } cases[] = {
      {L"name", 3, L"Dear , <<name_2>> and <<amount>> of .", L"head ", L"plain <<amount>> foot"},
      {L"name", 0, L"Dear , <<name_2>> and <<amount>> of .", L"head ", L"plain <<amount>> foot"},
      {L"", 0, L"Dear , <<name_2>> and <<amount>> of .", L"head ", L"plain <<amount>> foot"},
      {L"AMOUNT", 2, L"Dear , <<name_2>> and  of .", L"head ", L"plain  foot"},
  };
  // Looks at all three parts after each removal and goes back to the detail, where the next round
  // expects to start.
  for (const auto& c : cases) {
    EXPECT_EQ(Send(KXRTC_MSG_REMOVE_FIELD, 0, c.name), c.taken) << c.name;
    EXPECT_EQ(Plain(), c.detail) << c.name;
    ASSERT_EQ(Send(KXRTC_MSG_SELECT_HEADER), KXRTC_OK);
    EXPECT_EQ(Plain(), c.header) << c.name;
    ASSERT_EQ(Send(KXRTC_MSG_SELECT_FOOTER), KXRTC_OK);
    EXPECT_EQ(Plain(), c.footer) << c.name;
    ASSERT_EQ(Send(KXRTC_MSG_SELECT_DETAIL), KXRTC_OK);
  }
  // A null name is answered like one that occurs nowhere: 0 removed, not an error.
  EXPECT_EQ(Send(KXRTC_MSG_REMOVE_FIELD, 0, nullptr), 0);
  // The computed field's definition went with it: defining it again makes it the only one.
  EXPECT_EQ(Send(KXRTC_MSG_DEFINE_FIELD, sizeof(computed), &computed), 1);
}

// The hexadecimal digits of bytes, as a picture group holds them.
std::wstring Hex(const std::string& bytes) {
  static const wchar_t digits[] = L"0123456789abcdef";
  std::wstring text;
  for (const char c : bytes) {
    // The cast to unsigned char matters for bytes of 0x80 and above, which could otherwise give a
    // negative index into the digits.
    text += digits[static_cast<unsigned char>(c) >> 4];
    text += digits[static_cast<unsigned char>(c) & 15];
  }
  return text;
}

// A 2x2 24-bit device-independent bitmap, and the same as a bitmap file.
std::string SmallDib() {
  // The image size of 16 comes from the rows: 2 pixels of 3 bytes are 6, padded to a multiple of 4
  // gives 8, and there are 2 rows.
  BITMAPINFOHEADER info = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 16, 0, 0, 0, 0};
  std::string bytes(reinterpret_cast<const char*>(&info), sizeof info);
  // The length is given because the data contains zero bytes, at which a string made from the
  // literal alone would end.
  bytes += std::string("\x00\x00\xff\x00\xff\x00\x00\x00\xff\x00\x00\xff\x00\x00\x00\x00", 16);
  return bytes;
}

std::string SmallEmf() {
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  Rectangle(dc, 0, 0, 40, 30);
  HENHMETAFILE drawn = CloseEnhMetaFile(dc);
  // Asked without a buffer, GetEnhMetaFileBits answers the size needed; the second call then
  // copies the bytes.
  std::string bytes(GetEnhMetaFileBits(drawn, 0, nullptr), '\0');
  GetEnhMetaFileBits(drawn, static_cast<UINT>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()));
  DeleteEnhMetaFile(drawn);
  return bytes;
}

// A picture group of any form comes back from the document as it went in, also after the
// written text is loaded again and after the part was left and taken up again; the text
// around it stays (a bitmap used to end the written document at the picture).
TEST_F(RichTextModule, PicturesAreWrittenBackAsTheyCame) {
  // The bitmap bytes also serve as the data of the png case. They are no PNG, so that group can
  // survive only by being kept as text, not by being decoded and written anew.
  const std::string dib = SmallDib(), emf = SmallEmf();
  const struct {
    const wchar_t* label;
    std::wstring group;
  } cases[] = {
      {L"bitmap", L"{\\pict\\dibitmap0\\picw2\\pich2\\picwgoal300\\pichgoal300 " + Hex(dib) + L"}"},
      {L"png", L"{\\pict\\pngblip\\picw2\\pich2 " + Hex(dib) + L"}"},
      {L"emf", L"{\\pict\\emfblip\\picw1000\\pich800 " + Hex(emf) + L"}"},
      {L"shape", L"{\\*\\shppict{\\pict\\pngblip\\picw2\\pich2 00ff}}{\\nonshppict{\\pict\\wmetafile8 0102}}"},
      // Pictures that cannot be drawn stand as a frame and are kept all the same.
      {L"broken bitmap", L"{\\pict\\dibitmap0\\picw2\\pich2 28000000ffffffff7fffffff}"},
      {L"binary data", L"{\\pict\\jpegblip\\bin4 \x01{}\x02}"},
      {L"no form", L"{\\pict 0102}"},
  };
  for (const auto& c : cases) {
    // Text stands on both sides of the picture, the last word in another format, so a document cut
    // off or disturbed at the picture is noticed.
    const std::wstring rtf = L"{\\rtf1\\ansi before " + c.group + L" after {\\b bold}}";
    ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, rtf.c_str()), KXRTC_OK) << c.label;
    const std::wstring written = Saved(KXRTC_FORMAT_RTF);
    // The whole group is searched for, with its keywords and digits in their original order.
    EXPECT_NE(written.find(c.group), std::wstring::npos) << c.label << L": " << written;
    const std::wstring plain = Plain();
    // The picture itself stands between the two pieces of text compared here; " after bold" has 11
    // characters.
    EXPECT_EQ(plain.substr(0, 7), L"before ") << c.label;
    EXPECT_EQ(plain.substr(plain.size() - 11), L" after bold") << c.label;
    ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, written.c_str()), KXRTC_OK) << c.label;
    // Once written, the form is stable: loading it and saving it again gives the same text, so
    // repeated saving does not let the document grow or drift.
    EXPECT_EQ(Saved(KXRTC_FORMAT_RTF), written) << c.label;
    // Going to the header takes the detail out of the editor and coming back loads it again, so
    // the picture groups have to travel with the part's text.
    ASSERT_EQ(Send(KXRTC_MSG_SELECT_HEADER), KXRTC_OK);
    ASSERT_EQ(Send(KXRTC_MSG_SELECT_DETAIL), KXRTC_OK);
    EXPECT_EQ(Saved(KXRTC_FORMAT_RTF), written) << c.label;
  }
}

// 3009 puts a picture file at the caret, its bytes kept in the document's RTF (a bitmap's
// without its file head); a file of no picture kind, a missing one and no path are errors
// that leave the document as it was.
TEST_F(RichTextModule, APictureFileIsInsertedAtTheCaret) {
  const std::wstring folder = kxsupport::FreshTempPath(L"kxrtcpic", L"");
  CreateDirectoryW(folder.c_str(), nullptr);
  // Writes the bytes under the given name in the test's folder and returns the full path. The
  // handle is closed before the control opens the file, as it was opened without sharing.
  auto write = [&](const wchar_t* name, const std::string& bytes) {
    const std::wstring path = folder + L"\\" + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
  };
  const std::string dib = SmallDib(), emf = SmallEmf();
  // The file head gives the whole file's size and the offset of the pixels, 14 + 40 = 54 bytes,
  // since a 24-bit bitmap has no colour table in between.
  BITMAPFILEHEADER head = {0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + dib.size()), 0, 0,
                           sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  const std::string bmp = std::string(reinterpret_cast<const char*>(&head), sizeof head) + dib;
  // The length of 33 is spelled out because the data contains zero bytes, at which the literal
  // would otherwise end.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x03\0\0\0\x05\x08\x02\0\0\0\0\0\0\0", 33);
  // named.rle holds the same bytes as small.bmp and must give the same group, because the kind is
  // told by the content and not by the extension. For both the expected data is the bitmap without
  // its file head.
  const struct {
    const wchar_t* name;
    std::string bytes;
    const wchar_t* kind;
    std::string data;
  } cases[] = {
      {L"small.bmp", bmp, L"\\dibitmap0\\picw2\\pich2", dib},
      {L"named.rle", bmp, L"\\dibitmap0\\picw2\\pich2", dib},
      {L"small.png", png, L"\\pngblip\\picw3\\pich5", png},
      {L"small.emf", emf, L"\\emfblip", emf},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"Start End"), KXRTC_OK);
    HWND editor = GetWindow(window_, GW_CHILD);
    // Puts the caret between "Start " and "End", so that the text before and after the picture can
    // be checked.
    SendMessageW(editor, EM_SETSEL, 6, 6);
    const std::wstring path = write(c.name, c.bytes);
    ASSERT_EQ(Send(KXRTC_MSG_INSERT_PICTURE, 0, path.c_str()), KXRTC_OK) << c.name;
    const std::wstring written = Saved(KXRTC_FORMAT_RTF);
    std::wstring digits;
    const size_t at = written.find(std::wstring(L"{\\pict") + c.kind);
    ASSERT_NE(at, std::wstring::npos) << c.name << L": " << written;
    // The digits begin after the line break that follows the keywords. Starting earlier would also
    // collect hexadecimal letters and numbers out of words such as \emfblip or \pich. Line breaks
    // among the digits are skipped.
    for (size_t i = written.find(L'\n', at); i < written.size() && written[i] != L'}'; ++i)
      if (iswxdigit(written[i])) digits += written[i];
    EXPECT_EQ(digits, Hex(c.data)) << c.name;
    const std::wstring plain = Plain();
    EXPECT_EQ(plain.substr(0, 6), L"Start ") << c.name;
    EXPECT_EQ(plain.substr(plain.size() - 3), L"End") << c.name;
    // The 10 are 6 for "Start ", 1 for the picture and 3 for "End".
    EXPECT_EQ(plain.size(), 10u) << c.name;  // the picture is one character
  }
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"Kept"), KXRTC_OK);
  // The name promises a PNG but the content is words, so going by the extension would wrongly
  // accept it.
  const std::wstring text = write(L"words.png", "no picture at all");
  for (const std::wstring& path : {text, folder + L"\\missing.bmp", std::wstring()})
    EXPECT_EQ(Send(KXRTC_MSG_INSERT_PICTURE, 0, path.empty() ? nullptr : path.c_str()), KXRTC_ERROR) << path;
  EXPECT_EQ(Plain(), L"Kept");
}

// The host's side of the "Computed Field" dialog: names beginning "bad" and empty
// expressions are refused; what was added is kept.
struct FieldHostCalls {
  // One entry per accepted field, in the order added, so the test can compare the complete list at
  // the end.
  std::vector<std::wstring> added;
  static int32_t __stdcall VerifyName(void*, wchar_t* name) {
    // The name is changed in place, in the dialog's own buffer. That is why "Total" typed into the
    // dialog appears as <<total>> in the document.
    CharLowerW(name);
    return wcsncmp(name, L"bad", 3) != 0;
  }
  static int32_t __stdcall VerifyExpression(void*, HWND dialog, int32_t) {
    // Reads the expression from the dialog's control 2022. The 3 answered for a filled one is also
    // the last number in the record expected from AddCompute; 0 refuses the expression.
    return GetWindowTextLengthW(GetDlgItem(dialog, 2022)) > 0 ? 3 : 0;
  }
  static int32_t __stdcall AddCompute(void* owner, wchar_t* name, const wchar_t* expression, uint16_t attributes,
                                      int16_t width, int16_t type) {
    // Joins all arguments into one line, name=expression and then attributes, width and type, so a
    // wrong or swapped argument shows in a single comparison.
    static_cast<FieldHostCalls*>(owner)->added.push_back(std::wstring(name) + L"=" + expression + L" " +
                                                         std::to_wstring(attributes) + L" " + std::to_wstring(width) +
                                                         L" " + std::to_wstring(type));
    return 1;
  }
};

// 3060 runs the control's own field dialog over the host's calls: OK with a name and an
// expression adds the field through the host and puts <<name>> at the caret (answer 1);
// Cancel, a refused name (its message, the dialog staying open) and a missing host change
// nothing (answer 0).
TEST_F(RichTextModule, TheFieldDialogAddsAComputedFieldThroughTheHost) {
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"Start"), KXRTC_OK);
  EXPECT_EQ(Send(KXRTC_MSG_FIELD_DIALOG), 0);  // no host yet: no dialog
  // The host record holds a pointer to this object, so it has to live for as long as the control
  // may call the host; the test takes the host away again before it ends.
  FieldHostCalls calls;
  const KXRTC_FIELD_HOST host{&calls, &FieldHostCalls::VerifyName, &FieldHostCalls::VerifyExpression,
                              &FieldHostCalls::AddCompute};
  EXPECT_EQ(Send(KXRTC_MSG_SET_FIELD_HOST, sizeof host - 1, &host), KXRTC_ERROR);
  ASSERT_EQ(Send(KXRTC_MSG_SET_FIELD_HOST, sizeof host, &host), KXRTC_OK);
  // In a script, 2021 and 2022 are the fields for the name and the expression, and a closing 1 or
  // 2 presses OK or Cancel. The text stays <<total>>Start from the first row on, because the later
  // rows must add nothing and the document is not loaded again.
  const struct {
    const wchar_t* script;
    LRESULT answer;
    const wchar_t* text;
    std::vector<std::wstring> seen;
  } cases[] = {
      {L"2021=Total;2022=a + b;1", 1, L"<<total>>Start", {L"DIALOG: Computed Field"}},
      {L"2021=other;2022=1;2", 0, L"<<total>>Start", {L"DIALOG: Computed Field"}},
      {L"2021=badname;2022=1;1|?65535*;1",
       0,
       L"<<total>>Start",
       {L"DIALOG: Computed Field", L"DIALOG: Computed Field"}},
      {L"2021=empty;1", 0, L"<<total>>Start", {L"DIALOG: Computed Field"}},
  };
  for (const auto& c : cases) {
    std::vector<std::wstring> seen;
    // Starts at a value the message does not answer in these cases, so an answer that was not
    // stored cannot pass for 0 or 1.
    LRESULT answer = -2;
    {
      // The script has to be in place before the message is sent, because the message does not
      // return until the dialog is closed. Its block ends before the checks, so it cannot act on a
      // later dialog.
      kxsupport::DialogScript script(
          c.script, [&](const std::wstring& line) { seen.push_back(line); }, 0, 500);
      // The field goes in at the caret, so the caret is set to the start to get the text expected
      // in front of "Start".
      SendMessageW(GetWindow(window_, GW_CHILD), EM_SETSEL, 0, 0);
      answer = Send(KXRTC_MSG_FIELD_DIALOG);
    }
    EXPECT_EQ(answer, c.answer) << c.script;
    EXPECT_EQ(Plain(), c.text) << c.script;
    std::vector<std::wstring> dialogs;
    // Other lines the script reports are left out, and just the dialogs shown are compared. The
    // refused name gives two entries, since the dialog is still there after the message.
    for (const std::wstring& line : seen)
      if (line.rfind(L"DIALOG:", 0) == 0) dialogs.push_back(line);
    EXPECT_EQ(dialogs, c.seen) << c.script;
  }
  // Out of the four rows one addition reached the host: the cancelled, the refused and the empty
  // field must not have called AddCompute.
  EXPECT_EQ(calls.added, std::vector<std::wstring>{L"total=a + b 32 0 3"});
  // A null record is answered as an error but still takes the host away, as the dialog call after
  // it shows.
  EXPECT_EQ(Send(KXRTC_MSG_SET_FIELD_HOST, sizeof host, nullptr), KXRTC_ERROR);
  EXPECT_EQ(Send(KXRTC_MSG_FIELD_DIALOG), 0);  // the host is gone
}

// The document holds characters with a meaning in HTML and a script element as text. The text form
// gives them back unchanged, while the HTML form must escape every one of them.
TEST_F(RichTextModule, SavedFormsOfTheDocument) {
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"{\\rtf1 a<b & \"c\" 'd'\\par {\\b <script>x</script>}}"), KXRTC_OK);
  EXPECT_EQ(Saved(KXRTC_FORMAT_TEXT), L"a<b & \"c\" 'd'\r\n<script>x</script>");
  EXPECT_EQ(Saved(KXRTC_FORMAT_RTF).substr(0, 5), L"{\\rtf");
  const std::wstring html = Saved(KXRTC_FORMAT_HTML);
  EXPECT_NE(html.find(L"a&lt;b &amp; &quot;c&quot; &#39;d&#39;"), std::wstring::npos) << html;
  EXPECT_NE(html.find(L"&lt;script&gt;x&lt;/script&gt;"), std::wstring::npos) << html;
  // Complements the check before it: the escaped form is there and the raw one is not, so the text
  // was not written twice in two forms.
  EXPECT_EQ(html.find(L"<script"), std::wstring::npos) << html;
  EXPECT_NE(html.find(L"<p style=\"margin:0pt\">"), std::wstring::npos) << html;
  EXPECT_NE(html.find(L"font-weight:bold"), std::wstring::npos) << html;
}

}  // namespace

// A report is bound only through its sized record with the engine's services and a
// readable text; the rows are shown, printed and previewed only for a bound report, and
// each row's document is the text with its fields (none here) filled.
TEST_F(RichTextModule, AReportIsBoundOnlyThroughItsRecord) {
  // Starts with the calls made before a report is bound. Their sizes are right, so the refusals
  // come from the missing report.
  EXPECT_EQ(Send(KXRTC_MSG_FILL_FROM_ROWS, 2), KXRTC_ERROR);
  KXRTC_PAGE_REQUEST pages = {};
  EXPECT_EQ(Send(KXRTC_MSG_PRINT_PAGES, sizeof(pages), &pages), KXRTC_ERROR);
  EXPECT_EQ(Send(KXRTC_MSG_PREVIEW, sizeof(pages), &pages), KXRTC_ERROR);
  EXPECT_EQ(Send(KXRTC_MSG_PREVIEW), 0);  // no preview to end

  // A services table whose slots are never reached: the report has no fields.
  static void* const kSlots[200] = {};
  // Has the form of an object whose first member points to its table of functions. The table is
  // all null, so a call through it would fail at once.
  struct {
    void* const* slots;
  } services = {kSlots};
  KXRTC_REPORT report = {sizeof(report), &services, nullptr, nullptr, nullptr, nullptr, L"Hello <<x>>"};
  // From here on one thing at a time is wrong: the size, then the services, then the text, whose
  // outer group is never closed. The record is put right again before the load that must succeed.
  EXPECT_EQ(Send(KXRTC_MSG_LOAD_REPORT, 0, &report), KXRTC_ERROR);
  EXPECT_EQ(Send(KXRTC_MSG_LOAD_REPORT, sizeof(report) - 4, &report), KXRTC_ERROR);
  report.services = nullptr;
  EXPECT_EQ(Send(KXRTC_MSG_LOAD_REPORT, sizeof(report), &report), KXRTC_ERROR);
  report.services = &services;
  report.detailText = L"{\\rtf1 {unclosed}";
  EXPECT_EQ(Send(KXRTC_MSG_LOAD_REPORT, sizeof(report), &report), KXRTC_ERROR);
  EXPECT_EQ(Send(KXRTC_MSG_FILL_FROM_ROWS, 2), KXRTC_ERROR) << "a refused report binds nothing";

  report.detailText = L"Hello <<x>>";
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_REPORT, sizeof(report), &report), KXRTC_OK);
  // A negative number of rows is refused instead of being taken for a very large count.
  EXPECT_EQ(Send(KXRTC_MSG_FILL_FROM_ROWS, static_cast<WPARAM>(-1)), KXRTC_ERROR);
  EXPECT_EQ(Send(KXRTC_MSG_FILL_FROM_ROWS, 2), 2);
  // Each of the two rows gives a copy of the detail on a paragraph of its own. <<x>> stays as it
  // is, since the report has no field of that name to fill it.
  EXPECT_EQ(Plain(), L"Hello <<x>>\r\nHello <<x>>");
  EXPECT_EQ(Send(KXRTC_MSG_PRINT_PAGES, sizeof(pages) - 4, &pages), KXRTC_ERROR);
  EXPECT_EQ(Send(KXRTC_MSG_PRINT_PAGES, sizeof(pages), &pages), KXRTC_ERROR);  // no device context
  HDC screen = GetDC(nullptr);
  // With a real device context in the request, the refusal can come only from the area.
  pages = {screen, 10, 10, 5, 100, 0, -1};  // an empty area
  EXPECT_EQ(Send(KXRTC_MSG_PRINT_PAGES, sizeof(pages), &pages), KXRTC_ERROR);
  ReleaseDC(nullptr, screen);
  // The refused print requests have left the rows shown in the editor.
  EXPECT_EQ(Plain(), L"Hello <<x>>\r\nHello <<x>>");
}

namespace {

// Pages a test takes through message 3014: each an enhanced metafile on the screen, its
// texts read back top down.
struct RecordedPages {
  // One piece of text and where it was drawn; the position decides the reading order once the
  // whole page is known.
  struct Placed {
    LONG y, x;
    std::wstring text;
  };
  // Borrowed from the test, which releases it after the last page has been drawn.
  HDC reference = nullptr;
  std::vector<std::vector<std::wstring>> texts;
  int refuseAt = 0;  // the page (from 1) whose begin answers null; 0 none
  HDC page = nullptr;

  static HDC CALLBACK Begin(void* self) {
    auto* pages = static_cast<RecordedPages*>(self);
    // texts holds the finished pages, so its size plus 1 is the number of the page about to begin.
    // With refuseAt at 2 the first page is made and the second is answered with null.
    if (static_cast<int>(pages->texts.size()) + 1 == pages->refuseAt) return nullptr;
    pages->page = CreateEnhMetaFileW(pages->reference, nullptr, nullptr, nullptr);
    return pages->page;
  }
  static int CALLBACK Read(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    if (record->iType == EMR_EXTTEXTOUTW) {
      const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
      const auto* chars =
          reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(record) + text->emrtext.offString);
      std::wstring piece(chars, text->emrtext.nChars);
      while (!piece.empty() && piece.back() == L' ') piece.pop_back();
      // A piece that held spaces alone is empty after the trimming and is left out, so the
      // expected lists contain words and not the gaps between them.
      if (!piece.empty())
        reinterpret_cast<std::vector<Placed>*>(data)->push_back(
            {text->emrtext.ptlReference.y, text->emrtext.ptlReference.x, piece});
    }
    // Nonzero goes on with the next record; 0 would end the enumeration at the first one.
    return 1;
  }
  // Closing the device context gives the metafile, which is read and deleted here, so no page
  // outlives its callback. When closing fails, the page is still entered, as an empty list, and
  // the 0 answered reports the failure.
  static int32_t CALLBACK End(void* self, HDC page) {
    auto* pages = static_cast<RecordedPages*>(self);
    HENHMETAFILE made = CloseEnhMetaFile(page);
    std::vector<Placed> placed;
    if (made) {
      EnumEnhMetaFile(nullptr, made, &Read, &placed, nullptr);
      DeleteEnhMetaFile(made);
    }
    // Read top down, each line from the left.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    pages->texts.emplace_back();
    for (const Placed& p : placed) pages->texts.back().push_back(p.text);
    return made ? 1 : 0;
  }
};

}  // namespace

// A bound report's pages go to the pages a caller gives, each row's document on a page
// of its own between the header and the footer while they are on; a sink record of
// another size, without callbacks or whose page cannot begin is refused.
TEST_F(RichTextModule, PagesGoToTheCallersPagesBetweenHeaderAndFooter) {
  // The control may keep the services pointer while the report is bound, so the table is static
  // and the object stays in scope through all the calls.
  static void* const kSlots[200] = {};
  struct {
    void* const* slots;
  } services = {kSlots};
  KXRTC_REPORT report = {sizeof(report), &services, nullptr, nullptr, nullptr, nullptr, L"Body text"};
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_REPORT, sizeof(report), &report), KXRTC_OK);
  ASSERT_EQ(Send(KXRTC_MSG_FILL_FROM_ROWS, 2), 2);
  EXPECT_EQ(Send(KXRTC_MSG_SET_PART_TEXT, 1, L"Top line"), KXRTC_OK);
  // The header is plain text and the footer RTF with a closing \par, so both forms of a part's
  // text are drawn. The extra paragraph adds no words to the page.
  EXPECT_EQ(Send(KXRTC_MSG_SET_PART_TEXT, 2, L"{\\rtf1\\ansi Bottom line\\par}"), KXRTC_OK);

  HDC screen = GetDC(nullptr);
  RecordedPages pages;
  pages.reference = screen;
  // The sink begins with an ordinary page request, followed by the two callbacks and the pointer
  // they get back as self.
  KXRTC_PAGE_SINK sink = {{screen, 10, 10, 400, 300, 0, -1}, &RecordedPages::Begin, &RecordedPages::End, &pages};
  EXPECT_EQ(Send(KXRTC_MSG_DRAW_PAGES, sizeof(sink) - 4, &sink), KXRTC_ERROR);
  KXRTC_PAGE_SINK none = sink;
  none.beginPage = nullptr;
  EXPECT_EQ(Send(KXRTC_MSG_DRAW_PAGES, sizeof(none), &none), KXRTC_ERROR);
  // Neither refused sink had a page begun, so the checks come before the first callback.
  EXPECT_TRUE(pages.texts.empty());

  // The answer is the number of pages drawn, here one for each of the two rows.
  ASSERT_EQ(Send(KXRTC_MSG_DRAW_PAGES, sizeof(sink), &sink), 2);
  const std::vector<std::wstring> page = {L"Top", L"line", L"Body", L"text", L"Bottom", L"line"};
  EXPECT_EQ(pages.texts, (std::vector<std::vector<std::wstring>>{page, page}));

  // The pages must be cleared before each drawing, because Begin counts the entries to know which
  // page it is at.
  pages.texts.clear();
  Send(KXRTC_MSG_SET_OPTION, KXRTC_OPT_HEADERFOOTER, 0);
  ASSERT_EQ(Send(KXRTC_MSG_DRAW_PAGES, sizeof(sink), &sink), 2);
  const std::vector<std::wstring> body = {L"Body", L"text"};
  EXPECT_EQ(pages.texts, (std::vector<std::vector<std::wstring>>{body, body})) << "the option off: the body only";

  pages.texts.clear();
  pages.refuseAt = 2;
  EXPECT_EQ(Send(KXRTC_MSG_DRAW_PAGES, sizeof(sink), &sink), KXRTC_ERROR);
  // The first page was finished and handed over before the second failed: an error ends the
  // drawing but does not take back the pages already given.
  EXPECT_EQ(pages.texts.size(), 1u);
  ReleaseDC(nullptr, screen);
  // Drawing goes through the same editor, so the rows have to be put back, also after a drawing
  // that failed halfway.
  EXPECT_EQ(Plain(), L"Body text\r\nBody text") << "the rows are shown again afterwards";
}

// 3027 makes the header or the footer the part edited and 3117 tells which; the bound
// report's rows stay out of the editor while it is, also across a refill and drawn pages,
// and come back with the detail. What was typed into the header heads the pages.
TEST_F(RichTextModule, TheHeaderAndFooterAreEditedInTurnAndTheRowsComeBack) {
  // Follows one bound report through header, footer and detail. The order of the steps matters,
  // since each check depends on which part the earlier message left in the editor.
  static void* const kSlots[200] = {};
  struct {
    void* const* slots;
  } services = {kSlots};
  KXRTC_REPORT report = {sizeof(report), &services, nullptr, nullptr, nullptr, nullptr, L"Body text"};
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_REPORT, sizeof(report), &report), KXRTC_OK);
  ASSERT_EQ(Send(KXRTC_MSG_FILL_FROM_ROWS, 2), 2);
  ASSERT_EQ(Send(KXRTC_MSG_SET_PART_TEXT, 1, L"Top line"), KXRTC_OK);
  ASSERT_EQ(Send(KXRTC_MSG_SET_PART_TEXT, 2, L"{\\rtf1\\ansi Bottom line\\par}"), KXRTC_OK);
  EXPECT_EQ(Send(KXRTC_MSG_CURRENT_PART), 0);

  // The wParam of 1 asks for a header or footer, and the lParam picks between them: 1 is the
  // header, and the null used further down is the footer.
  ASSERT_EQ(Send(KXRTC_MSG_EDIT_HEADER_FOOTER, 1, reinterpret_cast<const void*>(1)), KXRTC_OK);
  EXPECT_EQ(Send(KXRTC_MSG_CURRENT_PART), 1);
  EXPECT_EQ(Plain(), L"Top line");
  // The answer is still the number of rows, although they are not put into the editor while the
  // header is there.
  EXPECT_EQ(Send(KXRTC_MSG_FILL_FROM_ROWS, 2), 2);
  EXPECT_EQ(Plain(), L"Top line") << "a refill leaves the header being edited";
  // A load goes to the part being edited, so this replaces the header's text and leaves the
  // report's detail alone.
  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"New top"), KXRTC_OK);

  // Goes from the header to the footer without the detail in between; the new header text has to
  // be kept on the way.
  ASSERT_EQ(Send(KXRTC_MSG_EDIT_HEADER_FOOTER, 1, nullptr), KXRTC_OK);
  EXPECT_EQ(Send(KXRTC_MSG_CURRENT_PART), 2);
  EXPECT_EQ(Plain(), L"Bottom line");

  HDC screen = GetDC(nullptr);
  RecordedPages pages;
  pages.reference = screen;
  KXRTC_PAGE_SINK sink = {{screen, 10, 10, 400, 300, 0, -1}, &RecordedPages::Begin, &RecordedPages::End, &pages};
  ASSERT_EQ(Send(KXRTC_MSG_DRAW_PAGES, sizeof(sink), &sink), 2);
  // The header comes from its stored text, with the change just made, while the footer is the part
  // in the editor. The pages must combine the two.
  const std::vector<std::wstring> page = {L"New", L"top", L"Body", L"text", L"Bottom", L"line"};
  EXPECT_EQ(pages.texts, (std::vector<std::vector<std::wstring>>{page, page}));
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(Plain(), L"Bottom line") << "the footer being edited is back after the pages";

  ASSERT_EQ(Send(KXRTC_MSG_EDIT_HEADER_FOOTER, 0, nullptr), KXRTC_OK);
  EXPECT_EQ(Send(KXRTC_MSG_CURRENT_PART), 0);
  // The rows return in full, although they were refilled and the pages drawn while another part
  // was being edited.
  EXPECT_EQ(Plain(), L"Body text\r\nBody text");
  ASSERT_EQ(Send(KXRTC_MSG_EDIT_HEADER_FOOTER, 1, reinterpret_cast<const void*>(1)), KXRTC_OK);
  EXPECT_EQ(Plain(), L"New top");
  // Leaves the control with the detail as its current part.
  ASSERT_EQ(Send(KXRTC_MSG_EDIT_HEADER_FOOTER, 0, nullptr), KXRTC_OK);
}

// 3000 inserts a file at the caret, as RTF or as plain text by its format, and the insert
// can be undone; a Word or HTML file, an RTF file that is no RTF or is broken, and a
// missing file are errors that leave the document as it was.
TEST_F(RichTextModule, AFileIsInsertedAtTheCaretInItsFormat) {
  // Files of each kind are written first, so that the refusals below are about format or content
  // and not about a missing file, except where that is the case meant.
  const std::wstring folder = kxsupport::FreshTempPath(L"kxrtcins", L"");
  CreateDirectoryW(folder.c_str(), nullptr);
  auto write = [&](const wchar_t* name, const std::string& bytes) {
    const std::wstring path = folder + L"\\" + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
  };
  const std::wstring rtf = write(L"part.rtf", "{\\rtf1\\ansi caf\\'e9 {\\b bold}}");
  // The file begins with the UTF-8 mark and holds RTF in the middle. Inserted as text, its braces
  // and control word must appear as ordinary characters.
  const std::wstring text = write(L"part.txt",
                                  "\xEF\xBB\xBF"
                                  "plain \xE2\x82\xAC {\\rtf1 kept}");
  const std::wstring broken = write(L"broken.rtf", "{\\rtf1\\ansi {\\b open");
  const std::wstring notRtf = write(L"other.rtf", "just words");
  const std::wstring word = write(L"letter.doc", "\xD0\xCF\x11\xE0 binary");
  const std::wstring page = write(L"page.htm", "<p>html</p>");

  ASSERT_EQ(Send(KXRTC_MSG_LOAD_TEXT, 0, L"Start End"), KXRTC_OK);
  HWND editor = GetWindow(window_, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  SendMessageW(editor, EM_SETSEL, 6, 6);
  ASSERT_EQ(Send(KXRTC_MSG_INSERT_FILE, KXRTC_FILE_RTF, rtf.c_str()), KXRTC_OK);
  // The RTF goes in without a paragraph break of its own, so "End" follows directly on the last
  // inserted word.
  EXPECT_EQ(Plain(), L"Start caf\u00e9 boldEnd");
  // The second file goes in at the very start, which keeps it apart from the first insert and lets
  // the undo at the end remove it alone.
  SendMessageW(editor, EM_SETSEL, 0, 0);
  ASSERT_EQ(Send(KXRTC_MSG_INSERT_FILE, KXRTC_FILE_TEXT, text.c_str()), KXRTC_OK);
  const std::wstring shown = Plain();
  EXPECT_EQ(shown, L"plain \u20ac {\\rtf1 kept}Start caf\u00e9 boldEnd");

  // The Word and HTML files exist, so it is their format that is refused. In the last row the file
  // is a good one and the format 5 is not accepted.
  struct Refused {
    WPARAM format;
    std::wstring path;
  } refused[] = {{KXRTC_FILE_WORD, word},
                 {KXRTC_FILE_HTML, page},
                 {KXRTC_FILE_RTF, broken},
                 {KXRTC_FILE_RTF, notRtf},
                 {KXRTC_FILE_RTF, folder + L"\\none.rtf"},
                 {KXRTC_FILE_TEXT, L""},
                 {5, text}};
  for (const Refused& r : refused) {
    EXPECT_EQ(Send(KXRTC_MSG_INSERT_FILE, r.format, r.path.c_str()), KXRTC_ERROR) << r.format;
    // Compared after every refusal, so a partial insert shows up in the row that caused it.
    EXPECT_EQ(Plain(), shown);
  }
  EXPECT_EQ(Send(KXRTC_MSG_INSERT_FILE, KXRTC_FILE_TEXT, nullptr), KXRTC_ERROR);

  // A single undo takes back the text file's insert and keeps the RTF before it. The refused
  // inserts in between must have left no undo step, or this would undo one of them.
  SendMessageW(editor, EM_UNDO, 0, 0);
  EXPECT_EQ(Plain(), L"Start caf\u00e9 boldEnd") << "the insert is an edit";

  // The files go first, because RemoveDirectoryW removes only an empty folder.
  for (const std::wstring& path : {rtf, text, broken, notRtf, word, page}) DeleteFileW(path.c_str());
  RemoveDirectoryW(folder.c_str());
}
