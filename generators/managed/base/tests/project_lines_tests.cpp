// The managed generators' project lines, version block and project section, read back with
// the base's own readers; the section's library check and object choice.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "test_generator.h"

using mgtest::TestGenerator;

namespace {

// A section of that tag and separator whose length is the body's.
std::wstring Section(const wchar_t* tag, const wchar_t* separator, const std::wstring& body) {
  // Sixteen places are enough: %08d pads to eight digits, and the longest int needs ten digits
  // plus the terminator. The length counts characters, not bytes, and includes each line's CR LF.
  wchar_t length[16] = {};
  swprintf(length, 16, L"%08d", static_cast<int>(body.size()));
  return tag + std::wstring(length) + separator + body;
}

// Streams and comparisons take a std::wstring, which must not be built from a null pointer. The
// "(none)" text also keeps a string without text distinguishable from an empty one.
std::wstring Text(const CKX_String& text) { return text.GetText() ? text.GetText() : L"(none)"; }

// The line writers answer 1 for success and 0 for failure, unlike the HRESULT methods tested
// further down, where 0 is success. A null text gives the same line as an empty one, and a flag of
// 2 is written as 0. A list is a count line followed by its texts, which carry no name.
TEST(ProjectLines, WritersGiveNameColonValueLines) {
  using Base = KXIGeneratorBaseImpl;
  const CKX_String list[] = {CKX_String(L"a.kxl"), CKX_String(L"b c.kxl")};
  gentest::MemoryStream stream;
  EXPECT_EQ(Base::WriteStringProperty(&stream, L"Name", L"value"), 1);
  EXPECT_EQ(Base::WriteStringProperty(&stream, L"Empty", L""), 1);
  EXPECT_EQ(Base::WriteStringProperty(&stream, L"Absent", nullptr), 1);
  EXPECT_EQ(Base::WriteFlagProperty(&stream, L"One", 1), 1);
  EXPECT_EQ(Base::WriteFlagProperty(&stream, L"Two", 2), 1);
  EXPECT_EQ(Base::WriteIntProperty(&stream, L"Number", -42), 1);
  EXPECT_EQ(Base::WriteStringListProperty(&stream, L"List", 2, list), 1);
  EXPECT_EQ(Base::WriteStringListProperty(&stream, L"None", 0, nullptr), 1);
  EXPECT_EQ(stream.text,
            L"Name:value\r\nEmpty:\r\nAbsent:\r\nOne:1\r\nTwo:0\r\nNumber:-42\r\nList:2\r\na.kxl\r\nb c.kxl\r\n"
            L"None:0\r\n");
  EXPECT_EQ(Base::WriteText(&stream, L""), 1);
  // With no text there is nothing to write, so the call succeeds even without a stream.
  EXPECT_EQ(Base::WriteText(nullptr, nullptr), 1);
}

TEST(ProjectLines, AFailedOrShortWriteFailsTheLineAndStopsIt) {
  for (const bool shortWrite : {false, true}) {
    // Writes are counted from zero and the failing one is recorded too, so a failure at 0 leaves
    // one recorded write. Failing at 0 to 3 shows that a single line takes at least four writes,
    // and that a short write ends it just as an error does.
    for (int at = 0; at < 4; ++at) {
      gentest::MemoryStream stream;
      (shortWrite ? stream.shortWrite : stream.failWrite) = at;
      EXPECT_EQ(KXIGeneratorBaseImpl::WriteStringProperty(&stream, L"Name", L"value"), 0) << at;
      EXPECT_EQ(stream.writes.size(), static_cast<size_t>(at + 1)) << at;  // nothing after the failure
    }
  }
}

TEST(ProjectLines, ReadersTakeOneLineAndSkipTheSeparatorUnchecked) {
  // `consumed` covers name, separator, value and line end: for "Name:value\r\n" that is 4 + 1 + 5
  // + 2 = 12, which is the offset of the next line.
  const struct {
    const wchar_t* text;
    int ok;
    std::wstring value;
    int consumed;
  } cases[] = {
      {L"Name:value\r\nNext:1\r\n", 1, L"value", 12},
      {L"Name=value\r\n", 1, L"value", 12},  // the separator is not checked
      {L"Name:\r\n", 1, L"", 7},
      {L"Name:a\rb\nc\r\n", 1, L"a\rb\nc", 12},  // only CR LF ends the value
      {L"name:value\r\n", 0, L"", 0},            // names are compared with case
      {L"Nam", 0, L"", 0},
      {L"Name", 0, L"", 0},        // nothing after the name
      {L"Name:value", 0, L"", 0},  // no CR LF
      {L"Name:value\n", 0, L"", 0},
  };
  for (const auto& entry : cases) {
    // Both outputs start with marker values, so a failed read is seen to leave them untouched.
    // Callers can therefore preset a default.
    CKX_String value(L"kept");
    int consumed = -1;
    EXPECT_EQ(KXIGeneratorBaseImpl::ReadStringProperty(entry.text, L"Name", &value, &consumed), entry.ok) << entry.text;
    EXPECT_EQ(Text(value), entry.ok ? entry.value : L"kept") << entry.text;
    EXPECT_EQ(consumed, entry.ok ? entry.consumed : -1) << entry.text;
  }
  // The null text has to be refused before the outputs are looked at, since they are null here
  // too.
  EXPECT_EQ(KXIGeneratorBaseImpl::ReadStringProperty(nullptr, L"Name", nullptr, nullptr), 0);
}

TEST(ProjectLines, FlagAndNumberReadersScanTheValue) {
  // The flag cases read 1 where the value begins with 1, so "10" and "12abc" give 1, while "2",
  // "x" and an empty value give 0 and still succeed. The number reader takes the leading digits
  // and ignores the rest, but fails when there are none. Without CR LF both fail.
  const struct {
    const wchar_t* text;
    int flagOk, flag, intOk, number;
  } cases[] = {
      {L"V:1\r\n", 1, 1, 1, 1}, {L"V:0\r\n", 1, 0, 1, 0},      {L"V:10\r\n", 1, 1, 1, 10},
      {L"V:2\r\n", 1, 0, 1, 2}, {L"V:-7\r\n", 1, 0, 1, -7},    {L"V:x\r\n", 1, 0, 0, 99},
      {L"V:\r\n", 1, 0, 0, 99}, {L"V:12abc\r\n", 1, 1, 1, 12}, {L"V:1", 0, 99, 0, 99},
  };
  for (const auto& entry : cases) {
    // No case holds the number 99, so finding it afterwards means the reader stored nothing.
    int flag = 99, number = 99, consumed = 0;
    EXPECT_EQ(KXIGeneratorBaseImpl::ReadFlagProperty(entry.text, L"V", &flag, &consumed), entry.flagOk) << entry.text;
    EXPECT_EQ(flag, entry.flag) << entry.text;
    EXPECT_EQ(KXIGeneratorBaseImpl::ReadIntProperty(entry.text, L"V", &number, &consumed), entry.intOk) << entry.text;
    EXPECT_EQ(number, entry.number) << entry.text;
  }
}

TEST(ProjectLines, ListReaderHoldsOnlyTheTextsReadAndStopsAtAnEmptyLine) {
  // The count reported is the one in the text, even when an empty line ends the list early; the
  // size of `texts` tells how many were read. In the second case 5 characters for "L:2\r\n", 3 for
  // "a\r\n" and 2 for the empty line make 10. With a count of 0 no further line is taken, so
  // "Next:1" is left for the next reader.
  const struct {
    const wchar_t* text;
    int ok;
    int count;
    std::vector<std::wstring> texts;
    int consumed;
  } cases[] = {
      {L"L:2\r\na\r\nb\r\nrest", 1, 2, {L"a", L"b"}, 11},
      {L"L:2\r\na\r\n\r\nNext:1\r\n", 1, 2, {L"a"}, 10},  // the second entry is absent
      {L"L:0\r\nNext:1\r\n", 1, 0, {}, 5},
      {L"L:3\r\n\r\n", 1, 3, {}, 7},
      {L"L:2\r\na\r\nb", 0, -1, {}, -1},  // the last text has no CR LF
      {L"L:-1\r\n", 0, -1, {}, -1},
      {L"L:2000000000\r\n\r\n", 1, 2000000000, {}, 16},  // a count the text does not hold costs nothing
      {L"L:x\r\n", 0, -1, {}, -1},
  };
  for (const auto& entry : cases) {
    int count = -1, consumed = -1;
    std::vector<CKX_String> texts;
    EXPECT_EQ(KXIGeneratorBaseImpl::ReadStringListProperty(entry.text, L"L", &count, &texts, &consumed), entry.ok)
        << entry.text;
    EXPECT_EQ(count, entry.count) << entry.text;
    std::vector<std::wstring> read;
    for (const CKX_String& text : texts) read.push_back(Text(text));
    // In the case whose last text lacks CR LF, "a" was complete but is not handed over: a failed
    // read leaves the list empty.
    EXPECT_EQ(read, entry.texts) << entry.text;
    EXPECT_EQ(consumed, entry.consumed) << entry.text;
  }
}

struct VersionBlock {
  CKX_String texts[6];
  KXGVersionNumbers numbers[3];
  KXMGVersionRefs Refs() {
    // The pointers lead into this object, so they hold only while it lives and is not moved.
    // Position decides which project line fills which member: first the six texts, then the three
    // sets of numbers.
    return {&texts[0], &texts[1], &texts[2], &texts[3], &texts[4], &texts[5], &numbers[0], &numbers[1], &numbers[2]};
  }
};

TEST(ProjectLines, VersionBlockReadsBackWhatItWroteAndStopsAtAFailingLine) {
  VersionBlock written;
  // A value runs to its CR LF, so the colon and quotes in the second text need no escaping. The
  // third checks that an empty text survives.
  const wchar_t* values[] = {L"Prod", L"Co: \"Inc\"", L"", L"(c) 2027", L"1.2", L"3.4.5"};
  for (int i = 0; i < 6; ++i) written.texts[i] = CKX_String(values[i]);
  written.numbers[0] = {2, 0, 0, 1};
  written.numbers[1] = {3, 1, 4, 1};
  written.numbers[2] = {5, 9, 2, -6};
  gentest::MemoryStream stream;
  stream.text = L"Before:x\r\n";
  // Here 0 means success, the opposite of the single-line writers.
  ASSERT_EQ(KXIGeneratorBaseImpl::WriteVersionProperties(&stream, written.Refs()), 0);
  EXPECT_NE(stream.text.find(L"ProductName:Prod\r\nCompanyName:Co: \"Inc\"\r\nDescription:\r\n"), std::wstring::npos);
  EXPECT_NE(stream.text.find(L"FileVersionRevision:-6\r\n"), std::wstring::npos);
  stream.text += L"After:y\r\n";

  VersionBlock read;
  // The offset goes in as the place to start and comes out just past the block, which lets a
  // caller chain readers over one text.
  int consumed = 10;  // after "Before:x\r\n"
  ASSERT_EQ(KXIGeneratorBaseImpl::ReadVersionProperties(stream.text.c_str(), &consumed, read.Refs()), 0);
  EXPECT_EQ(stream.text.substr(consumed), L"After:y\r\n");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(read.texts[i]), values[i]);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(read.numbers[i].major, written.numbers[i].major);
    EXPECT_EQ(read.numbers[i].minor, written.numbers[i].minor);
    EXPECT_EQ(read.numbers[i].build, written.numbers[i].build);
    EXPECT_EQ(read.numbers[i].revision, written.numbers[i].revision);
  }

  // A text whose eighth line is damaged: the lines before keep their new values.
  std::wstring damaged = stream.text.substr(10);
  // Changing the first letter keeps the length but makes the name mismatch. Six texts and the
  // major number come before this line, so seven lines read properly.
  damaged.replace(damaged.find(L"AssemblyVersionMinor"), 8, L"Xssembly");
  VersionBlock partial;
  consumed = 0;
  EXPECT_EQ(KXIGeneratorBaseImpl::ReadVersionProperties(damaged.c_str(), &consumed, partial.Refs()), KX_GEN_FAIL);
  // The offset moves only when the whole block reads, although the values are stored line by line.
  // After a failure the target holds a mix of new and old values.
  EXPECT_EQ(consumed, 0);
  EXPECT_EQ(Text(partial.texts[5]), L"3.4.5");
  EXPECT_EQ(partial.numbers[0].major, 2);
  EXPECT_EQ(partial.numbers[0].minor, 0);  // the default stays

  gentest::MemoryStream failing;
  // Counted from zero, so twenty writes succeed and the next one fails somewhere inside the block.
  failing.failWrite = 20;
  EXPECT_EQ(KXIGeneratorBaseImpl::WriteVersionProperties(&failing, written.Refs()), KX_GEN_FAIL);
}

