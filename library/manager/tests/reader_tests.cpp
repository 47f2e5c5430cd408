// The library reader through kxlibdir's factory and the library-manager interface, over
// libraries built byte by byte.
#include "library_image.h"

#include "../src/kxheap.h"

#include <set>

using namespace libimage;

namespace {

// Appends whole pieces, then cuts: ten digits asked for 255 bytes give 25 full runs and "01234". A
// size of 0 gives an empty string; for other sizes piece must not be empty, or the loop would not
// end.
std::string Repeat(const std::string& piece, size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += piece;
  s.resize(bytes);
  return s;
}

// Pseudo-random but repeatable: the same size and seed give the same bytes, so a test can build
// the expected data a second time instead of keeping it. With one seed, a shorter body is the
// beginning of a longer one, and unsigned arithmetic makes the overflow well defined.
std::string Body(size_t bytes, uint32_t seed) {
  std::string s(bytes, '\0');
  for (size_t i = 0; i < bytes; ++i) {
    seed = seed * 1103515245u + 12345u;
    s[i] = char(seed >> 16);
  }
  return s;
}

// A tree of small (1024-byte) nodes:
//   root [k.win m.srw p.fun]
//     left  [d.win f.str]      left [a.apl b.men]
//     right [t.udo w_main.win] right [x.gvo z.xxy]
std::vector<Node> Tree() {
  // The numbers behind the entries are the indexes of the left and right child in this vector, -1
  // for none, so the order of the nodes matters. Each body is the first letter of its name in
  // upper case, which lets a test derive the expected data from the name. Time stamps run from 1
  // to 11.
  return {
      Node{{{"k.win", "", "K", 1}, {"m.srw", "", "M", 2}, {"p.fun", "", "P", 3}}, 1, 2},
      Node{{{"d.win", "", "D", 4}, {"f.str", "", "F", 5}}, 3, -1},
      Node{{{"t.udo", "", "T", 6}, {"w_main.win", "main window", "W", 7}}, -1, 4},
      Node{{{"a.apl", "", "A", 8}, {"b.men", "", "B", 9}}},
      Node{{{"x.gvo", "", "X", 10}, {"z.xxy", "", "Z", 11}}},
  };
}

// A node's own entries come first, then its left subtree, then its right one. The order is
// therefore not alphabetical: k.win of the root stands before a.apl.
const std::vector<std::string> kTreeOrder = {"k.win", "m.srw", "p.fun",      "d.win", "f.str", "a.apl",
                                             "b.men", "t.udo", "w_main.win", "x.gvo", "z.xxy"};

class ReaderTest : public ManagerTest {};

TEST(Factory, VersionNineGivesTheOneManagerOtherVersionsNull) {
  // Starts as a non-null value, so that the null seen after the refused version must have been
  // written by the factory. The return value is 1 in that case too; a caller has to look at the
  // pointer, not at the result.
  IKX_LibraryManager* a = reinterpret_cast<IKX_LibraryManager*>(1);
  EXPECT_EQ(KX_KxlibdirFactory(&a, 8), 1);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(KX_KxlibdirFactory(nullptr, 9), 1);

  IKX_LibraryManager* b = nullptr;
  EXPECT_EQ(KX_KxlibdirFactory(&a, 9), 1);
  EXPECT_EQ(KX_KxlibdirFactory(&b, 9), 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  a->Release();
}

TEST(Factory, FoundByNameInTheLoadedModule) {
  HMODULE module = LoadLibraryW(L"kxlibdir.dll");
  ASSERT_NE(module, nullptr);
  // The detour over void* keeps compilers from warning about a cast between unrelated function
  // types.
  auto factory =
      reinterpret_cast<KX_KxlibdirFactoryFn>(reinterpret_cast<void*>(GetProcAddress(module, "KX_KxlibdirFactory")));
  ASSERT_NE(factory, nullptr);
  IKX_LibraryManager* m = nullptr;
  EXPECT_EQ(factory(&m, 9), 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetEntryCount(), 0);
  // Release runs code of the module, so it has to come before the module's reference is given up.
  m->Release();
  FreeLibrary(module);
}

TEST_F(ReaderTest, OpenRejectsBadArgumentsAndFilesThatAreNoLibrary) {
  // The file itself is valid, as the loop at the end shows. The null results for modes 0 and 4
  // therefore come from the mode alone.
  const std::wstring good = folder.Write(L"good.kxl", BuildFlat({{"a.win", "", "x"}}).bytes);
  EXPECT_EQ(lm->OpenLibrary(nullptr, 1), nullptr);
  EXPECT_EQ(Open(good, 0), nullptr);
  EXPECT_EQ(Open(good, 4), nullptr);
  EXPECT_EQ(Open(folder.Path() + L"\\missing.kxl"), nullptr);
  EXPECT_EQ(Open(folder.Write(L"empty.kxl", {})), nullptr);
  EXPECT_EQ(Open(folder.Write(L"text.kxl", std::vector<uint8_t>(3000, 'q'))), nullptr);

  Image wrongName = BuildFlat({{"a.win", "", "x"}});
  // The name follows the four-byte signature, so 4 + 11 is its twelfth and last character. A
  // comparison that stopped earlier would accept this file.
  wrongName.bytes[4 + 11] = 'x';  // "Korvexstudix"
  EXPECT_EQ(Open(folder.Write(L"name.kxl", wrongName.bytes)), nullptr);

  for (int mode : {1, 2, 3}) {
    LM_LibraryHandle* h = Open(good, mode);
    ASSERT_NE(h, nullptr) << mode;
    EXPECT_EQ(lm->CloseLibrary(h), LM_OK);
  }
}

// A wide-character library is refused as a whole: the test for the ANSI form says 0 and opening
// gives no handle.
TEST_F(ReaderTest, WideCharacterLibraryIsNotReadHere) {
  const std::wstring wide = folder.Write(L"wide.kxl", BuildWideHeader());
  EXPECT_EQ(lm->IsAnsiLibrary(wide.c_str()), 0);
  EXPECT_EQ(Open(wide), nullptr);
}

// Six bytes are enough for a yes, although such a file is far from a usable library; five are too
// few. A missing file and a null path also give 0, so the answer 0 does not tell why.
TEST_F(ReaderTest, IsAnsiLibraryLooksAtTheFirstSixBytes) {
  EXPECT_EQ(lm->IsAnsiLibrary(folder.Write(L"a.kxl", BuildFlat({{"a.win", "", ""}}).bytes).c_str()), 1);
  EXPECT_EQ(lm->IsAnsiLibrary(folder.Write(L"b.kxl", {'H', 'D', 'R', '*', 'K', 'o'}).c_str()), 1);
  EXPECT_EQ(lm->IsAnsiLibrary(folder.Write(L"c.kxl", {'H', 'D', 'R', '*', 'K'}).c_str()), 0);
  EXPECT_EQ(lm->IsAnsiLibrary(folder.Write(L"d.kxl", {'H', 'D', 'R', '#', 'K', 'o'}).c_str()), 0);
  EXPECT_EQ(lm->IsAnsiLibrary((folder.Path() + L"\\none.kxl").c_str()), 0);
  EXPECT_EQ(lm->IsAnsiLibrary(nullptr), 0);
}

TEST_F(ReaderTest, LibraryInfoGivesHeaderValuesAndComment) {
  Options o;
  o.comment = "Order entry, release 3";
  // Has its top bit set, so a value that passed through a signed or narrower type on the way would
  // show.
  o.value1 = 0xCAFEF00D;
  o.value2 = 42;
  LM_LibraryHandle* h = Open(folder.Write(L"info.kxl", BuildFlat({{"a.win", "", ""}}, o).bytes));
  ASSERT_NE(h, nullptr);
  LM_LibraryInfo info{};
  ASSERT_EQ(lm->GetLibraryInfo(h, &info), LM_OK);
  EXPECT_EQ(info.value1, 0xCAFEF00Du);
  EXPECT_EQ(info.value2, 42u);
  EXPECT_STREQ(info.comment, L"Order entry, release 3");
  EXPECT_EQ(lm->GetLibraryInfo(h, nullptr), LM_E_NULL_RECORD);
  EXPECT_EQ(lm->GetLibraryInfo(nullptr, &info), LM_E_NULL_HANDLE);
  EXPECT_EQ(lm->CloseLibrary(h), LM_OK);
}

TEST_F(ReaderTest, LibraryCommentIsCutBeforeTheSecondHeaderValue) {
  Image img = BuildFlat({{"a.win", "", ""}});
  // The comment field starts at offset 28, and 28 + 260 = 288 is where the second header value
  // begins. With the whole field filled, the reader has to stop by length and add the terminator
  // itself: wcslen then finds exactly 260 characters.
  std::memset(&img.bytes[28], 'c', 260);  // no terminator up to offset 288
  LM_LibraryHandle* h = Open(folder.Write(L"long.kxl", img.bytes));
  ASSERT_NE(h, nullptr);
  LM_LibraryInfo info{};
  ASSERT_EQ(lm->GetLibraryInfo(h, &info), LM_OK);
  EXPECT_EQ(wcslen(info.comment), 260u);
  lm->CloseLibrary(h);
}

TEST_F(ReaderTest, FlatLibraryListsRecordsWithCommentsSizesAndTimeStamps) {
  // 300 characters are more than an entry record takes. The listing cuts the comment to 255, while
  // the entry's size stays 10, because size counts the body without the comment.
  const std::string longComment = Repeat("0123456789", 300);
  Image img = BuildFlat({{"d_cust.gvo", "Customer list", Body(1200, 1), 0x5F5E1000},
                         {"d_cust.srd", "", "source", 77},
                         {"n_util.udo", longComment, Body(10, 2), 0xFFFFFFFF}});
  LM_LibraryHandle* h = Open(folder.Write(L"flat.kxl", img.bytes));
  ASSERT_NE(h, nullptr);

  struct Seen {
    std::string name, comment;
    uint32_t time, size;
    uint8_t marker;
  };
  std::vector<Seen> seen;
  // The pattern lives in a writable buffer because ListEntries lower-cases it in place; a string
  // literal must not be passed here.
  std::wstring pattern = L".*";
  ASSERT_EQ(
      lm->ListEntries(
          h, pattern.data(),
          [](const LM_EntryRecord* r, void* user) {
            // Copies the strings and numbers out, so nothing in seen refers to the record once the
            // callback has returned.
            static_cast<std::vector<Seen>*>(user)->push_back({r->name, r->comment, r->timeStamp, r->size, r->marker});
          },
          &seen),
      LM_OK);
  // An odd size is possible only with byte alignment, so this holds the record to its packed
  // layout. A changed field or a lost packing setting stops the build here instead of shifting the
  // fields for callers.
  static_assert(sizeof(LM_EntryRecord) == 269);

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].name, "d_cust.gvo");
  EXPECT_EQ(seen[0].comment, "Customer list");
  EXPECT_EQ(seen[0].time, 0x5F5E1000u);
  EXPECT_EQ(seen[0].size, 1200u);
  EXPECT_EQ(seen[1].name, "d_cust.srd");
  EXPECT_EQ(seen[1].comment, "");
  EXPECT_EQ(seen[1].size, 6u);
  EXPECT_EQ(seen[2].comment, longComment.substr(0, 255));
  EXPECT_EQ(seen[2].time, 0xFFFFFFFFu);
  EXPECT_EQ(seen[2].size, 10u);
  for (const Seen& s : seen) EXPECT_EQ(s.marker, 'x');

