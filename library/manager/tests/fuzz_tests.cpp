// Damaged libraries: valid libraries mutated deterministically (bit flips, truncation,
// links pointed backwards or at themselves, huge counts and lengths). Every case must end
// in an error or a sound listing, never in a crash or an endless loop.
#include "library_image.h"

#include <random>
#include <set>

using namespace libimage;

namespace {

// Fills the string from a linear congruential generator that wraps at 32 bits, so the same length
// and seed give the same text in each run. The letter comes from the bits above 16 because the low
// bits of such a generator repeat after short periods.
std::string Body(size_t bytes, uint32_t seed) {
  std::string s(bytes, '\0');
  for (size_t i = 0; i < bytes; ++i) {
    seed = seed * 1103515245u + 12345u;
    s[i] = char('a' + (seed >> 16) % 26);
  }
  return s;
}

struct Base {
  const wchar_t* file;
  Image image;
  std::vector<std::string> order;  // the listing of the intact library
};

// Builds three intact libraries: one flat, and two from the same seven nodes with different build
// options. `order` stays empty here; the test fills it from a listing before any damage is done.
std::vector<Base> Bases() {
  std::vector<Base> bases;
  {  // flat, large nodes, comments and bodies of several blocks
    std::vector<Entry> entries;
    for (int i = 0; i < 24; ++i) {
      char name[32];
      snprintf(name, sizeof name, "obj%02d.%s", i, i % 3 ? "win" : "srw");
      // Comment lengths reach 299 at i = 23, and from i = 20 on they exceed the 255 characters the
      // test accepts in a listed record. Body lengths run from 0 (i = 0) to 1552 (i = 16).
      entries.push_back(
          {name, std::string(size_t(i * 13 % 300), 'c'), Body(size_t(i * 97 % 1600), uint32_t(i)), uint32_t(i)});
    }
    bases.push_back({L"flat.kxl", BuildFlat(entries), {}});
  }
  {  // a tree of small nodes
    std::vector<Node> nodes(7);
    const char* names[7][3] = {{"m1", "m2", "m3"}, {"f1", "f2", "f3"}, {"t1", "t2", "t3"}, {"b1", "b2", "b3"},
                               {"h1", "h2", "h3"}, {"p1", "p2", "p3"}, {"x1", "x2", "x3"}};
    for (int n = 0; n < 7; ++n)
      for (int k = 0; k < 3; ++k)
        nodes[size_t(n)].entries.push_back({std::string(names[n][k]) + ".fun", "note",
                                            Body(size_t(300 + 211 * (n + k)), uint32_t(n * 3 + k)), uint32_t(n)});
    // The links form a search tree in name order: m at the root, f and t below it, then b and h
    // under f, and p and x under t. Read from left to right that is b, f, h, m, p, t, x.
    nodes[0].left = 1, nodes[0].right = 2;
    nodes[1].left = 3, nodes[1].right = 4;
    nodes[2].left = 5, nodes[2].right = 6;
    bases.push_back({L"tree.kxl", Build(nodes, {.version = "0900"}), {}});
    Options o;
    o.junkBefore = 3000;
    o.trailer = true;
    o.reverseBlocks = true;
    bases.push_back({L"app.exe", Build(nodes, o), {}});
  }
  return bases;
}

enum class Kind { kBitFlips, kTruncate, kNodeLink, kBlockLink, kHugeField, kDirectoryFlips, kBurst };

// The flag selects how strict the test is: with an intact directory the listing has to succeed and
// match the undamaged one, otherwise a known error is accepted too.
struct Mutation {
  Kind kind;
  bool directoryIntact;  // only data blocks (or nothing the directory uses) changed
};

// Applies one random kind of damage to the image in place. The choices use plain remainders of the
// generator's output, so a seed gives the same damage with any standard library; `pick` needs a
// count above zero.
Mutation Mutate(Image& img, std::mt19937& rng) {
  auto pick = [&](size_t n) { return size_t(rng() % n); };
  std::vector<uint8_t>& b = img.bytes;
  // The 7 has to equal the number of enumerators in Kind, or some kinds are never drawn or a value
  // without a case appears.
  const Kind kind = Kind(pick(7));
  std::vector<std::string> names;
  for (const auto& e : img.entries) names.push_back(e.first);
  const std::string& name = names[pick(names.size())];
  bool intact = true;
  auto touched = [&](size_t at) {
    if (at < img.dataStart) intact = false;
  };
  switch (kind) {
    case Kind::kBitFlips:
    case Kind::kDirectoryFlips: {
      // Directory flips stay below dataStart and therefore clear `intact` each time; plain bit
      // flips clear it only when one of their 1 to 8 positions falls there.
      const size_t limit = kind == Kind::kBitFlips ? b.size() : img.dataStart;
      for (size_t n = 1 + pick(8); n-- > 0;) {
        const size_t at = pick(limit);
        b[at] ^= uint8_t(1u << pick(8));
        touched(at);
      }
      break;
    }
    case Kind::kTruncate:
      b.resize(pick(b.size()));
      intact = false;
      break;
    case Kind::kNodeLink: {
      const size_t node = pick(img.nodes.size());
      const uint32_t field = pick(2) ? 4 : 12;
      // The link is aimed at the node itself, the first node, the node or an earlier one, a random
      // offset in the file, or an offset at or past the end. The first three can close a loop.
      const uint32_t targets[] = {img.nodes[node], img.nodes[0], img.nodes[pick(node + 1)], uint32_t(pick(b.size())),
                                  uint32_t(b.size() + pick(100000))};
      img.PutU32(img.nodes[node] + field, targets[pick(5)]);
      intact = false;
      break;
    }
    case Kind::kBlockLink: {
      const std::vector<uint32_t>& chain = img.blocks[name];
      const size_t k = pick(chain.size());
      // The same idea for a block chain: itself, itself or an earlier block, a random place, an
      // offset near the top of 32 bits, and the last byte of the file. Only data is touched, so
      // `intact` stays true.
      const uint32_t targets[] = {chain[k], chain[pick(k + 1)], uint32_t(pick(b.size())), 0xFFFFFFF0u,
                                  uint32_t(b.size() - 1)};
      img.PutU32(chain[k] + 4, targets[pick(5)]);
      break;
    }
    case Kind::kHugeField: {
      const uint32_t entry = img.entries[name];
      const uint32_t node = img.nodes[pick(img.nodes.size())];
      const uint16_t huge16[] = {0xFFFF, 0x8000, uint16_t(pick(0x10000))};
      switch (pick(8)) {
        case 0:
          img.PutU16(node + 20, huge16[pick(3)]);
          intact = false;
          break;  // entry count
        case 1:
          img.PutU16(node + 22, huge16[pick(3)]);
          intact = false;
          break;  // first name
        case 2:
          img.PutU16(node + 18, huge16[pick(3)]);
          intact = false;
          break;  // last name
        case 3:
          img.PutU16(entry + 22, huge16[pick(3)]);
          intact = false;
          break;  // name length
        case 4:
          img.PutU16(entry + 20, huge16[pick(3)]);
          intact = false;
          break;  // comment length
        case 5:
          // The values 0xFFFFFFFD to 0xFFFFFFFF wrap around in 32 bits as soon as a few bytes are
          // added to them.
          img.PutU32(entry + 12, 0xFFFFFFFFu - uint32_t(pick(3)));
          intact = false;
          break;
        case 6:
          img.PutU16(img.blocks[name][0] + 8, huge16[pick(3)]);
          break;  // used bytes
        default:
          if (img.start) img.PutU32(b.size() - 508, 0x7FFFFFFFu + uint32_t(pick(3)));
          else img.PutU32(entry + 8, uint32_t(b.size() + pick(1000)));
          intact = false;
          break;
      }
      break;
    }
    case Kind::kBurst: {
      const size_t at = pick(b.size()), n = std::min(b.size() - at, 1 + pick(64));
      for (size_t i = 0; i < n; ++i) b[at + i] = uint8_t(rng());
      // Testing the first byte is enough: the burst runs upwards, so one that starts in the data
      // cannot reach back into the directory.
      touched(at);
      break;
    }
  }
  return {kind, intact};
}

struct Listed {
  std::vector<std::string> names;
  bool sound = true;
};

class FuzzTest : public ManagerTest {};

TEST_F(FuzzTest, DamagedLibrariesGiveErrorsOrSoundListings) {
  std::vector<Base> bases = Bases();
  for (Base& base : bases) {
    LM_LibraryHandle* h = Open(folder.Write(base.file, base.image.bytes));
    ASSERT_NE(h, nullptr);
    base.order = List(h);
    ASSERT_EQ(base.order.size(), base.image.entries.size());
    lm->CloseLibrary(h);
  }

  const std::set<int> knownErrors = {LM_E_FILE, LM_E_NODE_BEYOND_END, LM_E_NOT_FOUND};
  // The seed is fixed, so a reported case number can be reproduced, but only by running the loop
  // from 0: each case continues the generator where the previous one stopped.
  std::mt19937 rng(20240611);
  int opened = 0, listed = 0, failedListings = 0;
  for (int i = 0; i < 3000; ++i) {
    Base& base = bases[size_t(i) % bases.size()];
    // Works on a copy, so damage does not add up from case to case.
    Image img = base.image;
    const Mutation m = Mutate(img, rng);
    const uint64_t size = img.bytes.size();
    LM_LibraryHandle* h = Open(folder.Write(base.file, img.bytes));
    if (!h) continue;
    ++opened;

    LM_LibraryInfo info{};
    EXPECT_EQ(lm->GetLibraryInfo(h, &info), LM_OK);
    Listed out;
    std::wstring pattern = L".*";
    const int r = lm->ListEntries(
        h, pattern.data(),
        [](const LM_EntryRecord* rec, void* user) {
          auto* l = static_cast<Listed*>(user);
          l->names.push_back(rec->name);
          // strnlen stops at 256, so a comment without a terminator fails the check instead of
          // being read on and on.
          if (rec->marker != 'x' || strnlen(rec->comment, 256) > 255) l->sound = false;
        },
        &out);
    if (r == LM_OK) {
      ++listed;
      EXPECT_TRUE(out.sound) << "case " << i;
      // Allows at least 25 bytes of file per listed entry, which exposes a listing that runs in
      // circles: a file of 1000 bytes may give 40 entries at most.
      EXPECT_LE(out.names.size() * 25, size) << "case " << i;
      if (m.directoryIntact) {
        EXPECT_EQ(out.names, base.order) << "case " << i;
      }
      for (LM_EntryListItem* item = lm->GetFirstEntry(); item; item = lm->GetNextEntry())
        EXPECT_LE(item->size, size) << "case " << i;
    } else {
      ++failedListings;
      EXPECT_TRUE(knownErrors.count(r)) << "case " << i << " gave " << r;
      EXPECT_FALSE(m.directoryIntact) << "case " << i;
    }

    // Every name of the intact library: looked up, and read to its end or an error.
    for (const std::string& name : base.order) {
      std::wstring w(name.begin(), name.end());
      const int e = lm->EntryExists(h, w.c_str());
      EXPECT_TRUE(e == LM_OK || knownErrors.count(e)) << "case " << i << " gave " << e;
      if (m.directoryIntact) {
        EXPECT_EQ(e, LM_OK) << "case " << i;
      }
      int rr = 0;
      const std::string data = ReadAll(h, name, 1000, &rr);
      EXPECT_TRUE(rr == LM_OK || knownErrors.count(rr)) << "case " << i << " gave " << rr;
      // Checked for failed reads as well: a chain that loops would deliver more bytes than the
      // file holds.
      EXPECT_LE(data.size(), size) << "case " << i;
    }
    EXPECT_EQ(lm->CloseLibrary(h), LM_OK);
  }
  // the mutations reach every outcome
  EXPECT_GT(opened, 2000);
  EXPECT_GT(listed, 1000);
  EXPECT_GT(failedListings, 100);
}

TEST_F(FuzzTest, RandomPatternsCompileOrFailCleanly) {
  std::vector<Entry> entries;
  for (const char* n : {"w_main.win", "a.b", "x-y", "[]", "a\\b", "^$", "*"}) entries.push_back({n, "", n});
  LM_LibraryHandle* h = Open(folder.Write(L"patterns.kxl", BuildFlat(entries).bytes));
  ASSERT_NE(h, nullptr);
  const char alphabet[] = "ab.*+?^$[]-\\w_x";
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    std::wstring pattern;
    // Patterns have 0 to 11 characters; the -1 keeps the terminating zero of the alphabet out of
    // them.
    for (size_t n = rng() % 12; n-- > 0;) pattern += wchar_t(alphabet[rng() % (sizeof alphabet - 1)]);
    // The call gets a writable buffer, so the failure message uses a copy taken beforehand.
    const std::wstring shown = pattern;
    const int r = lm->ListEntries(h, pattern.data(), nullptr, nullptr);
    EXPECT_TRUE(r == LM_OK || r == LM_E_BAD_PATTERN) << Narrow(shown.c_str()) << " gave " << r;
    // Leaves room for entries of earlier calls to remain in the list, but each call may add no
    // more than the seven names once: 7 after the first, 70 after the tenth.
    EXPECT_LE(lm->GetEntryCount(), int(entries.size()) * (i + 1));
  }
  lm->CloseLibrary(h);
}

}  // namespace
