// kx_add_test: FOCUS
// The .NET assembly sheet and its pages other than Objects, as a user drives them in a sheet
// opened through KXGBaseProperties::Open: the eight pages in order, General's namespace check
// and the values it stores at once, the native library list, and the shared pages over this
// generator's controls and texts (Run storing as each edit is left, Version, Post-build,
// Resource Files' texts, a new key in the target file's folder).
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <fstream>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxruntime/rt_generator.h"
#include "kxsupport/dialog_script.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "mg_module.h"
#include "pages/as_pages.h"
#include "pages/as_sheet.h"
#include "settings/as_settings.h"
#include "tests/mg_page_driver.h"

namespace {

using namespace mgpagetest;

// Keeps the list's current order, so comparing the result checks sorting and moves as well as
// content. An empty list gives an empty vector.
std::vector<std::wstring> Rows(HWND list) {
  std::vector<std::wstring> rows;
  for (int i = 0; i < ListView_GetItemCount(list); ++i) rows.push_back(Cell(list, i));
  return rows;
}
// Turns a settings list into plain wide strings, so that it can be compared with literals or with
// what Rows reads from the screen.
std::vector<std::wstring> Texts(const ASStringList& list) {
  std::vector<std::wstring> texts;
  for (const CKX_String& item : list) texts.push_back(Of(item));
  return texts;
}
// A null string, a failing GetText and a null text all read as empty, so run settings can be
// compared without checking each pointer first. An unset field and an empty one look the same
// here.
std::wstring TextOf(KXIString* string) {
  const wchar_t* text = nullptr;
  if (!string || string->GetText(&text) < 0 || !text) return L"";
  return text;
}

// Each test fills settings_, opens a page over it, drives the page's controls and compares the
// record with the screen. File and folder dialogs take their replies from g_answers and leave
// their requests in g_asked; message boxes are read from g_boxes and help calls from g_helps. What
// a test expects before Apply, or after Cancel, shows when a page writes to the record.
class AsPagesTest : public SheetTestBase {
 protected:
  static void SetUpTestSuite() { StartHost(ListenForBoxesAndHelps); }
  static void TearDownTestSuite() { StopHost(); }
  void SetUp() override {
    // Has to be in place before a test opens a file or folder dialog; TearDown removes the
    // answerer again, so it doesn't outlast the test that set it.
    StartAnswering();
    // The last path is static, shared by all pages of the process, so a folder left by an earlier
    // test would otherwise carry over into this one.
    PropBasePage::SetLastFileOpenPath(L"");
    ASSERT_NO_FATAL_FAILURE(MakePainter());
    folder_ = kxsupport::FreshTempPath(L"kx_aspages_", L"work");
    CreateDirectoryW(folder_.c_str(), nullptr);
    // An answered file dialog enters the chosen file's folder: each test starts in its own.
    SetCurrentDirectoryW(folder_.c_str());
  }
  // The sheet is closed first, while the answerer, the painter window and the record its page
  // points to still exist.
  void TearDown() override {
    Close();
    KcSetDialogAnswerer(nullptr, nullptr);
    DestroyWindow(painter_);
  }
  // Hides the base's Open, which takes a list of pages, hence the qualified call. Most tests need
  // just one page, and a new call reads the record afresh.
  HWND Open(PropBasePage* page) { return SheetTestBase::Open({page}); }
  // Moves the focus into the control and out again (to the sheet's OK button), as a user
  // leaving it does.
  void Leave(HWND page, int id) {
    SetFocus(GetDlgItem(page, id));
    Pump();
    // OK only receives the focus and is not pressed. A value found in the record afterwards was
    // therefore stored by the edit losing the focus and not by an apply.
    SetFocus(GetDlgItem(sheetWindow_, IDOK));
    Pump();
  }
  // Goes through the sheet's own Cancel button instead of destroying the window, so the pages get
  // their cancel handling. What the record still holds afterwards was stored earlier and is not
  // rolled back.
  void Cancel() {
    SendMessageW(sheetWindow_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    Pump();
  }

  // An empty file of that name in the test's folder.
  std::wstring WriteText(const wchar_t* name) {
    const std::wstring path = folder_ + L"\\" + name;
    // Opening for output creates the file. Nothing is written, and the stream closes as the
    // function returns, so no handle is open when a page is given the path.
    std::ofstream out(path.c_str(), std::ios::binary);
    return path;
  }

  // The pages edit this record in place through a pointer. It belongs to the fixture, so it keeps
  // its values when a test opens one page after another.
  NVOAssSettings settings_;
  std::wstring folder_;
};

// ---- The sheet.

TEST_F(AsPagesTest, TheSheetHoldsItsEightPagesInOrder) {
  // Declared before the sheet so that it is destroyed after it: the sheet's pages hold a pointer
  // to this generator.
  BareGenerator generator;
  NVOAssProperties sheet(&generator, &settings_);
  std::vector<UINT> templates, helps;
  for (PropBasePage* page : sheet.m_pages) {
    templates.push_back(page->GetTemplateId());
    helps.push_back(page->GetHelpId());
    EXPECT_EQ(page->GetPageFlags(), 32u);
    EXPECT_EQ(page->GetGenerator(), static_cast<KXGPageGenerator*>(&generator));
  }
  // The ids are written as numbers, not as the AS_IDD_ and AS_HELP_ names, so a changed enumerator
  // fails here. Both lists run in tab order, which is why 450 (Version) stands before 449
  // (Post-build).
  EXPECT_EQ(templates, (std::vector<UINT>{116, 117, 119, 121, 137, 1114, 133, 1155}));
  EXPECT_EQ(helps, (std::vector<UINT>{414, 415, 416, 417, 450, 449, 418, 454}));
  // The captions the user sees on the tabs, from the templates.
  HWND window = sheet.Open();
  ASSERT_NE(window, nullptr);
  Pump();
  HWND tabs = PropSheet_GetTabControl(window);
  std::vector<std::wstring> captions;
  for (int i = 0; i < TabCtrl_GetItemCount(tabs); ++i) {
    wchar_t text[100] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 100;
    TabCtrl_GetItem(tabs, i, &item);
    captions.push_back(text);
  }
  EXPECT_EQ(captions, (std::vector<std::wstring>{L"General", L"Objects", L"Resource Files", L"Library Files",
                                                 L"Version", L"Post-build", L"Run", L"Sign"}));
  // This window was opened on the local sheet and not through the fixture's Open, so the test
  // destroys it itself, before the sheet and the generator go out of scope.
  DestroyWindow(window);
}

// Each page's Help button opens help at that page's context.
TEST_F(AsPagesTest, HelpOpensAtEachPagesContext) {
  BareGenerator generator;
  NVOAssProperties sheet(&generator, &settings_);
  std::vector<std::wstring> expected;
  // One entry is expected per page, in tab order: "1 414" for General first, "1 454" for Sign
  // last.
  for (PropBasePage* page : sheet.m_pages) expected.push_back(L"1 " + std::to_wstring(page->GetHelpId()));
  HWND window = sheet.Open();
  ASSERT_NE(window, nullptr);
  Pump();
  // Cleared after the sheet is open, so that only the Help clicks below are counted.
  g_helps.clear();
  for (size_t i = 0; i < sheet.m_pages.size(); ++i) {
    // With a null page handle the page is chosen by its index. The Help button belongs to the
    // sheet window and is the same for all pages, so the context it opens depends on the page made
    // current here.
    PropSheet_SetCurSel(window, nullptr, static_cast<int>(i));
    Pump();
    SendMessageW(GetDlgItem(window, IDHELP), BM_CLICK, 0, 0);
    Pump();
  }
  EXPECT_EQ(g_helps, expected);
  DestroyWindow(window);
}

// ---- General.

TEST_F(AsPagesTest, GeneralShowsTheRecordAndApplyStoresItWithTheNamespaceTrimmed) {
  // The third row has a debug value of 2: any non-zero value checks Debug, and Apply writes it
  // back as 1. The symbols value comes back unchanged.
  const struct { int32_t debug, symbols, nullable; } kRows[] = {{1, 1, 1}, {0, 0, 0}, {2, 0, 1}};
  for (const auto& row : kRows) {
    // Packs the row into one number for the failure text: {2, 0, 1} is traced as 201 and {1, 1, 1}
    // as 111.
    SCOPED_TRACE(row.debug * 100 + row.symbols * 10 + row.nullable);
    settings_.Namespace = CKX_String(L"Sales");
    settings_.AssemblyFileName = CKX_String(L"Sales.dll");
    settings_.SetupFileName = CKX_String(L"C:\\out\\sales.msi");
    settings_.DebugBuild = row.debug;
    settings_.EnableDebugSymbol = row.symbols;
    settings_.useNullableTypes = row.nullable;
    HWND page = Open(new NVOAssGeneralPage(&generator_, &settings_));
    EXPECT_EQ(Text(page, AS_GENERAL_NAMESPACE), L"Sales");
    EXPECT_EQ(Text(page, AS_GENERAL_ASSEMBLY_FILE), L"Sales.dll");
    EXPECT_EQ(Text(page, AS_GENERAL_SETUP_FILE), L"C:\\out\\sales.msi");
    EXPECT_EQ(Checked(page, AS_GENERAL_DEBUG), row.debug != 0);
    EXPECT_EQ(Checked(page, AS_GENERAL_RELEASE), row.debug == 0);
    EXPECT_EQ(Checked(page, AS_GENERAL_DEBUG_SYMBOL), row.symbols != 0);
    EXPECT_EQ(Checked(page, AS_GENERAL_NULLABLE), row.nullable == 1);
    EXPECT_TRUE(Apply());
    EXPECT_EQ(settings_.DebugBuild, row.debug != 0 ? 1 : 0);
    EXPECT_EQ(settings_.EnableDebugSymbol, row.symbols);
  }
  // A namespace typed with blanks around it is stored without them; Apply checks nothing.
  HWND page = Open(new NVOAssGeneralPage(&generator_, &settings_));
  Type(page, AS_GENERAL_NAMESPACE, L" Sales ");
  Type(page, AS_GENERAL_ASSEMBLY_FILE, L"");
  // The last row left DebugBuild at 1 and EnableDebugSymbol at 0, so choosing Release and clicking
  // the symbol box once must turn them into 0 and 1.
  Click(page, AS_GENERAL_RELEASE);
  Click(page, AS_GENERAL_DEBUG_SYMBOL);
  EXPECT_TRUE(Apply());
  EXPECT_EQ(Of(settings_.Namespace), L"Sales");
  EXPECT_EQ(Of(settings_.AssemblyFileName), L"");
  EXPECT_EQ(settings_.DebugBuild, 0);
  EXPECT_EQ(settings_.EnableDebugSymbol, 1);
}

TEST_F(AsPagesTest, LeavingTheNamespaceChecksItAndKeepsOnlyAFirstCharacterThatIsALetter) {
  const std::wstring message =
      L"Namespace error|Namespace is invalid. It cannot be empty and should contain only the following characters: "
      L"'a-z', 'A-Z', '_' and nonleading number characters '0-9'.";
  // A wrong first character, or none, gives one message and leaves "Old" stored. Later faults are
  // reported but the text is stored all the same: "a-b..c" gives one message for "-" and one for
  // "..". The accented row passes, so letters beyond a to z count as letters.
  const struct {
    const wchar_t* typed;
    size_t messages;
    const wchar_t* stored;
  } kRows[] = {
      {L"1abc", 1, L"Old"},      {L"", 1, L"Old"},
      {L"_x", 1, L"Old"},        {L"a..b", 1, L"a..b"},
      {L"a-b", 1, L"a-b"},       {L"a-b..c", 2, L"a-b..c"},
      {L"A.b_c1", 0, L"A.b_c1"}, {L"\u00e9t\u00e9.X", 0, L"\u00e9t\u00e9.X"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.typed);
    g_boxes.clear();
    // Reset for each row, so that "Old" afterwards means the typed text was refused and not that
    // an earlier row's value was left behind.
    settings_.Namespace = CKX_String(L"Old");
    HWND page = Open(new NVOAssGeneralPage(&generator_, &settings_));
    Type(page, AS_GENERAL_NAMESPACE, row.typed);
    // The edit must own the focus before it can lose it. The focus then goes to another edit of
    // the same page, so the return to the namespace after a message can be seen.
    SetFocus(GetDlgItem(page, AS_GENERAL_NAMESPACE));
    Pump();
    SetFocus(GetDlgItem(page, AS_GENERAL_ASSEMBLY_FILE));
    Pump();
    // Builds the message repeated as often as the row says; a count of 0 gives an empty vector,
    // meaning no box at all.
    EXPECT_EQ(g_boxes, std::vector<std::wstring>(row.messages, message));
    EXPECT_EQ(Of(settings_.Namespace), row.stored);
    // After a message the focus is back in the namespace.
    if (row.messages) {
      EXPECT_EQ(GetFocus(), GetDlgItem(page, AS_GENERAL_NAMESPACE));
    }
  }
}

TEST_F(AsPagesTest, NullableTypesAndTheFileNamesAreStoredAtOnceEvenWhenCancelled) {
  settings_.useNullableTypes = 1;
  settings_.SetupFileName = CKX_String(L"");
  HWND page = Open(new NVOAssGeneralPage(&generator_, &settings_));
  // The record starts at 1, so this single click must store 0 with neither Apply nor a change of
  // focus.
  Click(page, AS_GENERAL_NULLABLE);
  EXPECT_EQ(settings_.useNullableTypes, 0);
  Type(page, AS_GENERAL_ASSEMBLY_FILE, L"Other.dll");
  Leave(page, AS_GENERAL_ASSEMBLY_FILE);
  EXPECT_EQ(Of(settings_.AssemblyFileName), L"Other.dll");
  // The setup file's chooser: its title and filter, its answer into the field, stored as the
  // field is left.
  g_answers = {L"C:\\out\\made.msi"};
  Click(page, AS_GENERAL_SETUP_BROWSE);
  // Fatal, because the next lines index g_asked[0]. One entry also shows that the button opened a
  // single dialog.
  ASSERT_EQ(g_asked.size(), 1u);
  EXPECT_EQ(g_asked[0].rfind(L"file-dialog|Please choose setup file name.|", 0), 0u) << g_asked[0];
  EXPECT_NE(g_asked[0].find(L"Setup File(*.msi)|*.msi"), std::wstring::npos) << g_asked[0];
  EXPECT_EQ(Text(page, AS_GENERAL_SETUP_FILE), L"C:\\out\\made.msi");
  // The chooser fills only the edit. The record stays empty until the edit loses the focus, unlike
  // the Run page's choosers, which store at once.
  EXPECT_EQ(Of(settings_.SetupFileName), L"");
  Leave(page, AS_GENERAL_SETUP_FILE);
  EXPECT_EQ(Of(settings_.SetupFileName), L"C:\\out\\made.msi");
  Cancel();
  EXPECT_EQ(settings_.useNullableTypes, 0);
  EXPECT_EQ(Of(settings_.AssemblyFileName), L"Other.dll");
  EXPECT_EQ(Of(settings_.SetupFileName), L"C:\\out\\made.msi");
}

// ---- Library Files.

TEST_F(AsPagesTest, NativeLibrariesAreAddedOnceDeletedAndStoredInListOrder) {
  // Given as b before a, so that the sorted rows below can't be mistaken for the record's own
  // order.
  settings_.Win32DllFiles = {CKX_String(L"c:\\bin\\b.dll"), CKX_String(L"c:\\bin\\a.dll")};
  settings_.KXLibraryFiles = {CKX_String(L"c:\\lib\\app.kxl")};
  HWND page = Open(new NVOAssKXLibraryFilesPage(&generator_, &settings_));
  HWND list = GetDlgItem(page, AS_LIBRARY_NATIVES);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"c:\\bin\\a.dll", L"c:\\bin\\b.dll"}));  // kept sorted
  EXPECT_FALSE(Enabled(page, AS_LIBRARY_DELETE));
  const std::wstring added = folder_ + L"\\c.dll";
  // One answer holds two paths joined by a semicolon. a.dll is already listed and is skipped,
  // c.dll is new, so the two rows become three.
  g_answers = {L"c:\\bin\\a.dll;" + added};
  Click(page, AS_LIBRARY_ADD);
  EXPECT_NE(g_asked.back().find(L"Select Win32 Dynamic Library Files"), std::wstring::npos) << g_asked.back();
  EXPECT_EQ(Rows(list).size(), 3u);
  EXPECT_EQ(GetFocus(), list);
  // Runs from the last row to the first (2, 1, 0), so each index is still valid after the
  // deletions before it. Each deletion needs its own selection, because Delete is disabled without
  // one.
  for (int i = ListView_GetItemCount(list) - 1; i >= 0; --i) {
    Select(list, i);
    EXPECT_TRUE(Enabled(page, AS_LIBRARY_DELETE));
    Click(page, AS_LIBRARY_DELETE);
  }
  EXPECT_EQ(ListView_GetItemCount(list), 0);
  EXPECT_TRUE(Apply());
  EXPECT_TRUE(settings_.Win32DllFiles.empty());
  // The library list is no page's.
  EXPECT_EQ(Texts(settings_.KXLibraryFiles), (std::vector<std::wstring>{L"c:\\lib\\app.kxl"}));
}

