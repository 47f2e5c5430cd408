// Mutated scripts and objects through the compile entry points, with the declaration and
// statement actions on: whatever the text, every compile ends with a result and an error
// list that agree, and the context stays usable.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <cwctype>
#include <random>
#include <string>
#include <vector>

#include "context/cm_context.h"
#include "kxcommon/kc_profile.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "parser/gr_parser.h"

namespace {

// Each entry is a whole script that has to compile unchanged before the first test mutates it. One
// is a class declaration with a prototype, one a function full of loops and choose cases, one a
// subroutine with a try block, nested comments, escapes and unusual literals. The second entry
// also serves as the closing check that the context still works.
const wchar_t* const kSeeds[] = {
    L"global type u_fuzz from nonvisualobject\r\n"
    L"integer ii_count = 3\r\n"
    L"end type\r\n"
    L"forward prototypes\r\n"
    L"public function long of_sum (long al_count)\r\n"
    L"end prototypes\r\n",

    L"function long f_sum (long al_count)\r\n"
    L"long ll_i, ll_total\r\n"
    L"for ll_i = 1 to al_count step 2\r\n"
    L"\tll_total = ll_total + ll_i * 2 - (3 / 4) ^ 2\r\n"
    L"next\r\n"
    L"do while ll_total > 100\r\n"
    L"\tll_total -= 10\r\n"
    L"loop\r\n"
    L"choose case ll_total\r\n"
    L"\tcase 1, 2\r\n\t\tll_total = 0\r\n"
    L"\tcase 3 to 10\r\n\t\tll_total = 1\r\n"
    L"\tcase is > 10\r\n\t\tll_total = 2\r\n"
    L"\tcase else\r\n\t\tll_total = 3\r\n"
    L"end choose\r\n"
    L"return ll_total\r\n"
    L"end function\r\n",

    L"subroutine s_guarded (string as_text, ref date ad_day)\r\n"
    L"integer li_len\r\n"
    L"string ls_quoted = \"a ~\"b~\" ~h41 &\r\n continued\"\r\n"
    L"try\r\n"
    L"\tli_len = len(as_text)\r\n"
    L"\tad_day = 2024-02-29\r\n"
    L"catch (runtimeerror lre_error)\r\n"
    L"\tli_len = -1\r\n"
    L"finally\r\n"
    L"\tli_len++\r\n"
    L"end try\r\n"
    L"/* a nested /* block */ comment */ // and a line comment\r\n"
    L"if li_len > 0 and not (li_len = 3) then\r\n"
    L"\tli_len = 0\r\n"
    L"elseif li_len < 0 or li_len <> 5 then\r\n"
    L"\tli_len = this.dynamic of_size(12:30:15.5, 1.5e3, 4294967296)\r\n"
    L"else\r\n"
    L"\tli_len = 2\r\n"
    L"end if\r\n"
    L"end subroutine\r\n",
};

// Cuts a text into tokens: runs of word characters, runs of blanks, line ends and single
// other characters, so that mutations move whole tokens.
std::vector<std::wstring> Tokens(const std::wstring& text) {
  std::vector<std::wstring> out;
  size_t i = 0;
  // A minus sign is no word character, so a-b gives three tokens, while ll_total or x# stays
  // whole.
  auto word = [](wchar_t c) { return std::iswalnum(c) || c == L'_' || c == L'$' || c == L'#' || c == L'%'; };
  while (i < text.size()) {
    // Starting one past i gives every token at least one character, so the outer loop always
    // advances.
    size_t j = i + 1;
    if (word(text[i])) {
      while (j < text.size() && word(text[j])) ++j;
    } else if (text[i] == L' ' || text[i] == L'\t') {
      while (j < text.size() && (text[j] == L' ' || text[j] == L'\t')) ++j;
    } else if (text[i] == L'\r' && j < text.size() && text[j] == L'\n') {
      // A carriage return and its line feed stay together. A lone one of either falls through as a
      // single-character token.
      ++j;
    }
    // Nothing is dropped between tokens, so joining them gives the text back: "end if\r\n" becomes
    // "end", " ", "if" and "\r\n".
    out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

// Applies one to four edits to a copy of the tokens, so the caller's list can serve for further
// mutants. The result depends on the tokens and the generator's state alone, and it may be an
// empty text.
std::wstring Mutate(const std::vector<std::wstring>& tokens, std::mt19937& random) {
  std::vector<std::wstring> t = tokens;
  std::uniform_int_distribution<int> edits(1, 4);
  const int count = edits(random);
  // The empty check comes before the index range is built: with no tokens, size() - 1 would wrap
  // round to a huge index.
  for (int e = 0; e < count && !t.empty(); ++e) {
    std::uniform_int_distribution<size_t> at(0, t.size() - 1);
    switch (random() % 5) {
      case 0:
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(at(random)));
        break;   // cut a token
      case 1: {  // duplicate one
        const size_t i = at(random);
        // The position is that of an existing token, so the copy goes in front of one and never at
        // the very end. Passing an element of the same vector is allowed, as insert has to cope
        // with that.
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(at(random)), t[i]);
        break;
      }
      case 2:
        // Both draws may give the same index, which leaves the text as it was. The order in which
        // the two are drawn does not matter to a swap.
        std::swap(t[at(random)], t[at(random)]);
        break;  // swap two
      case 3:
        // Keeps between none and all but one of the tokens. A draw of 0 empties the list and so
        // ends the edits early.
        t.resize(at(random));
        break;    // cut the rest of the text
      default: {  // an odd character
        static const wchar_t kOdd[] = {L'\x01', L'\x1e', L'?', L'@',      L'"',      L'\'',
                                       L'~',    L'&',    L'!', L'\x00e9', L'\x2028', L'\xfeff'};
        // The character becomes a token of its own, so a later edit in the same round can move,
        // double or cut it.
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(at(random)),
                 std::wstring(1, kOdd[random() % std::size(kOdd)]));
        break;
      }
    }
  }
  std::wstring text;
  for (const auto& s : t) text += s;
  return text;
}

