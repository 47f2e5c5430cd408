// The classes a regenerate replaces: the class group of a library object, the holds that
// keep one from being replaced, and the ancestry of the library list's objects read from
// the source entries of real library files (the descendants in order, an ancestry that
// leads back to the object itself).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"

namespace {

std::wstring TempPath(const wchar_t* name) {
  wchar_t base[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, base);
  return std::wstring(base) + L"rt_inherit_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
}

// A source entry "NAME.srLETTER" whose type line makes NAME inherit from the ancestor.
void PutSource(const std::wstring& library, const std::wstring& name, wchar_t letter, const std::wstring& ancestor,
               const std::wstring& before = L"") {
  const std::wstring text = before + L"forward\r\nglobal type " + name + L" from " + ancestor +
                            L"\r\nend type\r\nend forward\r\n\r\n" + L"global type " + name + L" from " + ancestor +
                            L"\r\nend type\r\nglobal " + name + L" " + name + L"\r\n";
  KCLIB handle = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(handle, nullptr);
  const std::wstring entry = name + L".sr" + letter;
  ASSERT_EQ(KcLibEntryOpen(handle, entry.c_str(), KC_LIB_WRITE, nullptr), 0);
  ASSERT_GE(KcLibEntryWrite(handle, text.c_str(), static_cast<uint32_t>(text.size() * sizeof(wchar_t))), 0);
  KcLibEntryClose(handle);
  KcLibClose(handle);
}

class InheritanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first = TempPath(L"first.kxl");
    second = TempPath(L"second.kxl");
    for (const std::wstring* path : {&first, &second}) {
      DeleteFileW(path->c_str());
      ASSERT_EQ(KcLibCreate(nullptr, path->c_str(), nullptr), 0);
    }
    session = RtSessionCreate(nullptr, nullptr, nullptr);
    const wchar_t* list[] = {first.c_str(), second.c_str()};
    ASSERT_EQ(RtSetLibraryList(session, list, 2), 1);
  }
  void TearDown() override {
    RtSessionDestroy(session);
    DeleteFileW(first.c_str());
    DeleteFileW(second.c_str());
  }
  // The descendants as "entry|library" texts.
  std::vector<std::wstring> Descendants(const std::wstring& library, const wchar_t* entry) {
    std::vector<std::wstring> texts;
    RtGroupList* list = RtGetDescendants(session, library.c_str(), entry);
    if (!list) return {L"null"};
    for (uint32_t i = 0; i < list->count; ++i)
      texts.push_back(std::wstring(list->list[i].entry) + L"|" + list->list[i].library + L"|" +
                      std::to_wstring(list->list[i].kind));
    RtFreeDescendants(session, list);
    return texts;
  }
  std::wstring first, second;
  RtSession* session = nullptr;
};

}  // namespace

TEST_F(InheritanceTest, DescendantsComeGenerationByGenerationAfterTheirAncestors) {
  PutSource(first, L"u_base", L'u', L"userobject");
  PutSource(second, L"u_leaf", L'u', L"u_mid");  // the grandchild, in the second library
  PutSource(first, L"u_mid", L'u', L"U_Base");   // names compare without case
  PutSource(second, L"w_user", L'w', L"u_base");
  PutSource(first, L"u_other", L'u', L"userobject");
  const std::wstring udo = std::to_wstring(RT_SYS_USEROBJECT);
  EXPECT_EQ(Descendants(first, L"u_base.udo"),
            (std::vector<std::wstring>{L"u_mid.udo|" + first + L"|" + udo,
                                       L"w_user.win|" + second + L"|" + std::to_wstring(RT_SYS_WINDOW),
                                       L"u_leaf.udo|" + second + L"|" + udo}));
  EXPECT_EQ(Descendants(first, L"u_mid.udo"), (std::vector<std::wstring>{L"u_leaf.udo|" + second + L"|" + udo}));
  // The library named in another form of its path.
  std::wstring slashed = first;
  for (wchar_t& c : slashed)
    if (c == L'\\') c = L'/';
  EXPECT_EQ(Descendants(slashed, L"u_mid.udo").size(), 1u);
  EXPECT_TRUE(Descendants(second, L"u_leaf.udo").empty());
  EXPECT_TRUE(Descendants(first, L"u_other.udo").empty());
  EXPECT_EQ(RtCheckInheritance(session, first.c_str(), L"u_leaf.udo", 1), 0);
  // A missing argument or a name of no object kind gives no list.
  EXPECT_EQ(Descendants(first, L"u_base.gvo"), (std::vector<std::wstring>{L"null"}));
  EXPECT_EQ(RtGetDescendants(nullptr, first.c_str(), L"u_base.udo"), nullptr);
}