  // the entry list holds the same, wide
  ASSERT_EQ(lm->GetEntryCount(), 3);
  LM_EntryListItem* item = lm->GetFirstEntry();
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->name, L"d_cust.gvo");
  EXPECT_STREQ(item->comment, L"Customer list");
  EXPECT_EQ(item->size, 1200u);
  EXPECT_EQ(item->timeStamp, 0x5F5E1000u);
  // The first call moves from the first item to the second, the next one to the third, whose
  // comment was cut.
  lm->GetNextEntry();
  item = lm->GetNextEntry();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(wcslen(item->comment), 255u);
  EXPECT_EQ(Narrow(item->comment), longComment.substr(0, 255));
  // Stepping past the last item leaves the cursor at null, and it stays there: a further step
  // neither starts again at the front nor returns to the last item.
  EXPECT_EQ(lm->GetNextEntry(), nullptr);
  EXPECT_EQ(lm->GetCurrentEntry(), nullptr);
  EXPECT_EQ(lm->GetNextEntry(), nullptr);

  // and reading gives the bodies, comments skipped
  EXPECT_EQ(ReadAll(h, "d_cust.gvo"), Body(1200, 1));
  EXPECT_EQ(ReadAll(h, "n_util.udo"), Body(10, 2));
  // A step of 1 reads the six bytes in six calls, so the position inside a block has to survive
  // from call to call.
  EXPECT_EQ(ReadAll(h, "d_cust.srd", 1), "source");
  EXPECT_EQ(lm->CloseLibrary(h), LM_OK);
}

TEST_F(ReaderTest, MultiNodeTreeListsInPreOrderAndFindsEveryName) {
  // Version "0800" means nodes of 1024 bytes, the size this tree is meant for.
  const std::wstring path = folder.Write(L"tree.kxl", Build(Tree(), {.version = "0800"}).bytes);
  LM_LibraryHandle* h = Open(path);
  ASSERT_NE(h, nullptr);
  int r = 1;
  EXPECT_EQ(List(h, L".*", &r), kTreeOrder);
  EXPECT_EQ(r, LM_OK);
  for (const std::string& name : kTreeOrder) {
    std::wstring w(name.begin(), name.end());
    EXPECT_EQ(lm->EntryExists(h, w.c_str()), LM_OK) << name;
    EXPECT_EQ(ReadAll(h, name), std::string(1, char(std::toupper(name[0])))) << name;
  }
  // The absent names end the search in different places. "c.win" goes left twice and then lacks a
  // right link behind b.men; "l.win" lies inside the root's range; "q.win" lacks a left link
  // before t.udo; "y.win" falls between the two names of the last node.
  for (const wchar_t* absent : {L"0.win", L"c.win", L"l.win", L"q.win", L"y.win", L"zz.win"})
    EXPECT_EQ(lm->EntryExists(h, absent), LM_E_NOT_FOUND) << Narrow(absent);
  EXPECT_EQ(lm->CloseLibrary(h), LM_OK);
}

