// What the declaration and statement actions leave in the class model beyond what kxc
// lists: field descriptors numbered over the inherited fields, the session's strict
// flag, and the group's mark for exceptions.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "cm_action_fixture.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_pcode.h"

namespace {

class ModelCallsTest : public ActionTest {
 protected:
  // Compiles `blocks` (kind, text) as the source of group `name`; the result.
  int Compile(const wchar_t* name, const std::vector<std::pair<int32_t, std::wstring>>& blocks, int pass) {
    group_ = RtCreateClassGroup(session, name, nullptr);
    KCPOOL pool = RtSessionPool(session);
    std::vector<wchar_t*> texts;
    std::vector<int32_t> kinds;
    for (const auto& [kind, text] : blocks) {
      auto* copy =
          static_cast<wchar_t*>(KcPoolAlloc(pool, (text.size() + 1) * sizeof(wchar_t), RtSessionSubPool(session)));
      std::wmemcpy(copy, text.c_str(), text.size() + 1);
      texts.push_back(copy);
      kinds.push_back(kind);
    }
    const int result =
        cm_src_block_compile(context, group_, texts.data(), kinds.data(), static_cast<int>(texts.size()), pass);
    for (wchar_t* t : texts) KcPoolFree(pool, t);
    messages_.clear();
    if (KCLIST list = cm_get_error_list(context))
      for (void* item = KcListFirst(list); item; item = KcListNext(list))
        if (static_cast<const cm_error_entry*>(item)->type != CM_ERROR_HEADER) {
          const std::wstring text = static_cast<const cm_error_entry*>(item)->text;
          messages_.push_back(text.substr(text.find_first_not_of(L' ')));
        }
    cm_free_error_list(context);
    return result;
  }
  RtClassGroup* Group() { return RtGetClassGroup(session, group_); }
  uint32_t ClassOf(const wchar_t* name) { return RtFindGroupEntry(session, Group(), name); }

  uint32_t group_ = RT_NO_GROUP;
  std::vector<std::wstring> messages_;
};

}  // namespace

// A field's descriptors are found under its own index once the inherited fields are
// counted before it; shared and global variables of the ancestor do not count.
TEST_F(ModelCallsTest, FieldDescriptorsFollowTheInheritedFields) {
  const std::wstring source =
      L"type u_base from nonvisualobject\r\ninteger ii_a\r\ninteger ii_b\r\ninteger ii_c\r\nend type\r\n"
      L"type u_desc from u_base\r\nstring is_own descriptor \"label\" = \"Own\"\r\nend type\r\n";
  ASSERT_EQ(Compile(L"u_desc", {{CM_BLOCK_CLASS, source}}, CM_PASS_ALL), 1);
  EXPECT_TRUE(messages_.empty());
  const wchar_t* name = nullptr;
  const wchar_t* value = nullptr;
  ASSERT_EQ(RtReflectFieldDescriptor(session, Group(), ClassOf(L"u_desc"), 0, 0, &name, &value), 1);
  EXPECT_STREQ(name, L"label");
  EXPECT_STREQ(value, L"Own");
  EXPECT_EQ(RtReflectFieldDescriptor(session, Group(), ClassOf(L"u_base"), 0, 0, &name, &value), 0);
}

// Each field keeps only the descriptors written after it: none carry over to the next
// fields of the same type, whether they are declared on lines of their own or in one list.
TEST_F(ModelCallsTest, EachFieldHasOnlyItsOwnDescriptors) {
  const std::wstring lines =
      L"type u_lines from nonvisualobject\r\n"
      L"string is_a descriptor \"label\" = \"A\" descriptor \"hint\" = \"first\"\r\n"
      L"string is_b\r\n"
      L"string is_c descriptor \"label\" = \"C\"\r\nend type\r\n";
  const std::wstring list =
      L"type u_list from nonvisualobject\r\n"
      L"string is_a descriptor \"label\" = \"A\" descriptor \"hint\" = \"first\", is_b, "
      L"is_c descriptor \"label\" = \"C\"\r\nend type\r\n";
  using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;
  const std::vector<Pairs> expected = {{{L"label", L"A"}, {L"hint", L"first"}}, {}, {{L"label", L"C"}}};
  for (const auto& [name, source] : {std::pair{L"u_lines", lines}, std::pair{L"u_list", list}}) {
    ASSERT_EQ(Compile(name, {{CM_BLOCK_CLASS, source}}, CM_PASS_ALL), 1) << name;
    EXPECT_TRUE(messages_.empty()) << (messages_.empty() ? L"" : messages_[0]);
    for (uint32_t field = 0; field < expected.size(); ++field) {
      Pairs found;
      const wchar_t* key = nullptr;
      const wchar_t* value = nullptr;
      for (uint32_t i = 0; i < 8 && RtReflectFieldDescriptor(session, Group(), ClassOf(name), field, i, &key, &value);
           ++i)
        found.emplace_back(key ? key : L"", value ? value : L"");
      EXPECT_EQ(found, expected[field]) << "field " << field << " of " << name;
    }
  }
}

