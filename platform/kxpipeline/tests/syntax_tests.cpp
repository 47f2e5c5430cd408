// The entry text of a pipeline definition: what PlWriteSyntax writes PlReadSyntax reads
// back field for field (texts with quotes, line ends and characters beyond the BMP, the
// arguments, the large columns), a damaged text is refused with a message naming its
// line and leaves the definition as it was, and cut or mutated texts never crash the
// reader.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "kxpipeline/kxpipeline.h"

namespace {

// Builds pipeline definitions in private pools, has the engine write them as text and reads that
// text, or hand-made and randomly changed variants of it, into other definitions. The class owns
// the pool and hands out pool copies of texts and table blocks, from which Fill assembles a full
// sample. Tests then either compare the fields read back or check that a refusal sets an error and
// leaves the earlier content in place. The definition is released before its sub-pool and pool go,
// since its parts live in them.
class Definition {
 public:
  Definition() {
    pool_ = KcPoolCreate(0);
    // The member p has no initializer, so this gives it null pointers and zero counts. The
    // destructor releases the definition even when a test never filled it, which needs those
    // nulls. The pool fields must be set after this call, or it would wipe them.
    std::memset(&p, 0, sizeof(p));
    p.pool = pool_;
    p.subPool = KcSubPoolOpen(pool_);
  }
  ~Definition() {
    PlReleasePipeline(&p);
    // This reads p.subPool after the release, which works because PlReleasePipeline keeps the pool
    // and sub-pool handles.
    KcSubPoolClose(pool_, p.subPool);
    KcPoolDestroy(pool_);
  }
  // A copy would release and destroy the same pool a second time.
  Definition(const Definition&) = delete;
  Definition& operator=(const Definition&) = delete;

  // The texts are copied into the pool because releasing the definition frees them, which a string
  // literal could not stand. A null stays null, meaning the field is not set.
  wchar_t* Text(const wchar_t* text) { return text ? KcPoolStrDup(pool_, text, p.subPool) : nullptr; }
  TableDescription* Table(int count) {
    // The header and its columns share one block, with the columns starting PL_TABLE_HEADER_BYTES
    // in. The columns pointer therefore points into the block and is never freed on its own.
    const size_t bytes = count * sizeof(ColumnDescription) + PL_TABLE_HEADER_BYTES;
    auto* d = static_cast<TableDescription*>(KcPoolAlloc(pool_, bytes, p.subPool));
    std::memset(d, 0, bytes);
    d->columns = reinterpret_cast<ColumnDescription*>(reinterpret_cast<uint8_t*>(d) + PL_TABLE_HEADER_BYTES);
    d->columnCount = static_cast<int16_t>(count);
    return d;
  }
  // A failed write is recorded without stopping the test and yields an empty text, so a caller
  // that goes on to use the text checks for that first. The engine's text belongs to the pool and
  // is freed once copied.
  std::wstring Written() {
    wchar_t* text = PlWriteSyntax(&p);
    EXPECT_NE(text, nullptr) << (p.message ? std::wstring(p.message) : L"");
    std::wstring out = text ? text : L"";
    if (text) KcPoolFree(pool_, text);
    return out;
  }
  std::wstring Message() const { return p.message ? p.message : L""; }

  PipelineDefinition p;

