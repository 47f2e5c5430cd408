// kx_add_test: DESKTOP
// The generators' shared helpers through kxgenshare's exports: project paths both ways, the
// run settings in the IDE settings store read back, the change filter over real controls and
// the project property sheet with pages of an in-memory template.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxgenshare/kxgenshare.h"

namespace {

std::wstring Relative(const wchar_t* path, const wchar_t* base) {
  std::wstring text = path;
  return GENTOR_GetRelativeName(text.data(), base);
}

std::wstring Absolute(const wchar_t* path, const wchar_t* base) {
  std::wstring text = path;
  return GENTOR_GetAbsoluteName(text.data(), base);
}

TEST(ProjectPaths, RelativeNamesHaveNoDotAndClimbWithDotDot) {
  const struct {
    const wchar_t* path;
    const wchar_t* relative;
  } cases[] = {
      {L"C:\\work\\app\\server.dll", L"server.dll"},
      {L"C:\\work\\app\\out\\server.dll", L"out\\server.dll"},
      {L"c:\\WORK\\App\\Out\\x.idl", L"Out\\x.idl"},
      {L"C:\\work\\other\\x.idl", L"..\\other\\x.idl"},
      {L"C:\\x.idl", L"..\\..\\x.idl"},
      {L"C:\\work\\app", L"."},
      {L"C:/work/app/sub/file.txt", L"sub\\file.txt"},
      {L"D:\\work\\app\\x.idl", L"D:\\work\\app\\x.idl"},
      {L"\\\\server\\share\\x.idl", L"\\\\server\\share\\x.idl"},
      {L"already\\relative.txt", L"already\\relative.txt"},
      {L"  C:\\work\\app\\spaced.txt  ", L"spaced.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Relative(c.path, L"C:\\work\\app"), c.relative) << c.path;
    EXPECT_EQ(Relative(c.path, L"C:\\work\\app\\"), c.relative) << c.path;
  }
}

TEST(ProjectPaths, AbsoluteNamesResolveAgainstTheBase) {
  const struct {
    const wchar_t* path;
    const wchar_t* absolute;
  } cases[] = {
      {L"server.dll", L"C:\\work\\app\\server.dll"},
      {L"..\\other\\x.idl", L"C:\\work\\other\\x.idl"},
      {L".\\x.idl", L"C:\\work\\app\\x.idl"},
      {L".", L"C:\\work\\app"},
      {L"D:\\elsewhere\\x.idl", L"D:\\elsewhere\\x.idl"},
      {L"\t out\\y.tlb ", L"C:\\work\\app\\out\\y.tlb"},
  };
  for (const auto& c : cases) EXPECT_EQ(Absolute(c.path, L"C:\\work\\app"), c.absolute) << c.path;
  // Every relative name made above reads back as the path it came from.
  for (const wchar_t* path : {L"C:\\work\\app\\out\\server.dll", L"C:\\x.idl", L"C:\\work\\other\\x.idl"}) {
    const std::wstring relative = Relative(path, L"C:\\work\\app");
    EXPECT_EQ(Absolute(relative.c_str(), L"C:\\work\\app"), path);
  }
}

TEST(ProjectPaths, BlankPathsAreTrimmedInPlaceAndAnsweredThemselves) {
  wchar_t blank[] = L"   \t ";
  EXPECT_EQ(GENTOR_GetRelativeName(blank, L"C:\\work"), blank);
  EXPECT_STREQ(blank, L"");
  wchar_t padded[] = L"  a\\b.txt  ";
  GENTOR_GetAbsoluteName(padded, L"C:\\work");
  EXPECT_STREQ(padded, L"a\\b.txt");
  EXPECT_EQ(GENTOR_GetRelativeName(nullptr, L"C:\\work"), nullptr);
}

TEST(ProjectPaths, HelpFileIsBesideTheProgramAndKept) {
  const wchar_t* first = KXGGetHelpFileName();
  ASSERT_NE(first, nullptr);
  const std::wstring file = first;
  ASSERT_GE(file.size(), 11u);
  EXPECT_EQ(file.substr(file.size() - 11), L"\\kxhelp.hlp");
  EXPECT_EQ(KXGGetHelpFileName(), first);
}

// A registry root of the test's own below HKEY_CURRENT_USER, removed at the end.
class RunSettings : public testing::Test {
 protected:
  void SetUp() override {
    root_ = L"Software\\KxTests\\genshare_run_" + std::to_wstring(GetCurrentProcessId());
    RtSetRegistryRoot(root_.c_str());
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    RtSetRegistryRoot(nullptr);
    for (KXIString* s : {settings_.application, settings_.arguments, settings_.startIn})
      if (s) s->Release();
  }
  static std::wstring Text(KXIString* s) {
    const wchar_t* t = nullptr;
    return s && s->GetText(&t) >= 0 && t ? t : L"<null>";
  }
  static std::wstring Stored(const wchar_t* project, const wchar_t* name) {
    wchar_t value[512] = L"";
    DWORD bytes = sizeof value;
    const std::wstring key =
        L"Software\\KxTests\\genshare_run_" + std::to_wstring(GetCurrentProcessId()) + L"\\ProjectRunInfo\\" + project;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS)
      return L"<none>";
    return value;
  }
  std::wstring root_;
  KXGRunSettings settings_{};
};

TEST_F(RunSettings, SavedRelativeToTheTargetAndLoadedAbsolute) {
  CreateKXIString(L"C:\\work\\app\\bin\\client.exe", &settings_.application);
  CreateKXIString(L"-x \"two words\"", &settings_.arguments);
  CreateKXIString(L"C:\\work\\data", &settings_.startIn);
  ASSERT_EQ(ProjectRunInfoSave(&settings_, L"C:\\work\\app\\app.kxt", L"comproj"), 1);
  EXPECT_EQ(Stored(L"comproj", L"Application"), L"bin\\client.exe");
  EXPECT_EQ(Stored(L"comproj", L"Arguments"), L"-x \"two words\"");
  EXPECT_EQ(Stored(L"comproj", L"StartIn"), L"..\\data");

  KXGRunSettings loaded{};
  EXPECT_EQ(ProjectRunInfoLoad(&loaded, L"C:\\work\\app\\app.kxt", L"comproj"), 1);
  EXPECT_EQ(Text(loaded.application), L"C:\\work\\app\\bin\\client.exe");
  EXPECT_EQ(Text(loaded.arguments), L"-x \"two words\"");
  EXPECT_EQ(Text(loaded.startIn), L"C:\\work\\data");
  for (KXIString* s : {loaded.application, loaded.arguments, loaded.startIn}) s->Release();
}

TEST_F(RunSettings, MissingSettingsStartInTheTargetsFolder) {
  CreateKXIString(L"kept.exe", &settings_.application);
  EXPECT_EQ(ProjectRunInfoLoad(&settings_, L"C:\\work\\app\\app.kxt", L"neverSaved"), 0);
  EXPECT_EQ(Text(settings_.startIn), L"C:\\work\\app");
  EXPECT_EQ(Text(settings_.application), L"kept.exe");
}

TEST_F(RunSettings, ReadAndWriteRunSettingsShareTheStoreAndKeepAMissingStartFolder) {
  CreateKXIString(L"C:\\work\\app\\client.exe", &settings_.application);
  CreateKXIString(L"-q", &settings_.arguments);
  CreateKXIString(L"C:\\work\\app", &settings_.startIn);
  ASSERT_EQ(WriteRunSettings(&settings_, L"C:\\work\\app\\app.kxt", L"pages"), 1);
  EXPECT_EQ(Stored(L"pages", L"Application"), L"client.exe");
  KXGRunSettings read{};
  EXPECT_EQ(ReadRunSettings(&read, L"C:\\work\\app\\app.kxt", L"pages"), 1);
  EXPECT_EQ(Text(read.application), L"C:\\work\\app\\client.exe");
  EXPECT_EQ(Text(read.arguments), L"-q");
  for (KXIString* s : {read.application, read.arguments, read.startIn}) s->Release();
  // Nothing stored: the record keeps what it held, no start folder put in.
  KXGRunSettings none{};
  EXPECT_EQ(ReadRunSettings(&none, L"C:\\work\\app\\app.kxt", L"neverSaved"), 0);
  EXPECT_EQ(none.startIn, nullptr);
}

TEST(LibraryLists, OneItemALineAndUnchangedWithoutATarget) {
  const struct {
    const wchar_t* list;
    const wchar_t* lines;
  } cases[] = {
      {L"a.kxl;b.kxl;c.kxl", L"a.kxl;\r\nb.kxl;\r\nc.kxl"},
      {L"a.kxl;;b.kxl;", L"a.kxl;\r\nb.kxl"},  // empty items dropped
      {L";", L""},
      {L"", L""},
      {L"only.kxl", L"only.kxl"},
  };
  for (const auto& c : cases) {
    KXIString* out = nullptr;
    ASSERT_EQ(ConvertListSemitoCRLF(c.list, &out), 0);
    const wchar_t* text = nullptr;
    out->GetText(&text);
    EXPECT_STREQ(text, c.lines) << c.list;
    out->Release();
  }
  EXPECT_EQ(ConvertListSemitoCRLF(L"a", nullptr), KX_GEN_FAIL);
  // The test has no IDE and so no current target: the items stay as they are.
  for (auto convert : {LibListToAbsolutePath, LibListToRelativePath}) {
    KXIString* out = nullptr;
    ASSERT_EQ(convert(L"lib\\a.kxl; ;C:\\b.kxl;", &out), 0);
    const wchar_t* text = nullptr;
    out->GetText(&text);
    EXPECT_STREQ(text, L"lib\\a.kxl; ;C:\\b.kxl;");
    out->Release();
  }
  wchar_t folder[MAX_PATH] = L"kept";
  EXPECT_EQ(GetTilvarReferenceDirectory(nullptr, folder, MAX_PATH), 0);
  EXPECT_STREQ(folder, L"kept");
}

// The dialogs a test host answers: each told as KIND REQUEST, answered from the queue.
struct Answers {
  std::vector<std::wstring> told;
  std::vector<std::wstring> queue;
};

int CALLBACK Answer(void* data, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  auto* answers = static_cast<Answers*>(data);
  answers->told.push_back(std::wstring(kind) + L" " + request);
  if (answers->queue.empty()) return 0;
  const std::wstring next = answers->queue.front();
  answers->queue.erase(answers->queue.begin());
  if (next == L"-") return 0;
  wcsncpy(answer, next.c_str(), static_cast<size_t>(size - 1));
  answer[size - 1] = L'\0';
  return 1;
}

TEST(Browsers, TheStartFolderAndFileDialogsAreToldToTheHostsAnswerer) {
  Answers answers;
  answers.queue = {L"C:\\work\\start", L"-", L"C:\\libs\\a.jar"};
  KcSetDialogAnswerer(Answer, &answers);
  wchar_t path[MAX_PATH] = L"unchanged";
  EXPECT_EQ(BrowseForStartFolder(nullptr, L"Start In", L"Choose a folder:", L"C:\\work", path), 1);
  EXPECT_STREQ(path, L"C:\\work\\start");
  EXPECT_EQ(BrowseForStartFolder(nullptr, L"Start In", L"Choose a folder:", L"C:\\work", path), 0);
  EXPECT_STREQ(path, L"");
  wchar_t file[MAX_PATH] = L"";
  EXPECT_EQ(SyFileOpenDialog(nullptr, nullptr, L"Choose File", nullptr,
                             L"JAR Files (*.jar),*.jar,Zip Files (*.zip),*.zip,", 0, file, MAX_PATH),
            1);
  EXPECT_STREQ(file, L"C:\\libs\\a.jar");
  KcSetDialogAnswerer(nullptr, nullptr);
  ASSERT_EQ(answers.told.size(), 3u);
  EXPECT_EQ(answers.told[0], L"browse-folder Choose a folder:|C:\\work");
  // The file dialog is told with its title and both filter pairs.
  EXPECT_EQ(answers.told[2].rfind(L"file-dialog Choose File|", 0), 0u) << answers.told[2];
  EXPECT_NE(answers.told[2].find(L"*.jar"), std::wstring::npos) << answers.told[2];
  EXPECT_NE(answers.told[2].find(L"*.zip"), std::wstring::npos) << answers.told[2];
}

// A dialog template in memory: a page with an edit (100), a check box (101), a push button
// (102), a combo box (103) and a list box (104).
std::vector<WORD> PageTemplate() {
  std::vector<WORD> t;
  auto align = [&] {
    if (t.size() % 2) t.push_back(0);
  };
  auto dword = [&](DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
  };
  dword(WS_CHILD | DS_CONTROL | WS_VISIBLE);
  dword(0);
  t.push_back(5);
  for (WORD v : {0, 0, 200, 120}) t.push_back(v);
  t.push_back(0);
  t.push_back(0);
  t.push_back(0);
  const struct {
    DWORD style;
    WORD cls;
    WORD id;
  } items[] = {
      {WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER, 0x0081, 100},
      {WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0x0080, 101},
      {WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0x0080, 102},
      {WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0x0085, 103},
      {WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0x0083, 104},
  };
  WORD y = 4;
  for (const auto& item : items) {
    align();
    dword(item.style);
    dword(0);
    for (WORD v : {WORD(4), y, WORD(100), WORD(12)}) t.push_back(v);
    t.push_back(item.id);
    t.push_back(0xFFFF);
    t.push_back(item.cls);
    t.push_back(0);
    t.push_back(0);
    y = static_cast<WORD>(y + 16);
  }
  return t;
}

struct PageLog {
  std::vector<std::wstring> events;
  HWND window = nullptr;
  int refuseLeaving = 0;
  int disableAtStart = -1;  // a tab the page disables as it is made
};

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEW*>(lparam)->lParam);
    auto* made = reinterpret_cast<PageLog*>(reinterpret_cast<const PROPSHEETPAGEW*>(lparam)->lParam);
    made->window = page;
    if (made->disableAtStart >= 0) SendMessageW(GetParent(page), KXGS_DISABLE_TAB, made->disableAtStart, 0);
    return TRUE;
  }
  auto* log = reinterpret_cast<PageLog*>(GetWindowLongPtrW(page, DWLP_USER));
  if (message == WM_NOTIFY && log) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header->code == static_cast<UINT>(PSN_SETACTIVE)) log->events.push_back(L"active");
    if (header->code == static_cast<UINT>(PSN_KILLACTIVE)) {
      log->events.push_back(L"kill");
      SetWindowLongPtrW(page, DWLP_MSGRESULT, log->refuseLeaving);
      return TRUE;
    }
  }
  return FALSE;
}