// ---- Run.

TEST_F(AsPagesTest, RunStoresEachTextAsItsEditIsLeftSoCancelKeepsIt) {
  // The braces set every pointer in the record to null, so the arguments and the start-in folder
  // begin unset.
  KXGRunSettings run{};
  CreateKXIString(L"c:\\app\\app.exe", &run.application);
  HWND page = Open(new NVOAssRunProjectPage(&generator_, &run));
  EXPECT_EQ(Text(page, 1108), L"c:\\app\\app.exe");
  Type(page, 1108, L"c:\\app\\typed.exe");
  Type(page, 1109, L"-x");
  // Typing alone leaves the record as it was; the new text arrives only when Leave takes the focus
  // away.
  EXPECT_EQ(TextOf(run.application), L"c:\\app\\app.exe");
  Leave(page, 1108);
  Leave(page, 1109);
  EXPECT_EQ(TextOf(run.application), L"c:\\app\\typed.exe");
  EXPECT_EQ(TextOf(run.arguments), L"-x");
  // A chosen folder is stored at once.
  g_answers = {L"d:\\work"};
  Click(page, 1111);
  EXPECT_EQ(TextOf(run.startIn), L"d:\\work");
  g_answers = {L"d:\\bin\\other.exe"};
  // The application's chooser also stores without waiting for the focus to move, and replaces the
  // typed.exe stored above.
  Click(page, 1112);
  EXPECT_EQ(TextOf(run.application), L"d:\\bin\\other.exe");
  Cancel();
  EXPECT_EQ(TextOf(run.application), L"d:\\bin\\other.exe");
  EXPECT_EQ(TextOf(run.arguments), L"-x");
  EXPECT_EQ(TextOf(run.startIn), L"d:\\work");
  // The test holds these strings by reference and releases them once the page is done with them. A
  // field that was never set is null and is skipped.
  for (KXIString* field : {run.application, run.arguments, run.startIn})
    if (field) field->Release();
}