TEST_F(ReaderTest, NodeSizeFollowsTheVersionField) {
  struct Case {
    const char* version;
    uint32_t nodeSize;
  };
  // Seven versions have the large nodes. Close neighbours such as "0100" and "0302", and text that
  // is no number, fall back to 1024 bytes, so the version is not compared as a range.
  const Case cases[] = {{"0200", 3072}, {"0300", 3072}, {"0301", 3072}, {"0400", 3072}, {"0500", 3072}, {"0600", 3072},
                        {"0700", 3072}, {"0800", 1024}, {"0100", 1024}, {"0302", 1024}, {"abcd", 1024}};
  for (const Case& c : cases) {
    // Fill each node almost to its end, so that a wrong node size loses entries.
    const size_t perNode = (c.nodeSize - 32) / (24 + 21);
    std::vector<Node> nodes(3);
    std::vector<std::string> expected;
    // The root gets m, its left child a and its right child t, which keeps the names sorted across
    // the tree as the search requires.
    const char prefix[] = {'m', 'a', 't'};
    nodes[0].left = 1;
    nodes[0].right = 2;
    for (int n : {0, 1, 2})
      for (size_t k = 0; k < perNode; ++k) {
        char name[32];
        // The name has 20 characters and a terminator. With the 24-byte fixed part an entry takes
        // 45 bytes, and after the 32-byte node head (3072 - 32) / 45 gives 67 entries, (1024 - 32)
        // / 45 gives 22.
        snprintf(name, sizeof name, "%c%04zu_entry_name.win", prefix[n], k);  // 20 + 1
        nodes[size_t(n)].entries.push_back({name, "", name, uint32_t(k)});
        expected.push_back(name);
      }
    Image img = Build(nodes, {.version = c.version});
    EXPECT_EQ(img.nodeSize, c.nodeSize);
    LM_LibraryHandle* h = Open(folder.Write(L"version.kxl", img.bytes));
    ASSERT_NE(h, nullptr) << c.version;
    std::vector<std::string> listed = List(h);
    // The number of names is compared as well as the set, because a set would hide a name listed
    // twice.
    EXPECT_EQ(listed.size(), expected.size()) << c.version;
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
              std::set<std::string>(expected.begin(), expected.end()))
        << c.version;
    // The last name sits at the far end of the right child, so finding it needs the right link and
    // the right node size.
    const std::string& last = expected.back();
    EXPECT_EQ(ReadAll(h, last), last) << c.version;
    EXPECT_EQ(lm->CloseLibrary(h), LM_OK);
  }
}

TEST_F(ReaderTest, NameBetweenFirstAndLastLivesInTheNodeOrNowhere) {
  std::vector<Node> nodes = Tree();
  // A search compares a name with the first and last of a node before it follows a link. "l.win"
  // lies between k.win and p.fun, so it stays in the root, is not found there, and the left child
  // is not tried. The listing visits the nodes without comparing and does show it.
  nodes[1].entries.push_back({"l.win", "", "L", 0});  // between k and p, but in the left node
  LM_LibraryHandle* h = Open(folder.Write(L"misplaced.kxl", Build(nodes, {.version = "0800"}).bytes));
  ASSERT_NE(h, nullptr);
  std::vector<std::string> listed = List(h);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "l.win"), listed.end());
  EXPECT_EQ(lm->EntryExists(h, L"l.win"), LM_E_NOT_FOUND);
  std::wstring name = L"l.win";
  EXPECT_EQ(lm->OpenEntry(h, name.data(), 1, 0), LM_E_NOT_FOUND);
  lm->CloseLibrary(h);
}

TEST_F(ReaderTest, FirstAndLastNamesAreFoundWithoutScanningTheNode) {
  Image img = Build(Tree(), {.version = "0800"});
  // The count at offset 20 serves the scan between the first and last entry, which are reached
  // without it. So k.win and p.fun are found, m.srw is not, and a.apl is still sent down the left
  // link by comparison with k.win.
  img.PutU16(img.nodes[0] + 20, 0);  // the root claims no entries
  LM_LibraryHandle* h = Open(folder.Write(L"count.kxl", img.bytes));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(lm->EntryExists(h, L"k.win"), LM_OK);
  EXPECT_EQ(lm->EntryExists(h, L"p.fun"), LM_OK);
  EXPECT_EQ(lm->EntryExists(h, L"m.srw"), LM_E_NOT_FOUND);
  EXPECT_EQ(lm->EntryExists(h, L"a.apl"), LM_OK);
  lm->CloseLibrary(h);
}

TEST_F(ReaderTest, EmptyNodeEndsTheSearch) {
  Image img = Build(Tree(), {.version = "0800"});
  // It is the field at offset 22 that makes a node empty for the search; a zero count at offset 20
  // does not stop it. Both d.win and a.apl need this node, while x.gvo takes the root's right link
  // and does not meet it.
  img.PutU16(img.nodes[1] + 22, 0);  // the left node is empty: its subtree is not searched
  LM_LibraryHandle* h = Open(folder.Write(L"emptynode.kxl", img.bytes));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(lm->EntryExists(h, L"d.win"), LM_E_NOT_FOUND);
  EXPECT_EQ(lm->EntryExists(h, L"a.apl"), LM_E_NOT_FOUND);
  EXPECT_EQ(lm->EntryExists(h, L"x.gvo"), LM_OK);
  lm->CloseLibrary(h);
}

TEST_F(ReaderTest, NodeWithoutSignatureEndsItsSubtree) {
  Image img = Build(Tree(), {.version = "0800"});
  // The right child keeps a valid signature in other letter case and must go on working. The left
  // child loses its signature, and with it go its own two names and the two of the node below it.
  std::memcpy(&img.bytes[img.nodes[2]], "nod*", 4);  // compared without regard to case
  std::memcpy(&img.bytes[img.nodes[1]], "XXXX", 4);
  LM_LibraryHandle* h = Open(folder.Write(L"sig.kxl", img.bytes));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(List(h), (std::vector<std::string>{"k.win", "m.srw", "p.fun", "t.udo", "w_main.win", "x.gvo", "z.xxy"}));
  EXPECT_EQ(lm->EntryExists(h, L"a.apl"), LM_E_NOT_FOUND);
  EXPECT_EQ(lm->EntryExists(h, L"z.xxy"), LM_OK);
  lm->CloseLibrary(h);
}

TEST_F(ReaderTest, LibraryAppendedToAnExecutableIsFoundThroughItsTrailer) {
  Options o;
  // An odd offset beyond 65535, so the start of the library is neither aligned nor small enough
  // for 16 bits.
  o.junkBefore = 70001;
  o.trailer = true;
  o.version = "0800";
  Image img = Build(Tree(), o);
  // The trailer is looked for in these kinds of file, and "APP.DLL" shows that the extension may
  // be in upper case.
  for (const wchar_t* name : {L"app.exe", L"APP.DLL", L"ctl.ocx"}) {
    LM_LibraryHandle* h = Open(folder.Write(name, img.bytes));
    ASSERT_NE(h, nullptr) << Narrow(name);
    EXPECT_EQ(List(h), kTreeOrder);
    EXPECT_EQ(ReadAll(h, "w_main.win"), "W");
    EXPECT_EQ(lm->CloseLibrary(h), LM_OK);
  }
  // other files are read from their first byte, trailer or not
  EXPECT_EQ(Open(folder.Write(L"app.kxl", img.bytes)), nullptr);
  // IsAnsiLibrary does not follow the trailer. It sees the bytes before the library and says 0 for
  // a file that OpenLibrary has just opened.
  EXPECT_EQ(lm->IsAnsiLibrary((folder.Path() + L"\\app.exe").c_str()), 0);

  // an executable without trailer is a library only if it starts with one
  Image plain = Build(Tree(), {.version = "0800"});
  LM_LibraryHandle* h = Open(folder.Write(L"plain.exe", plain.bytes));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(List(h), kTreeOrder);
  lm->CloseLibrary(h);
  // The trailer's signature starts 512 bytes before the end. Without it the file is read from its
  // first byte, where there is no library header.
  img.bytes[img.bytes.size() - 512] = 'X';  // "XRL*"
  EXPECT_EQ(Open(folder.Write(L"notrailer.exe", img.bytes)), nullptr);

  // a trailer that points behind the file
  img.bytes[img.bytes.size() - 512] = 'T';
  // The start of the library stands 4 bytes into the trailer, at size - 508. The signature was
  // restored first, so the refusal must come from the offset.
  img.PutU32(img.bytes.size() - 508, uint32_t(img.bytes.size() + 10));
  EXPECT_EQ(Open(folder.Write(L"behind.exe", img.bytes)), nullptr);
}

