// kx_add_test: DATABASE
// The row data streams of report files: a retrieved and edited report saved with row
// headers and loaded into a report that never retrieved, whose update then changes the
// database; the bytes the streams hold; the argument list kept byte for byte through a
// second save; and damaged streams, every one refused cleanly.
#include <objidl.h>

#include <string.h>

#include <string>
#include <vector>

#include "files/reportfile/data_streams.h"
#include "files/storage/storage.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "model/report_syntax.h"
#include "styles/crosstab_rebuild.h"
#include "styles/crosstab_source_rows.h"
#include "expr/syntax_context.h"
#include "core/instance_api.h"
#include "rowstore/table_data.h"
#include "rowdata/filter_sort.h"
#include "rowdata/row_edit.h"
#include "rowdata/tests/tool_fixture.h"
#include "rowdata/tests/update_fixture.h"

namespace {

using namespace updatetest;

// A memory storage tree, wrapped.
class Tree {
 public:
  Tree() {
    IStorage* node = nullptr;
    if (SUCCEEDED(gvNewMemoryStorage(L"Temp", 0, 0, &node)) && node) {
      gvWrapStorage(node, true, &storage_);
    }
  }
  ~Tree() {
    if (storage_) storage_->Release();
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  GVStorage* get() const { return storage_; }

  std::vector<uint8_t> Bytes(const wchar_t* name) const {
    std::vector<uint8_t> bytes;
    GVStream* stream = nullptr;
    if (FAILED(storage_->OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream))) return bytes;
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
    ULONG read = 0;
    if (!bytes.empty()) stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    stream->Release();
    return bytes;
  }
  void Put(const wchar_t* name, const std::vector<uint8_t>& bytes) {
    GVStream* stream = nullptr;
    ASSERT_TRUE(
        SUCCEEDED(storage_->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream)));
    ULONG written = 0;
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    stream->Release();
  }

 private:
  GVStorage* storage_ = nullptr;
};

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  memcpy(&value, bytes.data() + at, 4);
  return value;
}

const wchar_t kColumns[] =
    L"column=(type=long name=id dbname=\"id\" key=yes update=yes) "
    L"column=(type=char(40) name=s dbname=\"s\" update=yes) "
    L"column=(type=number name=n dbname=\"n\" update=yes)";
const wchar_t kSelect[] = L"select id, s, n from t where id > :low order by id";
const wchar_t kExtra[] = L"update=\"t\" updatewhere=1 arguments=((\"low\", number))";

const std::vector<std::wstring> kTable = {
    L"DROP TABLE IF EXISTS t",
    L"CREATE TABLE t (id INTEGER, s VARCHAR(40), n DOUBLE PRECISION)",
    L"INSERT INTO t VALUES (1, 'ann', 1)",
    L"INSERT INTO t VALUES (2, 'bob', 2)",
    L"INSERT INTO t VALUES (3, 'cy', 3)",
    L"INSERT INTO t VALUES (4, 'dee', 4)",
};

class ReportData : public DatabaseTest {
 protected:
  // Retrieves every row, changes ann, deletes bob and filters cy out.
  void RetrieveAndEdit() {
    Table(kTable);
    Open(Report(kColumns, kSelect, kExtra));
    ASSERT_EQ(4, host_.Retrieve({L"0"}));
    ASSERT_EQ(0, SetText(1, 2, L"ANN"));
    ASSERT_EQ(1, gvDeleteRow(host_.instance, 2, 0));
    ASSERT_EQ(0, gvSetFilterText(host_.instance, L"id <> 3"));
    gvFilter(host_.instance, 0, 0);
    ASSERT_EQ(2, Data()->RowCount(0));
    ASSERT_EQ(1, Data()->RowCount(1));
    ASSERT_EQ(1, Data()->RowCount(2));
  }
  // A new report of the same definition that has not retrieved.
  void Reopen() {
    host_.Close();
    host_.heard.clear();
    Open(Report(kColumns, kSelect, kExtra));
  }
};

INSTANTIATE_TEST_SUITE_P(Databases, ReportData, ::testing::Values(L"sqlite"),
                         [](const auto& info) { return Narrow(info.param); });