// ---- Version and Post-build.

TEST_F(AsPagesTest, VersionUsesThisGeneratorsControlsForEachField) {
  settings_.productName = CKX_String(L"Prod");
  settings_.fileVersionText = CKX_String(L"9.9");
  // The three versions are given different digits, so a page that mixed up two groups of edits
  // would show it: 2345, 6789 and 1234 must each appear at their own ids.
  settings_.assemblyVersion = {2, 3, 4, 5};
  settings_.productVersion = {6, 7, 8, 9};
  settings_.fileVersion = {1, 2, 3, 4};
  HWND page = Open(new NVOAssVersionPage(&generator_, &settings_));
  EXPECT_EQ(Text(page, 1122), L"Prod");
  EXPECT_EQ(Text(page, 1127), L"9.9");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 1126)));
  // Each version takes four edits with consecutive ids, so its first id is enough: 1128 reads 1128
  // to 1131.
  auto four = [page](int first) {
    return Text(page, first) + Text(page, first + 1) + Text(page, first + 2) + Text(page, first + 3);
  };
  EXPECT_EQ(four(1128), L"2345");
  EXPECT_EQ(four(1132), L"6789");
  EXPECT_EQ(four(1136), L"1234");
  // A version part that is no number: the message, nothing stored.
  Type(page, 1123, L"Company");
  // 1137 is the second edit of the file version (1136 + 1), its minor part. The failed Apply must
  // also leave the company name unstored, so all parts are checked before anything is written.
  Type(page, 1137, L"x");
  EXPECT_FALSE(Apply());
  EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"Error|File version number must be a non-negative integer."}));
  EXPECT_EQ(Of(settings_.companyName), L"");
  Type(page, 1137, L"0");
  // 1131 is the last edit of the assembly version (1128 + 3), its revision. The 0 typed before it
  // shows that zero passes as non-negative.
  Type(page, 1131, L"12");
  EXPECT_TRUE(Apply());
  EXPECT_EQ(Of(settings_.companyName), L"Company");
  EXPECT_EQ(settings_.fileVersion.minor, 0);
  EXPECT_EQ(settings_.assemblyVersion.revision, 12);
}