 private:
  KCPOOL pool_;
};

void Column(Definition* d, ColumnDescription* c, const wchar_t* name, const wchar_t* type, int typeId, int width,
            int decimals, bool key) {
  c->name = d->Text(name);
  c->typeText = d->Text(type);
  c->typeId = typeId;
  c->width = width;
  c->decimals = decimals;
  // A width or decimals of 0 stands for "not given", so integer gets neither flag, while
  // decimal(10,2) gets both.
  c->hasWidth = width > 0;
  c->hasDecimals = decimals > 0;
  // A varchar is one longer than its width, as the engine has it: varchar(40) gives 41,
  // decimal(10,2) gives 10.
  c->length = width + (typeId == PL_TYPE_VARCHAR ? 1 : 0);
  c->columnClass = typeId == PL_TYPE_LONGBINARY ? PL_CLASS_LARGE : PL_CLASS_OTHER;
  c->key = key ? 1 : 0;
  c->keyMark = key ? 1 : 0;
}

// A definition with every kind of field set: two quoted texts in the statement, a name
// with a line end, a character beyond the BMP, arguments and a large column.
void Fill(Definition* d) {
  PipelineDefinition& p = d->p;
  p.option = PL_OPTION_UPDATE;
  p.commitFactor = 250;
  p.maxErrors = 7;
  p.extendedAttributes = 1;
  p.sourceProfile = d->Text(L"lite");
  p.destinationProfile = d->Text(L"pg \"main\"");
  TableDescription* s = d->Table(3);
  s->tableName = d->Text(L"orders");
  s->owner = d->Text(L"main");
  // The statement holds quotes, a backslash and a line end, each of which must be escaped in the
  // written text and restored on reading.
  s->statement = d->Text(L"SELECT id, note, amount FROM orders WHERE note <> 'a \"b\"\\c'\r\n  AND id > :low");
  Column(d, &s->columns[0], L"id", L"integer", PL_TYPE_INTEGER, 0, 0, true);
  // On Windows this character takes two wchar_t units, a surrogate pair, and both must come back.
  Column(d, &s->columns[1], L"note \U0001F600", L"varchar(40)", PL_TYPE_VARCHAR, 40, 0, false);
  Column(d, &s->columns[2], L"amount", L"decimal(10,2)", PL_TYPE_DECIMAL, 10, 2, false);
  s->columns[1].columnTable = d->Text(L"orders");
  s->columns[1].nullable = 1;
  // The block is 4 bytes for the fields ahead of the entries plus two entries. Its size must
  // follow the count set below.
  auto* args = static_cast<PipelineArguments*>(KcPoolAlloc(p.pool, 4 + 2 * sizeof(PipelineArgument), p.subPool));
  std::memset(args, 0, 4 + 2 * sizeof(PipelineArgument));
  args->capacity = args->count = 2;
  wcscpy(args->entries[0].name, L"low");
  args->entries[0].type = 1;
  wcscpy(args->entries[0].value, L"10");
  // This argument gets no value; the cleared block leaves it an empty string, so the sample also
  // holds an argument without one.
  wcscpy(args->entries[1].name, L"when");
  args->entries[1].type = 5;
  s->arguments = args;
  TableDescription* t = d->Table(3);
  t->tableName = d->Text(L"orders_copy");
  t->owner = d->Text(L"public");
  // The key name is an array inside the description, not a pool text, so it is copied in place and
  // must fit there.
  wcscpy(t->keyName, L"orders_pkey");
  Column(d, &t->columns[0], L"id", L"integer", PL_TYPE_INTEGER, 0, 0, true);
  Column(d, &t->columns[1], L"\"note\r\nline\"", L"varchar(40)", PL_TYPE_VARCHAR, 40, 0, false);
  Column(d, &t->columns[2], L"amount", L"numeric(10,2)", PL_TYPE_DECIMAL, 10, 2, false);
  t->columns[1].initialValue = d->Text(PL_INITIAL_SPACES);
  t->columns[2].initialValue = d->Text(L"0");
  t->columns[2].dbValue = d->Text(L"CURRENT_TIMESTAMP");
  t->columns[2].excluded = 1;
  t->keyCount = 1;
  p.source = s;
  p.destination = t;
  p.blobs = KcListCreate(p.pool, p.subPool);
  auto* blob = static_cast<PipelineBlobColumn*>(KcPoolAlloc(p.pool, sizeof(PipelineBlobColumn), p.subPool));
  // The fields not set below stay null or zero, so the writer and the release don't meet stray
  // pointers.
  std::memset(blob, 0, sizeof(*blob));
  blob->sourceTable = d->Text(L"orders");
  blob->sourceOwner = d->Text(L"main");
  blob->keyText = d->Text(L"id/note");
  blob->sourceColumn = d->Text(L"picture");
  blob->sourceTypeText = d->Text(L"blob");
  blob->typeId = PL_TYPE_LONGBINARY;
  blob->newColumn = 1;
  blob->inList = 1;
  blob->destination.name = d->Text(L"picture");
  blob->destination.typeText = d->Text(L"bytea");
  KcListAppend(p.blobs, blob);
}

// Building a std::wstring from a null pointer is undefined, so a missing text becomes a visible
// marker that fails the comparison.
std::wstring Or(const wchar_t* text) { return text ? text : L"<null>"; }

TEST(PipelineSyntax, WhatIsWrittenReadsBackFieldForField) {
  Definition a;
  Fill(&a);
  const std::wstring text = a.Written();
  ASSERT_FALSE(text.empty());

  Definition b;
  ASSERT_EQ(PlReadSyntax(&b.p, text.c_str(), 0), 0) << b.Message();
  const PipelineDefinition& p = b.p;
  EXPECT_EQ(p.option, PL_OPTION_UPDATE);
  // Fill never sets pendingOption, so this value can only come from the reader, which sets it
  // along with the option.
  EXPECT_EQ(p.pendingOption, PL_OPTION_UPDATE);
  EXPECT_EQ(p.commitFactor, 250);
  EXPECT_EQ(p.maxErrors, 7);
  EXPECT_EQ(p.extendedAttributes, 1);
  EXPECT_EQ(Or(p.sourceProfile), L"lite");
  EXPECT_EQ(Or(p.destinationProfile), L"pg \"main\"");
  ASSERT_NE(p.source, nullptr);
  ASSERT_NE(p.destination, nullptr);
  const TableDescription& s = *p.source;
  EXPECT_EQ(Or(s.tableName), L"orders");
  EXPECT_EQ(Or(s.owner), L"main");
  EXPECT_EQ(Or(s.statement), Or(a.p.source->statement));
  ASSERT_EQ(s.columnCount, 3);
  EXPECT_EQ(Or(s.columns[1].name), L"note \U0001F600");
  EXPECT_EQ(Or(s.columns[1].columnTable), L"orders");
  EXPECT_EQ(s.columns[1].nullable, 1);
  EXPECT_EQ(s.columns[0].keyMark, 1);
  EXPECT_EQ(s.columns[2].width, 10);
  EXPECT_EQ(s.columns[2].decimals, 2);
  EXPECT_EQ(s.columns[2].hasDecimals, 1);
  EXPECT_EQ(s.columns[0].hasWidth, 0);
  ASSERT_NE(s.arguments, nullptr);
  ASSERT_EQ(s.arguments->count, 2);
  EXPECT_STREQ(s.arguments->entries[0].name, L"low");
  EXPECT_EQ(s.arguments->entries[0].type, 1);
  EXPECT_STREQ(s.arguments->entries[0].value, L"10");
  EXPECT_STREQ(s.arguments->entries[1].name, L"when");
  EXPECT_EQ(s.arguments->entries[1].type, 5);
  const TableDescription& t = *p.destination;
  EXPECT_EQ(Or(t.tableName), L"orders_copy");
  EXPECT_STREQ(t.keyName, L"orders_pkey");
  EXPECT_EQ(t.keyCount, 1);
  EXPECT_EQ(Or(t.columns[1].name), L"\"note\r\nline\"");
  EXPECT_EQ(Or(t.columns[1].initialValue), L"spaces");
  // The varchar(40) column has length 41 again, as Column set it.
  EXPECT_EQ(t.columns[1].length, 41);
  EXPECT_EQ(Or(t.columns[2].dbValue), L"CURRENT_TIMESTAMP");
  EXPECT_EQ(t.columns[2].excluded, 1);
  EXPECT_EQ(t.columns[0].columnClass, PL_CLASS_OTHER);
  ASSERT_NE(p.blobs, nullptr);
  ASSERT_EQ(KcListCount(p.blobs), 1u);
  auto* blob = static_cast<PipelineBlobColumn*>(KcListFirst(p.blobs));
  EXPECT_EQ(Or(blob->keyText), L"id/note");
  EXPECT_EQ(Or(blob->sourceColumn), L"picture");
  EXPECT_EQ(Or(blob->destination.typeText), L"bytea");
  EXPECT_EQ(blob->typeId, PL_TYPE_LONGBINARY);
  EXPECT_EQ(blob->newColumn, 1);
  EXPECT_EQ(blob->inList, 1);

  // Written again, the read definition gives the same text.
  EXPECT_EQ(b.Written(), text);
}

TEST(PipelineSyntax, TheTextIsTheKeyFileFormWithItsBlocksInOrder) {
  Definition a;
  Fill(&a);
  const std::wstring text = a.Written();
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the text begins with exactly this. The key name stands in the pipeline block although the
  // definition keeps it in the destination description.
  EXPECT_EQ(text.rfind(L"@begin pipeline\r\n  option \"4\";\r\n  commit \"250\";\r\n  errors \"7\";\r\n"
                       L"  keyname \"orders_pkey\";\r\n  extended \"1\";\r\n  sourceprofile \"lite\";\r\n"
                       L"  destinationprofile \"pg \\\"main\\\"\";\r\n@end;\r\n@begin source\r\n  @begin column\r\n"
                       L"    name \"id\";\r\n",
                       0),
            0u)
      << text;
  const size_t source = text.find(L"@begin source"), destination = text.find(L"@begin destination"),
               retrieve = text.find(L"@begin retrieve"), blob = text.find(L"@begin blob");
  EXPECT_LT(source, destination);
  EXPECT_LT(destination, retrieve);
  EXPECT_LT(retrieve, blob);
  // In the written text a quote becomes \" and a backslash becomes \\, while the line end becomes
  // the four characters \r\n, so the statement stays on one line.
  EXPECT_NE(text.find(L"  statement \"SELECT id, note, amount FROM orders WHERE note <> 'a \\\"b\\\"\\\\c'\\r\\n"),
            std::wstring::npos);
}

TEST(PipelineSyntax, AnyCaseOfNamesAndUnknownValuesAreRead) {
  Definition d;
  // The text mixes a leading byte order mark, capitals, bare line feeds and several entries on one
  // line. The "extra" entry and the "comment" block are unknown to the reader, which must pass
  // over them without an error.
  const wchar_t* text =
      L"\xFEFF@BEGIN Pipeline\n OPTION \"2\"; extra \"x\";\n@END;\n"
      L"@begin source @begin column name \"a\"; type \"int\"; @end; table \"t\"; @end;\n"
      L"@begin destination @begin column name \"a\"; @end; @end;\n"
      L"@begin retrieve statement \"select a from t\"; @end;\n"
      L"@begin comment note \"for another reader\"; @end;\n";
  ASSERT_EQ(PlReadSyntax(&d.p, text, 0), 0) << d.Message();
  EXPECT_EQ(d.p.option, PL_OPTION_REFRESH);
  // An entry that is absent reads as zero, an empty key name or a null list.
  EXPECT_EQ(d.p.commitFactor, 0);
  ASSERT_NE(d.p.source, nullptr);
  // The statement is written in the retrieve block but belongs to the source description.
  EXPECT_EQ(Or(d.p.source->statement), L"select a from t");
  EXPECT_EQ(d.p.destination->keyName[0], L'\0');
  EXPECT_EQ(d.p.blobs, nullptr);
}

// Each damaged text is refused with a message naming its line, and the definition keeps
// what it had.
TEST(PipelineSyntax, DamagedTextsAreRefusedAndLeaveTheDefinitionAsItWas) {
  const std::wstring good_source = L"@begin source @begin column name \"a\"; type \"int\"; @end; @end;\n";
  const std::wstring good_rest =
      L"@begin destination @begin column name \"a\"; @end; @end;\n@begin retrieve statement \"s\"; @end;\n";
  struct Case {
    std::wstring text;
    const wchar_t* line;
  } cases[] = {
      {L"@begin pipeline option \"5\"; @end;\n" + good_source + good_rest, L"line 1"},
      {L"@begin pipeline option \"-1\"; @end;\n" + good_source + good_rest, L"line 1"},
      {L"@begin pipeline\ncommit \"12x\"; @end;\n" + good_source + good_rest, L"line 2"},
      {L"@begin pipeline\n\ncommit \"99999999999999999999\"; @end;\n" + good_source + good_rest, L"line 3"},
      {L"@begin pipeline keyname \"" + std::wstring(129, L'k') + L"\"; @end;\n" + good_source + good_rest, L"line 1"},
      {L"@begin pipeline @end;\n@begin source @begin column type \"int\"; @end; @end;\n" + good_rest, L"line 2"},
      {L"@begin pipeline @end;\n@begin source table \"t\"; @end;\n" + good_rest, L"line 2"},
      {L"@begin pipeline @end;\n" + good_source + L"@begin destination @end;\n", L"line 1"},
      {L"@begin pipeline @end;\n" + good_source + good_rest + L"@begin pipeline @end;\n", L"line 5"},
      {L"@begin pipeline @end;\n" + good_source +
           L"@begin destination @end;\n@begin retrieve\n@begin argument name \"" + std::wstring(128, L'a') +
           L"\"; @end; statement \"s\"; @end;\n",
       L"line 5"},
      {L"@begin pipeline @end;\n" + good_source + good_rest + L"@begin blob name \"b\"; @end;\n", L"line 5"},
      {L"@begin pipeline @end;\n" + good_source + good_rest + L"@end;\n", L"line 5"},
      {L"@begin pipeline\n option \"1\"\n@end;\n" + good_source + good_rest, L"line 3"},
      {L"@begin pipeline\n option \"1\n", L"line 3"},
      {L"@begin pipeline\n option \"\\q\"; @end;", L"line 2"},
      {L"@begin pipeline\n", L"line 2"},
      {L"   ", L"line 1"},
  };
  for (const Case& c : cases) {
    Definition d;
    // The definition is filled first, so that there is something a refused read could destroy.
    Fill(&d);
    TableDescription* source = d.p.source;
    const int16_t option = d.p.option;
    EXPECT_EQ(PlReadSyntax(&d.p, c.text.c_str(), 0), PL_ERR_FAILED) << c.text;
    EXPECT_EQ(d.p.error, PL_ERR_FAILED);
    // A refusal by the reader is marked 'P'; the transfer tests see 'D' when a statement fails in
    // the database.
    EXPECT_EQ(d.p.messageSource, 'P');
    EXPECT_NE(d.Message().find(c.line), std::wstring::npos) << d.Message() << "\n" << c.text;
    // The pointer itself is compared: the old description must still be in place, not an equal
    // copy. The reader may therefore replace nothing until the whole text has been accepted, even
    // when the damage sits in the last block.
    EXPECT_EQ(d.p.source, source);
    EXPECT_EQ(d.p.option, option);
    EXPECT_EQ(Or(d.p.sourceProfile), L"lite");
  }
}

TEST(PipelineSyntax, WritingNeedsBothDescriptionsAndAStatement) {
  Definition d;
  // An unfilled definition has no descriptions, so the writer returns null and leaves a message.
  EXPECT_EQ(PlWriteSyntax(&d.p), nullptr);
  EXPECT_NE(d.Message(), L"");
  Fill(&d);
  // Only the pointer is dropped here; the text itself stays in the pool until the destructor
  // destroys that.
  d.p.source->statement = nullptr;
  EXPECT_EQ(PlWriteSyntax(&d.p), nullptr);
  EXPECT_EQ(d.p.error, PL_ERR_FAILED);
  // An empty and a null text are refused alike, so a caller need not test for either.
  EXPECT_EQ(PlReadSyntax(&d.p, L"", 0), PL_ERR_FAILED);
  EXPECT_EQ(PlReadSyntax(&d.p, nullptr, 0), PL_ERR_FAILED);
}

TEST(PipelineSyntax, ReleasingFreesTheDefinitionButKeepsItsPool) {
  Definition d;
  Fill(&d);
  KCPOOL pool = d.p.pool;
  KCSUBPOOL sub = d.p.subPool;
  PlReleasePipeline(&d.p);
  EXPECT_EQ(d.p.source, nullptr);
  EXPECT_EQ(d.p.destination, nullptr);
  EXPECT_EQ(d.p.blobs, nullptr);
  EXPECT_EQ(d.p.sourceProfile, nullptr);
  // Both handles must survive the release, because the read below allocates from them and the
  // destructor closes them.
  EXPECT_EQ(d.p.pool, pool);
  EXPECT_EQ(d.p.subPool, sub);
  // A released definition reads a text again.
  Definition a;
  Fill(&a);
  // The temporary string from Written lives until the end of this full expression, so its pointer
  // holds for the whole call.
  EXPECT_EQ(PlReadSyntax(&d.p, a.Written().c_str(), 0), 0) << d.Message();
}

// Every cut of a sound text and many random changes of its characters: the reader either
// takes the text or answers with a message; it never crashes or hangs.
TEST(PipelineSyntax, CutAndMutatedTextsGiveAMessageOrADefinition) {
  Definition a;
  Fill(&a);
  const std::wstring text = a.Written();
  // One definition serves all the cuts and mutations, so the reader must also cope with what
  // earlier reads left in it.
  Definition d;
  for (size_t cut = 0; cut < text.size(); ++cut) {
    const std::wstring part = text.substr(0, cut);
    const int32_t result = PlReadSyntax(&d.p, part.c_str(), 0);
    // A cut may still be accepted, for instance when it only loses trailing white space, so
    // success is no failure here.
    if (result != 0) {
      EXPECT_NE(d.Message(), L"") << cut;
    }
  }
  // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
  std::mt19937 random(93);
  // These are mostly characters the format gives a meaning to, plus the two halves of a surrogate
  // pair, which may land in the text singly.
  const wchar_t alphabet[] = L"@;\"\\ \r\n-0123456789abegindzZ\xD83D\xDE00";
  for (int round = 0; round < 3000; ++round) {
    std::wstring mutated = text;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      const size_t at = random() % mutated.size();
      switch (random() % 3) {
        case 0:
          // The subtraction leaves out the literal's closing null, which would otherwise end the
          // text early for a reader given only a pointer.
          mutated[at] = alphabet[random() % (sizeof(alphabet) / sizeof(wchar_t) - 1)];
          break;
        case 1:
          // Up to 8 characters are asked for, but erase stops at the end of the string, so a
          // position near the end needs no check.
          mutated.erase(at, 1 + random() % 8);
          break;
        default:
          mutated.insert(at, 1, alphabet[random() % (sizeof(alphabet) / sizeof(wchar_t) - 1)]);
          break;
      }
      // An empty string would make the next round's remainder a division by zero.
      if (mutated.empty()) mutated = L"@";
    }
    // The last argument turns true once the text exceeds 64000 bytes at two bytes a character,
    // that is, beyond 32000 characters.
    const int32_t result = PlReadSyntax(&d.p, mutated.c_str(), mutated.size() * 2 > 64000);
    if (result != 0) {
      EXPECT_NE(d.Message(), L"");
    } else {
      EXPECT_NE(d.p.source, nullptr);
    }
  }
}

}  // namespace
