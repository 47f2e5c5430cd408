// The imports against damaged input: thousands of mutated XML import documents
// (truncated, bit-flipped, with broken encodings, nested deeply), mutated import
// templates, text and CSV files and dBase files (truncated, bit-flipped, with huge
// counts and lengths). Each import gives a row count or a negative code, never a crash.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <random>
#include <string>

#include "kxcommon/kc_ckx_string.h"
#include "files/import/tests/dbase_fixture.h"
#include "files/import/tests/import_fixture.h"
#include "model/settings/template_lists.h"
#include "kxcommon/kc_string.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "layout/tests/layout_fixture.h"
#include "model/output_facade.h"
#include "rowdata/retrieve_driver.h"

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;

namespace {

// The columns match those of importtest::Table, but this report also carries an XML template,
// which both XML tests need. The other two tests name importtest::Table explicitly.
Parts Table() {
  Parts parts;
  parts.columns =
      L"column=(type=char(60) name=name dbname=\"name\") column=(type=long name=count dbname=\"count\") "
      L"column=(type=number name=amount dbname=\"amount\") column=(type=date name=day dbname=\"day\")";
  // The template maps by column name: attribute id fills count, n fills name, a fills amount and d
  // fills day. The first row of kDocument thus stands for count 1, amount 1.5 and day 2024-02-29.
  // The name in usetemplate has to match the one export.xml declares, here t.
  parts.sections =
      L"export.xml(template=(name=\"t\" xml=\"<t><r __kxband='detail' id='count'><n>name</n><a>amount</a>"
      L"<d>day</d></r></t>\"))\r\nimport.xml(usetemplate=\"t\")\r\n";
  return parts;
}

// The rows hold UTF-8 sequences of two bytes (row 1) and of three and four bytes (row 2), an
// entity, a nil element and a row without d. Mutate searches for the literal texts UTF-8 and <n>;
// without them its declaration and nesting cases change nothing.
const char kDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<t>\n"
    "<r id=\"1\"><n>\xC3\x85ngstr\xC3\xB6m &amp; co</n><a>1.5</a><d>2024-02-29</d></r>\n"
    "<r id=\"2\"><n>\xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80</n><a>-3</a><d>1999-12-31</d></r>\n"
    "<r id=\"3\"><n xsi:nil=\"true\"/><a>7</a></r>\n"
    "</t>\n";

// Applies one of six kinds of damage to a copy, so damage never adds up from round to round. Every
// choice is drawn from the caller's seeded generator; adding or removing a draw changes the inputs
// of all later rounds.
std::string Mutate(std::mt19937& random, const std::string& text) {
  std::string out = text;
  switch (random() % 6) {
    case 0:  // truncated
      // The new length runs from 0 to the full size, so both an empty and an untouched text can
      // come out.
      out.resize(random() % (out.size() + 1));
      break;
    case 1:  // bits flipped
      // One to eight single-bit flips. The check for empty keeps the modulo below from dividing by
      // zero.
      for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n && !out.empty(); ++i)
        out[random() % out.size()] ^= static_cast<char>(1u << (random() % 8));
      break;
    case 2:  // bytes that are no UTF-8, or a declaration that does not fit the bytes
      if (random() % 2) {
        // The explicit length takes the first one to five of these bytes. 0xC3 needs a
        // continuation byte, which 0x28 is not, and 0xF8 and 0xFE occur nowhere in UTF-8.
        out.insert(random() % (out.size() + 1), std::string("\xC3\x28\xF8\x80\xFE", 1 + random() % 5));
      } else {
        // Only the declaration changes, the bytes stay as they are. The import template has no
        // declaration, so there this branch returns the text unchanged.
        const size_t at = out.find("UTF-8");
        if (at != std::string::npos) out.replace(at, 5, random() % 2 ? "UTF-16" : "NO-SUCH-ENCODING");
      }
      break;
    case 3: {  // deep nesting inside a row
      const int depth = 1 + static_cast<int>(random() % 3000);
      std::string open, close;
      for (int i = 0; i < depth; ++i) open += "<x>", close += "</x>";
      const size_t at = out.find("<n>");
      // Three times in four the nesting is balanced and only its depth, up to 3000, is unusual;
      // otherwise the elements stay open and the text is no longer well formed.
      if (at != std::string::npos) out.insert(at, random() % 4 ? open + close : open);
      break;
    }
    case 4: {  // a piece cut out or doubled
      // A start equal to the size is valid for erase, insert and substr, and a length past the end
      // is clipped, so no range check is needed.
      const size_t from = random() % (out.size() + 1);
      const size_t length = random() % 40;
      if (random() % 2) out.erase(from, length);
      else out.insert(from, out.substr(from, length));
      break;
    }
    default:  // a markup character dropped in
      // The modulo equals the number of characters in the literal, which keeps its terminating
      // null out; change both together.
      out.insert(random() % (out.size() + 1), 1, "<>&;\"'/=!?[]%"[random() % 13]);
      break;
  }
  return out;
}