TEST_F(AsPagesTest, PostBuildKeepsTheLinesOfEachBuildType) {
  settings_.PostBuildCmdLines = {CKX_String(L"copy a b")};
  settings_.PostBuildRCmdLines = {CKX_String(L"copy r s"), CKX_String(L"del t")};
  HWND page = Open(new NVOAssPostBuildPage(&generator_, &settings_));
  HWND list = GetDlgItem(page, 1115);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"copy a b"}));
  HWND types = GetDlgItem(page, 1121);
  // CB_SETCURSEL changes the selection without sending CBN_SELCHANGE, so the next line sends the
  // notification that a user's choice would cause. Without it the page would go on showing the
  // first build type's lines.
  SendMessageW(types, CB_SETCURSEL, 1, 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(1121, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
  Pump();
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"copy r s", L"del t"}));
  Select(list, 1);
  Click(page, 1118);  // Move Up
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"del t", L"copy r s"}));
  // The selection moved up with "del t" to row 0, so Delete removes that line and "copy r s"
  // remains. Had it stayed on row 1, the other line would go.
  Click(page, 1117);  // Delete: the moved line stays selected
  EXPECT_TRUE(Apply());
  EXPECT_EQ(Texts(settings_.PostBuildRCmdLines), (std::vector<std::wstring>{L"copy r s"}));
  EXPECT_EQ(Texts(settings_.PostBuildCmdLines), (std::vector<std::wstring>{L"copy a b"}));
}