TEST_P(ReportData, SavedWithRowHeadersLoadsWithoutRetrievingAndItsUpdateChangesTheDatabase) {
  ASSERT_NO_FATAL_FAILURE(RetrieveAndEdit());
  Tree tree;
  ASSERT_EQ(0, gvQFRSaveData(tree.get(), host_.instance, 1));
  const std::vector<uint8_t> first = tree.Bytes(L"data");
  for (const wchar_t* name :
       {L"data_deleted", L"data_filtered", L"original_data", L"original_data_filtered", L"original_data_deleted"})
    EXPECT_FALSE(tree.Bytes(name).empty()) << Narrow(name);

  Reopen();
  ASSERT_EQ(0, gvQFRLoadData(tree.get(), host_.instance, 1, GV_QFR_TEXT_UTF16));
  EXPECT_TRUE(host_.Statements().empty()) << "nothing was retrieved";
  ASSERT_EQ(2, Data()->RowCount(0));
  EXPECT_EQ(1, Data()->RowCount(1));
  EXPECT_EQ(1, Data()->RowCount(2));
  EXPECT_EQ(L"ANN", host_.Text(1, 2));
  EXPECT_EQ(L"dee", host_.Text(2, 2));
  EXPECT_EQ(1, ItemModified(1, 2)) << "the row's state came back";
  EXPECT_EQ(0, ItemModified(2, 2));

  // The argument list is written again byte for byte: u16 count, type, reference,
  // length and the double.
  Tree again;
  ASSERT_EQ(0, gvQFRSaveData(again.get(), host_.instance, 1));
  const std::vector<uint8_t> second = again.Bytes(L"data");
  const size_t tail = 2 + 1 + 2 + 4 + 8;
  ASSERT_GT(first.size(), tail);
  ASSERT_GT(second.size(), tail);
  EXPECT_EQ(std::vector<uint8_t>(first.end() - tail, first.end()),
            std::vector<uint8_t>(second.end() - tail, second.end()));
  EXPECT_EQ(1, first[7]) << "arguments follow the rows";
  EXPECT_EQ(1, first[first.size() - tail]);
  EXPECT_EQ(2, first[first.size() - tail + 2]) << "a number argument";

  // The original values make the update find the rows the database holds.
  EXPECT_EQ(0, Update()) << Narrow(LastError());
  EXPECT_EQ(L"1|ANN|1\n3|cy|3\n4|dee|4\n", Join(rows_->Query(L"select id, s, n from t order by id")));
}

TEST_P(ReportData, WithoutRowHeadersTheRowsLoadUnchanged) {
  ASSERT_NO_FATAL_FAILURE(RetrieveAndEdit());
  Tree tree;
  ASSERT_EQ(0, gvQFRSaveData(tree.get(), host_.instance, 0));
  Reopen();
  ASSERT_EQ(0, gvQFRLoadData(tree.get(), host_.instance, 0, GV_QFR_TEXT_UTF16));
  ASSERT_EQ(2, Data()->RowCount(0));
  EXPECT_EQ(L"ANN", host_.Text(1, 2));
  EXPECT_EQ(4.0, host_.Number(2, 3));
  // Row identifiers stay distinct without headers.
  EXPECT_NE(gvRowHeader(Data()->primary->RowAt(0))->rowId, gvRowHeader(Data()->primary->RowAt(1))->rowId);
}

