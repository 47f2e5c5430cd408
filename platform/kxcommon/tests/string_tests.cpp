/*
 * Covers a reference-counted text object: making it from a whole or partial text, reading,
 * comparing, searching, cutting and joining it, and using it from several threads. Str owns one
 * reference and releases it at the end of its scope, while the tests on counts and blocks handle
 * raw pointers so that they can check what Release returns. Calls that make a string write it
 * through out() into an empty Str. Failing calls are checked for their status and often for what
 * they leave in the output.
 */
#include "kxcommon/kc_string.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Holds one reference for the length of a test.
class Str {
 public:
  // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
  explicit Str(const wchar_t* text) { EXPECT_EQ(KcStringCreate(text, &p_), S_OK); }
  Str() = default;
  // A copy would release the same reference a second time.
  Str(const Str&) = delete;
  Str& operator=(const Str&) = delete;
  ~Str() {
    if (p_) p_->Release();
  }
  IKcString* get() const { return p_; }
  // Gives the bare slot and releases nothing, so it is meant for a Str that holds no string yet; a
  // string already there would lose its reference.
  IKcString** out() { return &p_; }
  IKcString* operator->() const { return p_; }
  std::wstring text() const {
    const wchar_t* t = nullptr;
    EXPECT_EQ(p_->GetText(&t), S_OK);
    // Returned as a copy, so the result stays valid after the object is gone.
    return t ? t : L"<null>";
  }

 private:
  IKcString* p_ = nullptr;
};

int lengthOf(const Str& s) {
  // Starts at -1, which is no valid length, so an output left unwritten shows up.
  int n = -1;
  EXPECT_EQ(s->GetLength(&n), S_OK);
  return n;
}

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not its size: 25
// gives 1 - 0 = 1, and -25 gives 0 - 1 = -1.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(String, CreateKeepsACopyOfTheText) {
  struct Case {
    const wchar_t* text;
    const wchar_t* expected;
  };
  const Case cases[] = {{L"hello", L"hello"},
                        {L"", L""},
                        {nullptr, L""},
                        {L"Gr\u00fc\u00dfe \u65e5\u672c \U0001F600", L"Gr\u00fc\u00dfe \u65e5\u672c \U0001F600"}};
  for (const Case& c : cases) {
    std::wstring source = c.text ? c.text : L"";
    Str s(c.text ? source.c_str() : nullptr);
    source.assign(source.size(), L'x');  // the object does not point into the caller's text
    EXPECT_EQ(s.text(), c.expected);
    // The length counts the terminating zero.
    EXPECT_EQ(lengthOf(s), static_cast<int>(wcslen(c.expected)) + 1);
  }
}

TEST(String, CreateFromPartOfAText) {
  Str abc;
  ASSERT_EQ(KcStringCreateN(L"abcdef", 3, abc.out()), S_OK);
  EXPECT_EQ(abc.text(), L"abc");
  // A zero before the count ends the text: nothing past it is read.
  const wchar_t buffer[] = {L'a', L'b', L'\0', L'c'};
  Str ab;
  ASSERT_EQ(KcStringCreateN(buffer, 4, ab.out()), S_OK);
  EXPECT_EQ(ab.text(), L"ab");
  Str empty;
  ASSERT_EQ(KcStringCreateN(nullptr, 5, empty.out()), S_OK);
  EXPECT_EQ(empty.text(), L"");

  // Non-null at the start, so the null check shows that the failing call cleared the output.
  IKcString* bad = reinterpret_cast<IKcString*>(1);
  EXPECT_EQ(KcStringCreateN(L"abc", -1, &bad), E_INVALIDARG);
  EXPECT_EQ(bad, nullptr);
  EXPECT_EQ(KcStringCreate(L"abc", nullptr), E_POINTER);
  EXPECT_EQ(KcStringCreateN(L"abc", 1, nullptr), E_POINTER);
}

// Texts of every length up to 40 units, made whole, from a part, joined and cut, read back
// unit for unit.
TEST(String, TextsOfEveryLengthReadBack) {
  std::wstring all;
  // The 40 units run from 'A' to 'h' without a repeat, so a copy that is shifted or cut by one
  // unit cannot compare equal.
  for (int i = 0; i < 40; ++i) all += static_cast<wchar_t>(L'A' + i);
  for (size_t n = 0; n <= all.size(); ++n) {
    const std::wstring text = all.substr(0, n);
    Str whole(text.c_str());
    EXPECT_EQ(whole.text(), text) << n;
    EXPECT_EQ(lengthOf(whole), static_cast<int>(n) + 1) << n;
    Str part;
    ASSERT_EQ(KcStringCreateN(all.c_str(), static_cast<int>(n), part.out()), S_OK);
    EXPECT_EQ(part.text(), text) << n;
    // At n = 40 this points at the terminating zero, so rest is an empty string and the join must
    // still give the whole text.
    Str rest(all.c_str() + n);
    Str joined;
    ASSERT_EQ(part->Concat(rest.get(), joined.out()), S_OK);
    EXPECT_EQ(joined.text(), all) << n;
    Str cut;
    ASSERT_EQ(joined->Mid(static_cast<int>(n), static_cast<int>(all.size() - n), cut.out()), S_OK);
    EXPECT_EQ(cut.text(), all.substr(n)) << n;
  }
}