class Sheet : public testing::Test {
 protected:
  void SetUp() override {
    parent_ =
        CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    template_ = PageTemplate();
    // The page records follow each other 40 bytes apart.
    for (int i = 0; i < 3; ++i) {
      PROPSHEETPAGEW page{};
      page.dwSize = 40;
      page.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
      page.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(template_.data());
      page.pszTitle = titles_[i];
      page.pfnDlgProc = PageProc;
      page.lParam = reinterpret_cast<LPARAM>(&logs_[i]);
      memcpy(records_ + 40 * i, &page, 40);
    }
    header_ = {};
    header_.dwSize = 40;
    header_.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE;
    header_.hwndParent = parent_;
    header_.pszCaption = L"Generator";
    header_.nPages = 3;
    header_.ppsp = reinterpret_cast<LPCPROPSHEETPAGEW>(records_);
  }
  void TearDown() override {
    if (sheet_ && IsWindow(sheet_)) DestroyWindow(sheet_);
    DestroyWindow(parent_);
  }
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  HWND Current() const { return reinterpret_cast<HWND>(SendMessageW(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  HWND Open() {
    sheet_ = ProjPropertySheet(&header_);
    return sheet_;
  }

  HWND parent_ = nullptr;
  HWND sheet_ = nullptr;
  std::vector<WORD> template_;
  alignas(8) BYTE records_[3 * 40];
  const wchar_t* titles_[3] = {L"General", L"Objects", L"Run"};
  PageLog logs_[3];
  PROPSHEETHEADERW header_;
};

TEST_F(Sheet, AHeaderOfAnotherSizeMakesNoSheet) {
  header_.dwSize = sizeof(PROPSHEETHEADERW) + 4;
  EXPECT_EQ(ProjPropertySheet(&header_), reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)));
  EXPECT_EQ(ProjPropertySheet(nullptr), reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)));
}