// The error list's texts, one a line, for failure messages.
std::wstring ErrorText(cm_context* context) {
  // Stays empty when the context has no list, so it can be streamed into any assertion message.
  std::wstring text;
  if (KCLIST list = cm_get_error_list(context))
    for (void* item = KcListFirst(list); item; item = KcListNext(list))
      text += std::wstring(static_cast<const cm_error_entry*>(item)->text) + L"\n";
  return text;
}

}  // namespace

// One session and one class group serve all compiles here, and the context too until a halt forces
// a new one. The seeds run first, to prove that they compile and to fill the token lists, and then
// the mutants are drawn from those lists.
TEST(FuzzTest, MutatedScriptsEndWithAResultAndAnErrorList) {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  const std::wstring ini = std::wstring(dir) + L"kx_fuzz_test.ini";
  // Removes what an earlier run may have left at this path, before the profile is pointed at it.
  // The result is ignored because the file is often not there.
  DeleteFileW(ini.c_str());
  KcProfileSetPath(ini.c_str());
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  ASSERT_NE(session, nullptr);
  const uint32_t group = RtCreateClassGroup(session, L"u_fuzz", L"C:\\apps\\fuzz.kxl");
  // Both pointers stay null. Their addresses go to the context, and again to each replacement for
  // it, so they are declared outside the loop.
  cm_db_sign_on_fn signOn = nullptr;
  cm_db_sign_off_fn signOff = nullptr;
  cm_context* context = cm_init_script_compiler(session, nullptr, nullptr, &signOn, &signOff, 0);
  ASSERT_NE(context, nullptr);

  std::vector<std::vector<std::wstring>> seeds;
  for (const wchar_t* seed : kSeeds) {
    // Stops the test at once if a seed fails, since every mutant of it might then fail for the
    // seed's own reason.
    ASSERT_EQ(cm_compile_script(context, group, seed), 1) << "seed must compile:\n" << ErrorText(context);
    EXPECT_EQ(cm_get_error_list(context), nullptr);
    seeds.push_back(Tokens(seed));
  }

  // The fixed seed makes a mutant number in a failure message repeatable, but only by running from
  // 0, since each mutant uses up a varying count of draws. The distributions are left to the
  // standard library, so another library may give other mutants.
  std::mt19937 random(20240229u);
  constexpr int kMutants = 4000;
  int failed = 0;
  for (int n = 0; n < kMutants; ++n) {
    // The seeds take turns: with three of them, mutants 0, 3, 6 come from the first one.
    const std::wstring text = Mutate(seeds[static_cast<size_t>(n) % seeds.size()], random);
    // Odd option bits now and then: dashes in identifiers change the scan.
    context->dashes_in_identifiers = (n % 7 == 0) ? 1 : 0;
    // The option is on for n = 0, 7, 14 and so on. As 7 and 3 share no factor, it reaches every
    // seed: mutant 0 uses the first, 7 the second and 14 the third.
    const int result = cm_compile_script(context, group, text.c_str());
    ASSERT_TRUE(result == 0 || result == 1) << n;
    // Two counts are kept because the two outcomes are judged differently: a warning is enough to
    // explain a failure, yet it may also stand beside a success. The range tests rely on the order
    // of the type constants from warning up to fatal.
    int errors = 0, reasons = 0;
    if (KCLIST list = cm_get_error_list(context)) {
      for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
        const auto* entry = static_cast<const cm_error_entry*>(item);
        ASSERT_NE(entry->text, nullptr);
        ASSERT_GE(entry->line, 0);
        if (entry->type >= CM_ERROR_ERROR && entry->type <= CM_ERROR_FATAL) ++errors;
        // In a class script warnings count as errors (a redeclared member, say).
        if (entry->type >= CM_ERROR_WARNING && entry->type <= CM_ERROR_FATAL) ++reasons;
      }
    }
    // A failed compile says why; a successful one lists no error.
    if (result == 0) {
      ++failed;
      ASSERT_GT(reasons, 0) << "mutant " << n << ":\n" << text;
    } else {
      ASSERT_EQ(errors, 0) << "mutant " << n << ":\n" << text;
    }
    // Comes after the last use of the entries, as their pointers are not to be used once the list
    // is freed.
    cm_free_error_list(context);
    // A fatal message halts the parser for good; the host makes a new context then.
    if (context->parser->halt) {
      // Only the context is replaced. The session stays, and with it the group number that the
      // next compiles use.
      cm_terminate(context);
      context = cm_init_script_compiler(session, nullptr, nullptr, &signOn, &signOff, 0);
      ASSERT_NE(context, nullptr);
    }
  }
  // With 4000 mutants, at least 1001 must fail. A lower count would mean that the edits hardly
  // disturb the scripts.
  EXPECT_GT(failed, kMutants / 4);  // the mutations do reach the error paths
  // The last round has 3999 % 7 = 2 and leaves the option off already. Setting it here keeps the
  // final compile independent of the mutant count.
  context->dashes_in_identifiers = 0;
  EXPECT_EQ(cm_compile_script(context, group, kSeeds[1]), 1);  // still usable

  // The context goes before the session it was made on, and the profile path is reset before its
  // file is deleted.
  cm_terminate(context);
  RtSessionDestroy(session);
  KcProfileSetPath(nullptr);
  DeleteFileW(ini.c_str());
}