// The streams' layout: header, 530-byte descriptors, rows, arguments; the original
// values with -1 for none kept.
TEST_P(ReportData, TheStreamsHoldTheBytesOfTheFormat) {
  ASSERT_NO_FATAL_FAILURE(RetrieveAndEdit());
  Tree tree;
  ASSERT_EQ(0, gvQFRSaveData(tree.get(), host_.instance, 1));
  const std::vector<uint8_t> data = tree.Bytes(L"data");
  ASSERT_GE(data.size(), 12u + 4 * 530 + 4);
  EXPECT_EQ(0, memcmp(data.data(), "DAT110\0\1", 8));
  EXPECT_EQ(4u, U32At(data, 8)) << "three columns and the row header";
  const size_t descriptors = 12;
  EXPECT_EQ(26u, U32At(data, descriptors + 524));
  EXPECT_EQ(17, data[descriptors + 528]);
  const size_t second = descriptors + 2 * 530;
  EXPECT_EQ(L"s", std::wstring(reinterpret_cast<const wchar_t*>(data.data() + second)));
  EXPECT_EQ(41u, U32At(data, second + 524)) << "characters plus one";
  EXPECT_EQ(1, data[second + 528]);
  size_t at = descriptors + 4 * 530;
  EXPECT_EQ(2u, U32At(data, at));
  at += 4;
  // Row 1: 18 header bytes, -1, then id (4 bytes), "ANN" and the number.
  const uint16_t state = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
  EXPECT_NE(0, state & GV_ROW_MODIFIED);
  at += 18;
  EXPECT_EQ(0xFFFFFFFFu, U32At(data, at));
  EXPECT_EQ(4u, U32At(data, at + 4));
  EXPECT_EQ(1u, U32At(data, at + 8));
  EXPECT_EQ(8u, U32At(data, at + 12));
  EXPECT_EQ(L"ANN", std::wstring(reinterpret_cast<const wchar_t*>(data.data() + at + 16)));

  const std::vector<uint8_t> originals = tree.Bytes(L"original_data");
  EXPECT_EQ(0, memcmp(originals.data(), "DAT110\0\0", 8));
  EXPECT_EQ(2u, U32At(originals, 12));
  // Row 1 keeps "ann" for s, nothing for the others.
  EXPECT_EQ(0xFFFFFFFFu, U32At(originals, 16));
  EXPECT_EQ(0xFFFFFFFFu, U32At(originals, 20));
  EXPECT_EQ(8u, U32At(originals, 24));
  EXPECT_EQ(L"ann", std::wstring(reinterpret_cast<const wchar_t*>(originals.data() + 28)));
  EXPECT_EQ(0xFFFFFFFFu, U32At(originals, 36));
  // Row 2 has no originals at all.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(0xFFFFFFFFu, U32At(originals, 40 + 4 * i));
  EXPECT_EQ(56u, originals.size());

  // Without row headers the data stream is 18 bytes a row shorter; originals unchanged.
  Tree plain;
  ASSERT_EQ(0, gvQFRSaveData(plain.get(), host_.instance, 0));
  EXPECT_EQ(data.size() - 2 * 18, plain.Bytes(L"data").size());
  EXPECT_EQ(originals, plain.Bytes(L"original_data"));
}

// Every damaged form of a data and an original-value stream is refused or read within
// its bytes, whatever it holds: truncated, bit-flipped, counts and lengths at extremes.
TEST_P(ReportData, DamagedStreamsAreRefusedCleanly) {
  ASSERT_NO_FATAL_FAILURE(RetrieveAndEdit());
  Tree tree;
  ASSERT_EQ(0, gvQFRSaveData(tree.get(), host_.instance, 1));
  const std::vector<uint8_t> data = tree.Bytes(L"data");
  const std::vector<uint8_t> originals = tree.Bytes(L"original_data");
  Reopen();

  auto load = [&](const std::vector<uint8_t>& dataBytes, const std::vector<uint8_t>& originalBytes) {
    Tree damaged;
    damaged.Put(L"data", dataBytes);
    damaged.Put(L"original_data", originalBytes);
    const int32_t status = gvQFRLoadData(damaged.get(), host_.instance, 1, GV_QFR_TEXT_UTF16);
    EXPECT_TRUE(status == 0 || status == -8) << status;
    return status;
  };
  ASSERT_EQ(0, load(data, originals));

  std::vector<std::vector<uint8_t>> dataCases, originalCases;
  for (size_t n = 0; n < data.size(); n += (n < 64 || n + 64 > data.size()) ? 1 : 37)
    dataCases.emplace_back(data.begin(), data.begin() + n);
  for (size_t n = 0; n < originals.size(); ++n) originalCases.emplace_back(originals.begin(), originals.begin() + n);
  for (size_t at = 0; at < data.size(); at += (at < 12 || at > 12 + 4 * 530) ? 1 : 53) {
    auto flipped = data;
    flipped[at] ^= 0x80;
    dataCases.push_back(flipped);
  }
  for (size_t at = 0; at < originals.size(); ++at) {
    auto flipped = originals;
    flipped[at] ^= 0x41;
    originalCases.push_back(flipped);
  }
  // Counts and length words set to extremes, the byte-order mark turned on.
  for (uint32_t extreme : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    for (size_t at = 8; at + 4 <= data.size(); at += at < 12 ? 4 : (at > 12 + 4 * 530 ? 2 : 530)) {
      auto changed = data;
      memcpy(changed.data() + at, &extreme, 4);
      dataCases.push_back(changed);
    }
    for (size_t at = 8; at + 4 <= originals.size(); at += 2) {
      auto changed = originals;
      memcpy(changed.data() + at, &extreme, 4);
      originalCases.push_back(changed);
    }
  }
  auto swapped = data;
  swapped[6] = 1;
  dataCases.push_back(swapped);

  int refused = 0;
  for (const auto& bytes : dataCases) refused += load(bytes, originals) == -8;
  for (const auto& bytes : originalCases) refused += load(data, bytes) == -8;
  EXPECT_GT(refused, 0);
  // The report is whole afterwards: a good stream loads again.
  EXPECT_EQ(0, load(data, originals));
  EXPECT_EQ(L"ANN", host_.Text(1, 2));
}

