// The destination a source proposes: the table name within the destination's identifier
// length (with "_copy" on the same profile), cut column names that keep their closing
// quote, the table options of a fresh derivation, the settings a source change keeps, the
// decision on a change and the pruning of blob columns by their key marks; and the names
// a stored-procedure call and a saved entry give.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kxpipeline/kxpipeline.h"
#include "painter/derived_destination.h"
#include "painter/procedure_source.h"
#include "painter/storage.h"
#include "painter/tests/painter_test_support.h"

namespace {

using kxpp::CutColumnName;
using kxpp::DerivedTableName;

// Limits count the suffix too: with "_copy" taking five characters, limit 63 leaves 58 of the
// source name and limit 7 leaves two, giving "ab_copy". A limit of 0 cuts nothing, so "orders"
// comes back whole with its suffix. Of "abc/def" only the part before the slash is used.
TEST(DerivedDestination, TableNamesStayWithinTheLimit) {
  const std::wstring a126(126, L'a'), a123(123, L'a'), a122(122, L'a'), a70(70, L'b');
  struct Case {
    // Null and empty names both fall back to "output", which then takes the suffix like any other
    // name.
    const wchar_t* source;
    int limit;
    // True for the same profile on both sides, the case in which a plain copy of the name would be
    // the source table's own.
    bool same;
    std::wstring expected;
  } cases[] = {
      {nullptr, 128, false, L"output"},
      {L"", 128, true, L"output_copy"},
      {a126.c_str(), 128, true, a123 + L"_copy"},  // cut to 123 before the suffix
      {a123.c_str(), 128, true, a123 + L"_copy"},  // 123 + 5 + 1 is past the limit: cut to 123 too
      {a122.c_str(), 128, true, a122 + L"_copy"},  // fits as it is
      {a70.c_str(), 63, false, std::wstring(63, L'b')},
      {a70.c_str(), 63, true, std::wstring(58, L'b') + L"_copy"},
      {L"abc/def", 128, false, L"abc"},
      {L"abc/def", 128, true, L"abc_copy"},
      {L"abcdefgh", 7, true, L"ab_copy"},
      {L"orders", 5, true, L"_copy"},  // a limit of the suffix's length leaves the suffix alone
      {L"orders", 3, true, L"ord"},    // below it: the name cut at the limit, no suffix
      {L"orders", 0, true, L"orders_copy"},
      {L"orders", 500, false, L"orders"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DerivedTableName(c.source, c.limit, c.same, L"_copy"), c.expected)
        << (c.source ? c.source : L"(null)") << " " << c.limit << " " << c.same;
}

// The limit includes the quotes: cutting a quoted abcdef to 5 leaves the opening quote, three
// letters and a quote put back as the last character. That last character is the quote argument
// itself, so the bracketed name ends in a second "[" and not in "]". An unquoted name is simply
// cut, and one within the limit is unchanged.
TEST(DerivedDestination, CutColumnNamesKeepTheirClosingQuote) {
  EXPECT_EQ(CutColumnName(L"\"abcdef\"", 5, L'"'), L"\"abc\"");
  EXPECT_EQ(CutColumnName(L"[abcdef]", 4, L'['), L"[ab[");
  EXPECT_EQ(CutColumnName(L"abcdef", 3, L'"'), L"abc");
  EXPECT_EQ(CutColumnName(L"\"ab\"", 63, L'"'), L"\"ab\"");
  EXPECT_EQ(CutColumnName(std::wstring(130, L'x'), 128, L'"'), std::wstring(128, L'x'));
}

// The two functions read a text differently. ProcedureName wants "execute" in lower case, also
// after a leading "1 ", and takes the word behind it up to a blank or semicolon. IsProcedureText
// also accepts upper case and a leading "1" with no execute at all. A text recognized as a
// procedure can therefore still give an empty name, so callers have to expect one.
TEST(StoredProcedureSource, TheProcedureIsNamedByTheWordAfterExecute) {
  // Longer than a name may be: of these 200 characters 128 come back.
  const std::wstring longName(200, L'p');
  struct Case {
    std::wstring syntax;
    std::wstring name;
  } cases[] = {
      {L"execute dbo.orders_of;", L"dbo.orders_of"},
      {L"execute   \t report_rows arg1, arg2", L"report_rows"},
      {L"1 execute p", L"p"},
      {L"EXECUTE p", L""},
      {L"select * from t", L""},
      {L"execute ", L""},
      {L"execute " + longName, std::wstring(128, L'p')},
  };
  for (const Case& c : cases) EXPECT_EQ(kxpp::ProcedureName(c.syntax.c_str()), c.name) << c.syntax;
  EXPECT_TRUE(kxpp::IsProcedureText(L"  EXECUTE p"));
  EXPECT_TRUE(kxpp::IsProcedureText(L"1 p"));
  EXPECT_FALSE(kxpp::IsProcedureText(L"select 1"));
  EXPECT_FALSE(kxpp::IsProcedureText(nullptr));
}

// The cut is made before the extension goes on, so a name of 120 characters becomes 100 plus
// ".srp", 104 in all.
TEST(PipelineEntry, TheEntryIsStoredAsSrpAndExportedAsPip) {
  EXPECT_EQ(kxpp::EntryFileName(L"p_orders"), L"p_orders.srp");
  EXPECT_EQ(kxpp::EntryFileName(std::wstring(120, L'e').c_str()), std::wstring(100, L'e') + L".srp");
  EXPECT_EQ(kxpp::ExportFileName(L"p_orders"), L"p_orders.pip");
}

// A painter record with a pipeline over a pool of its own, no connections.
class Painter : public pdp_test::PooledPainter {
 public:
  // The copy lives in the painter's sub-pool and nothing in this class frees it singly. Null stays
  // null, which lets Blob build a column without any key text.
  wchar_t* Text(const wchar_t* text) { return text ? KcPoolStrDup(pool_, text, painter.subPool) : nullptr; }
  TableDescription* Table(const wchar_t* name, std::vector<const wchar_t*> columns) {
    // Header and columns share one block. The array is placed by the same PL_TABLE_HEADER_BYTES
    // that sizes the block; if the two differed, the columns would overlap the header or run past
    // the end.
    const size_t bytes = columns.size() * sizeof(ColumnDescription) + PL_TABLE_HEADER_BYTES;
    auto* d = static_cast<TableDescription*>(KcPoolAlloc(pool_, bytes, painter.subPool));
    // Clears the header and the columns together, so the tests can rely on flags, counts, the
    // owner and the key name being zero or empty unless they set them.
    std::memset(d, 0, bytes);
    d->columns = reinterpret_cast<ColumnDescription*>(reinterpret_cast<uint8_t*>(d) + PL_TABLE_HEADER_BYTES);
    d->columnCount = static_cast<int16_t>(columns.size());
    d->tableName = Text(name);
    for (size_t i = 0; i < columns.size(); ++i) {
      ColumnDescription& c = d->columns[i];
      c.name = Text(columns[i]);
      c.typeText = Text(L"varchar(10)");
      c.typeId = PL_TYPE_VARCHAR;
      // Repeats the number in the type text; the test of a fresh destination expects this 10 to
      // arrive unchanged.
      c.width = 10;
      c.length = 11;
      c.hasWidth = 1;
      c.columnClass = PL_CLASS_LARGE;  // no initial value to validate
    }
    return d;
  }
  // The keys are names separated by slashes, such as "code/id", or null. The blob is not yet part
  // of the pipeline: the caller appends it to the list.
  PipelineBlobColumn* Blob(const wchar_t* keys, const wchar_t* name) {
    auto* blob = static_cast<PipelineBlobColumn*>(KcPoolAlloc(pool_, sizeof(PipelineBlobColumn), painter.subPool));
    std::memset(blob, 0, sizeof(*blob));
    blob->keyText = Text(keys);
    blob->destination.name = Text(name);
    return blob;
  }
  // Follows the list's own order, so a comparison checks which blobs stayed and also that they
  // kept their sequence. Each blob needs a name here, because a wstring cannot be made from null.
  std::vector<std::wstring> BlobNames() {
    std::vector<std::wstring> names;
    for (auto* b = static_cast<PipelineBlobColumn*>(KcListFirst(pipeline.blobs)); b;
         b = static_cast<PipelineBlobColumn*>(KcListNext(pipeline.blobs)))
      names.push_back(b->destination.name);
    return names;
  }
};

TEST(DerivedDestination, AFreshDestinationTakesTheSourceAndTheDefaultOptions) {
  Painter p;
  p.painter.sourceProfile = p.Text(L"lite");
  p.painter.destinationProfile = p.Text(L"lite");
  // These three values differ from the ones expected after the call (create, 100 and 0), so the
  // checks show that deriving a table also resets the pipeline's own options.
  p.pipeline.option = PL_OPTION_UPDATE;
  p.pipeline.commitFactor = 5;
  p.pipeline.extendedAttributes = 1;
  TableDescription* source = p.Table(L"orders", {L"id", L"note"});
  // The key name is an array inside the description, while the table name is a pointer into the
  // pool. It is therefore copied in place and has to fit the array.
  wcscpy(source->keyName, L"orders_pkey");
  source->tableValue = 7;
  source->columns[0].key = 1;
  TableDescription* derived = kxpp::DeriveDestination(&p.painter, source);
  ASSERT_NE(derived, nullptr);
  EXPECT_STREQ(derived->tableName, L"orders_copy");
  EXPECT_STREQ(derived->keyName, L"orders_pkey");
  EXPECT_EQ(derived->tableValue, 7);
  ASSERT_EQ(derived->columnCount, 2);
  EXPECT_STREQ(derived->columns[1].name, L"note");
  EXPECT_EQ(derived->columns[0].key, 1);
  EXPECT_EQ(derived->columns[1].width, 10);
  // The derived column points at the source's column itself, not at a copy, so the source
  // description has to live as long as the derived one.
  EXPECT_EQ(derived->columns[0].sourceType, &source->columns[0]);
  EXPECT_EQ(p.pipeline.option, PL_OPTION_CREATE);
  EXPECT_EQ(p.pipeline.commitFactor, 100);
  EXPECT_EQ(p.pipeline.maxErrors, 100);
  EXPECT_EQ(p.pipeline.extendedAttributes, 0);

  // Different profiles: no suffix; an excluded source column comes excluded.
  p.painter.destinationProfile = p.Text(L"pg");
  source->columns[1].exclusionMark = 1;
  derived = kxpp::DeriveDestination(&p.painter, source);
  ASSERT_NE(derived, nullptr);
  EXPECT_STREQ(derived->tableName, L"orders");
  EXPECT_STREQ(derived->columns[1].initialValue, PL_INITIAL_EXCLUDE);
  EXPECT_EQ(derived->columns[1].excluded, 1);
}

// Settings travel by way of the old source. Its column "note" stood at position 1, as "note_out"
// does in the destination, so the new source's "note" at position 0 receives that name, width 33,
// the initial value and the type text. In the same way "id" moves from 0 to 2, and "added" finds
// no partner.
TEST(DerivedDestination, AChangedSourceKeepsTheSettingsOfColumnsStillThere) {
  Painter p;
  p.pipeline.source = p.Table(L"orders", {L"id", L"note"});
  // Pairs with the old source by position. No column name is shared between the two, so a match
  // made on destination names would find nothing.
  TableDescription* current = p.Table(L"orders_out", {L"id_out", L"note_out"});
  current->owner = p.Text(L"public");
  wcscpy(current->keyName, L"my_key");
  current->columns[1].width = 33;
  current->columns[1].initialValue = p.Text(L"spaces");
  current->columns[1].typeText = p.Text(L"text(33)");
  p.pipeline.destination = current;
  TableDescription* changed = p.Table(L"orders", {L"note", L"added", L"id"});
  // The source's key name differs from the destination's, and "my_key" is expected to win. That
  // the source has one at all still matters, as the last part shows.
  wcscpy(changed->keyName, L"orders_pkey");
  changed->columns[2].key = 1;
  TableDescription* derived = kxpp::DeriveKeepingSettings(&p.painter, changed);
  ASSERT_NE(derived, nullptr);
  EXPECT_STREQ(derived->tableName, L"orders_out");
  EXPECT_STREQ(derived->owner, L"public");
  EXPECT_STREQ(derived->keyName, L"my_key");
  ASSERT_EQ(derived->columnCount, 3);
  EXPECT_STREQ(derived->columns[0].name, L"note_out");
  EXPECT_EQ(derived->columns[0].width, 33);
  EXPECT_STREQ(derived->columns[0].initialValue, L"spaces");
  EXPECT_STREQ(derived->columns[0].typeText, L"text(33)");
  EXPECT_STREQ(derived->columns[1].name, L"added");  // new: derived afresh
  EXPECT_STREQ(derived->columns[2].name, L"id_out");
  EXPECT_EQ(derived->columns[2].key, 1);  // the key flag comes from the new source
  // Neither table built here sets a key count, so the 1 has to come from the key flag of the one
  // marked column.
  EXPECT_EQ(derived->keyCount, 1);

  // Without a key name in the new source the destination has none.
  changed->keyName[0] = L'\0';
  derived = kxpp::DeriveKeepingSettings(&p.painter, changed);
  ASSERT_NE(derived, nullptr);
  EXPECT_STREQ(derived->keyName, L"");
}

TEST(DerivedDestination, ASourceChangeIsAcceptedByOptionConfirmationAndTableName) {
  Painter p;
  p.pipeline.source = p.Table(L"orders", {L"id"});
  p.pipeline.destination = p.Table(L"orders_out", {L"id_out"});
  TableDescription* same = p.Table(L"orders", {L"id"});
  TableDescription* other = p.Table(L"items", {L"id"});
  // Stays null when no destination was derived. Under append a change is accepted with 1 and this
  // is still null, so the result alone does not promise a description.
  TableDescription* made = nullptr;
  p.pipeline.option = PL_OPTION_APPEND;
  EXPECT_EQ(kxpp::AcceptSourceChange(1, &p.painter, &made, same), 1);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(kxpp::AcceptSourceChange(0, &p.painter, &made, same), 0);
  p.pipeline.option = PL_OPTION_REPLACE;
  EXPECT_EQ(kxpp::AcceptSourceChange(0, &p.painter, &made, other), 0);
  EXPECT_EQ(made, nullptr);
  ASSERT_EQ(kxpp::AcceptSourceChange(1, &p.painter, &made, same), 1);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->columns[0].name, L"id_out");  // kept
  EXPECT_EQ(p.pipeline.option, PL_OPTION_REPLACE);
  // The pointer still holds the description of the call before, so it is the table name, not the
  // null check, that shows a new one was written.
  ASSERT_EQ(kxpp::AcceptSourceChange(1, &p.painter, &made, other), 1);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->tableName, L"items");  // afresh
  EXPECT_EQ(p.pipeline.option, PL_OPTION_CREATE);
}