TEST_F(InheritanceTest, ATypeLineFarIntoItsSourceIsFound) {
  PutSource(first, L"u_base", L'u', L"userobject");
  // The type line past the first 8,192 bytes, the line before it cut there.
  PutSource(first, L"u_far", L'u', L"u_base",
            L"// " + std::wstring(4093, L'x') + L"\r\n" + std::wstring(20, L'y') + L"\r\n");
  EXPECT_EQ(Descendants(first, L"u_base.udo"),
            (std::vector<std::wstring>{L"u_far.udo|" + first + L"|" + std::to_wstring(RT_SYS_USEROBJECT)}));
}

TEST_F(InheritanceTest, AnObjectOfTheSameNameInAnEarlierLibraryTakesTheDescendants) {
  PutSource(first, L"u_base", L'u', L"userobject");
  PutSource(second, L"u_base", L'u', L"userobject");
  PutSource(second, L"u_child", L'u', L"u_base");
  EXPECT_EQ(Descendants(first, L"u_base.udo").size(), 1u);
  EXPECT_TRUE(Descendants(second, L"u_base.udo").empty());
}

TEST_F(InheritanceTest, AnAncestryThatLeadsBackToTheObjectIsCircular) {
  PutSource(first, L"u_a", L'u', L"u_c");
  PutSource(first, L"u_b", L'u', L"u_a");
  PutSource(second, L"u_c", L'u', L"u_b");
  PutSource(second, L"u_d", L'u', L"u_c");
  PutSource(second, L"u_self", L'u', L"u_self");
  EXPECT_EQ(RtCheckInheritance(session, first.c_str(), L"u_a.udo", 1), RT_INHERITANCE_CIRCULAR);
  EXPECT_EQ(RtCheckInheritance(session, second.c_str(), L"u_self.udo", 0), RT_INHERITANCE_CIRCULAR);
  // Inheriting from a circle is not itself circular; the listing of a circle ends.
  EXPECT_EQ(RtCheckInheritance(session, second.c_str(), L"u_d.udo", 1), 0);
  EXPECT_EQ(Descendants(first, L"u_a.udo").size(), 3u);
  EXPECT_EQ(RtCheckInheritance(session, first.c_str(), L"u_missing.udo", 1), 0);
  EXPECT_EQ(RtCheckInheritance(nullptr, first.c_str(), L"u_a.udo", 1), 0);
}

TEST_F(InheritanceTest, AHeldClassMayNotBeReplaced) {
  EXPECT_EQ(RtFindClassInLibrary(session, first.c_str(), L"w_main.win"), RT_NO_CLASS_ID);
  const uint32_t id = RtNewClassId(session, first.c_str(), L"w_main");
  ASSERT_NE(id, static_cast<uint32_t>(RT_NO_GROUP));
  EXPECT_EQ(RtFindClassInLibrary(session, first.c_str(), L"W_MAIN.win"), id);
  EXPECT_EQ(RtFindClassInLibrary(session, second.c_str(), L"w_main.win"), RT_NO_CLASS_ID);
  EXPECT_EQ(RtCheckClassRemovable(session, id), 0);
  EXPECT_EQ(RtHoldClass(session, id, 1), 1);
  EXPECT_EQ(RtHoldClass(session, id, 1), 2);
  EXPECT_EQ(RtCheckClassRemovable(session, id), 1);
  EXPECT_EQ(RtHoldClass(session, id, 0), 1);
  EXPECT_EQ(RtCheckClassRemovable(session, id), 1);
  EXPECT_EQ(RtHoldClass(session, id, 0), 0);
  EXPECT_EQ(RtHoldClass(session, id, 0), 0);
  EXPECT_EQ(RtCheckClassRemovable(session, id), 0);
  EXPECT_EQ(RtHoldClass(session, 77, 1), -1);
  EXPECT_EQ(RtCheckClassRemovable(session, 77), 0);
  // A busy session (objects open in painters) replaces no class it has.
  RtSetSessionBusy(session, 1);
  EXPECT_EQ(RtCheckClassRemovable(session, id), 1);
  EXPECT_EQ(RtCheckClassRemovable(session, 77), 0);
  RtSetSessionBusy(session, 0);
  EXPECT_EQ(RtCheckClassRemovable(session, id), 0);
}

