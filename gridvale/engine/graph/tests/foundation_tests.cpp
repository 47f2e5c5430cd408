// The graph engine's foundation classes: strings, list entries, shared symbol bitmaps
// and the escaping of texts for the report source syntax.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <random>
#include <string>
#include <vector>

#include "graph/graph_string.h"
#include "graph/list_entry.h"
#include "graph/source_escape.h"
#include "graph/symbol_bitmap.h"
#include "kxcommon/kc_pool.h"

namespace {

// Each test gets a fresh pool with one sub-pool. The string owner_ is the first object in it, and
// later objects are allocated through it, so they share its pool and sub-pool. Tests may leave
// strings undeleted, as TearDown simply destroys the pool.
class FoundationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreateAlt(0);
    sub_ = KcSubPoolOpen(pool_);
    owner_ = new (pool_, sub_) QFCPPSTRING();
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override { KcPoolDestroy(pool_); }
  // Gives the pool's current block count. Tests compare it before and after, so the block of
  // owner_ cancels out.
  uint32_t Blocks() {
    KcPoolStatsRecord stats{};
    KcPoolStats(pool_, &stats);
    return stats.count;
  }
  // A null text makes a string without text, which is not the same as one made from an empty text.
  QFCPPSTRING* Make(const wchar_t* text) { return new (owner_) QFCPPSTRING(text); }

  KCPOOL pool_ = nullptr;
  KCSUBPOOL sub_ = nullptr;
  QFCPPSTRING* owner_ = nullptr;
};

std::wstring textOf(const QFCPPSTRING& s) { return s.text ? std::wstring(s.text, s.length) : L"<none>"; }

// --- strings -----------------------------------------------------------------------------

TEST_F(FoundationTest, ComparisonIsByUnsignedUnitAndMissingSortsFirst) {
  struct Case {
    const wchar_t *a, *b;
    bool equal, less, greater;
  };
  const Case cases[] = {
      {nullptr, nullptr, true, false, false}, {nullptr, L"", false, true, false},
      {L"", nullptr, false, false, true},     {L"", L"", true, false, false},
      {L"B", L"a", false, true, false},       {L"a", L"\u00e4", false, true, false},
      {L"\uffff", L"a", false, false, true},  {L"ab", L"abc", false, true, false},
      {L"abc", L"abc", true, false, false},   {L"abd", L"abc", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.a ? "text" : "none") << " vs " << (c.b ? "text" : "none"));
    QFCPPSTRING* a = Make(c.a);
    QFCPPSTRING* b = Make(c.b);
    ASSERT_TRUE(a && b);
    // An empty text counts as text here; only a null one does not.
    EXPECT_EQ(a->HasText(), c.a != nullptr);
    EXPECT_EQ(*a == *b, c.equal);
    EXPECT_EQ(*a < *b, c.less);
    EXPECT_EQ(*a > *b, c.greater);
    // The overloads for plain pointers must agree with those for strings, including for a null
    // pointer, which is treated like a string without text.
    EXPECT_EQ(*a == c.b, c.equal);
    EXPECT_EQ(*a < c.b, c.less);
    EXPECT_EQ(*a > c.b, c.greater);
    a->Delete();
    b->Delete();
  }
}

TEST_F(FoundationTest, AssigningKeepsOrReplacesTheText) {
  QFCPPSTRING* s = Make(L"title");
  ASSERT_NE(s, nullptr);
  // Assign with null leaves the text alone, whereas the assignment operator with null, further
  // down, removes it.
  s->Assign(nullptr);
  EXPECT_EQ(textOf(*s), L"title");
  *s = *s;
  EXPECT_EQ(textOf(*s), L"title");
  *s = s->text;  // its own block: nothing to do
  EXPECT_EQ(textOf(*s), L"title");
  s->Assign(s->text + 2);  // a tail of its own block is copied before the block goes
  EXPECT_EQ(textOf(*s), L"tle");
  *s += L" and more";
  *s += *Make(L"!");
  EXPECT_EQ(textOf(*s), L"tle and more!");
  EXPECT_EQ(s->Length(), 13);
  QFCPPSTRING* empty = Make(nullptr);
  *s += *empty;
  *s += static_cast<const wchar_t*>(nullptr);
  // Adding a string without text or a null pointer changes nothing: 3 + 9 + 1 units are still
  // there.
  EXPECT_EQ(s->Length(), 13);
  *s = *empty;  // the other has no text: neither has this one now
  EXPECT_FALSE(s->HasText());
  *s = L"x";
  *s = static_cast<const wchar_t*>(nullptr);
  EXPECT_FALSE(s->HasText());

  QFCPPSTRING* copy = new (owner_) QFCPPSTRING(*Make(L"copied"));
  EXPECT_EQ(textOf(*copy), L"copied");
  EXPECT_NE(copy->text, nullptr);
  // The plain operator new call allocates memory without running a constructor, so InitFromText
  // has to build the whole object, table pointer included. That is why vtbl is checked next.
  auto* init = QFCPPSTRING::InitFromText(static_cast<QFCPPSTRING*>(QFCPPMEM::operator new(sizeof(QFCPPSTRING), owner_)),
                                         L"init");
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init->vtbl, &QFCPPSTRING::kVtbl.base);
  EXPECT_EQ(textOf(*init), L"init");
}