// ---- The project section.

struct SectionFixture : ::testing::Test {
  gentest::Boxes boxes;
  gentest::Host host;
  TestGenerator generator;
  // The type's name has no extension, while the application finds it under the name with ".udo",
  // the form the section's O lines use.
  doubles::Type first{L"n_first", 0};
  doubles::Type second{L"n_second", 0};
  void SetUp() override {
    generator.SetHost(&host);
    host.application.classes[L"n_first.udo"] = &first;
    host.application.classes[L"n_second.udo"] = &second;
  }
  // Members are destroyed in reverse order, so the two types go before the generator and the host
  // whose table points to them. The generator lets go of the host while all of them still exist.
  void TearDown() override { generator.SetHost(nullptr); }
  void SetLists(const std::vector<std::wstring>& libraries, const std::vector<std::wstring>& objects) {
    // CreatePropertySheet deletes the present sheet and makes a new one, so it is called only when
    // there is none.
    if (!generator.m_propertySheet) generator.CreatePropertySheet();
    generator.m_propertySheet->ReplaceLists(libraries, objects);
  }
};

TEST_F(SectionFixture, SaveWritesTheGenbcHeaderAndBodyAndReadsItBack) {
  SetLists({L"a.kxl", L"b.kxl"}, {L"n_x.udo"});
  gentest::MemoryStream stream;
  ASSERT_EQ(generator.SaveUI(&stream), 0);
  // The libraries come first, then the objects. The length is 9 + 9 + 11 = 29: "L\ta.kxl\r\n" has
  // 9 characters and "O\tn_x.udo\r\n" has 11.
  EXPECT_EQ(stream.text, L"GENBC00000029\r\nL\ta.kxl\r\nL\tb.kxl\r\nO\tn_x.udo\r\n");

  // The upper-case entry still matches a.kxl, so no box about missing libraries is expected below.
  host.application.libraryList = L"A.KXL;b.kxl";
  TestGenerator reader;
  reader.SetHost(&host);
  stream.readAt = 0;
  EXPECT_EQ(reader.LoadUI(&stream), 0);
  // The reader had no sheet; LoadUI makes one to hold the lists.
  ASSERT_NE(reader.m_propertySheet, nullptr);
  EXPECT_EQ(reader.m_propertySheet->m_libraryPaths, (std::vector<std::wstring>{L"a.kxl", L"b.kxl"}));
  EXPECT_EQ(reader.m_propertySheet->m_objectTexts, std::vector<std::wstring>{L"n_x.udo"});
  EXPECT_EQ(reader.m_propertySheet->m_listsLoaded, 1);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(reader.objectsCalls, 1);  // n_x.udo is not a class of the target: none chosen
  EXPECT_TRUE(reader.objectsSet.empty());
  reader.SetHost(nullptr);

  // A generator without a sheet still writes a header, with length zero, so a later load finds a
  // valid section.
  TestGenerator empty;
  gentest::MemoryStream nothing;
  EXPECT_EQ(empty.SaveUI(&nothing), 0);
  EXPECT_EQ(nothing.text, L"GENBC00000000\r\n");
}