namespace {

// An object's source blocks: a class with members (indirect ones, and dynamic templates),
// an enumeration, shared variables, external functions and routines.
struct SeedBlock {
  // Tells the compiler how to take the text. Mutation leaves it alone, so a block whose text has
  // become nonsense is still handed over under its first kind.
  int32_t kind;
  const wchar_t* text;
};
// The blocks lean on each other: the indirect members of the class name accessor functions that
// stand in later blocks, and of_use reads those members. Damage to one block can therefore cause
// errors in another. The names color, rows and of_paint in of_use are declared in none of the
// blocks.
const SeedBlock kObject[] = {
    {CM_BLOCK_CLASS,
     L"type e_mode enumerated\r\nm_one! = 1\r\nm_two! = 2\r\nend type\r\n"
     L"global type u_fuzzobj from nonvisualobject autoinstantiate\r\n"
     L"is dynamic indirect {of_dset(*name,*value),,of_dget(*name),of_dgetsub(*name,*args),of_dcall(*name,*args)}\r\n"
     L"public privatewrite integer ii_count = 3\r\n"
     L"protected string is_names[]\r\n"
     L"long il_grid[2, 0 to 3]\r\n"
     L"constant integer ci_max = 9\r\n"
     L"indirect string is_text {of_set(*value),of_get()}\r\n"
     L"indirect string is_cells[] "
     L"{of_set(*value),of_setsub(*args,*value),of_get(),of_getsub(*nargs,*args),,of_up()}\r\n"
     L"end type\r\n"},
    {CM_BLOCK_FUNCTION,
     L"public function long of_sum (long al_count, ref string as_text) throws exception\r\n"
     L"long ll_i, ll_total\r\n"
     L"for ll_i = al_count to 1 step -1\r\n\tll_total += ll_i\r\n\tif ll_total > 9 then exit\r\nnext\r\n"
     L"choose case ll_total\r\n\tcase 1 to 3, is > 7\r\n\t\tll_total = 0\r\n\tcase else\r\n\t\tgoto done\r\nend "
     L"choose\r\n"
     L"done:\r\n"
     L"try\r\n\tll_total++\r\ncatch (exception le_x)\r\n\tthrow le_x\r\nfinally\r\n\tll_i = 0\r\nend try\r\n"
     L"return ll_total\r\n"
     L"end function\r\n"},
    {CM_BLOCK_FUNCTION, L"function long of_set (string as)\r\nreturn 0\r\nend function\r\n"},
    {CM_BLOCK_FUNCTION, L"function long of_setsub (long al, string as)\r\nreturn 0\r\nend function\r\n"},
    {CM_BLOCK_FUNCTION, L"function string of_get ()\r\nreturn \"\"\r\nend function\r\n"},
    {CM_BLOCK_FUNCTION, L"function string of_getsub (uint ac, long al)\r\nreturn \"\"\r\nend function\r\n"},
    {CM_BLOCK_FUNCTION, L"function long of_up (long al)\r\nreturn 1\r\nend function\r\n"},
    {CM_BLOCK_FUNCTION, L"function long of_dset (string an, any aa)\r\nreturn 0\r\nend function\r\n"},
    {CM_BLOCK_FUNCTION, L"function any of_dget (string an)\r\nreturn 0\r\nend function\r\n"},
    {CM_BLOCK_FUNCTION, L"function any of_dgetsub (string an, long al)\r\nreturn 0\r\nend function\r\n"},
    {CM_BLOCK_FUNCTION, L"function any of_dcall (string an, any a1)\r\nreturn 0\r\nend function\r\n"},
    {CM_BLOCK_FUNCTION,
     L"function long of_use (u_fuzzobj ao)\r\nany la\r\nstring ls\r\n"
     L"is_cells[ii_count] = is_cells[1] + is_text\r\nls = ao.is_cells[ii_count + 1]\r\n"
     L"ao.color = is_cells[2]\r\nla = ao.rows[3]\r\nla = ao.of_paint(la)\r\n"
     L"return upperbound(is_cells, 1)\r\nend function\r\n"},
    {CM_BLOCK_VARIABLES, L"shared variables\r\nlong sl_total\r\nend variables\r\n"},
    {CM_BLOCK_EXTERNAL,
     L"type prototypes\r\nfunction long GetTickCount () library \"kernel32.dll\"\r\nend prototypes\r\n"},
};

}  // namespace