// One report serves all rounds, so an import also has to leave it usable for the next one, whether
// it succeeded or failed.
TEST(XmlImportFuzz, MutatedDocumentsGiveACountOrACode) {
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvimportfuzz", L"data.xml");
  std::mt19937 random(20261228);
  int imported = 0, refused = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::string document = Mutate(random, kDocument);
    FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    fwrite(document.data(), 1, document.size(), file);
    fclose(file);
    GVImportRequest request = {path.c_str(), 4};
    const int32_t result = report.report()->ImportFile(&request);
    // The document has three rows, and a doubled piece is at most 39 bytes, less than the shortest
    // row (41), so 12 leaves ample room. The message carries the round and the document to
    // reproduce a failure.
    ASSERT_TRUE(result >= -15 && result <= 12) << i << ": " << result << "\n" << document;
    (result >= 0 ? imported : refused)++;
    // Imports append, so the rows are dropped now and then to keep the report small; the count
    // returned covers the current import alone.
    if (report.rows() > 500) gvReset(report.instance);
  }
  // Both kinds of outcome are seen: the mutations are neither all harmless nor all fatal.
  EXPECT_GT(imported, 100);
  EXPECT_GT(refused, 100);
  DeleteFileW(path.c_str());
}

// Here the document stays intact and the template that maps it is damaged, through the report's
// live template object.
TEST(XmlImportFuzz, MutatedTemplatesGiveACountOrACode) {
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  IGV_ExportDataXMLTemplate* exported = gvExportXmlList(report.instance, 0)->First();
  ASSERT_NE(exported, nullptr);
  // Repeats the template text from Table. Each round mutates this copy, not what the previous
  // round stored.
  const std::string original = kxsupport::ToUtf8(
      L"<t><r __kxband='detail' id='count'><n>name</n><a>amount</a>"
      L"<d>day</d></r></t>");
  // Starts at <t> to leave out the declaration, which names UTF-8 while the text is handed over as
  // wide characters.
  const std::wstring data = kxsupport::FromUtf8(kDocument + std::string(kDocument).find("<t>")).value_or(L"");
  std::mt19937 random(1228);
  int imported = 0, refused = 0;
  for (int i = 0; i < 800; ++i) {
    const std::string mutated = Mutate(random, original);
    // When the damaged bytes give no text as UTF-8, each byte becomes one wide character, so the
    // broken template is still tried.
    const std::wstring text = kxsupport::FromUtf8(mutated).value_or(std::wstring(mutated.begin(), mutated.end()));
    CKX_String xml(text.c_str());
    exported->SetXml(xml.GetObject());
    // The source is the document's text itself, not a file name as in the test above.
    GVImportRequest request = {data.c_str(), static_cast<int16_t>(0x402)};
    const int32_t result = report.report()->ImportFile(&request);
    ASSERT_TRUE(result >= -15 && result <= 12) << i << ": " << result << "\n" << mutated;
    (result >= 0 ? imported : refused)++;
    if (report.rows() > 500) gvReset(report.instance);
  }
  EXPECT_GT(imported, 100);
  EXPECT_GT(refused, 100);
}

// Bytes flipped, cut, doubled or replaced by huge 16- and 32-bit counts.
std::string MutateBytes(std::mt19937& random, const std::string& bytes, size_t header) {
  std::string out = bytes;
  switch (random() % 4) {
    case 0:
      out.resize(random() % (out.size() + 1));
      break;
    case 1:
      for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n && !out.empty(); ++i)
        out[random() % out.size()] ^= static_cast<char>(1u << (random() % 8));
      break;
    case 2: {  // a count or length in the header made huge, zero or negative
      // The offset stays at least four bytes short of the header's end, so the whole value falls
      // inside it: for a header of 193 bytes it is 0 to 188.
      const size_t at = random() % (header > 4 ? header - 4 : 1);
      const uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x0000FFFFu, 0x00008000u, 0, 1, 0xFFFFu << 16};
      const uint32_t value = values[random() % std::size(values)];
      // Low byte first, as the dBase headers store their numbers. 0x00008000 at offset 8 of a
      // dBase III file sets the header length to 32768 and, with its upper half, the record length
      // to 0.
      for (size_t i = 0; i < 4 && at + i < out.size(); ++i) out[at + i] = static_cast<char>(value >> (8 * i));
      break;
    }
    default: {
      const size_t from = random() % (out.size() + 1);
      const size_t length = random() % 64;
      if (random() % 2) out.erase(from, length);
      else out.insert(from, out.substr(from, length));
      break;
    }
  }
  return out;
}