TEST_F(SectionFixture, ListsReadBeforeTheSheetIsMadeAgainAreKept) {
  gentest::MemoryStream stream;
  // The body is already in the order and line form that SaveUI writes, which is why the saved text
  // can be compared with it whole.
  stream.text = Section(L"GENBC", L"\r\n", L"L\ta.kxl\r\nO\tn_first.udo\r\n");
  host.application.libraryList = L"a.kxl";
  ASSERT_EQ(generator.LoadUI(&stream), 0);
  EXPECT_EQ(generator.CreatePages(1, nullptr), 0);  // deferred: made, not opened
  EXPECT_NE(generator.m_propertySheet, nullptr);
  EXPECT_EQ(generator.m_sheetWindow, nullptr);
  gentest::MemoryStream saved;
  ASSERT_EQ(generator.SaveUI(&saved), 0);
  // The test generator's CreatePropertySheet deletes the old sheet, so a sheet made anew holds
  // these lists only if they are carried over to it.
  EXPECT_EQ(saved.text, stream.text);
  EXPECT_EQ(generator.OpenPropertySheet(), KX_GEN_FAIL);  // a sheet without pages opens no window
}

TEST_F(SectionFixture, SaveFailsOnAFailedOrShortWrite) {
  SetLists({L"a.kxl"}, {});
  // A section with a body takes at least two writes, and failing either the first or the second
  // must fail the save.
  for (int at = 0; at < 2; ++at) {
    for (const bool shortWrite : {false, true}) {
      gentest::MemoryStream stream;
      (shortWrite ? stream.shortWrite : stream.failWrite) = at;
      EXPECT_EQ(generator.SaveUI(&stream), KX_GEN_FAIL) << at << shortWrite;
    }
  }
}