TEST_F(ReaderTest, ReadingFollowsTheChainOfDataBlocks) {
  struct Case {
    const char* label;
    size_t comment, body;
    bool reverse;
    uint32_t step;
  };
  // A block takes 512 bytes: 10 of head, 502 of data. The comment comes first in the same chain,
  // so with a comment of 700 the body starts 198 bytes into the second block. The step sizes range
  // from 7 bytes to more than the whole body, to meet block borders at different points.
  const Case cases[] = {
      {"empty body", 0, 0, false, 100},
      {"one byte", 0, 1, false, 100},
      {"exactly one block", 0, 502, false, 502},
      {"exactly two blocks with comment", 4, 1000, false, 7},
      {"comment spans blocks", 700, 300, false, 64},
      {"beyond the read-ahead", 20, 502 * 40 + 3, false, 5000},
      {"blocks laid out backwards", 10, 502 * 40, true, 333},
      {"one big read", 0, 30000, true, 1 << 20},
  };
  for (const Case& c : cases) {
    const std::string comment = Repeat("c", c.comment), body = Body(c.body, uint32_t(c.body));
    Options o;
    o.reverseBlocks = c.reverse;
    // The second entry shows that a read, however long, leaves the handle fit for the next entry
    // and that the bytes of f.win do not leak into e.win.
    Image img = BuildFlat({{"e.win", comment, body}, {"f.win", "", "after"}}, o);
    LM_LibraryHandle* h = Open(folder.Write(L"read.kxl", img.bytes));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ReadAll(h, "e.win", c.step), body) << c.label;
    EXPECT_EQ(ReadAll(h, "f.win"), "after") << c.label;
    // Holds for 502 and for 4 + 1000 = 1004. Data that fill their blocks exactly must end with a
    // zero link in the last full block, not with an extra empty one; otherwise the cases labelled
    // "exactly" would test something else.
    if ((c.comment + c.body) % 502 == 0 && c.body) {
      EXPECT_EQ(img.U32(img.blocks["e.win"].back() + 4), 0u);
    }
    lm->CloseLibrary(h);
  }
}

TEST_F(ReaderTest, ReadReturnsWhatIsLeftThenZero) {
  LM_LibraryHandle* h = Open(folder.Write(L"left.kxl", BuildFlat({{"e.win", "note", "abcdefgh"}}).bytes));
  ASSERT_NE(h, nullptr);
  std::wstring name = L"e.win";
  ASSERT_EQ(lm->OpenEntry(h, name.data(), 1, 0), LM_OK);
  char buf[16] = {};
  // The body has 8 bytes: 4 are delivered, then the 4 that remain although 10 were asked for, then
  // 0. The end is a plain 0 that can be asked for again, not an error, and the 4 bytes of comment
  // do not appear in the count.
  EXPECT_EQ(lm->ReadEntry(h, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_EQ(lm->ReadEntry(h, buf, 10), 4);
  EXPECT_EQ(std::string(buf, 4), "efgh");
  EXPECT_EQ(lm->ReadEntry(h, buf, 10), 0);
  EXPECT_EQ(lm->ReadEntry(h, buf, 10), 0);
  EXPECT_EQ(lm->CloseEntry(h), LM_OK);
  lm->CloseLibrary(h);
}

TEST_F(ReaderTest, NamesAreLowerCasedInTheCallersBufferByOpenEntryOnly) {
  LM_LibraryHandle* h = Open(folder.Write(L"case.kxl", BuildFlat({{"w_main.win", "", "W"}}).bytes));
  ASSERT_NE(h, nullptr);
  // These are arrays, not pointers to literals, because OpenEntry and ListEntries write the
  // lower-case form back into them. EntryExists finds the name just as well but leaves the
  // caller's text alone.
  wchar_t exists[] = L"W_MAIN.WIN";
  EXPECT_EQ(lm->EntryExists(h, exists), LM_OK);
  EXPECT_STREQ(exists, L"W_MAIN.WIN");
  wchar_t open[] = L"W_MAIN.WIN";
  EXPECT_EQ(lm->OpenEntry(h, open, 1, 0), LM_OK);
  EXPECT_STREQ(open, L"w_main.win");
  EXPECT_EQ(lm->CloseEntry(h), LM_OK);
  wchar_t pattern[] = L"^W_";
  // A null callback is allowed: the listing then fills the manager's lists only.
  EXPECT_EQ(lm->ListEntries(h, pattern, nullptr, nullptr), LM_OK);
  EXPECT_STREQ(pattern, L"^w_");
  EXPECT_EQ(lm->GetEntryCount(), 1);
  lm->CloseLibrary(h);
}

TEST_F(ReaderTest, ListsAccumulateUntilAnyLibraryCloses) {
  const std::wstring pathA = folder.Write(L"a.kxl", Build(Tree(), {.version = "0800"}).bytes);
  const std::wstring pathB = folder.Write(L"b.kxl", BuildFlat({{"q.win", "", "Q"}}).bytes);
  LM_LibraryHandle* a = Open(pathA);
  LM_LibraryHandle* b = Open(pathB);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);

  std::wstring all = L".*";
  EXPECT_EQ(lm->ListEntries(a, all.data(), nullptr, nullptr), LM_OK);  // lists only
  EXPECT_EQ(lm->GetEntryCount(), 11);
  EXPECT_EQ(lm->GetSourceCount(), 10);  // every compiled object: all but m.srw
  EXPECT_EQ(lm->ListEntries(a, all.data(), nullptr, nullptr), LM_OK);
  // A second listing appends and does not look for repetition, so the 11 entries stand there
  // twice. The lists belong to the manager, not to the library.
  EXPECT_EQ(lm->GetEntryCount(), 22);

  // the cursor: appending left it on the last item
  ASSERT_NE(lm->GetCurrentEntry(), nullptr);
  EXPECT_STREQ(lm->GetCurrentEntry()->name, L"z.xxy");
  EXPECT_STREQ(lm->GetFirstEntry()->name, L"k.win");
  EXPECT_STREQ(lm->GetNextEntry()->name, L"m.srw");
  EXPECT_STREQ(lm->GetCurrentEntry()->name, L"m.srw");

  // source items carry the library opened last (b), though a was listed
  LM_SourceListItem* s = lm->GetFirstSource();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->sourceName, L"k.srw");
  // The path is that of b, from which nothing was listed. Code that needs the true origin of a
  // source item can rely on this path only if the listed library was also the last one opened.
  EXPECT_EQ(std::wstring(s->libraryPath), pathB);
  std::vector<std::string> sources;
  for (; s; s = lm->GetNextSource()) sources.push_back(Narrow(s->sourceName));
  // Both listings added ten source items, so the first ten are compared. Each takes the object's
  // name with the extension of its source form, such as "p.srf" for p.fun.
  EXPECT_EQ(std::vector<std::string>(sources.begin(), sources.begin() + 10),
            (std::vector<std::string>{"k.srw", "p.srf", "d.srw", "f.srs", "a.sra", "b.srm", "t.sru", "w_main.srw",
                                      "x.srg", "z.srx"}));
  EXPECT_EQ(lm->GetCurrentSource(), nullptr);

  // Closing b empties lists that were filled from a, so items obtained earlier must not be used
  // after a library is closed.
  EXPECT_EQ(lm->CloseLibrary(b), LM_OK);
  EXPECT_EQ(lm->GetEntryCount(), 0);
  EXPECT_EQ(lm->GetSourceCount(), 0);
  EXPECT_EQ(lm->GetFirstEntry(), nullptr);
  EXPECT_EQ(lm->GetFirstSource(), nullptr);
  EXPECT_EQ(lm->ListEntries(a, all.data(), nullptr, nullptr), LM_OK);
  EXPECT_EQ(lm->CloseLibrary(nullptr), LM_E_NULL_HANDLE);  // empties the lists all the same
  EXPECT_EQ(lm->GetEntryCount(), 0);
  EXPECT_EQ(lm->CloseLibrary(a), LM_OK);
}