// The verdict of the last key name decides; a removed column restarts the walk until one
// has stayed.
TEST(DerivedDestination, BlobColumnsArePrunedByTheKeyMarkOfTheirLastKeyName) {
  // A blob stays when the last name in its key text is a marked source column: "code/id" stays,
  // "id/code" goes. Case does not matter, as "ID" shows, while an unknown, empty or null key text
  // removes the blob. The last case puts two blobs to remove side by side between two that stay,
  // which a walk that skips the neighbour of a removed blob would fail.
  struct Case {
    std::vector<std::pair<const wchar_t*, const wchar_t*>> blobs;  // key text, name
    std::vector<std::wstring> kept;
  } cases[] = {
      {{{L"code/id", L"a"}}, {L"a"}},
      {{{L"id/code", L"a"}}, {}},
      {{{L"ID", L"a"}}, {L"a"}},
      {{{L"", L"a"}, {nullptr, L"b"}}, {}},
      {{{L"code", L"a"}, {L"id", L"b"}, {L"nothere", L"c"}, {L"code/id", L"d"}}, {L"b", L"d"}},
      {{{L"id", L"a"}, {L"code", L"b"}, {L"code", L"c"}, {L"id", L"d"}}, {L"a", L"d"}},
  };
  for (const Case& c : cases) {
    Painter p;
    TableDescription* source = p.Table(L"orders", {L"id", L"code"});
    // Marks "id" alone, which leaves "code" as a name that is known but not marked.
    source->columns[0].keyMark = 1;
    p.pipeline.source = source;
    p.pipeline.blobs = KcListCreate(p.painter.pool, p.painter.subPool);
    for (const auto& [keys, name] : c.blobs) KcListAppend(p.pipeline.blobs, p.Blob(keys, name));
    kxpp::PruneBlobColumns(&p.pipeline);
    EXPECT_EQ(p.BlobNames(), c.kept) << c.blobs.size();
  }
}

}  // namespace
