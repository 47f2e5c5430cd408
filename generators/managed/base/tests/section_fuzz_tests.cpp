// The managed generators' project section and property-line readers over damaged input: a
// valid section and project text cut, flipped and spliced with the characters the layout
// gives meaning to (tags, digits, TAB, CR, LF, ":"). Every input is read without a crash or a
// read past its end (the checked heap sees one); a section that reads leaves lists that
// write back and read again unchanged.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "test_generator.h"

using mgtest::TestGenerator;

namespace {

const wchar_t kMeaningful[] = L"GENBCUILO\t\r\n:0123456789";

std::wstring Damaged(const std::wstring& seed, std::mt19937& random) {
  std::wstring text = seed;
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < edits; ++i) {
    switch (random() % 4) {
      case 0:  // cut
        text.resize(text.empty() ? 0 : random() % text.size());
        break;
      case 1:  // flip a character
        if (!text.empty()) text[random() % text.size()] = static_cast<wchar_t>(random() % 0x3000);
        break;
      case 2:  // a meaningful character put in
        text.insert(text.empty() ? 0 : random() % text.size(), 1, kMeaningful[random() % (wcslen(kMeaningful))]);
        break;
      default:  // a piece repeated
        if (!text.empty()) {
          const size_t from = random() % text.size();
          text.insert(random() % text.size(), text.substr(from, random() % 20));
        }
    }
  }
  return text;
}

TEST(SectionFuzz, DamagedSectionsReadCleanlyAndWhatReadsWritesBack) {
  std::mt19937 random(20270103);
  const std::wstring body = L"L\ta.kxl\r\nL\tdir\\b.kxl\r\nO\tn_x.udo\r\nO\tn_y.udo\r\n";
  wchar_t header[32] = {};
  swprintf(header, 32, L"GENBC%08d\r\n", static_cast<int>(body.size()));
  const std::wstring seed = header + body;
  gentest::Host host;
  gentest::Boxes boxes;  // the library check's boxes, kept off the console
  for (int round = 0; round < 3000; ++round) {
    TestGenerator generator;
    generator.SetHost(&host);
    gentest::MemoryStream stream;
    stream.text = Damaged(seed, random);
    const HRESULT loaded = generator.LoadUI(&stream);
    ASSERT_TRUE(loaded == 0 || loaded == KX_GEN_FAIL) << round;
    boxes.shown.clear();
    if (loaded == 0 && generator.m_propertySheet && generator.m_propertySheet->m_listsLoaded) {
      const auto libraries = generator.m_propertySheet->m_libraryPaths;
      const auto objects = generator.m_propertySheet->m_objectTexts;
      gentest::MemoryStream written;
      ASSERT_EQ(generator.SaveUI(&written), 0);
      // A name holding a line end does not survive the line format; the others do.
      bool plain = true;
      for (const auto* list : {&libraries, &objects})
        for (const std::wstring& name : *list) plain = plain && name.find_first_of(L"\r\n") == std::wstring::npos;
      if (plain) {
        TestGenerator reader;
        reader.SetHost(&host);
        written.readAt = 0;
        ASSERT_EQ(reader.LoadUI(&written), 0) << round;
        // An empty section is written with no body, which reads as nothing to replace.
        const bool empty = libraries.empty() && objects.empty();
        ASSERT_TRUE(empty || reader.m_propertySheet) << round;
        if (reader.m_propertySheet) {
          EXPECT_EQ(reader.m_propertySheet->m_libraryPaths, libraries) << round;
          EXPECT_EQ(reader.m_propertySheet->m_objectTexts, objects) << round;
        }
        reader.SetHost(nullptr);
      }
    }
    generator.SetHost(nullptr);
  }
}

TEST(SectionFuzz, DamagedProjectLinesReadWithinTheirText) {
  std::mt19937 random(97);
  const std::wstring seed = L"Name:value\r\nFlag:1\r\nNumber:-12\r\nList:3\r\nfirst\r\nsecond\r\n\r\nAfter:x\r\n";
  for (int round = 0; round < 5000; ++round) {
    // A copy of exactly the damaged text's length, so a read past its end is seen.
    const std::wstring damaged = Damaged(seed, random);
    std::vector<wchar_t> text(damaged.begin(), damaged.end());
    text.push_back(L'\0');
    int offset = 0;
    for (int step = 0; step < 8 && offset < static_cast<int>(damaged.size()); ++step) {
      int consumed = 0, value = 0, count = 0;
      CKX_String string;
      std::vector<CKX_String> list;
      const wchar_t* at = text.data() + offset;
      int ok = 0;
      switch (step % 4) {
        case 0:
          ok = KXIGeneratorBaseImpl::ReadStringProperty(at, L"Name", &string, &consumed);
          break;
        case 1:
          ok = KXIGeneratorBaseImpl::ReadFlagProperty(at, L"Flag", &value, &consumed);
          break;
        case 2:
          ok = KXIGeneratorBaseImpl::ReadIntProperty(at, L"Number", &value, &consumed);
          break;
        default:
          ok = KXIGeneratorBaseImpl::ReadStringListProperty(at, L"List", &count, &list, &consumed);
      }
      if (!ok) break;
      ASSERT_GT(consumed, 0);
      ASSERT_LE(offset + consumed, static_cast<int>(damaged.size())) << round;
      ASSERT_LE(list.size(), static_cast<size_t>(count));
      offset += consumed;
    }
  }
}

}  // namespace