TEST_F(ReaderTest, EveryErrorCode) {
  const std::wstring path = folder.Write(L"errors.kxl", BuildFlat({{"e.win", "", "data"}}).bytes);
  LM_LibraryHandle* h = Open(path);
  ASSERT_NE(h, nullptr);
  std::wstring name = L"e.win", missing = L"none.win", pattern = L".*";
  char buf[8];
  LM_LibraryInfo info{};

  // null handle
  EXPECT_EQ(lm->CloseLibrary(nullptr), LM_E_NULL_HANDLE);
  EXPECT_EQ(lm->GetLibraryInfo(nullptr, &info), LM_E_NULL_HANDLE);
  EXPECT_EQ(lm->ListEntries(nullptr, pattern.data(), nullptr, nullptr), LM_E_NULL_HANDLE);
  EXPECT_EQ(lm->OpenEntry(nullptr, name.data(), 1, 0), LM_E_NULL_HANDLE);
  EXPECT_EQ(lm->ReadEntry(nullptr, buf, 1), LM_E_NULL_HANDLE);
  EXPECT_EQ(lm->CloseEntry(nullptr), LM_E_NULL_HANDLE);
  EXPECT_EQ(lm->EntryExists(nullptr, name.c_str()), LM_E_NULL_HANDLE);
  // a pointer that is no open handle of this manager
  LM_LibraryHandle* bogus = reinterpret_cast<LM_LibraryHandle*>(buf);
  EXPECT_EQ(lm->ReadEntry(bogus, buf, 1), LM_E_NULL_HANDLE);

  EXPECT_EQ(lm->GetLibraryInfo(h, nullptr), LM_E_NULL_RECORD);
  EXPECT_EQ(lm->ListEntries(h, nullptr, nullptr, nullptr), LM_E_BAD_PATTERN);
  std::wstring bad = L"*";
  EXPECT_EQ(lm->ListEntries(h, bad.data(), nullptr, nullptr), LM_E_BAD_PATTERN);
  // An entry takes mode 1 or 3, while a library can also be opened in mode 2. Mode 3 is a valid
  // mode here, so on a library opened for reading it gets a code of its own, LM_E_READ_ONLY.
  EXPECT_EQ(lm->OpenEntry(h, name.data(), 2, 0), LM_E_BAD_MODE);
  EXPECT_EQ(lm->OpenEntry(h, name.data(), 0, 0), LM_E_BAD_MODE);
  EXPECT_EQ(lm->OpenEntry(h, nullptr, 1, 0), LM_E_NULL_NAME);
  EXPECT_EQ(lm->EntryExists(h, nullptr), LM_E_NULL_NAME);
  EXPECT_EQ(lm->OpenEntry(h, missing.data(), 1, 0), LM_E_NOT_FOUND);
  EXPECT_EQ(lm->EntryExists(h, missing.c_str()), LM_E_NOT_FOUND);
  // Without an open entry the two calls answer differently: closing says that nothing is open,
  // reading says that the handle is not readable.
  EXPECT_EQ(lm->CloseEntry(h), LM_E_NOT_OPEN);
  EXPECT_EQ(lm->ReadEntry(h, buf, 1), LM_E_NOT_READABLE);
  EXPECT_EQ(lm->OpenEntry(h, name.data(), 3, 0), LM_E_READ_ONLY);

  ASSERT_EQ(lm->OpenEntry(h, name.data(), 1, 0), LM_OK);
  EXPECT_EQ(lm->ReadEntry(h, nullptr, 1), LM_E_NULL_BUFFER);
  EXPECT_EQ(lm->ReadEntry(h, buf, 0), LM_E_ZERO_COUNT);
  // A handle has room for one open entry. Until it is closed, even the mere question whether a
  // name exists is refused, also for the name that is open.
  EXPECT_EQ(lm->OpenEntry(h, name.data(), 1, 0), LM_E_BUSY);
  EXPECT_EQ(lm->EntryExists(h, name.c_str()), LM_E_BUSY);
  EXPECT_EQ(lm->ReadEntry(h, buf, 8), 4);
  EXPECT_EQ(lm->CloseLibrary(h), LM_OK);  // closes the open entry first

  // library modes 2 and 3
  LM_LibraryHandle* w = Open(path, 3);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(lm->OpenEntry(w, name.data(), 1, 0), LM_E_NOT_READABLE);
  // The call reports that nothing was opened, and the CloseEntry after it confirms this: a caller
  // must not treat this code as an open entry. The same holds in mode 2, where reading still
  // works.
  EXPECT_EQ(lm->OpenEntry(w, name.data(), 3, 0), LM_S_NOTHING_OPENED);
  EXPECT_EQ(lm->CloseEntry(w), LM_E_NOT_OPEN);
  EXPECT_EQ(lm->CloseLibrary(w), LM_OK);
  LM_LibraryHandle* u = Open(path, 2);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(lm->OpenEntry(u, name.data(), 3, 0), LM_S_NOTHING_OPENED);
  EXPECT_EQ(lm->CloseEntry(u), LM_E_NOT_OPEN);
  EXPECT_EQ(ReadAll(u, "e.win"), "data");
  EXPECT_EQ(lm->CloseLibrary(u), LM_OK);
  EXPECT_EQ(lm->CloseLibrary(u), LM_E_NULL_HANDLE);  // closed handles are forgotten
}