TEST_F(InheritanceTest, RefreshRemovesTheClassesTheirLibrariesNoLongerHold) {
  const std::wstring away = TempPath(L"away.kxl");
  DeleteFileW(away.c_str());
  ASSERT_EQ(KcLibCreate(nullptr, away.c_str(), nullptr), 0);
  PutSource(first, L"u_kept", L'u', L"userobject");
  PutSource(second, L"w_kept", L'w', L"window");
  PutSource(away, L"u_away", L'u', L"userobject");
  // (name, library, held) of each class; the classes without a source entry in a library of
  // the list leave, but for the held one.
  const struct {
    const wchar_t* name;
    const std::wstring* library;
    bool held;
    bool stays;
  } cases[] = {{L"u_kept", &first, false, true},
               {L"w_kept", &second, false, true},
               {L"u_gone", &first, false, false},
               {L"u_held", &first, true, true},
               {L"u_away", &away, false, false}};
  std::vector<uint32_t> ids;
  for (const auto& c : cases) {
    const uint32_t id = RtCreateClassGroup(session, c.name, c.library->c_str());
    ASSERT_NE(id, static_cast<uint32_t>(RT_NO_GROUP)) << c.name;
    if (c.held) {
      EXPECT_EQ(RtHoldClass(session, id, 1), 1);
    }
    ids.push_back(id);
  }
  // A class whose source was written after its compile is compiled again; without a
  // compiler the compile fails and the class stays under its id.
  RtSetGroupCompileTime(RtGetClassGroup(session, ids[0]), 1);
  EXPECT_EQ(RtRefreshClasses(session), 2);
  for (size_t i = 0; i < ids.size(); ++i) {
    const std::wstring entry = std::wstring(cases[i].name) + (cases[i].name[0] == L'w' ? L".win" : L".udo");
    EXPECT_EQ(RtFindClassInLibrary(session, cases[i].library->c_str(), entry.c_str()),
              cases[i].stays ? ids[i] : RT_NO_CLASS_ID)
        << cases[i].name;
  }
  // Nothing more to do the second time; no session is refused.
  EXPECT_EQ(RtRefreshClasses(session), 0);
  EXPECT_EQ(RtRefreshClasses(nullptr), -1);
  RtHoldClass(session, ids[3], 0);
  DeleteFileW(away.c_str());
}

namespace {

// A menu source: the menu "NAME from ANCESTOR" and its items, each "ITEM PARENT OUTER" (the
// outer "-" for the menu itself); every item has a create script and a clicked script.
std::wstring MenuSource(const std::wstring& name, const std::wstring& ancestor,
                        const std::vector<std::vector<std::wstring>>& items) {
  auto outerOf = [&](const std::vector<std::wstring>& item) { return item[2] == L"-" ? name : item[2]; };
  std::wstring text = L"forward\r\nglobal type " + name + L" from " + ancestor + L"\r\nend type\r\n";
  for (const auto& item : items)
    text += L"type " + item[0] + L" from " + item[1] + L" within " + outerOf(item) + L"\r\nend type\r\n";
  text += L"end forward\r\n\r\nglobal type " + name + L" from " + ancestor + L"\r\n";
  for (const auto& item : items)
    if (item[1] == L"menu") text += item[0] + L" " + item[0] + L"\r\n";
  text += L"end type\r\nglobal " + name + L" " + name + L"\r\n\r\non " + name + L".create\r\n" + name +
          L"=this\r\ncall super::create\r\n";
  for (const auto& item : items)
    if (item[2] == L"-") text += L"this." + item[0] + L"=create " + item[0] + L"\r\n";
  text += L"end on\r\n";
  for (const auto& item : items)
    text += L"\r\ntype " + item[0] + L" from " + item[1] + L" within " + outerOf(item) + L"\r\nstring text = \"" +
            item[0] + L"\"\r\nend type\r\n\r\non " + item[0] + L".create\r\ncall super::create\r\nend on\r\n\r\n" +
            L"event clicked;call super::clicked;beep(1)\r\nend event\r\n";
  return text;
}

void PutText(const std::wstring& library, const std::wstring& entry, const std::wstring& text,
             const wchar_t* comment = L"") {
  KCLIB handle = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(handle, nullptr);
  KcLibEntryRecord description{};
  wcsncpy(description.comment, comment, 255);
  ASSERT_EQ(KcLibEntryOpen(handle, entry.c_str(), KC_LIB_WRITE, &description), 0);
  ASSERT_GE(KcLibEntryWrite(handle, text.c_str(), static_cast<uint32_t>(text.size() * sizeof(wchar_t))), 0);
  KcLibEntryClose(handle);
  KcLibClose(handle);
}

std::wstring GetText(const std::wstring& library, const std::wstring& entry) {
  KCLIB handle = KcLibOpen(nullptr, library.c_str(), KC_LIB_READ, 0);
  KcLibEntryInfoRecord info{};
  std::wstring text;
  if (handle && KcLibEntryInfo(handle, entry.c_str(), &info) == 0 &&
      KcLibEntryOpen(handle, entry.c_str(), KC_LIB_READ, nullptr) == 0) {
    text.assign(info.size / 2, L'\0');
    KcLibEntryRead(handle, text.data(), info.size & ~1u);
    KcLibEntryClose(handle);
  }
  if (handle) KcLibClose(handle);
  return text;
}

}  // namespace