// The print-prompt option shares no bit with the row-header flag: a report that prompts
// for its printer still saves its rows without headers when none are asked for.
TEST_P(ReportData, APromptingReportWritesNoRowHeadersUnasked) {
  ASSERT_NO_FATAL_FAILURE(RetrieveAndEdit());
  auto rows = [&](Tree& tree) {
    GVStream* stream = nullptr;
    EXPECT_EQ(S_OK,
              tree.get()->CreateStream(L"rows", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream));
    if (!stream) return std::vector<uint8_t>();
    EXPECT_EQ(0, gvQFRWriteData(stream, nullptr, host_.instance, GV_QFR_BUFFER_PRIMARY, nullptr));
    stream->Release();
    return tree.Bytes(L"rows");
  };
  Tree plain, prompting;
  const std::vector<uint8_t> expected = rows(plain);
  host_.instance->modeFlags |= GV_MODE_PRINT_PROMPT;
  EXPECT_EQ(expected, rows(prompting));
  EXPECT_NE(0u, host_.instance->modeFlags & GV_MODE_PRINT_PROMPT) << "the option stays";
}

// A file's data emptied: "data" is a lone u32 0, which loads as a short header.
TEST_P(ReportData, EmptiedDataIsALoneZeroAndLoadsAsAFailure) {
  ASSERT_NO_FATAL_FAILURE(RetrieveAndEdit());
  Tree tree;
  ASSERT_EQ(0, gvQFRSaveData(tree.get(), host_.instance, 0));
  ASSERT_EQ(0, gvQFREmptyData(tree.get(), 1));
  EXPECT_EQ(std::vector<uint8_t>(4, 0), tree.Bytes(L"data"));
  EXPECT_EQ(-8, gvQFRLoadData(tree.get(), host_.instance, 0, GV_QFR_TEXT_UTF16));
  EXPECT_EQ(-1, gvQFRDataVersion(tree.get()));
}

// gvtool as a host: --row-headers then --load-data into a report that never retrieved,
// whose update changes the database; --empty-data leaves a lone zero in "data".
class ReportDataTool : public tooltest::GvtoolTest {};
INSTANTIATE_TEST_SUITE_P(Databases, ReportDataTool, ::testing::Values(L"sqlite"),
                         [](const auto& info) { return Narrow(info.param); });

TEST_P(ReportDataTool, LoadsAFilesRowsWithRowHeadersAndEmptiesItsData) {
  Table(kTable);
  Open(Report(kColumns, kSelect, kExtra));
  ASSERT_EQ(4, host_.Retrieve({L"0"}));
  ASSERT_EQ(0, SetText(1, 2, L"ANN"));
  ASSERT_EQ(1, gvDeleteRow(host_.instance, 2, 0));
  const std::wstring file = TempFile(L"kx_reportdata_") + L".gvi";
  IStorage* root = nullptr;
  ASSERT_EQ(S_OK,
            gvCreateImageStorageFile(file.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root));
  GVStorage* storage = nullptr;
  ASSERT_EQ(S_OK, gvWrapStorage(root, true, &storage));
  ASSERT_EQ(0, gvQFRSaveData(storage, host_.instance, 1));
  ASSERT_EQ(S_OK, storage->Commit(STGC_DEFAULT));
  storage->Release();
  host_.Close();

  const std::string source = Narrow(Report(kColumns, kSelect, kExtra));
  const std::wstring missing = file + L".missing";
  const std::string out = Tool(
      source, {L"--load-data", missing, L"--row-headers", L"--load-data", file, L"--update", L"--empty-data", file});
  // A file that cannot be opened is a failure, not an empty load.
  EXPECT_EQ(0u, out.rfind("-8\n0\n", 0)) << out;
  EXPECT_GE(out.size(), 2u);
  EXPECT_EQ("0\n", out.substr(out.size() - 2)) << "the emptying's result last: " << out;
  EXPECT_EQ(L"1|ANN|1\n3|cy|3\n4|dee|4\n", Join(rows_->Query(L"select id, s, n from t order by id")));

  GVStorage* emptied = nullptr;
  ASSERT_EQ(S_OK, gvOpenStorage(file.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &emptied));
  EXPECT_EQ(-1, gvQFRDataVersion(emptied));
  emptied->Release();
  DeleteFileW(file.c_str());
}