// ---- Resource Files.

TEST_F(AsPagesTest, ResourceFilesSpeakOfTheAssemblyAndWarnOfAWrongExtension) {
  settings_.ResourceFiles = {CKX_String(L"c:\\res\\"), CKX_String(L"c:\\a.bmp")};
  // One flag per entry of ResourceFiles, in the same order. After Apply this list and
  // resourceFolders must again be as long as the file list, here 3.
  settings_.resourceSubfolders = {0, 1};
  HWND page = Open(new NVOAssResourceFilesPage(&generator_, &settings_));
  HWND list = GetDlgItem(page, 1068);
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"c:\\res\\", L"c:\\a.bmp"}));
  // The file really exists, so the message that follows is about its extension and not about a
  // missing file.
  const std::wstring text = WriteText(L"three.txt");
  g_answers = {text};
  Click(page, 1103);
  EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"Error|KXR filename extension must be \"\"kxr\"\"."}));
  EXPECT_EQ(g_asked.back(), L"file-dialog|Select KXR Files||1|KXR Files(*.kxr)|*.kxr");
  g_answers = {folder_};
  Click(page, 1084);
  EXPECT_EQ(g_asked.back().rfind(L"browse-folder|All files in the directory you select will be used as resource "
                                 L"files for this .NET assembly.|",
                                 0),
            0u)
      << g_asked.back();
  // Two entries from the record plus the chosen folder. The rejected three.txt added no row.
  EXPECT_EQ(ListView_GetItemCount(list), 3);
  EXPECT_TRUE(Apply());
  EXPECT_EQ(Texts(settings_.ResourceFiles), Rows(list));
  EXPECT_EQ(settings_.resourceSubfolders.size(), 3u);
  EXPECT_EQ(settings_.resourceFolders.size(), 3u);
}