TEST_F(ReaderTest, NodeBehindTheEndOfTheFile) {
  Image img = Build(Tree(), {.version = "0800"});
  // The link at offset 4 now points 4096 bytes past the end. A search that needs the left child
  // reports this with its own code, whereas the listing drops the subtree and still returns LM_OK.
  // Names on the right are not affected.
  img.PutU32(img.nodes[0] + 4, uint32_t(img.bytes.size() + 4096));  // root's left link
  LM_LibraryHandle* h = Open(folder.Write(L"beyond.kxl", img.bytes));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(lm->EntryExists(h, L"a.apl"), LM_E_NODE_BEYOND_END);
  std::wstring name = L"d.win";
  EXPECT_EQ(lm->OpenEntry(h, name.data(), 1, 0), LM_E_NODE_BEYOND_END);
  int r = 1;
  EXPECT_EQ(List(h, L".*", &r),
            (std::vector<std::string>{"k.win", "m.srw", "p.fun", "t.udo", "w_main.win", "x.gvo", "z.xxy"}));
  EXPECT_EQ(r, LM_OK);  // the subtree ends silently
  EXPECT_EQ(lm->EntryExists(h, L"z.xxy"), LM_OK);
  lm->CloseLibrary(h);
}

TEST_F(ReaderTest, CircleOfNodesIsAnError) {
  Image img = Build(Tree(), {.version = "0800"});
  // The listing passes the root (3 names), its left child (2) and this node (2), then meets the
  // root again and stops, which gives 7. The right half is not reached.
  img.PutU32(img.nodes[3] + 4, img.nodes[0]);  // a.apl's node points back to the root
  LM_LibraryHandle* h = Open(folder.Write(L"circle.kxl", img.bytes));
  ASSERT_NE(h, nullptr);
  int r = 0;
  List(h, L".*", &r);
  EXPECT_EQ(r, LM_E_FILE);
  EXPECT_EQ(lm->GetEntryCount(), 7) << "what was listed before the circle stays listed";
  // a name smaller than every name runs down the left links into the circle
  EXPECT_EQ(lm->EntryExists(h, L"0.win"), LM_E_FILE);
  // b.men is found in the node itself, before its link back is followed, so a circle does no harm
  // to names that lie in front of it.
  EXPECT_EQ(lm->EntryExists(h, L"b.men"), LM_OK);
  lm->CloseLibrary(h);
}

TEST_F(ReaderTest, DamagedChainsOfDataBlocksEndInAnError) {
  struct Case {
    const char* label;
    void (*damage)(Image&);
    bool onlyRightBytes;  // what is delivered before the error is e.win's own data
  };
  // The damage is done through offsets in a block: the link is at 4, the used count at 8, and b[1]
  // is the second of e.win's four blocks. Two cases can deliver bytes that differ from e.win's
  // own: a link into f.win brings in that entry's data, and a zero count leaves out 502 bytes, so
  // what follows moves forward.
  const Case cases[] = {
      {"block links to itself",
       [](Image& i) {
         auto& b = i.blocks["e.win"];
         i.PutU32(b[1] + 4, b[1]);
       },
       true},
      {"block links backwards",
       [](Image& i) {
         auto& b = i.blocks["e.win"];
         i.PutU32(b[2] + 4, b[0]);
       },
       true},
      {"block behind the file",
       [](Image& i) {
         auto& b = i.blocks["e.win"];
         i.PutU32(b[1] + 4, uint32_t(i.bytes.size()));
       },
       true},
      {"block cut by the end",
       [](Image& i) {
         auto& b = i.blocks["e.win"];
         i.PutU32(b[1] + 4, uint32_t(i.bytes.size() - 8));
       },
       true},
      {"used count too big",
       [](Image& i) {
         auto& b = i.blocks["e.win"];
         // One more than the 502 data bytes a block can hold.
         i.PutU16(b[1] + 8, 503);
       },
       true},
      {"chain ends early",
       [](Image& i) {
         auto& b = i.blocks["e.win"];
         i.PutU32(b[1] + 4, 0);
       },
       true},
      {"block links to the root node",
       [](Image& i) {
         auto& b = i.blocks["e.win"];
         i.PutU32(b[1] + 4, i.nodes[0]);
       },
       true},
      {"block links to a partial block",
       [](Image& i) {
         auto& b = i.blocks["e.win"];
         // Only 100 bytes are left from there to the end, enough for a block's head but not for
         // the whole block. The 8 bytes of the earlier case are too few even for the head.
         i.PutU32(b[1] + 4, uint32_t(i.bytes.size() - 100));
       },
       true},
      {"block links into another entry", [](Image& i) { i.PutU32(i.blocks["e.win"][1] + 4, i.blocks["f.win"][0]); },
       false},
      {"used count zero",
       [](Image& i) {
         auto& b = i.blocks["e.win"];
         i.PutU16(b[1] + 8, 0);
       },
       false},
      {"data length shorter than the chain", [](Image& i) { i.PutU32(i.entries["e.win"] + 12, 502 * 3); }, true},
      {"data length zero", [](Image& i) { i.PutU32(i.entries["e.win"] + 12, 0); }, true},
  };
  for (const Case& c : cases) {
    // e.win fills four blocks with 2008 bytes, f.win three with 1506. Different seeds make bytes
    // from the wrong entry visible.
    Image img = BuildFlat({{"e.win", "", Body(502 * 4, 9)}, {"f.win", "", Body(502 * 3, 7)}});
    c.damage(img);
    LM_LibraryHandle* h = Open(folder.Write(L"chain.kxl", img.bytes));
    ASSERT_NE(h, nullptr);
    int r = 0;
    const std::string got = ReadAll(h, "e.win", 100, &r);
    EXPECT_EQ(r, LM_E_FILE) << c.label;
    // An upper bound for what a damaged chain may deliver: going round a circle of blocks would
    // soon produce more bytes than the file has.
    EXPECT_LE(got.size(), img.bytes.size()) << c.label;
    if (c.onlyRightBytes) {
      // Data delivered before the error must be a true beginning of the body; with nothing
      // delivered the comparison is between empty strings.
      EXPECT_EQ(got, Body(502 * 4, 9).substr(0, got.size())) << c.label;
    }
    // The error belongs to one entry. The same handle must still read the undamaged one
    // completely.
    EXPECT_EQ(ReadAll(h, "f.win"), Body(502 * 3, 7)) << c.label;
    lm->CloseLibrary(h);
  }
}

TEST_F(ReaderTest, FileCutInsideTheLastDataBlockFailsTheRead) {
  // e.win's last block is the file's last block; its data end 20 bytes into it.
  const std::string body = Body(502 + 20, 5);
  const Image img = BuildFlat({{"e.win", "", body}});
  const uint32_t last = img.blocks.at("e.win").back();
  // The sizes below are worked out from this layout, so the test stops if the block is not the
  // last thing in the file.
  ASSERT_EQ(last + 512, img.bytes.size());
  std::vector<size_t> sizes;
  for (size_t k = 1; k <= 10; ++k) {
    // A block has to be present with all its 512 bytes. Losing a single byte behind the 20 that
    // are used already makes the read fail, though no data are missing.
    sizes.push_back(img.bytes.size() - k);  // cut in the block's unused bytes
    sizes.push_back(last + 10 + 20 - k);    // cut in its data or its 10-byte head
  }
  for (size_t size : sizes) {
    const std::vector<uint8_t> cut(img.bytes.begin(), img.bytes.begin() + ptrdiff_t(size));
    LM_LibraryHandle* h = Open(folder.Write(L"cut.kxl", cut));
    ASSERT_NE(h, nullptr) << size;
    int r = 0;
    const std::string got = ReadAll(h, "e.win", 4096, &r);
    EXPECT_EQ(r, LM_E_FILE) << "file of " << size << " bytes";
    EXPECT_EQ(got, body.substr(0, got.size())) << size;
    lm->CloseLibrary(h);
  }
}