TEST(String, ReferenceCountingFreesAtZero) {
  IKcString* s = nullptr;
  ASSERT_EQ(KcStringCreate(L"counted", &s), S_OK);
  // Creation already holds one reference, so this one makes two.
  EXPECT_EQ(s->AddRef(), 2u);
  EXPECT_EQ(s->Release(), 1u);
  EXPECT_EQ(s->Release(), 0u);
  // Strings of 20000 bytes made and dropped 120000 times: kept, they would exhaust the
  // address space of the process long before the end.
  std::wstring big(10000, L'q');
  for (int i = 0; i < 120000; ++i) {
    IKcString* t = nullptr;
    ASSERT_EQ(KcStringCreate(big.c_str(), &t), S_OK) << i;
    ASSERT_EQ(t->Release(), 0u);
  }
}

// A dropped string's block serves the next string of its size, which holds its own text;
// strings of other sizes read back theirs.
TEST(String, ADroppedStringsBlockServesTheNextOfItsSize) {
  IKcString* first = nullptr;
  ASSERT_EQ(KcStringCreate(L"first text", &first), S_OK);
  // Only the address is kept for the comparison below; the object is not used through it after the
  // Release.
  void* const block = first;
  EXPECT_EQ(first->Release(), 0u);
  // Both texts have 10 units, so they need blocks of the same size. No other string may be made
  // between the Release and this line, or it could take the block first.
  Str next(L"other text");
  EXPECT_EQ(static_cast<void*>(next.get()), block);
  EXPECT_EQ(next.text(), L"other text");
  EXPECT_EQ(lengthOf(next), 11);
  for (const wchar_t* text : {L"", L"a", L"a longer text than the first one", L"first text!"}) {
    Str each(text);
    EXPECT_EQ(each.text(), text);
  }
}

// Strings made and dropped on several threads at once all read back their own text.
TEST(String, MadeAndDroppedOnSeveralThreads) {
  std::vector<std::thread> threads;
  // One counter per thread, so the threads write to separate elements and need no lock. The
  // counters are read after the joins.
  std::vector<int> faults(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &faults] {
      for (int round = 0; round < 200; ++round) {
        std::vector<IKcString*> made;
        for (int i = 0; i < 50; ++i) {
          // The texts have from 2 to 51 units, so blocks of many sizes are in use at once, and the
          // thread number in front shows a text that came from another thread.
          const std::wstring text = std::to_wstring(t) + L":" + std::wstring(static_cast<size_t>(i), L'q');
          IKcString* s = nullptr;
          if (KcStringCreate(text.c_str(), &s) != S_OK) ++faults[t];
          if (s) made.push_back(s);
        }
        // Reading starts once the whole batch is made, so a string written over by a later one is
        // noticed.
        for (size_t i = 0; i < made.size(); ++i) {
          const wchar_t* text = nullptr;
          made[i]->GetText(&text);
          if (std::wstring(text) != std::to_wstring(t) + L":" + std::wstring(i, L'q')) ++faults[t];
          made[i]->Release();
        }
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(faults[t], 0) << t;
}

TEST(String, ReferencesFromSeveralThreads) {
  Str s(L"shared");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 100000; ++i) {
        s->AddRef();
        s->Release();
      }
    });
  for (std::thread& t : threads) t.join();
  // The pairs in the threads cancel out, leaving the reference held by s. An update lost between
  // threads would give a count other than 2.
  EXPECT_EQ(s->AddRef(), 2u);
  EXPECT_EQ(s->Release(), 1u);
}

