// The project definitions' line syntax and the object-selection section: what a line reads
// as, what a writer puts down for awkward texts, and damaged sections read without harm.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/ocg_lines.h"
#include "base/tests/memory_stream.h"
#include "kxruntime/rt_generator.h"

namespace {

using kxocg::LineFields;
using kxocg::LineWriter;

const wchar_t* const kTags[] = {L"PACKAGE:", L"PROPERTY:", L"MISC:", L"PROJVERS:"};

std::vector<std::wstring> FieldTexts(const std::wstring& line, size_t tagLength) {
  const LineFields fields(line, tagLength);
  std::vector<std::wstring> texts;
  for (size_t i = 0; i < fields.Count(); ++i) texts.emplace_back(fields.Raw(i));
  return texts;
}

TEST(ProjectLines, TagCountsOnlyAtTheStartOfALine) {
  struct Case {
    const wchar_t* line;
    int tag;
  } cases[] = {
      {L"PACKAGE:p", 0},       {L"PROPERTY:o", 1},
      {L"MISC:1", 2},          {L"x PACKAGE:p", -1},  // a tag inside a line is not one
      {L"PROPERTY:MISC:1", 1},                        // the tag the line starts with
      {L"package:p", -1},                             // tags are capitals
      {L"PACKAGE", -1},                               // without its colon
      {L" PROJVERS:3", -1},    {L"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(kxocg::FindTag(c.line, kTags), c.tag) << c.line;
}

TEST(ProjectLines, FieldsSplitAtRunsOfTabs) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> fields;
  } cases[] = {
      {L"MISC:1\t0\t1", {L"1", L"0", L"1"}},
      {L"MISC:1\t\t0", {L"1", L"0"}},  // two TABs make no empty field
      {L"MISC:\t1\t0", {L"1", L"0"}},  // an empty first field is lost
      {L"MISC:1\t0\t", {L"1", L"0"}},  // a final TAB adds nothing
      {L"MISC: \t0", {L" ", L"0"}},    // " " is a field (read as empty text)
      {L"MISC:", {}},
      {L"MISC:a b\tc", {L"a b", L"c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldTexts(c.line, 5), c.fields) << c.line;
}

// Lines of every length up to past the fields a line keeps in itself, with TABs at every
// offset, read as a plain split would: every part between TABs that is not empty.
TEST(ProjectLines, LongLinesSplitAsAPlainSplitWould) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::wstring line = L"LIBS:";
    const size_t length = random() % 200;
    for (size_t i = 0; i < length; ++i) {
      const unsigned pick = random() % 4;
      line += pick == 0 ? L'\t' : pick == 1 ? L'\r' : static_cast<wchar_t>(L'a' + random() % 26);
    }
    std::vector<std::wstring> expected;
    std::wstring part;
    for (size_t i = 5; i <= line.size(); ++i) {
      if (i == line.size() || line[i] == L'\t') {
        if (!part.empty()) expected.push_back(part);
        part.clear();
      } else {
        part += line[i];
      }
    }
    ASSERT_EQ(FieldTexts(line, 5), expected) << line;
    const LineFields fields(line, 5);
    for (size_t i = 0; i < expected.size(); ++i) {
      std::wstring blanked = expected[i] == L" " ? L"" : expected[i];
      for (wchar_t& c : blanked)
        if (c == L'\r') c = L' ';
      ASSERT_EQ(fields.TextView(i), blanked) << line;
      ASSERT_EQ(fields.Text(i), blanked) << line;
    }
  }
  // Lines of any length split at line feeds alone, a carriage return before one dropped.
  for (int round = 0; round < 50; ++round) {
    std::wstring text;
    std::vector<std::wstring> expected;
    const int count = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) {
      std::wstring one(random() % 40, L'x');
      if (one.size() > 1 && random() % 2) one[random() % (one.size() - 1)] = L'\r';  // a lone one stays
      expected.push_back(one);
      text += one + (random() % 2 ? L"\r\n" : L"\n");
    }
    const std::vector<std::wstring_view> lines = kxocg::SplitLines(text);
    ASSERT_EQ(std::vector<std::wstring>(lines.begin(), lines.end()), expected) << text;
  }
  // 40 libraries: 81 fields, the last ones read like the first.
  std::wstring libs = L"LIBS:40";
  for (int i = 0; i < 40; ++i) libs += L"\tlib" + std::to_wstring(i) + L".kxl\t" + std::to_wstring(i % 2);
  const LineFields fields(libs, 5);
  ASSERT_EQ(fields.Count(), 81u);
  EXPECT_EQ(fields.Number(0), 40);
  EXPECT_EQ(fields.Text(79), L"lib39.kxl");
  EXPECT_EQ(fields.Flag(80), 1);
  EXPECT_EQ(fields.Rest(79), L"lib39.kxl\t1");
  EXPECT_FALSE(fields.Has(81));
}

// Texts of random lines (TABs, form feeds, carriage returns, lines shorter than the tag, no
// last line feed) read line by line from the text alone as a split into lines, form feeds
// turned into TABs and each line's fields would: every field, its text, the rest of the line.
TEST(ProjectLines, FieldsOfATextsLinesReadAsFromEachLine) {
  std::mt19937 random(11);
  const wchar_t units[] = {L'\t', L'\f', L'\r', L'\n', L' ', L'a', L'b', L'1'};
  for (int round = 0; round < 400; ++round) {
    std::wstring text;
    const size_t length = random() % 300;
    for (size_t i = 0; i < length; ++i) text += units[random() % std::size(units)];
    std::wstring turned = text;
    kxocg::TabsForFormFeeds(turned);
    const size_t tagLength = random() % 4;
    size_t at = 0;
    size_t turnedAt = 0;
    std::wstring_view line;
    while (kxocg::NextLine(turned, turnedAt, line)) {
      const LineFields expected(line, tagLength);
      const LineFields fields(text, &at, tagLength);
      ASSERT_EQ(at, turnedAt) << round;
      ASSERT_EQ(fields.Count(), expected.Count()) << round;
      for (size_t i = 0; i < expected.Count(); ++i) {
        ASSERT_EQ(fields.Raw(i), expected.Raw(i)) << round << " field " << i;
        ASSERT_EQ(fields.TextView(i), expected.Text(i)) << round << " field " << i;
        ASSERT_EQ(fields.Rest(i), expected.Rest(i)) << round << " field " << i;
      }
    }
    ASSERT_GE(at, text.size()) << round;
  }
}

// The fields of random lines of every length up to 80 units (so that a separator, a
// carriage return or the line feed falls on every place of the blocks a line is read in)
// are the parts between TABs that are not empty, after the tag; a field's text has each
// carriage return blanked (" " alone reads empty). Both ways of reading a line give them.
TEST(ProjectLines, FieldsAreTheNonEmptyPartsBetweenTabs) {
  std::mt19937 random(5);
  const wchar_t units[] = {L'\t', L'\t', L'\f', L'\r', L'x', L'y', L'7', L' '};
  for (int round = 0; round < 2000; ++round) {
    std::wstring line;
    const size_t length = static_cast<size_t>(round) % 81;
    for (size_t i = 0; i < length; ++i) line += units[random() % std::size(units)];
    const size_t tagLength = random() % 3;
    // As read: form feeds are TABs, a carriage return ending the line is not part of it.
    std::wstring read = line;
    kxocg::TabsForFormFeeds(read);
    if (!read.empty() && read.back() == L'\r') read.pop_back();
    std::vector<std::wstring> expected;
    std::wstring part;
    for (size_t i = tagLength < read.size() ? tagLength : read.size(); i <= read.size(); ++i) {
      if (i < read.size() && read[i] != L'\t') {
        part += read[i];
        continue;
      }
      if (!part.empty()) expected.push_back(part);
      part.clear();
    }
    // Followed by a next line, so that the blocks read run past the line feed.
    const std::wstring text = line + L"\n\tx\ty\r\n" + std::wstring(40, L'\t');
    size_t at = 0;
    const LineFields fromText(text, &at, tagLength);
    const LineFields fromLine(read, tagLength);
    ASSERT_EQ(at, line.size() + 1) << round;
    for (const LineFields* fields : {&fromText, &fromLine}) {
      ASSERT_EQ(fields->Count(), expected.size()) << round;
      for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(fields->Raw(i), expected[i]) << round << " field " << i;
        std::wstring blanked = expected[i];
        for (wchar_t& c : blanked) c = c == L'\r' ? L' ' : c;
        if (expected[i] == L" ") blanked.clear();
        ASSERT_EQ(fields->Text(i), blanked) << round << " field " << i;
        ASSERT_EQ(fields->TextView(i), blanked) << round << " field " << i;
      }
    }
  }
}