// A string held inside another pool object takes its owner's pool for its blocks.
TEST_F(FoundationTest, AMemberStringUsesItsOwnersPool) {
  // C++ constructs the base before the members, so the QFCPPMEM part of *this already exists when
  // title takes its pool from it.
  struct Holder : QFCPPMEM {
    QFCPPSTRING title;
    Holder() : title(*this, L"member") {}
  };
  auto* holder = new (owner_) Holder();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->title.Pool(), pool_);
  EXPECT_EQ(holder->title.SubPool(), sub_);
  EXPECT_EQ(textOf(holder->title), L"member");
  EXPECT_TRUE(KcPoolOwns(pool_, holder->title.text));
  // The string lies inside the holder's block and has no block of its own to give back, so the
  // flags are 0 and the object's memory stays. That is also why title can still be read on the
  // next line.
  holder->title.vtbl->DeletingDestructor(&holder->title, 0);  // frees the text, not the holder
  EXPECT_FALSE(holder->title.HasText());
  EXPECT_TRUE(KcPoolOwns(pool_, holder));
}

// Asking a string without text for its text changes it: the call makes an empty block and keeps
// it, and a second call returns the same pointer. From then on the string equals L"", which one
// without text does not.
TEST_F(FoundationTest, TextMakesABlockOnlyWhenThereIsNone) {
  QFCPPSTRING* s = Make(nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->text, nullptr);
  const wchar_t* text = s->Text();
  EXPECT_STREQ(text, L"");
  EXPECT_EQ(s->text, text);
  EXPECT_EQ(s->Length(), 0);
  EXPECT_TRUE(*s == L"");
  EXPECT_EQ(s->Text(), text);
}

TEST_F(FoundationTest, DestroyingAStringFreesItsBlock) {
  const uint32_t before = Blocks();
  QFCPPSTRING* s = Make(L"a text of some length");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Pool(), pool_);
  EXPECT_EQ(s->SubPool(), sub_);
  // One block holds the string object and the other its text.
  EXPECT_EQ(Blocks(), before + 2);
  s->Delete();
  EXPECT_EQ(Blocks(), before);
}

// A sub-pool that refuses every block: each change fails silently and keeps the old text.
TEST_F(FoundationTest, FailedAllocationsKeepTheOldText) {
  QFCPPSTRING* s = Make(L"kept");
  QFCPPSTRING* none = Make(nullptr);
  QFCPPSTRING* result = Make(L"result");
  ASSERT_TRUE(s && none && result);
  // Closing the sub-pool straight away gives one that refuses every request. Only s and none are
  // pointed at it; result keeps the working one.
  KCSUBPOOL closed = KcSubPoolOpen(pool_);
  KcSubPoolClose(pool_, closed);
  s->subPool = none->subPool = closed;
  s->Assign(L"replacement");
  *s += L" appended";
  *s = L"other";
  EXPECT_EQ(textOf(*s), L"kept");
  // With no block to be had, Text still returns a readable empty text, but the string itself stays
  // without one.
  EXPECT_STREQ(none->Text(), L"");
  EXPECT_FALSE(none->HasText());
  // The text of result is both the second operand and the destination. Its own sub-pool still
  // works, so the failure shows that the joined text is requested through s.
  s->Concatenate(*result, *result);  // the joined string cannot be made
  EXPECT_EQ(textOf(*result), L"result");
  s->subPool = none->subPool = sub_;
  // With the sub-pool restored, the join gives "kept" + "result". The old text of result must be
  // read before it is replaced, since it is one of the operands.
  s->Concatenate(*result, *result);
  EXPECT_EQ(textOf(*result), L"keptresult");
  EXPECT_EQ(textOf(*s), L"kept");
}

