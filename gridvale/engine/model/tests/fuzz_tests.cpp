// Mutated report sources: pieces of the fixtures cut out, repeated and swapped,
// characters replaced and random text put in. Every one compiles or fails with a
// message; whatever compiles writes back a source that compiles again to the same
// written form.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "kxcommon/kc_base.h"
#include "report_sources.h"

using reportsources::Compiled;
using reportsources::Narrow;
using reportsources::Written;

namespace {

constexpr int kMutants = 10000;
constexpr uint32_t kSeed = 20240521;
// A bound on the run, so that a slow build cannot stall the suite; the count run
// is printed when it is reached.
constexpr auto kTimeBound = std::chrono::seconds(25);

// The source cut into pieces at blanks: each piece is a run of non-blank
// characters with the blanks after it, so that joining the pieces gives the text.
std::vector<std::wstring> Pieces(const std::wstring& text) {
  std::vector<std::wstring> pieces;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of(L" \t\r\n", at);
    if (end == std::wstring::npos) end = text.size();
    end = text.find_first_not_of(L" \t\r\n", end);
    if (end == std::wstring::npos) end = text.size();
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : random_(seed) {}

  std::wstring Mutate(const std::wstring& source) {
    std::vector<std::wstring> pieces = Pieces(source);
    const int steps = 1 + Below(3);
    for (int i = 0; i < steps && !pieces.empty(); ++i) {
      const size_t a = Below(pieces.size());
      const size_t b = Below(pieces.size());
      switch (Below(8)) {
        case 0:
          pieces.erase(pieces.begin() + a);
          break;
        case 1:
          pieces.insert(pieces.begin() + a, pieces[b]);
          break;
        case 2:
          std::swap(pieces[a], pieces[b]);
          break;
        case 3:
          pieces[a] = CutInside(pieces[a]);
          break;
        case 4:
          pieces[a].insert(Below(pieces[a].size() + 1), 1, Punctuation());
          break;
        case 5:
          if (!pieces[a].empty()) pieces[a][Below(pieces[a].size())] = AnyCharacter();
          break;
        case 6:
          pieces[a].insert(Below(pieces[a].size() + 1), RandomText());
          break;
        case 7:
          pieces.resize(a);
          break;  // the source ends early
      }
    }
    std::wstring text;
    for (const std::wstring& piece : pieces) text += piece;
    return text;
  }

  // A text of random characters alone, without any of the fixture.
  std::wstring RandomText() {
    std::wstring text;
    const size_t length = Below(40);
    for (size_t i = 0; i < length; ++i) text += Below(2) ? Punctuation() : AnyCharacter();
    return text;
  }

 private:
  size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  wchar_t Punctuation() {
    static const wchar_t kChars[] = L"()[]=\"'~;,-.#|/* \r\n0123456789";
    return kChars[Below(sizeof kChars / sizeof kChars[0] - 1)];
  }
  // Any UTF-16 unit but the terminator, lone surrogates included.
  wchar_t AnyCharacter() { return static_cast<wchar_t>(1 + Below(0xFFFF)); }
  std::wstring CutInside(const std::wstring& piece) {
    if (piece.size() < 2) return {};
    const size_t from = Below(piece.size());
    return piece.substr(0, from) + piece.substr(from + 1 + Below(piece.size() - from));
  }

  std::mt19937 random_;
};

std::vector<std::wstring> Seeds() {
  std::vector<std::wstring> seeds;
  for (const std::wstring& name : reportsources::FixtureNames()) seeds.push_back(reportsources::ReadFixture(name));
  return seeds;
}

TEST(MutatedSources, CompileOrFailCleanlyAndWriteBack) {
  const std::vector<std::wstring> seeds = Seeds();
  ASSERT_FALSE(seeds.empty());
  KcClearLastMessage();
  Mutator mutator(kSeed);
  const auto start = std::chrono::steady_clock::now();
  int run = 0, compiled = 0, unstable = 0;
  for (; run < kMutants; ++run) {
    if (std::chrono::steady_clock::now() - start > kTimeBound) {
      std::printf("time bound reached after %d mutants\n", run);
      break;
    }
    const std::wstring& seed = seeds[static_cast<size_t>(run) % seeds.size()];
    // One in ten is random text after a valid release line, the rest mutants.
    const std::wstring source = run % 10 == 9 ? L"release 17;\r\n" + mutator.RandomText() : mutator.Mutate(seed);
    Compiled first(source);
    if (source.empty()) {  // an empty source gives null without a message
      EXPECT_EQ(first.instance, nullptr);
      continue;
    }
    if (!first.instance) {
      EXPECT_FALSE(first.error.empty()) << "mutant " << run << ":\n" << Narrow(source);
      continue;
    }
    ++compiled;
    const std::wstring written = Written(first.instance);
    ASSERT_FALSE(written.empty()) << "mutant " << run;
    Compiled second(written);
    if (!second.instance) {
      if (++unstable <= 3)
        ADD_FAILURE() << "mutant " << run << " compiled, its written form did not: " << Narrow(second.error)
                      << "\n--- mutant\n"
                      << Narrow(source) << "\n--- written\n"
                      << Narrow(written);
      continue;
    }
    const std::wstring again = Written(second.instance);
    if (again != written && ++unstable <= 3)
      ADD_FAILURE() << "mutant " << run << ": written form changed on a second round\n--- mutant\n"
                    << Narrow(source) << "\n--- first\n"
                    << Narrow(written) << "\n--- second\n"
                    << Narrow(again);
  }
  std::printf("%d mutants, %d compiled, %d written forms that did not round-trip\n", run, compiled, unstable);
  // No compile showed a box: every one had its buffer.
  EXPECT_STREQ(KcLastMessage(), L"");
}

TEST(MutatedSources, PiecesJoinToTheSource) {
  for (const std::wstring& seed : Seeds()) {
    std::wstring joined;
    for (const std::wstring& piece : Pieces(seed)) joined += piece;
    EXPECT_EQ(joined, seed);
  }
}

}  // namespace