TEST(String, QueryInterface) {
  Str s(L"q");
  EXPECT_TRUE(IsEqualIID(__uuidof(IKcString), IID_IKcString));
  for (REFIID iid : {IID_IUnknown, IID_IKcString}) {
    void* p = nullptr;
    ASSERT_EQ(s->QueryInterface(iid, &p), S_OK);
    // Both interfaces give the very pointer that s holds.
    EXPECT_EQ(p, static_cast<void*>(s.get()));
    // A result of 1 shows that QueryInterface added a reference, which is given back here.
    EXPECT_EQ(static_cast<IUnknown*>(p)->Release(), 1u);
  }
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(s->QueryInterface(IID_IDispatch, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(s->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(String, Compare) {
  struct Case {
    const wchar_t *a, *b;
    int exact, noCase;
  };
  const Case cases[] = {
      {L"abc", L"abc", 0, 0},
      {L"abc", L"abd", -1, -1},
      {L"b", L"abc", 1, 1},
      {L"", L"a", -1, -1},
      {L"ab", L"abc", -1, -1},
      {L"ABC", L"abc", -1, 0},
      {L"Stra\u00dfe \u00c4\u00d6", L"stra\u00dfe \u00e4\u00f6", -1, 0},
      // By code unit: 0xFFFF sorts after a surrogate.
      {L"\xFFFF", L"\xD83D\xDE00", 1, 1},
  };
  for (const Case& c : cases) {
    Str a(c.a), b(c.b);
    int r = 99;
    ASSERT_EQ(a->Compare(b.get(), &r), S_OK);
    // ABC against abc gives -1 here, since 'A' (0x41) is below 'a' (0x61), and 0 without regard to
    // case.
    EXPECT_EQ(sign(r), c.exact) << c.a << L" / " << c.b;
    ASSERT_EQ(a->CompareNoCase(b.get(), &r), S_OK);
    EXPECT_EQ(sign(r), c.noCase) << c.a << L" / " << c.b;
  }
  Str a(L"a");
  int r = 0;
  EXPECT_EQ(a->Compare(nullptr, &r), E_INVALIDARG);
  // r started at 0, which means equal; a caller that ignores the status must not take a failed
  // comparison for a match.
  EXPECT_NE(r, 0);
  EXPECT_EQ(a->CompareNoCase(a.get(), nullptr), E_POINTER);
}

TEST(String, Mid) {
  struct Case {
    int start, count;
    const wchar_t* expected;
  };
  // A negative count means up to the end, and a count past the end is cut. A start past the end
  // gives an empty text. A negative start becomes 0 without shortening the count: -2 with 2 gives
  // "he".
  const Case cases[] = {{1, 3, L"ell"}, {0, 5, L"hello"}, {0, -1, L"hello"}, {3, 10, L"lo"},
                        {5, 1, L""},    {10, 2, L""},     {-2, 2, L"he"},    {2, 0, L""}};
  Str s(L"hello");
  for (const Case& c : cases) {
    Str part;
    ASSERT_EQ(s->Mid(c.start, c.count, part.out()), S_OK);
    EXPECT_EQ(part.text(), c.expected) << c.start << "," << c.count;
  }
  EXPECT_EQ(s->Mid(0, 1, nullptr), E_POINTER);
}

TEST(String, Find) {
  struct Case {
    const wchar_t* what;
    int start, position;
  };
  // Positions count from the beginning of the text, not from the start argument: "bc" from 2 is
  // found at 4. A negative start acts as 0. The empty text is found at 6, the text's length, but
  // not at 7.
  const Case cases[] = {{L"bc", 0, 1}, {L"bc", 2, 4}, {L"bc", 5, -1},     {L"x", 0, -1},  {L"abc", -5, 0},
                        {L"", 6, 6},   {L"", 7, -1},  {L"\u00e9", 0, -1}, {L"c", 100, -1}};
  Str s(L"abcabc");
  for (const Case& c : cases) {
    int position = 99;
    HRESULT status = s->Find(c.what, c.start, &position);
    EXPECT_EQ(position, c.position) << c.what << " from " << c.start;
    EXPECT_EQ(status, c.position < 0 ? KC_E_NOTFOUND : S_OK);
  }
  int position = 0;
  EXPECT_EQ(s->Find(nullptr, 0, &position), E_POINTER);
  EXPECT_EQ(position, -1);
}

TEST(String, Concat) {
  Str a(L"Gr\u00fc"), b(L"\u00dfe"), empty(L"");
  Str ab, a0;
  ASSERT_EQ(a->Concat(b.get(), ab.out()), S_OK);
  EXPECT_EQ(ab.text(), L"Gr\u00fc\u00dfe");
  EXPECT_EQ(lengthOf(ab), 6);
  ASSERT_EQ(a->Concat(empty.get(), a0.out()), S_OK);
  EXPECT_EQ(a0.text(), L"Gr\u00fc");
  // Joining with an empty string still makes a new object instead of another reference to a.
  EXPECT_NE(a0.get(), a.get());
  EXPECT_EQ(a.text(), L"Gr\u00fc");  // the operands are unchanged
  IKcString* none = reinterpret_cast<IKcString*>(1);
  EXPECT_EQ(a->Concat(nullptr, &none), E_POINTER);
  EXPECT_EQ(none, nullptr);
}

TEST(String, CharacterTrimAndLowerCase) {
  Str s(L"--\u00c4bC-D--");
  wchar_t unit = 0;
  EXPECT_EQ(s->GetAt(2, &unit), S_OK);
  EXPECT_EQ(unit, L'\u00c4');
  // The text has 9 units, so index 9 is the terminating zero, which GetAt does not give out.
  EXPECT_EQ(s->GetAt(9, &unit), E_INVALIDARG);
  EXPECT_EQ(s->GetAt(-1, &unit), E_INVALIDARG);

  Str trimmed, dashes(L"---"), none, lower;
  ASSERT_EQ(s->Trim(L'-', trimmed.out()), S_OK);
  // Trimming stops at the first other character from either end, so the dash between C and D
  // stays.
  EXPECT_EQ(trimmed.text(), L"\u00c4bC-D");
  ASSERT_EQ(dashes->Trim(L'-', none.out()), S_OK);
  EXPECT_EQ(none.text(), L"");
  ASSERT_EQ(s->ToLower(lower.out()), S_OK);
  EXPECT_EQ(lower.text(), L"--\u00e4bc-d--");
  EXPECT_EQ(s.text(), L"--\u00c4bC-D--");
}

}  // namespace