TEST_F(Sheet, PagesAreMadeWhenFirstSelectedAndSwitchByIndex) {
  ASSERT_NE(Open(), reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)));
  ASSERT_TRUE(IsWindow(sheet_));
  EXPECT_NE(logs_[0].window, nullptr);
  EXPECT_EQ(logs_[1].window, nullptr);
  SendMessageW(sheet_, KXGS_SELECT_PAGE, 1, 0);
  Pump();
  EXPECT_NE(logs_[1].window, nullptr);
  EXPECT_EQ(Current(), logs_[1].window);
  EXPECT_EQ(logs_[0].events, (std::vector<std::wstring>{L"active", L"kill"}));

  // A page that refuses to be left keeps the sheet on it.
  logs_[1].refuseLeaving = 1;
  SendMessageW(sheet_, KXGS_SELECT_PAGE, 2, 0);
  Pump();
  EXPECT_EQ(Current(), logs_[1].window);
  EXPECT_EQ(logs_[2].window, nullptr);
}

TEST_F(Sheet, ADisabledTabRefusesSelectionUntilEnabled) {
  Open();
  ASSERT_TRUE(IsWindow(sheet_));
  EXPECT_EQ(SendMessageW(sheet_, KXGS_DISABLE_TAB, 2, 0), 1);
  SendMessageW(sheet_, KXGS_SELECT_PAGE, 2, 0);
  Pump();
  EXPECT_EQ(Current(), logs_[0].window);
  EXPECT_EQ(SendMessageW(sheet_, KXGS_ENABLE_TAB, 2, 0), 1);
  SendMessageW(sheet_, KXGS_SELECT_PAGE, 2, 0);
  Pump();
  EXPECT_NE(logs_[2].window, nullptr);
  EXPECT_EQ(Current(), logs_[2].window);
}