TEST(ProjectLines, FieldReadsAsTextNumberFlagAndRest) {
  const std::wstring line = L"PROPERTY: \t-12\t1\t01\t42x\tone two\tthree\t\tfour";
  const LineFields fields(line, 9);
  EXPECT_EQ(fields.Text(0), L"");  // " " reads empty
  EXPECT_EQ(fields.Raw(0), L" ");
  EXPECT_EQ(fields.Number(1), -12);
  EXPECT_EQ(fields.Flag(2), 1);
  EXPECT_EQ(fields.Flag(3), 0);  // only "1" is set
  EXPECT_EQ(fields.Number(4), 42);
  EXPECT_EQ(fields.Number(5), 0);  // no digits
  EXPECT_EQ(fields.Rest(5), L"one two\tthree\t\tfour");
  EXPECT_FALSE(fields.Has(8));
  EXPECT_EQ(fields.Text(8), L"");
  EXPECT_EQ(fields.Number(8), 0);
  EXPECT_EQ(LineFields(L"X:99999999999", 2).Number(0), 0x7FFFFFFF);
  EXPECT_EQ(LineFields(L"X:-99999999999", 2).Number(0), static_cast<int32_t>(0x80000000u));
  EXPECT_EQ(LineFields(L"X:2147483647", 2).Number(0), 0x7FFFFFFF);
  EXPECT_EQ(LineFields(L"X:2147483648", 2).Number(0), 0x7FFFFFFF);
  EXPECT_EQ(LineFields(L"X:-2147483648", 2).Number(0), static_cast<int32_t>(0x80000000u));
  EXPECT_EQ(LineFields(L"X:-2147483647", 2).Number(0), -2147483647);
  EXPECT_EQ(LineFields(L"X:+0214748364x", 2).Number(0), 214748364);
}