TEST_F(ReaderTest, TruncatedLibraryStillListsEveryEntry) {
  std::vector<Node> tree = Tree();
  for (Node& n : tree)
    for (Entry& e : n.entries) e.comment = "about " + e.name;
  const Image img = Build(tree, {.version = "0800"});
  // Nodes lie before the data: cut behind the first three entries' blocks.
  const size_t cut = img.dataStart + 3 * 512 + 100;
  const std::vector<uint8_t> bytes(img.bytes.begin(), img.bytes.begin() + ptrdiff_t(cut));
  LM_LibraryHandle* h = Open(folder.Write(L"truncated.kxl", bytes));
  ASSERT_NE(h, nullptr);
  int r = 1;
  EXPECT_EQ(List(h, L".*", &r), kTreeOrder);
  EXPECT_EQ(r, LM_OK);
  // Walks the list that List has just filled. Opening and reading entries inside the loop does not
  // move the cursor.
  for (LM_EntryListItem* item = lm->GetFirstEntry(); item; item = lm->GetNextEntry()) {
    const std::string name = Narrow(item->name);
    const bool whole = img.blocks.at(name).back() + 512 <= cut;
    // Names come from the nodes and comments from the data blocks. An entry whose block is cut is
    // therefore listed with its name and an empty comment, and only reading it gives the error.
    EXPECT_EQ(Narrow(item->comment), whole ? "about " + name : "") << name;
    int read = 0;
    ReadAll(h, name, 4096, &read);
    EXPECT_EQ(read, whole ? 0 : LM_E_FILE) << name;
  }
  lm->CloseLibrary(h);
}

TEST_F(ReaderTest, DamagedEntryIsListedWithTheWholeDirectory) {
  struct Case {
    const char* label;
    void (*damage)(Image&, uint32_t entry);
  };
  // The fixed part of an entry holds the first block at offset 8, the data length at 12 and the
  // comment length at 20. None of them is needed to find the next entry in the node, which is why
  // the directory stays complete.
  const Case cases[] = {
      {"first block behind the file", [](Image& i, uint32_t e) { i.PutU32(e + 8, uint32_t(i.bytes.size())); }},
      {"first block 0", [](Image& i, uint32_t e) { i.PutU32(e + 8, 0); }},
      {"data length 0", [](Image& i, uint32_t e) { i.PutU32(e + 12, 0); }},
      {"data length 0xFFFFFFFF", [](Image& i, uint32_t e) { i.PutU32(e + 12, 0xFFFFFFFF); }},
      {"comment length 0xFFFF", [](Image& i, uint32_t e) { i.PutU16(e + 20, 0xFFFF); }},
  };
  for (const char* damaged : {"k.win", "w_main.win"}) {  // in the root, in a child node
    for (const Case& c : cases) {
      Image img = Build(Tree(), {.version = "0800"});
      c.damage(img, img.entries.at(damaged));
      LM_LibraryHandle* h = Open(folder.Write(L"entry.kxl", img.bytes));
      ASSERT_NE(h, nullptr);
      int r = 1;
      EXPECT_EQ(List(h, L".*", &r), kTreeOrder) << damaged << ": " << c.label;
      EXPECT_EQ(r, LM_OK) << damaged << ": " << c.label;
      int read = 0;
      // Listing succeeded, so the damage must come out here, when the data are asked for.
      ReadAll(h, damaged, 4096, &read);
      EXPECT_EQ(read, LM_E_FILE) << damaged << ": " << c.label;
      EXPECT_EQ(ReadAll(h, "x.gvo"), "X") << damaged << ": " << c.label;
      lm->CloseLibrary(h);
    }
  }
}

TEST_F(ReaderTest, EntryThatCannotBeParsedEndsItsNodeNotTheListing) {
  for (uint16_t nameLength : {uint16_t(0), uint16_t(0xFFFF)}) {
    Image img = Build(Tree(), {.version = "0800"});
    // The length of the name decides where the next entry starts. With 0 or 0xFFFF in t.udo,
    // w_main.win behind it cannot be reached either.
    img.PutU16(img.entries.at("t.udo") + 22, nameLength);  // first of its child node
    LM_LibraryHandle* h = Open(folder.Write(L"names.kxl", img.bytes));
    ASSERT_NE(h, nullptr);
    int r = 0;
    std::vector<std::string> expected = kTreeOrder;
    // Two names are missing, but x.gvo and z.xxy from the node below are still expected. The
    // listing goes on past the bad node and reports LM_E_FILE at its end.
    std::erase_if(expected, [](const std::string& n) { return n == "t.udo" || n == "w_main.win"; });
    EXPECT_EQ(List(h, L".*", &r), expected) << nameLength;
    EXPECT_EQ(r, LM_E_FILE) << nameLength;
    lm->CloseLibrary(h);
  }
}

TEST_F(ReaderTest, EntryFieldsThatDoNotFitTheFileAreErrors) {
  struct Case {
    const char* label;
    void (*damage)(Image&);
    int listed;  // the listing's result; the entry is listed unless its name is damaged
    int opened;  // OpenEntry's result
  };
  // The entry has 8 bytes of data, "note" and "body", so a comment length of 500 cannot be right.
  // A name length of 4000 exceeds both node sizes, and a length of 3 ends at the w of "e.win",
  // where no terminator stands.
  const Case cases[] = {
      {"length larger than the file", [](Image& i) { i.PutU32(i.entries["e.win"] + 12, 0x7FFFFFFF); }, LM_OK,
       LM_E_FILE},
      {"comment longer than the data", [](Image& i) { i.PutU16(i.entries["e.win"] + 20, 500); }, LM_OK, LM_E_FILE},
      {"first block behind the file", [](Image& i) { i.PutU32(i.entries["e.win"] + 8, 0x10000000); }, LM_OK, LM_E_FILE},
      {"name runs out of the node", [](Image& i) { i.PutU16(i.entries["e.win"] + 22, 4000); }, LM_E_FILE, LM_E_FILE},
      {"name without terminator", [](Image& i) { i.PutU16(i.entries["e.win"] + 22, 3); }, LM_E_FILE, LM_E_FILE},
      {"entry count beyond the entries", [](Image& i) { i.PutU16(i.nodes[0] + 20, 9); }, LM_E_FILE, LM_OK},
  };
  for (const Case& c : cases) {
    Image img = BuildFlat({{"e.win", "note", "body"}});
    c.damage(img);
    LM_LibraryHandle* h = Open(folder.Write(L"fields.kxl", img.bytes));
    ASSERT_NE(h, nullptr);
    int r = 0;
    const std::vector<std::string> names = List(h, L".*", &r);
    EXPECT_EQ(r, c.listed) << c.label;
    // With too high an entry count the listing fails after e.win, which is thus listed and can be
    // opened. With a damaged name nothing is listed.
    EXPECT_EQ(names.size(), c.listed == LM_OK || c.opened == LM_OK ? 1u : 0u) << c.label;
    if (c.listed == LM_OK) {
      EXPECT_EQ(Narrow(lm->GetFirstEntry()->comment), "") << c.label;
    }
    std::wstring name = L"e.win";
    EXPECT_EQ(lm->OpenEntry(h, name.data(), LM_MODE_READ, 0), c.opened) << c.label;
    // The result is not looked at, because in most cases OpenEntry failed and there is nothing to
    // close.
    lm->CloseEntry(h);
    lm->CloseLibrary(h);
  }
}

