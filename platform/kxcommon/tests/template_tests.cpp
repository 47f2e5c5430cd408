/*
 * Drives a template expander that copies text, replaces $ letters and keeps or drops conditional
 * parts, asking an argument object for the flags and letters. The fixture's helpers all go through
 * expanded, which picks one named section or the whole text. Output is appended to a buffer shared
 * within the test, so its length is set to zero wherever a fresh result is wanted. Well-formed
 * templates are compared as exact text, malformed ones by status, and randomly edited ones by
 * limits on status and length.
 */
#include "kxcommon/kc_template.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <random>
#include <set>
#include <string>

namespace {

// Flags compared without regard to case, letters from a table.
class Args final : public KcTemplateArgs {
 public:
  std::set<std::wstring> flags;
  std::map<wchar_t, std::wstring> letters;
  int IsFlagSet(const wchar_t* flag) override {
    // The set's own lookup is case-sensitive, so the flags are compared one by one: "autoselect"
    // has to match AUTOSELECT.
    for (const std::wstring& f : flags)
      if (lstrcmpiW(f.c_str(), flag) == 0) return 1;
    return 0;
  }
  const wchar_t* GetArgument(wchar_t letter) override {
    const auto found = letters.find(letter);
    // The pointer leads into the map's own string, so it holds only until that entry changes. A
    // letter without an entry gives null, which the expander writes as nothing.
    return found == letters.end() ? nullptr : found->second.c_str();
  }
};

class Template : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = KcTemplateExpanderCreate(nullptr);
    ASSERT_NE(engine, nullptr);
  }
  void TearDown() override {
    // Destroy accepts null, so this also works after a SetUp that failed to make the engine.
    KcTemplateExpanderDestroy(engine);
    KcTextBufFree(&out);
  }
  std::wstring text(const wchar_t* body) { return expanded(nullptr, body, nullptr); }
  std::wstring section(const wchar_t* tmpl, const wchar_t* name, int* status = nullptr) {
    return expanded(name, tmpl, status);
  }
  // Expands into an emptied buffer; without `status` the expansion must succeed.
  std::wstring expanded(const wchar_t* name, const wchar_t* tmpl, int* status) {
    // Resets the length but keeps the storage for the next expansion.
    out.length = 0;
    const int s = name ? engine->ExpandSection(tmpl, name, &out, &args) : engine->ExpandText(tmpl, &out, &args);
    if (status) *status = s;
    else EXPECT_EQ(s, KC_TEMPLATE_OK) << tmpl;
    // The buffer may have no storage at all if nothing was written to it, hence the test for null.
    return out.text ? std::wstring(out.text, out.length) : L"";
  }
  KcTemplateExpander* engine = nullptr;
  GVTextBuffer out{};
  Args args;
};

TEST_F(Template, TheLanguage) {
  args.flags = {L"AUTOSELECT", L"XMLWEB", L"INPUTFORM"};
  args.letters = {{L'N', L"ord"}, {L'R', L"7"}, {L'5', L"true"}};
  struct Case {
    const wchar_t* body;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"$N.dataForm = document.$N_dataForm;", L"ord.dataForm = document.ord_dataForm;"},
      {L"#if NOT4GLWEB$N.dataForm = document.$N_dataForm;#eif", L""},
      {L"#if XMLWEB{../@row+$I}#eif#if NOTXMLWEB$R#eif", L"{../@row+}"},
      {L"{#if AUTOSELECT $N.selectControlContent(this);#eif}", L"{ ord.selectControlContent(this);}"},
      {L"#if autoselect x#eif", L" x"},
      {L"$$ and $#cc0033 $5 $Z", L"$ and #cc0033 true "},
      {L"/a$$/", L"/a$/"},
      {L"ends in $", L"ends in $"},
      {L"a\r\n#ifdef InputForm // comment\r\nin\r\n#endif // INPUTFORM\r\nb\r\n", L"a\r\nin\r\nb\r\n"},
      {L"a\r\n#ifdef NOPE\r\nout $N\r\n#if XMLWEB x#eif\r\n#endif\r\nb", L"a\r\nb"},
      {L"#ifdef XMLWEB\r\n#if NOPE no#eif yes\r\n#endif\r\n", L" yes\r\n"},
      {L"a\r\n#if NOPE\r\nline1\r\nline2\r\n#eif\r\nb", L"a\r\nb"},
      {L"a\r\n#if XMLWEB\r\nline1\r\n#eif\r\nb", L"a\r\nline1\r\nb"},
      {L"#iffy #es #s ok", L"#iffy #es #s ok"},
  };
  // NOT is part of a flag's name and negates nothing: NOT4GLWEB drops its text although no 4GLWEB
  // flag is set. A space after the flag belongs to the text, so "{#if AUTOSELECT $N" begins "{
  // ord". A directive alone on its line takes the line break with it, as in "a\r\nb" where the
  // NOPE block stood.
  for (const Case& c : cases) EXPECT_EQ(text(c.body), c.expected) << c.body;
}