TEST(ProjectLines, WriterNeverLeavesATextFieldEmpty) {
  struct Case {
    std::wstring line;
    const wchar_t* written;
  } cases[] = {
      {LineWriter(L"A:").Text(L"").Text(L"b").Line(), L"A: \tb\r\n"},
      {LineWriter(L"A:").Roles(L"").Roles(L"x,y").Line(), L"A:,\tx,y\r\n"},
      {LineWriter(L"A:").Text(L"a\tb\rc\nd\fe").Line(), L"A:a b c d e\r\n"},
      {LineWriter(L"A:").Comment(L"one\r\ntwo\nthree\rfour\tfive").Line(),
       L"A:one\x2028two\x2028three\x2028"
       L"four five\r\n"},
      {LineWriter(L"A:").Comment(L"").Line(), L"A: \r\n"},
      {LineWriter(L"A:").Number(-1).Flag(5).Flag(0).Tab().Line(), L"A:-1\t1\t0\t\r\n"},
      {LineWriter(L"A:").Flag(1).Tab().Text(L"x").Line(), L"A:1\t\tx\r\n"},
      {LineWriter(L"A:").Line(), L"A:\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, c.written);
}

TEST(ProjectLines, CommentComesBackWithItsLineBreaks) {
  const std::wstring comment = L"first\r\nsecond\r\n\r\nthird";
  const std::wstring line = LineWriter(L"PACKAGE:").Text(L"p").Comment(comment).Line();
  const std::wstring text = kxocg::SectionText(line.data(), line.size() * sizeof(wchar_t));
  const std::vector<std::wstring_view> lines = kxocg::SplitLines(text);
  ASSERT_EQ(lines.size(), 1u);
  const LineFields fields(lines[0], 8);
  EXPECT_EQ(kxocg::CommentFromField(fields.Rest(1)), comment);
  EXPECT_EQ(kxocg::CommentFromField(L" "), L"");
}

// A form feed at any place of a text of any length up to 100 units is found, and the
// section's text has it as a TAB; a text without one is found to have none.
TEST(ProjectLines, FormFeedFoundAtAnyPlace) {
  for (size_t length = 0; length <= 100; ++length) {
    const std::wstring plain(length, L'a');
    EXPECT_FALSE(kxocg::HasFormFeed(plain)) << length;
    for (size_t at = 0; at < length; ++at) {
      std::wstring text = plain;
      text[at] = L'\f';
      EXPECT_TRUE(kxocg::HasFormFeed(text)) << length << " at " << at;
      std::wstring expected = plain;
      expected[at] = L'\t';
      EXPECT_EQ(kxocg::SectionText(text.data(), text.size() * sizeof(wchar_t)), expected) << length << " at " << at;
    }
  }
}

TEST(ProjectLines, SectionSplitsAtLineFeedsAndFormFeedsReadAsTabs) {
  const std::wstring raw = L"A:1\fb\r\nB:2\nC:3\r\n\r\nD:";
  const std::wstring text = kxocg::SectionText(raw.data(), raw.size() * sizeof(wchar_t) + 1);  // an odd byte
  const std::vector<std::wstring_view> lines = kxocg::SplitLines(text);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], L"A:1\tb");
  EXPECT_EQ(lines[1], L"B:2");
  EXPECT_EQ(lines[2], L"C:3");
  EXPECT_EQ(lines[3], L"");
  EXPECT_EQ(lines[4], L"D:");
  ocgtest::MemoryStream stream;
  stream.text = raw;
  std::wstring read;
  ASSERT_EQ(kxocg::ReadSectionText(&stream, &read), 0);
  EXPECT_EQ(read, L"A:1\tb\r\nB:2\nC:3\r\n\r\nD:");
  ocgtest::MemoryStream broken;
  broken.failSize = true;
  EXPECT_EQ(kxocg::ReadSectionText(&broken, &read), KX_GEN_FAIL);
  broken.failSize = false;
  broken.failRead = true;
  broken.text = L"x";
  EXPECT_EQ(kxocg::ReadSectionText(&broken, &read), KX_GEN_FAIL);
  EXPECT_EQ(kxocg::ReadSectionText(nullptr, &read), KX_GEN_FAIL);
  // A stream telling a size no buffer can hold fails at once, whatever it would read.
  for (uint32_t claimed : {0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u}) {
    ocgtest::MemoryStream huge;
    huge.text = L"A:1";
    huge.claimedSize = claimed;
    EXPECT_EQ(kxocg::ReadSectionText(&huge, &read), KX_GEN_FAIL) << claimed;
    kxocg::BuildSelection selection;
    EXPECT_EQ(kxocg::ReadBuildSelection(&huge, &selection), KX_GEN_FAIL) << claimed;
  }
}