// The typedefs pass takes an unknown type silently, unless the session is strict.
TEST_F(ModelCallsTest, AStrictSessionReportsUnknownTypesInTheTypedefsPass) {
  const std::wstring source = L"global type u_strict from nonvisualobject\r\nu_nowhere iu_x\r\nend type\r\n";
  EXPECT_EQ(Compile(L"u_strict", {{CM_BLOCK_CLASS, source}}, CM_PASS_TYPEDEFS), 1);
  EXPECT_TRUE(messages_.empty());
  RtSetSessionStrict(session, 1);
  EXPECT_EQ(Compile(L"u_strict2", {{CM_BLOCK_CLASS, source}}, CM_PASS_TYPEDEFS), 0);
  EXPECT_EQ(messages_, std::vector<std::wstring>{L"(0002): Error       C0001: Illegal data type: u_nowhere"});
}

// A group whose scripts raise or catch exceptions is marked for it; others are not.
TEST_F(ModelCallsTest, TryAndThrowMarkTheGroupAsUsingExceptions) {
  const struct {
    const wchar_t* name;
    std::wstring body;
    uint32_t flags;
  } cases[] = {
      {L"u_plain", L"return 1\r\n", 0},
      {L"u_try", L"try\r\nreturn 1\r\ncatch (exception le_x)\r\nend try\r\nreturn 0\r\n", RT_GROUP_USES_EXCEPTIONS},
      {L"u_throw", L"exception le_x\r\nthrow le_x\r\nreturn 1\r\n", RT_GROUP_USES_EXCEPTIONS},
  };
  for (const auto& c : cases) {
    const std::wstring header = std::wstring(L"global type ") + c.name + L" from nonvisualobject\r\nend type\r\n";
    const std::wstring function =
        std::wstring(L"function long of_f () throws exception\r\n") + c.body + L"end function\r\n";
    EXPECT_EQ(Compile(c.name, {{CM_BLOCK_CLASS, header}, {CM_BLOCK_FUNCTION, function}}, CM_PASS_ALL), 1) << c.name;
    EXPECT_EQ(messages_, std::vector<std::wstring>()) << c.name;
    EXPECT_EQ(RtGroupFlags(Group()) & RT_GROUP_USES_EXCEPTIONS, c.flags) << c.name;
  }
}

// A try block's frame instruction holds its catch and finally targets as its two operands;
// both are the starts of instructions of the routine, and patching them leaves the
// instruction after it whole.
TEST_F(ModelCallsTest, TheTryFrameHoldsItsCatchAndFinallyTargets) {
  const std::wstring header = L"global type u_frame from nonvisualobject\r\nend type\r\n";
  const std::wstring function =
      L"function long of_f () throws exception\r\nlong ll_x\r\ntry\r\nll_x = 1\r\n"
      L"catch (exception le_x)\r\nll_x = 2\r\nfinally\r\nll_x = 3\r\nend try\r\nreturn ll_x\r\n"
      L"end function\r\n";
  ASSERT_EQ(Compile(L"u_frame", {{CM_BLOCK_CLASS, header}, {CM_BLOCK_FUNCTION, function}}, CM_PASS_ALL), 1);
  EXPECT_EQ(messages_, std::vector<std::wstring>());
  const uint32_t own = ClassOf(L"u_frame") & RT_TYPE_INDEX_MASK;
  const RtCodeBlock* code = nullptr;
  for (uint32_t r = RtReflectFirstRoutine(session, Group(), own); r != RT_NO_INDEX && !code;
       r = RtReflectNextRoutine(session, Group(), own, r)) {
    RtRoutineInfo info{};
    if (RtReflectRoutine(session, Group(), own, r, &info) && info.name && std::wstring(info.name) == L"of_f")
      code = RtReflectRoutineCode(session, Group(), own, r);
  }
  ASSERT_NE(code, nullptr);
  const auto word = [&](uint32_t at) {
    return static_cast<uint32_t>(*reinterpret_cast<const uint16_t*>(code->code + at));
  };
  std::vector<uint32_t> starts;
  uint32_t frame = UINT32_MAX;
  for (uint32_t at = 0; at + 2 <= code->length; at += 2 * (RtTypeSizeWords(word(at)) + 1)) {
    ASSERT_LT(word(at), static_cast<uint32_t>(RT_PCODE_COUNT)) << at;
    starts.push_back(at);
    if (word(at) == 485 && frame == UINT32_MAX) frame = at;
  }
  ASSERT_NE(frame, UINT32_MAX);
  const uint32_t catchTarget = word(frame + 2), finallyTarget = word(frame + 4);
  EXPECT_GT(catchTarget, frame);
  EXPECT_GT(finallyTarget, catchTarget);
  const auto at = std::find(starts.begin(), starts.end(), catchTarget);
  ASSERT_NE(at, starts.end());
  ASSERT_NE(at, starts.begin());
  EXPECT_NE(std::find(starts.begin(), starts.end(), finallyTarget), starts.end());
  // The try block ends in a jump past the handlers, right before the catch clause.
  const uint32_t jump = *(at - 1);
  EXPECT_EQ(word(jump), 4u);
  EXPECT_GE(word(jump + 2), catchTarget);
  // The frame's operands follow it; the next instruction starts right after them.
  EXPECT_EQ(*(std::find(starts.begin(), starts.end(), frame) + 1), frame + 6);
}