// Compiles all blocks of an object together, with just one of them mutated per round. Unlike the
// script test, a failed compile must show an entry of at least error level here; a warning alone
// does not explain it.
TEST(FuzzTest, MutatedObjectsEndWithAResultAndAnErrorList) {
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  ASSERT_NE(session, nullptr);
  cm_db_sign_on_fn signOn = nullptr;
  cm_db_sign_off_fn signOff = nullptr;
  cm_context* context = cm_init_script_compiler(session, nullptr, nullptr, &signOn, &signOff, 0);
  ASSERT_NE(context, nullptr);
  KCPOOL pool = RtSessionPool(session);

  // Each compile gets a fresh group, as a new object would.
  auto compile = [&](const std::vector<std::wstring>& texts, int n) {
    // The number keeps the names apart: the seed's -1 gives u_fuzzobj-1, the first mutant
    // u_fuzzobj0.
    const uint32_t group = RtCreateClassGroup(session, (L"u_fuzzobj" + std::to_wstring(n)).c_str(), nullptr);
    std::vector<wchar_t*> copies;
    std::vector<int32_t> kinds;
    for (size_t i = 0; i < texts.size(); ++i) {
      // The compile call takes writable text pointers, so each block is copied into session
      // memory. The extra character holds the terminator, which the copy below includes; an
      // emptied block thus still arrives as a valid empty string.
      auto* copy =
          static_cast<wchar_t*>(KcPoolAlloc(pool, (texts[i].size() + 1) * sizeof(wchar_t), RtSessionSubPool(session)));
      std::wmemcpy(copy, texts[i].c_str(), texts[i].size() + 1);
      copies.push_back(copy);
      // Kinds are matched by index, so texts must keep the order of kObject and may not be longer
      // than it.
      kinds.push_back(kObject[i].kind);
    }
    const int result =
        cm_src_block_compile(context, group, copies.data(), kinds.data(), static_cast<int>(copies.size()), CM_PASS_ALL);
    // The result is taken first, as the texts have to live until the compile has returned.
    for (wchar_t* copy : copies) KcPoolFree(pool, copy);
    return result;
  };

  // Both lists follow the order of kObject, so one index picks a block's full text and its tokens.
  std::vector<std::wstring> seed;
  std::vector<std::vector<std::wstring>> tokens;
  for (const SeedBlock& b : kObject) {
    seed.push_back(b.text);
    tokens.push_back(Tokens(b.text));
  }
  ASSERT_EQ(compile(seed, -1), 1) << "seed must compile:\n" << ErrorText(context);
  EXPECT_EQ(cm_get_error_list(context), nullptr);

  std::mt19937 random(20261227u);
  constexpr int kMutants = 1000;
  int failed = 0;
  for (int n = 0; n < kMutants; ++n) {
    // Each round starts again from the intact object, so edits do not pile up from one mutant to
    // the next.
    std::vector<std::wstring> texts = seed;
    // The 14 blocks take turns: 1000 rounds give the first six 72 mutants each and the others 71.
    const size_t block = static_cast<size_t>(n) % texts.size();
    texts[block] = Mutate(tokens[block], random);
    const int result = compile(texts, n);
    ASSERT_TRUE(result == 0 || result == 1) << n;
    int errors = 0;
    if (KCLIST list = cm_get_error_list(context)) {
      for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
        const auto* entry = static_cast<const cm_error_entry*>(item);
        ASSERT_NE(entry->text, nullptr);
        if (entry->type >= CM_ERROR_ERROR && entry->type <= CM_ERROR_FATAL) ++errors;
      }
    }
    if (result == 0) {
      ++failed;
      ASSERT_GT(errors, 0) << "mutant " << n;
    } else {
      ASSERT_EQ(errors, 0) << "mutant " << n;
    }
    cm_free_error_list(context);
    if (context->parser->halt) {
      cm_terminate(context);
      context = cm_init_script_compiler(session, nullptr, nullptr, &signOn, &signOff, 0);
      ASSERT_NE(context, nullptr);
    }
  }
  // At least 251 of the 1000 objects must fail.
  EXPECT_GT(failed, kMutants / 4);
  cm_terminate(context);
  RtSessionDestroy(session);
}