TEST_F(FoundationTest, LoadsStringTableEntries) {
  HMODULE module = GetModuleHandleW(nullptr);  // the test carries the engine's string table
  QFCPPSTRING* s = Make(L"old");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->LoadText(module, 159), 14);
  EXPECT_EQ(textOf(*s), L"Gridvale Error");
  EXPECT_EQ(s->AppendLoadedText(module, 159), 14);
  EXPECT_EQ(textOf(*s), L"Gridvale ErrorGridvale Error");
  // A missing entry adds nothing, so the 28 units of the two loaded copies remain.
  EXPECT_EQ(s->AppendLoadedText(module, 64999), 0);
  EXPECT_EQ(s->Length(), 28);
  // Loading a missing entry replaces the old text with an empty one, unlike appending, which keeps
  // it.
  EXPECT_EQ(s->LoadText(module, 64999), 0);
  EXPECT_EQ(s->Length(), 0);
}

// --- list entries ------------------------------------------------------------------------

std::vector<QFCPPLISTENTRY*> walk(QFCPPLISTENTRY* head) {
  std::vector<QFCPPLISTENTRY*> order;
  for (QFCPPLISTENTRY* e = head; e; e = e->next) {
    // Checks the backward link of every entry on the way, so each call tests both directions of
    // the list.
    EXPECT_EQ(e->previous, order.empty() ? nullptr : order.back());
    order.push_back(e);
  }
  return order;
}

// The flag true adds an entry at the tail and false at the head, so making b, c, a, d gives a, b,
// c, d. Entries keep the address of the head variable, which lets Delete correct it when the first
// or the last remaining entry goes. Removal is tried at the middle, the head, the tail and on a
// single entry.
TEST_F(FoundationTest, ListEntriesLinkAndUnlinkThemselves) {
  QFCPPLISTENTRY* head = nullptr;
  auto* b = new (owner_) QFCPPLISTENTRY(&head, true);
  auto* c = new (owner_) QFCPPLISTENTRY(&head, true);
  auto* a = new (owner_) QFCPPLISTENTRY(&head, false);
  auto* d = new (owner_) QFCPPLISTENTRY(&head, true);
  ASSERT_TRUE(a && b && c && d);
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(a->listHead, &head);
  EXPECT_EQ(walk(head), (std::vector<QFCPPLISTENTRY*>{a, b, c, d}));
  b->Delete();  // middle
  EXPECT_EQ(walk(head), (std::vector<QFCPPLISTENTRY*>{a, c, d}));
  a->Delete();  // head
  EXPECT_EQ(walk(head), (std::vector<QFCPPLISTENTRY*>{c, d}));
  d->Delete();  // tail
  EXPECT_EQ(walk(head), (std::vector<QFCPPLISTENTRY*>{c}));
  c->Delete();
  EXPECT_EQ(head, nullptr);
}

// --- symbol bitmaps ----------------------------------------------------------------------

// A bitmap of the test's own resources stands in for the symbols.
constexpr const wchar_t* kBitmap = L"#200";

