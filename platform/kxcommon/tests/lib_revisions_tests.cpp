// Source-control revisions of library entries through kxcommon's exports: the block's
// exact text read back through the entry reader, replacing and removing records, lines
// that are no records, and names and revisions the block's lines cannot hold.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxsupport/temp.h"

namespace {

using Records = std::vector<std::pair<std::wstring, std::wstring>>;

// Gathers the records through the reader's callback. status gets the reader's answer: the number
// of records, 0 for a library without a block, or a negative value on failure, when the list alone
// would look just as empty.
Records Read(const std::wstring& path, int* status = nullptr) {
  Records records;
  const int n = KcLibReadRevisions(
      nullptr, path.c_str(),
      [](const wchar_t* entry, const wchar_t* revision, void* out) {
        // The lambda captures nothing, so the vector reaches it through the data pointer. Both
        // texts are copied into strings at once.
        static_cast<Records*>(out)->emplace_back(entry, revision);
      },
      &records);
  if (status) *status = n;
  return records;
}

// The block's text (without its mark check), or "<none>" when the library has no block.
std::wstring Block(const std::wstring& path) {
  KCLIB library = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
  EXPECT_NE(library, nullptr);
  std::wstring text = L"<none>";
  // A failed open stands for a missing block. An entry that opens but holds nothing gives an empty
  // text, so the two cases stay apart.
  if (KcLibEntryOpen(library, L"~scc.dat", KC_LIB_READ, nullptr) == 0) {
    wchar_t chunk[512];
    text.clear();
    int n = 0;
    while ((n = KcLibEntryRead(library, chunk, sizeof chunk)) > 0) text.append(chunk, n / sizeof(wchar_t));
    KcLibEntryClose(library);
  }
  KcLibClose(library);
  return text;
}

// Writes the block as raw text, past the revision calls, to plant lines that those would not
// write. An ASSERT that fails in here ends just this helper; the calling test goes on.
void WriteBlock(const std::wstring& path, const std::wstring& text) {
  KCLIB library = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(library, nullptr);
  ASSERT_EQ(KcLibEntryOpen(library, L"~scc.dat", KC_LIB_READWRITE, nullptr), 0);
  // The size is in bytes, and no terminator is written.
  KcLibEntryWrite(library, text.data(), static_cast<uint32_t>(text.size() * sizeof(wchar_t)));
  ASSERT_EQ(KcLibEntryClose(library), 0);
  ASSERT_EQ(KcLibClose(library), 0);
}

class LibRevisionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = kxsupport::FreshTempPath(L"kxrev_", L"app.kxl");
    ASSERT_EQ(KcLibCreate(nullptr, path_.c_str(), L"revisions"), 0);
  }
  void TearDown() override { DeleteFileW(path_.c_str()); }
  std::wstring path_;
};

TEST_F(LibRevisionsTest, SetReplaceAndClear) {
  int status = -1;
  EXPECT_TRUE(Read(path_, &status).empty());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(KcLibEntrySetRevision(nullptr, path_.c_str(), L"w_main.srw", L"1.4"), 0);
  EXPECT_EQ(KcLibEntrySetRevision(nullptr, path_.c_str(), L"f_calc.srf", L"2 beta\tb"), 0);
  EXPECT_EQ(KcLibEntrySetRevision(nullptr, path_.c_str(), L"W_MAIN.srw", L"1.5"), 0);  // replaced in place
  // Names match in any case, and a replaced record keeps its place and its first spelling. A line
  // is split at its first tab, so the second tab in "2 beta\tb" belongs to the revision.
  EXPECT_EQ(Block(path_), L"\xFEFFw_main.srw\t1.5\r\nf_calc.srf\t2 beta\tb\r\n");
  EXPECT_EQ(Read(path_, &status), (Records{{L"w_main.srw", L"1.5"}, {L"f_calc.srf", L"2 beta\tb"}}));
  EXPECT_EQ(status, 2);
  EXPECT_EQ(KcLibEntryClearRevision(nullptr, path_.c_str(), L"w_main.SRW"), 0);
  EXPECT_EQ(KcLibEntryClearRevision(nullptr, path_.c_str(), L"w_main.srw"), KC_LIB_E_NOT_FOUND);
  EXPECT_EQ(Read(path_), (Records{{L"f_calc.srf", L"2 beta\tb"}}));
  EXPECT_EQ(KcLibEntryClearRevision(nullptr, path_.c_str(), L"f_calc.srf"), 0);
  EXPECT_EQ(Block(path_), L"<none>");  // the last record takes the block with it
  EXPECT_EQ(KcLibEntryClearRevision(nullptr, path_.c_str(), L"f_calc.srf"), KC_LIB_E_NOT_FOUND);
}