TEST(TextImportFuzz, MutatedFilesGiveACountOrACode) {
  Report report(importtest::Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring base = kxsupport::FreshTempPath(L"gvimportfuzz", L"rows");
  // Covers a quoted comma, doubled quotes, a line break within quotes, rows with too few fields,
  // an empty line and one of commas only.
  const std::string lines = kxsupport::ToUtf8(
      L"name,count,amount,day\r\n\"\u00c5ngstr\u00f6m, "
      L"\"\"q\"\"\",3,1.5,2024-02-29\r\n\u03a9\u0416\u20ac,-7,2,1999-12-31\r\n"
      L"\"two\r\nlines\",1\r\nshort\r\n\r\n,,,\r\n");
  // The same text as UTF-16, low byte first after its byte-order mark; a cut at an odd length
  // leaves half a character.
  std::string utf16 = "\xFF\xFE";
  for (wchar_t c : kxsupport::FromUtf8(lines).value_or(L""))
    utf16 += static_cast<char>(c & 0xFF), utf16 += static_cast<char>(c >> 8);
  const std::string sources[] = {lines, "\xEF\xBB\xBF" + lines, utf16};
  std::mt19937 random(20261228);
  int imported = 0, refused = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::string& source = sources[random() % std::size(sources)];
    // These files have no header; 16 aims the overwritten values at the first bytes, where the
    // byte-order mark stands.
    const std::string bytes = MutateBytes(random, source, 16);
    const std::wstring path = base + (random() % 2 ? L".csv" : L".txt");
    importtest::WriteFile(path, bytes);
    // Start rows 1 to 3: row 1 holds the column names, so starting there offers words to the long,
    // number and date columns.
    const int32_t result = importtest::Import(report, path, 4, 1 + static_cast<int32_t>(random() % 3));
    // A row takes up at least one byte of the file, so the file's size bounds the count.
    ASSERT_TRUE(result >= -16 && result <= static_cast<int32_t>(bytes.size())) << i << ": " << result;
    (result >= 0 ? imported : refused)++;
    if (report.rows() > 500) gvReset(report.instance);
    DeleteFileW(path.c_str());
  }
  EXPECT_GT(imported, 100);
  EXPECT_GT(refused, 100);
}

TEST(DbaseImportFuzz, MutatedFilesGiveACountOrACode) {
  Report report(importtest::Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvimportfuzz", L"rows.dbf");
  using namespace dbasetest;
  // The header sizes steer the overwritten values to counts, lengths and descriptors instead of
  // records: 32 + 5 * 32 + 1 = 193 for dBase III, 8 + 32 * 16 + 1 = 521 for dBase II.
  const struct {
    std::string bytes;
    size_t header;
  } sources[] = {{DbaseIII(People(), PeopleRecords()), 32 + 32 * People().size() + 1},
                 {DbaseII(People(), PeopleRecords()), 521}};
  std::mt19937 random(1228);
  int imported = 0, refused = 0;
  for (int i = 0; i < 2000; ++i) {
    const auto& source = sources[random() % std::size(sources)];
    const std::string bytes = MutateBytes(random, source.bytes, source.header);
    importtest::WriteFile(path, bytes);
    const int32_t result = importtest::Import(report, path, 4, 1 + static_cast<int32_t>(random() % 3));
    // A huge record count in the header must not show in the result: a record has at least its
    // deletion flag, so there are never more rows than bytes.
    ASSERT_TRUE(result >= -16 && result <= static_cast<int32_t>(bytes.size())) << i << ": " << result;
    (result >= 0 ? imported : refused)++;
    if (report.rows() > 500) gvReset(report.instance);
  }
  // Guards the test itself: if nearly every file were refused, the record reading would hardly be
  // exercised.
  EXPECT_GT(imported, 100);
  EXPECT_GT(refused, 100);
  DeleteFileW(path.c_str());
}
}  // namespace