// Holders that ask for the same name share one counted instance in the list at head. The test
// follows that instance from two holders down to none, and a second name shows that different
// bitmaps stay apart.
TEST_F(FoundationTest, SymbolBitmapsAreSharedByName) {
  HMODULE module = GetModuleHandleW(nullptr);
  QFCPPLISTENTRY* head = nullptr;
  const uint32_t before = Blocks();
  auto* first = new (owner_) QFCPPBITMAP(module, &head, kBitmap);
  auto* second = new (owner_) QFCPPBITMAP(module, &head, kBitmap);
  ASSERT_TRUE(first && second);
  ASSERT_NE(first->instance, nullptr);
  EXPECT_EQ(first->instance, second->instance);
  QFCPPBITMAPINST* shared = first->instance;
  EXPECT_EQ(shared->refCount, 2);
  EXPECT_EQ(head, shared);
  EXPECT_STREQ(shared->name, kBitmap);
  EXPECT_EQ(shared->description.bmPlanes * shared->description.bmBitsPixel, 1);
  EXPECT_GT(shared->description.bmWidth, 0);

  // A missing name links nothing and keeps the holder's bitmap.
  EXPECT_EQ(QFCPPBITMAPINST::FindOrLoad(module, &head, L"NOSUCHBITMAP", owner_), nullptr);
  EXPECT_EQ(second->ChangeBitmap(module, &head, L"NOSUCHBITMAP"), -1);
  EXPECT_EQ(second->instance, shared);
  EXPECT_EQ(walk(head).size(), 1u);
  // The name is matched unit by unit.
  auto* other = new (owner_) QFCPPBITMAP(module, &head, L"#201");
  ASSERT_NE(other->instance, nullptr);
  EXPECT_NE(other->instance, shared);
  // A newly loaded instance goes to the head of the list.
  EXPECT_EQ(head, other->instance);

  first->Delete();
  EXPECT_EQ(shared->refCount, 1);
  // The bitmap must outlive the first holder because the second one still uses it.
  EXPECT_NE(shared->bitmap, nullptr);
  EXPECT_EQ(second->ChangeBitmap(module, &head, L"#201"), 0);  // releases the last hold
  EXPECT_EQ(walk(head), (std::vector<QFCPPLISTENTRY*>{second->instance}));
  // One hold is other's and one is second's, which found #201 already loaded instead of loading it
  // again.
  EXPECT_EQ(second->instance->refCount, 2);
  second->Delete();
  other->Delete();
  EXPECT_EQ(head, nullptr);
  // Equal counts mean that the holders, the instances and their names all went back to the pool.
  EXPECT_EQ(Blocks(), before);
}

// A 32-bit bitmap selected into its own device context, with its pixels open to direct reading.
// The constructor fills it with one colour so that a test can see which pixels were drawn on.
struct Dib {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* pixels = nullptr;
  int width, height;
  Dib(int w, int h, uint32_t fill) : width(w), height(h) {
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down, so pixel (x, y) is at y * width +
    // x. At 32 bits a pixel, rows need no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
    old = SelectObject(dc, bitmap);
    for (int i = 0; i < w * h; ++i) pixels[i] = fill;
  }
  ~Dib() {
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // The top byte of a 32-bit BI_RGB pixel holds no colour, so it is masked off before comparing.
  uint32_t At(int x, int y) const { return pixels[y * width + x] & 0xFFFFFF; }
};

// The symbol's dark bits come out in the colour, the rest of the target is untouched,
// and the target's colours and the process's GDI objects are as they were.
TEST_F(FoundationTest, DrawsASymbolInItsColourOverTheTarget) {
  HMODULE module = GetModuleHandleW(nullptr);
  QFCPPLISTENTRY* head = nullptr;
  auto* symbol = new (owner_) QFCPPBITMAP(module, &head, kBitmap);
  ASSERT_NE(symbol->instance, nullptr);
  constexpr uint32_t kGreen = 0x00FF00, kRed = 0xFF0000;  // DIB order: 0xRRGGBB
  struct Case {
    int32_t colour;
    uint32_t expected;
  };
  // The colour argument has red in its low byte, the pixels have it in bits 16 to 23: 0x7F0000FF
  // therefore comes out as 0xFF0000, and its top byte has no effect. With -1 the target's text
  // colour is used, here blue, which reads as 0x0000FF.
  for (const Case& c : {Case{0x7F0000FF, kRed}, Case{-1, 0x0000FF}}) {
    Dib screen(60, 60, kGreen);
    SetTextColor(screen.dc, RGB(0, 0, 255));  // the reference's text colour, for -1
    SetBkColor(screen.dc, RGB(1, 2, 3));
    // Counted once the target exists, so only objects that DrawSymbol leaves behind can change it.
    const DWORD objects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // The first pair is the centre and the second the size, so the symbol covers 30 - 20 up to but
    // not including 30 + 20, the range 10 to 49 tested below.
    EXPECT_EQ(symbol->DrawSymbol(screen.dc, screen.dc, 30, 30, 40, 40, c.colour), 0);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objects);
    EXPECT_EQ(GetTextColor(screen.dc), RGB(0, 0, 255));
    EXPECT_EQ(GetBkColor(screen.dc), RGB(1, 2, 3));
    int inked = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        const uint32_t p = screen.At(x, y);
        const bool inside = x >= 10 && x < 50 && y >= 10 && y < 50;
        if (!inside) outside += p != kGreen;
        else if (p != kGreen) {
          EXPECT_EQ(p, c.expected) << x << "," << y;
          ++inked;
        }
      }
    EXPECT_EQ(outside, 0);
    // Without this, a call that drew nothing would pass all the pixel checks.
    EXPECT_GT(inked, 0);
  }
  EXPECT_EQ(symbol->DrawSymbol(nullptr, nullptr, 0, 0, 10, 10, 0), 0);
  symbol->Delete();
}