// ---- Sign.

TEST_F(AsPagesTest, SignShowsAndStoresThisGeneratorsControls) {
  settings_.SignAssembly = 1;
  settings_.StrongnameKeyfile = CKX_String(L"c:\\keys\\k.snk");
  settings_.AllowPartiallyTrustedCallers = 1;
  HWND page = Open(new NVOAssSignPage(&generator_, &settings_));
  EXPECT_TRUE(Checked(page, 1150));
  EXPECT_TRUE(Checked(page, 1167));
  EXPECT_EQ(Text(page, 1151), L"c:\\keys\\k.snk");
  // Unchecking Sign disables the five other controls but leaves their values alone. After Sign is
  // checked again, one click on 1167 therefore clears a box that is still checked, and the record
  // goes from 1 to 0.
  Click(page, 1150);
  for (int id : {1151, 1152, 1153, 1154, 1167}) EXPECT_FALSE(Enabled(page, id)) << id;
  Click(page, 1150);
  Click(page, 1167);
  Click(page, 1154);
  EXPECT_TRUE(Apply());
  EXPECT_EQ(settings_.AllowPartiallyTrustedCallers, 0);
  EXPECT_EQ(settings_.DelaySignOnly, 1);
  EXPECT_EQ(settings_.SignAssembly, 1);
}