TEST(ReportDataNames, OlderNestedNamesLoseTheirUnderscoresFromTheNinthCharacter) {
  wchar_t out[648];
  EXPECT_EQ(14, gvQFRStripUnderscores(L"datanest_3_1_2_1_6_4", out, std::size(out)));
  EXPECT_EQ(std::wstring(L"datanest312164"), std::wstring(out));
  EXPECT_EQ(-1, gvQFRStripUnderscores(L"datanest_3_1", out, 5));
  EXPECT_EQ(L'\0', out[0]);
  const std::wstring longName = L"datanest_" + std::wstring(900, L'x');
  EXPECT_EQ(645, gvQFRStripUnderscores(longName.c_str(), out, std::size(out)));
}

// A generated crosstab keeps the rows it was computed from in its report data: loaded
// into a report of its definition, they can be read back; damaged source streams leave
// the report without them and its own rows loaded.
TEST(ReportDataCrosstab, KeepsTheSourceRowsOfAGeneratedCrosstab) {
  const wchar_t source[] =
      L"release 17;\r\ngridvale(units=0 processing=4 crosstab.dynamic=yes)\r\nheader(height=100)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\ndetail(height=80)\r\n"
      L"table(column=(type=char(20) name=region dbname=\"region\")\r\n"
      L" column=(type=long name=year dbname=\"year\")\r\n"
      L" column=(type=number name=amount dbname=\"amount\"))\r\n"
      L"data(\"east\" 2000 1 \"east\" 2001 5 \"west\" 2000 7)\r\n"
      L"crosstab(band=foreground columns=\"year\" rows=\"region\" values=\"sum(amount for crosstab)\" "
      L"crosstabonly=yes)\r\n";
  wchar_t error[512] = {};
  GVInstance* from = gvCompile(source, error, nullptr, nullptr);
  ASSERT_NE(from, nullptr) << Narrow(error);
  from->report->LoadRetainedRows();
  GVInstance* made = gvCrosstabRebuild(from);
  ASSERT_NE(made, nullptr);
  Tree tree;
  ASSERT_EQ(0, gvQFRSaveData(tree.get(), made, 0));
  const std::vector<uint8_t> syntax = tree.Bytes(L"crosssyntax");
  ASSERT_GT(syntax.size(), 4u);
  EXPECT_FALSE(tree.Bytes(L"crosssource").empty());
  wchar_t* text = gvWriteReportSyntax(made, nullptr);
  ASSERT_NE(text, nullptr);
  const std::wstring madeSyntax = text;
  KcPoolFree(made->pool, text);

  auto loaded = [&](const std::vector<uint8_t>& syntaxBytes) {
    tree.Put(L"crosssyntax", syntaxBytes);
    GVInstance* again = gvCompile(madeSyntax.c_str(), error, nullptr, nullptr);
    EXPECT_NE(again, nullptr) << Narrow(error);
    if (again) {
      EXPECT_EQ(0, gvQFRLoadData(tree.get(), again, 0, GV_QFR_TEXT_UTF16));
    }
    return again;
  };
  GVInstance* again = loaded(syntax);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->rowData->RowCount(0), 2);
  GVInstance* rows = gvCrosstabReadSource(again);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->rowData->RowCount(0), 3);
  gvDestroyInstance(rows);
  gvDestroyInstance(again);

  std::vector<uint8_t> huge = syntax;
  huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
  std::vector<uint8_t> cut(syntax.begin(), syntax.begin() + 6);
  for (const std::vector<uint8_t>& damaged : {huge, cut, std::vector<uint8_t>{1, 0}}) {
    GVInstance* without = loaded(damaged);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->rowData->RowCount(0), 2);
    EXPECT_EQ(gvCrosstabReadSource(without), nullptr);
    gvDestroyInstance(without);
  }
  gvDestroyInstance(made);
  gvDestroyInstance(from);
}

}  // namespace