TEST(ProjectLines, WriteTextReportsAFailedOrShortWrite) {
  ocgtest::MemoryStream stream;
  EXPECT_EQ(kxocg::WriteText(&stream, L"A:1\r\n"), 0);
  EXPECT_EQ(stream.writes, std::vector<uint32_t>{10});
  stream.shortWrite = 1;
  EXPECT_EQ(kxocg::WriteText(&stream, L"B:2\r\n"), KX_GEN_FAIL);
  stream.failWrite = 2;
  EXPECT_EQ(kxocg::WriteText(&stream, L"C:3\r\n"), KX_GEN_FAIL);
  EXPECT_EQ(kxocg::WriteText(nullptr, L"x"), KX_GEN_FAIL);
}

TEST(BuildSelection, WrittenAndReadBack) {
  kxocg::BuildSelection selection{{L"lib\\a.kxl", L"C:\\b.kxl"}, {L"n_one", L"n\ttwo"}};
  const std::wstring text = kxocg::BuildSelectionText(selection);
  EXPECT_EQ(text, L"GENBC00000043\r\nL\tlib\\a.kxl\r\nL\tC:\\b.kxl\r\nO\tn_one\r\nO\tn two\r\n");
  ocgtest::MemoryStream stream;
  ASSERT_EQ(kxocg::WriteBuildList(&stream, std::wstring_view(text).substr(15)), 0);
  EXPECT_EQ(stream.text, text);
  kxocg::BuildSelection read;
  ASSERT_EQ(kxocg::ReadBuildSelection(&stream, &read), 0);
  EXPECT_EQ(read.libraries, selection.libraries);
  EXPECT_EQ(read.objects, (std::vector<std::wstring>{L"n_one", L"n two"}));
  ocgtest::MemoryStream failing;
  failing.failWrite = 1;
  EXPECT_EQ(kxocg::WriteBuildList(&failing, L"O\tx\r\n"), KX_GEN_FAIL);
  ocgtest::MemoryStream shortened;
  shortened.shortWrite = 0;
  EXPECT_EQ(kxocg::WriteBuildList(&shortened, L""), KX_GEN_FAIL);
}