TEST_F(SectionFixture, LoadTakesGenuiAndGenbcAndRefusesOtherHeaders) {
  SetLists({L"kept.kxl"}, {L"kept.udo"});
  // `replaced` is separate from `result` because a load can succeed and leave the lists alone, as
  // with length zero or a body shorter than its header says. In the fourth case "L" and "L\t" both
  // give an empty library, "#" is skipped, and the last line counts without CR LF. A length of 5
  // cuts the body to "O\tn_s", hence the object "n_s".
  const struct {
    std::wstring text;
    HRESULT result;
    bool replaced;
    std::vector<std::wstring> libraries, objects;
  } cases[] = {
      {L"GENUI00000000\n", 0, false, {}, {}},
      {L"GENBC00000000\r\n", 0, false, {}, {}},
      {Section(L"GENUI", L"\n", L"L\tone.kxl\r\nX\t"), 0, true, {L"one.kxl"}, {}},
      {Section(L"GENBC", L"\r\n", L"L\r\nL\t\r\nO\tn_first.udo\r\n#\r\nO\tlast.udo"),
       0,
       true,
       {L"", L""},
       {L"n_first.udo", L"last.udo"}},
      {L"GENBC00000005\r\nO\tn_second.udo\r\n", 0, true, {}, {L"n_s"}},  // the length rules
      {L"GENXX00000000\r\n", KX_GEN_FAIL, false, {}, {}},
      {L"GENbc00000000\r\n", KX_GEN_FAIL, false, {}, {}},
      {L"GENBC0000001x\r\n", KX_GEN_FAIL, false, {}, {}},
      {L"GENBC0000", KX_GEN_FAIL, false, {}, {}},
      {L"GEN", KX_GEN_FAIL, false, {}, {}},
      {L"GENBC00000100\r\nL\tshort.kxl\r\n", 0, false, {}, {}},  // a body the stream does not hold
      {L"GENBC99999999\r\nL\tshort.kxl\r\n", 0, false, {}, {}},
  };
  for (const auto& entry : cases) {
    SetLists({L"kept.kxl"}, {L"kept.udo"});
    // Cleared after the lists are set, so a 1 found below comes from this load.
    generator.m_propertySheet->m_listsLoaded = 0;
    gentest::MemoryStream stream;
    stream.text = entry.text;
    EXPECT_EQ(generator.LoadUI(&stream), entry.result) << entry.text;
    // Looked up after the load rather than before, so it refers to the sheet the generator holds
    // now.
    const auto& sheet = *generator.m_propertySheet;
    EXPECT_EQ(sheet.m_libraryPaths, entry.replaced ? entry.libraries : std::vector<std::wstring>{L"kept.kxl"})
        << entry.text;
    EXPECT_EQ(sheet.m_objectTexts, entry.replaced ? entry.objects : std::vector<std::wstring>{L"kept.udo"})
        << entry.text;
    EXPECT_EQ(sheet.m_listsLoaded, entry.replaced ? 1 : 0) << entry.text;
  }
  gentest::MemoryStream failing;
  // A read that reports an error fails the load, whereas a stream that merely ends inside the body
  // does not.
  failing.failRead = true;
  EXPECT_EQ(generator.LoadUI(&failing), KX_GEN_FAIL);
  EXPECT_EQ(generator.LoadUI(nullptr), KX_GEN_FAIL);
}