// A key file name typed as mykey becomes mykey.snk in the folder of the target file, made by
// the SDK's key tool (the tool stand-in) through a batch file written in that folder.
TEST_F(AsPagesTest, ANewKeyIsMadeInTheTargetFilesFolder) {
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring fake = program;
  fake = fake.substr(0, fake.rfind(L'\\')) + L"\\toolfake\\sn.exe";
  const std::wstring sdk = folder_ + L"\\sdk\\";
  // CreateDirectoryW makes only the last folder of a path, so the parents have to come first in
  // this list.
  for (const std::wstring& made : {sdk, sdk + L"Bin", sdk + L"Bin\\NETFX 4.0 Tools"})
    CreateDirectoryW(made.c_str(), nullptr);
  ASSERT_TRUE(CopyFileW(fake.c_str(), (sdk + L"Bin\\NETFX 4.0 Tools\\sn.exe").c_str(), FALSE)) << fake;
  // The test's own key stands for HKEY_LOCAL_MACHINE.
  const std::wstring root = L"Software\\KxTests\\aspages_" + std::to_wstring(GetCurrentProcessId());
  HKEY machine = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &machine, nullptr),
            ERROR_SUCCESS);
  HKEY version = nullptr;
  ASSERT_EQ(RegCreateKeyExW(machine, L"SOFTWARE\\Microsoft\\Microsoft SDKs\\Windows\\v8.0A", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &version, nullptr),
            ERROR_SUCCESS);
  // The size of a REG_SZ value is given in bytes and includes the terminating null, hence the
  // added 1 and the multiplication.
  RegSetValueExW(version, L"InstallationFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(sdk.c_str()),
                 static_cast<DWORD>((sdk.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(version);
  // From here on, this process's lookups under HKEY_LOCAL_MACHINE land in the test's key, where
  // the SDK folder is the one made above. It affects no other process and lasts until it is reset
  // with a null key.
  ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine), ERROR_SUCCESS);
  const std::wstring target = folder_ + L"\\target";
  CreateDirectoryW(target.c_str(), nullptr);
  const std::wstring key = target + L"\\mykey.snk";
  const std::wstring log = folder_ + L"\\tool.log", script = folder_ + L"\\tool.txt";
  {
    // The inner block closes the stream, so the script is completely written before the tool can
    // read it.
    std::ofstream out(script.c_str(), std::ios::binary);
    out << "sn.write=" << std::string(key.begin(), key.end()) << ">key\r\n";
  }
  SetEnvironmentVariableW(L"KX_TOOLFAKE_LOG", log.c_str());
  SetEnvironmentVariableW(L"KX_TOOLFAKE_SCRIPT", script.c_str());

  settings_.SignAssembly = 1;
  // Only the folder part matters here: app.kxt is never created, and the key must appear beside
  // where it would be.
  settings_.targetFile = CKX_String((target + L"\\app.kxt").c_str());
  HWND page = Open(new NVOAssSignPage(&generator_, &settings_));
  std::vector<std::wstring> lines;
  {
    // Has to exist before the click, which doesn't return until the key dialog is closed. The
    // script types mykey into control 1164, the dialog's name field, and then presses button 1,
    // OK; the callback records which dialogs appeared.
    kxsupport::DialogScript dialogs(L"1164=mykey;1", [&](const std::wstring& line) { lines.push_back(line); });
    Click(page, 1153);
  }
  // The override is lifted before its key is closed and deleted. All of this is undone ahead of
  // the checks, so their outcome can't affect the clean-up.
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
  RegCloseKey(machine);
  RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
  SetEnvironmentVariableW(L"KX_TOOLFAKE_LOG", nullptr);
  SetEnvironmentVariableW(L"KX_TOOLFAKE_SCRIPT", nullptr);

  EXPECT_EQ(lines, (std::vector<std::wstring>{L"DIALOG: Create Strong Name Key"}));
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(Text(page, 1151), key);
  std::ifstream in(log.c_str());
  std::string call;
  std::getline(in, call);
  // The tool's -k option makes a new key pair in the file named after it, so the logged call must
  // carry the full path in the target's folder, with the .snk added to the typed name.
  EXPECT_NE(call.find("|-k|" + std::string(key.begin(), key.end())), std::string::npos) << call;
  EXPECT_NE(GetFileAttributesW(key.c_str()), INVALID_FILE_ATTRIBUTES);
  // The batch file was made in the target's folder and is gone again.
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((target + L"\\BAT*").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  // The new path is in the edit already; Apply then has to leave it in the record as well.
  EXPECT_TRUE(Apply());
  EXPECT_EQ(Of(settings_.StrongnameKeyfile), key);
}

}  // namespace