// Menus whose ancestor menu lost items: the menu's own left-over items (1), an ancestor menu
// with left-over items (2); the repair takes the items, the items within them and the lines
// that name them out of the source, keeps the rest and the comment, and leaves the menu whole.
TEST_F(InheritanceTest, MenuItemsLeftOverByTheirAncestorAreFoundAndTakenOut) {
  // m_main keeps "file" but lost "edit" (and "undo" within it); m_child inherits all three
  // and adds "help"; m_leaf inherits from m_child.
  PutText(first, L"m_main.srm", MenuSource(L"m_main", L"menu", {{L"m_file", L"menu", L"-"}}));
  const std::wstring child = MenuSource(L"m_child", L"m_main",
                                        {{L"m_file", L"m_main`m_file", L"-"},
                                         {L"m_edit", L"m_main`m_edit", L"-"},
                                         {L"m_undo", L"m_main`m_undo", L"m_edit"},
                                         {L"m_help", L"menu", L"-"}});
  PutText(second, L"m_child.srm", child, L"the child's comment");
  PutText(
      second, L"m_leaf.srm",
      MenuSource(L"m_leaf", L"m_child", {{L"m_file", L"m_child`m_file", L"-"}, {L"m_help", L"m_child`m_help", L"-"}}));
  struct Check {
    const std::wstring* library;
    const wchar_t* entry;
    int expected;
  } before[] = {{&first, L"m_main.men", 0},
                {&second, L"m_child.men", RT_INHERITANCE_ITEMS_LOST},
                {&second, L"m_leaf.men", RT_INHERITANCE_ANCESTOR_LOST_ITEMS}};
  for (const Check& c : before)
    EXPECT_EQ(RtCheckInheritance(session, c.library->c_str(), c.entry, 1), c.expected) << c.entry;

  EXPECT_EQ(RtRepairMenuInheritance(session, second.c_str(), L"m_child.men"), 2);
  const std::wstring repaired = GetText(second, L"m_child.srm");
  EXPECT_EQ(repaired,
            MenuSource(L"m_child", L"m_main", {{L"m_file", L"m_main`m_file", L"-"}, {L"m_help", L"menu", L"-"}}));
  KCLIB handle = KcLibOpen(nullptr, second.c_str(), KC_LIB_READ, 0);
  KcLibEntryRecord record{};
  ASSERT_EQ(KcLibEntryGetComment(handle, L"m_child.srm", &record), 0);
  EXPECT_STREQ(record.comment, L"the child's comment");
  KcLibClose(handle);
  for (const Check& c : before) EXPECT_EQ(RtCheckInheritance(session, c.library->c_str(), c.entry, 1), 0) << c.entry;
  // Nothing left to take out; no menu, no source.
  EXPECT_EQ(RtRepairMenuInheritance(session, second.c_str(), L"m_child.men"), 0);
  PutSource(first, L"u_obj", L'u', L"userobject");
  EXPECT_EQ(RtRepairMenuInheritance(session, first.c_str(), L"u_obj.udo"), -1);
  EXPECT_EQ(RtRepairMenuInheritance(session, first.c_str(), L"m_none.men"), -1);
  EXPECT_EQ(RtRepairMenuInheritance(nullptr, second.c_str(), L"m_child.men"), -1);
}