TEST_F(Template, Sections) {
  args.letters = {{L'G', L"no_name"}};
  const wchar_t* tmpl =
      L"// head comment: $G is never copied\r\n"
      L"#s CellControlId $G_id#es\r\n"
      L"#s CellControl $G#es\r\n"
      L"#s CommonClass\r\n"
      L"function CommonClass() {\r\n"
      L"  return /x$$/;\r\n"
      L"}\r\n"
      L"#es // CommonClass\r\n"
      L"#s Last\r\n"
      L"tail\r\n"
      L"#es";
  EXPECT_EQ(section(tmpl, L"CellControlId"), L"no_name_id");
  // Names are compared whole: CellControlId comes first in the template and begins with the same
  // letters, yet must not be taken for CellControl.
  EXPECT_EQ(section(tmpl, L"CellControl"), L"no_name");
  EXPECT_EQ(section(tmpl, L"CommonClass"), L"function CommonClass() {\r\n  return /x$/;\r\n}\r\n");
  EXPECT_EQ(section(tmpl, L"Last"), L"tail\r\n");
  int status = 0;
  // "Cell" is only the beginning of two section names, so it counts as not found.
  section(tmpl, L"Cell", &status);
  EXPECT_EQ(status, KC_TEMPLATE_ENOSECTION);
  section(tmpl, L"Missing", &status);
  EXPECT_EQ(status, KC_TEMPLATE_ENOSECTION);
  section(L"#s Open\r\nnever ended\r\n", L"Open", &status);
  EXPECT_EQ(status, KC_TEMPLATE_EUNTERMINATED);
}

TEST_F(Template, MalformedTemplatesAreRefusedAndLeaveTheBufferAlone) {
  args.flags = {L"ON"};
  struct Case {
    const wchar_t* body;
    int status;
  };
  const Case cases[] = {
      {L"#if ON never closed", KC_TEMPLATE_EUNTERMINATED},
      {L"#ifdef ON\r\nno endif\r\n", KC_TEMPLATE_EUNTERMINATED},
      {L"#if  ON#eif", KC_TEMPLATE_EUNTERMINATED},
      {L"#ifdef\r\n#endif\r\n", KC_TEMPLATE_EUNTERMINATED},
      {L"#if ON a #if ON b#eif#eif", KC_TEMPLATE_ENESTING},
      {L"#ifdef ON\r\n#ifdef ON\r\n#endif\r\n#endif\r\n", KC_TEMPLATE_ENESTING},
      {L"#if ON\r\n#ifdef ON\r\n#endif\r\n#eif\r\n", KC_TEMPLATE_ENESTING},
      {L"stray#eif", KC_TEMPLATE_ENESTING},
      {L"#endif\r\n", KC_TEMPLATE_ENESTING},
  };
  // Text already in the buffer shows whether a failed expansion left anything behind. In
  // "stray#eif" ordinary text comes before the error, and none of it may remain.
  ASSERT_EQ(KcTextBufAppend(&out, L"kept", -1), KC_TEXTBUF_OK);
  for (const Case& c : cases) {
    EXPECT_EQ(engine->ExpandText(c.body, &out, &args), c.status) << c.body;
    EXPECT_STREQ(out.text, L"kept") << c.body;
  }
  EXPECT_EQ(engine->ExpandText(nullptr, &out, &args), KC_TEMPLATE_EINVAL);
  EXPECT_EQ(engine->ExpandText(L"x", nullptr, &args), KC_TEMPLATE_EINVAL);
  EXPECT_EQ(engine->ExpandSection(L"x", nullptr, &out, &args), KC_TEMPLATE_EINVAL);
  EXPECT_EQ(engine->ExpandSection(L"x", L"", &out, &args), KC_TEMPLATE_EINVAL);
  // No argument object: flags off, letters none.
  out.length = 0;
  // $N gives nothing and the condition is off, so only a and b are left.
  EXPECT_EQ(engine->ExpandText(L"a$Nb#if ON c#eif", &out, nullptr), KC_TEMPLATE_OK);
  EXPECT_STREQ(out.text, L"ab");
  KcTemplateExpanderDestroy(nullptr);
}