TEST_F(Sheet, ATabDisabledByTheFirstPageAsItIsMadeStaysDisabled) {
  logs_[0].disableAtStart = 1;
  Open();
  ASSERT_TRUE(IsWindow(sheet_));
  SendMessageW(sheet_, KXGS_SELECT_PAGE, 1, 0);
  Pump();
  EXPECT_EQ(Current(), logs_[0].window);
  EXPECT_EQ(logs_[1].window, nullptr);
}

TEST_F(Sheet, UserChangesOfControlsMarkThePageChanged) {
  Open();
  ASSERT_TRUE(IsWindow(sheet_));
  HWND page = logs_[0].window;
  HWND apply = GetDlgItem(sheet_, 0x3021);
  ASSERT_NE(apply, nullptr);
  EXPECT_FALSE(IsWindowEnabled(apply));
  const struct {
    int control;
    UINT code;
    int change;
  } cases[] = {
      {100, EN_CHANGE, 1},     {100, EN_SETFOCUS, 0},  {101, BN_CLICKED, 1},    {102, BN_CLICKED, 0},
      {103, CBN_SELCHANGE, 1}, {103, CBN_DROPDOWN, 0}, {104, LBN_SELCHANGE, 1}, {104, LBN_DBLCLK, 0},
  };
  for (const auto& c : cases) {
    HWND control = GetDlgItem(page, c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ProjPropSheet_ChangeFilter(page, WM_COMMAND, MAKEWPARAM(c.control, c.code), control), c.change)
        << c.control << " " << c.code;
  }
  EXPECT_TRUE(IsWindowEnabled(apply));
  SendMessageW(sheet_, KXGS_PAGE_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
  EXPECT_FALSE(IsWindowEnabled(apply));
  // A hidden control, another message or no control is no user change.
  HWND edit = GetDlgItem(page, 100);
  ShowWindow(edit, SW_HIDE);
  EXPECT_EQ(ProjPropSheet_ChangeFilter(page, WM_COMMAND, MAKEWPARAM(100, EN_CHANGE), edit), 0);
  EXPECT_EQ(ProjPropSheet_ChangeFilter(page, WM_NOTIFY, MAKEWPARAM(101, BN_CLICKED), GetDlgItem(page, 101)), 0);
  EXPECT_EQ(ProjPropSheet_ChangeFilter(page, WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), nullptr), 0);
  EXPECT_FALSE(IsWindowEnabled(apply));
}

}  // namespace