// --- escaping for the report source ---------------------------------------------------

TEST(SourceEscape, EscapesQuotesAndTildesAndCutsBeforeAPair) {
  struct Case {
    const wchar_t* source;
    int32_t size;
    const wchar_t* output;
    int result;
  };
  // The size includes the terminator. For ab and a quote at size 4 there are three usable units; a
  // and b take two, the pair needs two more, and so it is left out whole and the result is -3.
  // Cutting at an ordinary unit returns 0, so 0 does not prove that the whole source was written.
  const Case cases[] = {
      {L"plain", 16, L"plain", 0},
      {L"a\"b\"c", 16, L"a~\"b~\"c", 0},  // two quotes: two units longer
      {L"a~b", 16, L"a~~b", 0},           // a tilde would escape what follows it
      {L"abcdef", 4, L"abc", 0},          // cut after size - 1 units
      {L"ab\"", 4, L"ab", -3},            // the pair does not fit: cut before it
      {L"ab~c", 4, L"ab", -3},
      {L"a\"", 4, L"a~\"", 0},  // fits exactly
      {L"", 1, L"", 0},
      {L"x", 1, L"", 0},
      {L"\"", 2, L"", -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size);
    wchar_t out[32];
    wmemset(out, L'#', 32);
    EXPECT_EQ(bgrEscapeQuotes(c.source, out, c.size), c.result);
    EXPECT_STREQ(out, c.output);
    // The buffer was filled with marks beforehand, so a write one unit past the size would show
    // here.
    EXPECT_EQ(out[c.size], L'#');  // nothing written past the given size
  }
  wchar_t out[4];
  // A null source or output gives -1, and a size below 1 gives -2.
  EXPECT_EQ(bgrEscapeQuotes(nullptr, out, 4), -1);
  EXPECT_EQ(bgrEscapeQuotes(L"a", nullptr, 4), -1);
  EXPECT_EQ(bgrEscapeQuotes(L"a", out, 0), -2);
  EXPECT_EQ(bgrEscapeQuotes(L"a", out, -5), -2);
}

// Random texts of quotes, tildes and letters at random sizes: the output always fits,
// and undoing the escapes gives a prefix of the source (all of it on success).
TEST(SourceEscape, OutputAlwaysUnescapesToAPrefix) {
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 random(20);
  const wchar_t alphabet[] = L"a\"~b";
  for (int round = 0; round < 2000; ++round) {
    std::wstring source(random() % 12, L' ');
    // Taking the remainder by 4 picks one of the four characters and leaves out the array's
    // terminator.
    for (wchar_t& ch : source) ch = alphabet[random() % 4];
    // Sizes run from 1 to 20, while 11 units that all need escaping take 22 and a terminator, so
    // both full and cut outputs occur. The buffer has one unit more, which serves as the mark.
    const int32_t size = static_cast<int32_t>(random() % 20) + 1;
    std::vector<wchar_t> out(size + 1, L'#');
    const int result = bgrEscapeQuotes(source.c_str(), out.data(), size);
    ASSERT_TRUE(result == 0 || result == -3);
    ASSERT_EQ(out[size], L'#');
    std::wstring escaped(out.data()), plain;
    // Undoes the escaping: a tilde is skipped and the unit after it is taken as it is. A tilde at
    // the very end would mean a split pair, and a quote met without a tilde one that was not
    // escaped.
    for (size_t i = 0; i < escaped.size(); ++i) {
      if (escaped[i] == L'~') {
        ASSERT_LT(i + 1, escaped.size()) << "a pair was cut";
        ASSERT_TRUE(escaped[i + 1] == L'"' || escaped[i + 1] == L'~');
        ++i;
      } else {
        ASSERT_NE(escaped[i], L'"') << "an unescaped quote";
      }
      plain += escaped[i];
    }
    ASSERT_EQ(source.compare(0, plain.size(), plain), 0);
    // Tested in this direction only, because an output cut at an ordinary unit also returns 0.
    if (plain.size() == source.size()) {
      ASSERT_EQ(result, 0);
    }
  }
}

}  // namespace