TEST_F(LibRevisionsTest, LinesThatAreNoRecordsAreDropped) {
  // After one good record come a line without a tab, one without a name, an empty line and one
  // whose name has 260 characters. The last record follows a lone LF, has no line end of its own
  // and a revision of 300 characters.
  WriteBlock(path_, L"\xFEFFw_a.srw\t1.2\r\nno tab\r\n\tx\r\n\r\n" + std::wstring(260, L'n') + L"\t1\nw_b.srw\t" +
                        std::wstring(300, L'9'));
  // An overlong name loses its line, whereas an overlong revision is kept and cut to 259
  // characters.
  EXPECT_EQ(Read(path_), (Records{{L"w_a.srw", L"1.2"}, {L"w_b.srw", std::wstring(259, L'9')}}));
  EXPECT_EQ(KcLibEntrySetRevision(nullptr, path_.c_str(), L"w_a.srw", L"1.3"), 0);
  // Setting one record writes the whole block anew: the bad lines are gone, the cut revision stays
  // cut, and each line ends in CR LF.
  EXPECT_EQ(Block(path_), L"\xFEFFw_a.srw\t1.3\r\nw_b.srw\t" + std::wstring(259, L'9') + L"\r\n");
}

TEST_F(LibRevisionsTest, RefusedNamesRevisionsAndLibraries) {
  // A tab in a name would end it early, and a line break in a name or revision would start another
  // line. An empty name is a bad name, a null one a bad argument.
  const struct {
    const wchar_t* entry;
    const wchar_t* revision;
    int status;
  } cases[] = {{L"", L"1", KC_LIB_E_BAD_NAME},           {L"a\tb.srw", L"1", KC_LIB_E_BAD_NAME},
               {L"a\r\nb.srw", L"1", KC_LIB_E_BAD_NAME}, {L"a.srw", L"1\r\n2", KC_LIB_E_ARGUMENT},
               {nullptr, L"1", KC_LIB_E_ARGUMENT},       {L"a.srw", nullptr, KC_LIB_E_ARGUMENT}};
  for (const auto& row : cases)
    EXPECT_EQ(KcLibEntrySetRevision(nullptr, path_.c_str(), row.entry, row.revision), row.status);
  const std::wstring overlong(KC_LIB_MAX_NAME + 1, L'a');
  EXPECT_EQ(KcLibEntrySetRevision(nullptr, path_.c_str(), overlong.c_str(), L"1"), KC_LIB_E_BAD_NAME);
  EXPECT_EQ(Block(path_), L"<none>");  // nothing was written
  const std::wstring missing = path_ + L".missing";
  EXPECT_LT(KcLibEntrySetRevision(nullptr, missing.c_str(), L"a.srw", L"1"), 0);
  EXPECT_LT(KcLibEntryClearRevision(nullptr, missing.c_str(), L"a.srw"), 0);
  // Starts at 0, which is no failure, so the check below passes only if the reader's answer is
  // negative.
  int status = 0;
  Read(missing, &status);
  EXPECT_LT(status, 0);
  EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);  // no library was made
}

}  // namespace