TEST_F(ReaderTest, CallbackCannotOpenEntriesOrCloseTheListedLibrary) {
  LM_LibraryHandle* h = Open(folder.Write(L"busy.kxl", BuildFlat({{"a.win", "", ""}, {"b.win", "", ""}}).bytes));
  ASSERT_NE(h, nullptr);
  struct Context {
    IKX_LibraryManager* lm;
    LM_LibraryHandle* h;
    std::vector<int> results;
  } ctx{lm, h, {}};
  std::wstring pattern = L".*";
  ASSERT_EQ(lm->ListEntries(
                h, pattern.data(),
                [](const LM_EntryRecord*, void* user) {
                  auto* c = static_cast<Context*>(user);
                  std::wstring name = L"a.win";
                  c->results.push_back(c->lm->OpenEntry(c->h, name.data(), 1, 0));
                  c->results.push_back(c->lm->EntryExists(c->h, L"a.win"));
                  c->results.push_back(c->lm->CloseLibrary(c->h));
                  std::wstring all = L".*";
                  c->results.push_back(c->lm->ListEntries(c->h, all.data(), nullptr, nullptr));
                },
                &ctx),
            LM_OK);
  // Two entries with four calls each make eight results. During a listing its handle counts as
  // busy, so a nested listing, a lookup, an open and a close are all turned away, and the outer
  // listing still ends with LM_OK.
  EXPECT_EQ(ctx.results,
            (std::vector<int>{LM_E_BUSY, LM_E_BUSY, LM_E_BUSY, LM_E_BUSY, LM_E_BUSY, LM_E_BUSY, LM_E_BUSY, LM_E_BUSY}));
  EXPECT_EQ(lm->EntryExists(h, L"a.win"), LM_OK);  // idle again afterwards
  EXPECT_EQ(lm->CloseLibrary(h), LM_OK);
}

TEST_F(ReaderTest, ReleaseFromACallbackWaitsForTheListingToEnd) {
  LM_LibraryHandle* h = Open(folder.Write(L"release.kxl", BuildFlat({{"a.win", "", ""}, {"b.win", "", ""}}).bytes));
  ASSERT_NE(h, nullptr);
  int calls = 0;
  struct Context {
    IKX_LibraryManager* lm;
    int* calls;
  } ctx{lm, &calls};
  std::wstring pattern = L".*";
  EXPECT_EQ(lm->ListEntries(
                h, pattern.data(),
                [](const LM_EntryRecord*, void* user) {
                  auto* c = static_cast<Context*>(user);
                  // Releases the manager in the first of two calls. The second call must still
                  // come, so the listing may go on using the manager until it returns.
                  if ((*c->calls)++ == 0) c->lm->Release();
                },
                &ctx),
            LM_OK);
  EXPECT_EQ(calls, 2);
  // Cleared at once, so that the fixture is not left with a released manager if the ASSERT below
  // ends the test.
  lm = nullptr;  // released
  IKX_LibraryManager* fresh = nullptr;
  KX_KxlibdirFactory(&fresh, 9);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetEntryCount(), 0);
  // Hands the new manager to the fixture in place of the released one.
  lm = fresh;
}

// What the heap has handed out.
struct HeapUse {
  uint32_t smallBlocks = 0;  // small blocks in use
  uint32_t buddyBlocks = 0;  // buddy blocks in use (small regions and large blocks)
  uint32_t committed = 0;
  uint32_t carved = 0;  // bytes carved from small regions
  uint32_t reserved = 0;
};

// Adds up the blocks in use over the heap's size classes. A class below two pages counts as small,
// a larger one as buddy blocks. Cached blocks are committed but free, so their bytes are taken
// off; otherwise memory already given back would look as if it were in use.
HeapUse HeapInUse() {
  HeapUse use;
  KxHeapSettings settings{};
  KxHeap_getSettings(&settings);
  for (int c = 0; c < KxHeap_classCount(); ++c) {
    KxHeapClassStats cls{};
    KxHeap_getClassStats(c, &cls);
    (cls.size < 2 * settings.pageSize ? use.smallBlocks : use.buddyBlocks) += cls.usedBlocks;
  }
  KxHeapStats stats{};
  KxHeap_getStats(&stats);
  use.committed = stats.committedBytes - stats.cachedBytes;  // cached blocks are free
  use.carved = stats.smallBlockBytes;
  use.reserved = stats.reservedBytes;
  return use;
}

TEST(ManagerMemory, ReleaseGivesEverythingBackToTheHeap) {
  TempFolder folder{L"kxlibdir-memory"};
  const std::wstring path = folder.Write(L"memory.kxl", Build(Tree(), {.version = "0800"}).bytes);
  // Taken after the file is written and before the manager exists. The test has no fixture, so the
  // manager's whole life lies between the snapshots.
  const HeapUse before = HeapInUse();
  HeapUse firstCycle;
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    IKX_LibraryManager* lm = nullptr;
    KX_KxlibdirFactory(&lm, KXLIBDIR_VERSION);
    ASSERT_NE(lm, nullptr);
    LM_LibraryHandle* h = lm->OpenLibrary(path.c_str(), LM_MODE_READ);
    ASSERT_NE(h, nullptr);
    std::wstring all = L".*";
    ASSERT_EQ(lm->ListEntries(h, all.data(), nullptr, nullptr), LM_OK);
    LM_LibraryInfo info{};
    ASSERT_EQ(lm->GetLibraryInfo(h, &info), LM_OK);
    std::wstring name = L"w_main.win";
    ASSERT_EQ(lm->OpenEntry(h, name.data(), LM_MODE_READ, 0), LM_OK);
    char body[16];
    EXPECT_EQ(lm->ReadEntry(h, body, sizeof body), 1);
    // Measured at the fullest point, with library, lists and an open entry all alive; the
    // comparisons with the state after Release need this difference.
    const HeapUse open = HeapInUse();

    lm->Release();  // the library still open: the pool takes the handle along
    const HeapUse after = HeapInUse();
    // The manager, its pool, the handle with its buffers and the items were heap
    // blocks; all of them are back.
    EXPECT_GT(open.smallBlocks + open.buddyBlocks, after.smallBlocks + after.buddyBlocks);
    EXPECT_GT(open.committed, after.committed);
    EXPECT_EQ(after.smallBlocks, before.smallBlocks);
    // Against the state before, only the small blocks are compared. Regions that the heap sets up
    // in the first cycle may remain, so the other figures of the second cycle are held against the
    // first cycle's end: a leak in each cycle would make them grow.
    if (cycle == 0) {
      firstCycle = after;
      continue;
    }
    // The second cycle reuses what the first gave back: the heap does not grow.
    EXPECT_EQ(after.buddyBlocks, firstCycle.buddyBlocks);
    EXPECT_EQ(after.committed, firstCycle.committed);
    EXPECT_EQ(after.carved, firstCycle.carved);
    EXPECT_EQ(after.reserved, firstCycle.reserved);
  }
}

}  // namespace