// The left side of an assignment whose class another group declares (a field of another
// group's class) takes the current group's type of that class: the conversion from an
// any value and the transform of an array name it, and a value of the class is
// assignable to it.
TEST_F(ModelCallsTest, LeftSidesOfAnotherGroupsClassTakeTheCurrentGroupsType) {
  ASSERT_EQ(
      Compile(L"u_item", {{CM_BLOCK_CLASS, L"global type u_item from nonvisualobject\r\nend type\r\n"}}, CM_PASS_ALL),
      1);
  ASSERT_EQ(Compile(L"u_lib",
                    {{CM_BLOCK_CLASS,
                      L"global type u_lib from nonvisualobject\r\nu_item ii\r\nu_item iarr[]\r\nend type\r\n"}},
                    CM_PASS_ALL),
            1);
  const std::wstring function =
      L"function long of_f ()\r\nu_lib lo\r\nu_item li\r\nu_item larr[]\r\nany la\r\n"
      L"lo.ii = la\r\nlo.ii = li\r\nlo.iarr = larr\r\nreturn 0\r\nend function\r\n";
  ASSERT_EQ(Compile(L"u_use",
                    {{CM_BLOCK_CLASS, L"global type u_use from nonvisualobject\r\nend type\r\n"},
                     {CM_BLOCK_FUNCTION, function}},
                    CM_PASS_ALL),
            1);
  EXPECT_EQ(messages_, std::vector<std::wstring>());
  const uint32_t item = RtFindGroupEntry(session, Group(), L"u_item");
  ASSERT_NE(item, RT_NO_ENTRY);
  const uint32_t type = RT_TYPE_GROUP | (item & RT_TYPE_INDEX_MASK);
  const uint32_t own = ClassOf(L"u_use") & RT_TYPE_INDEX_MASK;
  const RtCodeBlock* code = nullptr;
  for (uint32_t r = RtReflectFirstRoutine(session, Group(), own); r != RT_NO_INDEX && !code;
       r = RtReflectNextRoutine(session, Group(), own, r)) {
    RtRoutineInfo info{};
    if (RtReflectRoutine(session, Group(), own, r, &info) && info.name && std::wstring(info.name) == L"of_f")
      code = RtReflectRoutineCode(session, Group(), own, r);
  }
  ASSERT_NE(code, nullptr);
  // Each instruction with its first two operands.
  std::vector<std::vector<uint32_t>> found;
  for (uint32_t at = 0; at + 2 <= code->length;) {
    uint16_t words[3] = {};
    const uint32_t n = RtTypeSizeWords(*reinterpret_cast<const uint16_t*>(code->code + at));
    std::memcpy(words, code->code + at, 2 * (1 + std::min<uint32_t>(n, 2)));
    found.push_back({words[0], words[1], words[2]});
    at += 2 * (n + 1);
  }
  const auto has = [&](uint32_t op, uint32_t a, uint32_t b) {
    for (const auto& i : found)
      if (i[0] == op && i[1] == a && i[2] == b) return true;
    return false;
  };
  EXPECT_TRUE(has(362, 1, type));  // any to the class
  EXPECT_TRUE(has(430, type, 0));  // an unbounded array of the class from an unbounded one
}