TEST_F(Template, FuzzedTemplatesGiveACodeOrABoundedText) {
  args.flags = {L"A"};
  args.letters = {{L'N', L"name"}};
  const std::wstring seed =
      L"#s S\r\n#ifdef A\r\nx $N $$ $#\r\n#if A y#eif#if B z#eif\r\n#endif\r\n#if A\r\nw\r\n#eif\r\n#es\r\n";
  // A fixed seed gives the same edits on each run, so a failing round can be repeated.
  std::mt19937 random(22);
  const wchar_t pieces[][8] = {L"#if ", L"#eif", L"#ifdef ", L"#endif", L"$", L"\r\n", L"#s ", L"#es", L"A"};
  for (int round = 0; round < 3000; ++round) {
    std::wstring t = seed;
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int e = 0; e < edits; ++e) {
      // The position may equal the length, where inserting is allowed; the cases that change or
      // erase a unit check for that end first.
      const size_t at = random() % (t.size() + 1);
      switch (random() % 4) {
        case 0:
          t.resize(at);
          break;
        case 1:
          // The new unit can be zero, in which case c_str() ends the template there for the
          // expander.
          if (at < t.size()) t[at] = static_cast<wchar_t>(random() % 128);
          break;
        case 2:
          t.insert(at, pieces[random() % 9]);
          break;
        default:
          if (at < t.size()) t.erase(at, 1 + random() % 4);
          break;
      }
    }
    // Each round's text is a new string, perhaps at the last one's address: an expander
    // per text, as the expander's contract asks.
    KcTemplateExpanderDestroy(engine);
    engine = KcTemplateExpanderCreate(nullptr);
    ASSERT_NE(engine, nullptr);
    out.length = 0;
    const int a = engine->ExpandText(t.c_str(), &out, &args);
    EXPECT_GE(a, KC_TEMPLATE_ENOMEM + 1);
    EXPECT_LE(a, KC_TEMPLATE_OK);
    // N is the only letter with a value, and $N turns two units into the four of "name". Four
    // times the template's length therefore leaves ample room, and going past it means text was
    // copied more than once.
    EXPECT_LE(out.length, static_cast<int32_t>(t.size() * 4));
    out.length = 0;
    const int b = engine->ExpandSection(t.c_str(), L"S", &out, &args);
    EXPECT_LE(b, KC_TEMPLATE_OK);
    EXPECT_LE(out.length, static_cast<int32_t>(t.size() * 4));
  }
  // A huge template of many conditions stays linear and whole.
  std::wstring big;
  for (int i = 0; i < 20000; ++i) big += L"#if A $N#eif#if B no#eif\r\n";
  out.length = 0;
  ASSERT_EQ(engine->ExpandText(big.c_str(), &out, &args), KC_TEMPLATE_OK);
  // Each line gives " name" and a line break, 5 + 2 = 7 units; the B part is dropped because that
  // flag is not set.
  EXPECT_EQ(out.length, 20000 * 7);
}

}  // namespace