TEST(BuildSelection, HeadersCountsAndLines) {
  struct Case {
    const wchar_t* text;
    HRESULT status;
    std::vector<std::wstring> libraries;
    std::vector<std::wstring> objects;
  } cases[] = {
      {L"GENBC00000000\r\n", 0, {}, {}},
      {L"GENBC00000000", 0, {}, {}},                                    // a count of 0 reads nothing more
      {L"GENUI00000006\nO\tn_a\n", 0, {}, {L"n_a"}},                    // one character of line end
      {L"GENBC00000010\r\nL\tx.kxl\r\nO\tn_b\r\n", 0, {L"x.kxl"}, {}},  // the count cuts the body
      {L"GENBC00000015\r\nZ\tno\r\nO\r\nOxyz\r\n", 0, {}, {L"yz"}},     // other lines ignored; text after 2 chars
      {L"GENBC00000099\r\nO\tn\r\n", KX_GEN_FAIL, {}, {}},              // a body shorter than its count
      {L"GENXX00000000\r\n", KX_GEN_FAIL, {}, {}},
      {L"GENBC0000001x\r\n", KX_GEN_FAIL, {}, {}},
      {L"GENBC0000", KX_GEN_FAIL, {}, {}},
      {L"", KX_GEN_FAIL, {}, {}},
  };
  for (const Case& c : cases) {
    kxocg::BuildSelection read{{L"kept"}, {L"kept"}};
    const HRESULT status = kxocg::ParseBuildSelection(c.text, &read);
    EXPECT_EQ(status, c.status) << c.text;
    if (status == 0) {
      EXPECT_EQ(read.libraries, c.libraries) << c.text;
      EXPECT_EQ(read.objects, c.objects) << c.text;
    } else {
      EXPECT_EQ(read.objects, std::vector<std::wstring>{L"kept"}) << c.text;  // untouched
    }
  }
}

// Damaged sections: every one reads without harm, to a selection or a clear failure.
TEST(BuildSelection, DamagedSectionsReadWithoutHarm) {
  std::mt19937 random(96);
  const wchar_t alphabet[] = L"\t\f\r\nLO0123456789GENBCUI \\.:x";
  const std::wstring good = L"GENBC00000023\r\nL\tC:\\a.kxl\r\nO\tn_order\r\n";
  for (int round = 0; round < 2000; ++round) {
    std::wstring text = good;
    for (int i = 1 + static_cast<int>(random() % 6); i > 0; --i) {
      const size_t at = random() % (text.size() + 1);
      if (random() % 2) text.insert(at, 1, alphabet[random() % (sizeof alphabet / sizeof alphabet[0] - 1)]);
      else if (at < text.size()) text.erase(at, 1 + random() % 8);
    }
    kxocg::BuildSelection read;
    const HRESULT status = kxocg::ParseBuildSelection(text, &read);
    ASSERT_TRUE(status == 0 || status == KX_GEN_FAIL) << round;
    for (const std::wstring& object : read.objects) EXPECT_NE(text.find(object), std::wstring::npos);
  }
}

}  // namespace