TEST_F(SectionFixture, LibraryCheckListsTheMissingLibrariesAndChoosesTheObjectsFound) {
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  // Paths are compared without regard to case, and a relative one is resolved against the current
  // directory, so "rel\\LIB.kxl" matches the second entry. The test creates none of these files;
  // the match rests on the path texts.
  host.application.libraryList = std::wstring(L"C:\\Apps\\Main.KXL;") + current + L"\\rel\\lib.kxl";
  gentest::MemoryStream stream;
  stream.text = Section(L"GENBC", L"\r\n",
                        L"L\tc:\\apps\\main.kxl\r\nL\trel\\LIB.kxl\r\nL\tgone.kxl\r\n"
                        L"O\tn_second.udo\r\nO\tn_none.udo\r\nO\tn_first.udo\r\n");
  EXPECT_EQ(generator.LoadUI(&stream), 0);
  EXPECT_EQ(boxes.shown, std::vector<std::wstring>{L"Properties|This project references the following libraries "
                                                   L"that are not in the target library list:\r\n\r\n \tgone.kxl\r\n"
                                                   L" \r\nYou need to reselect objects on the Components tab page."});
  // A missing library does not stop the choice of objects. They keep the section's order, and
  // n_none.udo, which the application does not know, is left out without failing the load.
  EXPECT_EQ(generator.objectsSet, (std::vector<std::wstring>{L"n_second", L"n_first"}));
  EXPECT_EQ(host.application.lookedUp, (std::vector<std::wstring>{L"n_second.udo", L"n_none.udo", L"n_first.udo"}));
  EXPECT_EQ(first.refs, 0);  // the references handed to SetObjects were released
  EXPECT_EQ(second.refs, 0);

  // Without a host nothing is checked or chosen.
  generator.SetHost(nullptr);
  boxes.shown.clear();
  const int calls = generator.objectsCalls;
  // The same section is read again from its start.
  stream.readAt = 0;
  EXPECT_EQ(generator.LoadUI(&stream), 0);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(generator.objectsCalls, calls);
  EXPECT_EQ(generator.CheckProjectLibraries(), KX_GEN_FAIL);
  EXPECT_EQ(generator.ApplyObjectList(), KX_GEN_FAIL);
  // Called directly, ApplyObjectList reports failure but still hands over an empty set, which
  // clears the earlier choice. The load without a host did not get that far, as the unchanged
  // count above shows.
  EXPECT_EQ(generator.objectsCalls, calls + 1);
  EXPECT_TRUE(generator.objectsSet.empty());
}

}  // namespace
