// The graphic objects of a normal report: each kind compiled from report source,
// its record, the errors of its section, and the syntax written back.
#include <gtest/gtest.h>

#include <string.h>
#include <wchar.h>

#include <string>
#include <thread>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "gobs/gob_base.h"
#include "gobs/gob_keywords.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "model/report_syntax.h"
#include "rowstore/table_data.h"

namespace {

// Every compile in the fixture starts with this head. Its table gives the column numbers the gob
// sections rely on: id=1 is emp_name (char), id=2 is emp_id (long) and id=3 is hired (datetime).
// Reordering or adding columns shifts those ids and the defaults expected from them. It ends in a
// line break so that a section can be appended directly.
const wchar_t kHead[] =
    L"release 17;\r\n"
    L"gridvale(units=0 color=1073741824 processing=0)\r\n"
    L"header(height=100)\r\n"
    L"summary(height=0)\r\n"
    L"footer(height=0)\r\n"
    L"detail(height=80)\r\n"
    L"table(column=(type=char(20) updatewhereclause=yes name=emp_name dbname=\"emp_name\")\r\n"
    L" column=(type=long updatewhereclause=yes name=emp_id dbname=\"emp_id\")\r\n"
    L" column=(type=datetime updatewhereclause=yes name=hired dbname=\"hired\"))\r\n";

// Record pointers taken from a compiled instance point into that instance. The fixture therefore
// keeps every instance until TearDown, and a test can compile several sources and still read the
// records of the first.
class GobCompile : public ::testing::Test {
 protected:
  void TearDown() override {
    for (GVInstance* instance : made)
      if (instance) gvDestroyInstance(instance);
  }

  // Compiles the report head followed by `gobs`; null with `error` filled on failure.
  GVInstance* Compile(const std::wstring& gobs) {
    // The gobs follow the table section, so the columns that a column section refers to by id are
    // already declared above it.
    std::wstring source = kHead + gobs;
    // The buffer is shared by all compiles of a test. Clearing it first means that a later check
    // for a non-empty error sees the message of this compile and not one left by an earlier
    // failure.
    error[0] = 0;
    GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    // A failed compile adds a null here as well, which is why TearDown tests each entry before
    // destroying it.
    made.push_back(instance);
    return instance;
  }

  // Returns the first gob of the kind in the band's list order, and null for a null band or when
  // none matches. Callers cast the result to the record type of that kind, which is valid only
  // because the kind was compared here.
  static GVGobRecord* First(GVBandRecord* band, uint16_t kind) {
    for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob; gob = gob->next)
      if (gob->kind == kind) return gob;
    return nullptr;
  }

  // A missing node and a node without text both give "<null>", so a comparison fails with a
  // readable message instead of reading through a null pointer.
  static std::wstring Text(const GVExprNode* value) {
    return value && gvAttrValue(value)->text ? gvAttrValue(value)->text : L"<null>";
  }
  // Gives -1 for a missing attribute, so that an absent value shows up as a mismatch with the
  // expected GV_AXIS_X or GV_AXIS_Y.
  static int Axis(const GVExprNode* value) { return value ? gvAttrValue(value)->value.integer.unitAxis : -1; }

  // The gob sections of the instance's written source.
  static std::wstring WrittenGobs(GVInstance* instance) {
    // The writer's text belongs to the instance's pool. It is copied into a string and given back
    // to that same pool at once, so nothing here depends on the instance afterwards.
    wchar_t* text = gvWriteReportSyntax(instance, nullptr);
    if (!text) return L"";
    std::wstring all = text;
    KcPoolFree(instance->pool, text);
    std::wstring gobs;
    size_t at = 0;
    while (at < all.size()) {
      size_t end = all.find(L"\r\n", at);
      // A last line without a line break runs to the end of the text. The step of two below then
      // passes the end and stops the loop.
      if (end == std::wstring::npos) end = all.size();
      std::wstring line = all.substr(at, end - at);
      // A kind counts only at the very start of a line. A "roundrectangle(" line is thus not also
      // taken as "rectangle(", and each line is added at most once. A table column written as
      // "column=(" does not match "column(" either.
      for (const wchar_t* kind : {L"text(", L"column(", L"compute(", L"bitmap(", L"line(", L"rectangle(",
                                  L"roundrectangle(", L"ellipse(", L"groupbox("})
        if (line.rfind(kind, 0) == 0) gobs += line + L"\r\n";
      at = end + 2;
    }
    return gobs;
  }

  wchar_t error[GV_SYNTAX_ERROR_SIZE];
  std::vector<GVInstance*> made;
};

TEST(GobKeywords, TablesAreSortedAndSearchable) {
  for (int t = 0; t < gvAllGobKeywordTableCount; ++t) {
    const GVGobKeywordTable& table = *gvAllGobKeywordTables[t];
    // The comparison is strict, so two entries with the same name fail as well as two in the wrong
    // order. Searching by halves needs this order.
    for (int i = 1; i < table.count; ++i)
      EXPECT_LT(gvKeywordCompare(table.entries[i - 1].name, table.entries[i].name), 0) << table.entries[i].name;
    for (int i = 0; i < table.count; ++i)
      EXPECT_EQ(gvGobLookupKeyword(table.entries[i].name, table), table.entries[i].token);
  }
  // The counts are pinned: adding or removing a keyword in one of these three tables fails here
  // until the number is changed with it.
  EXPECT_EQ(gvColumnKeywords.count, 185);
  EXPECT_EQ(gvTextKeywords.count, 35);
  EXPECT_EQ(gvRoundRectKeywords.count, 19);
  // Two spellings may share one token: accent is another word for BORDER, and letter case does not
  // matter. ComputeNumbersAndFormats relies on the same pair when accent="2" ends up in the border
  // attribute.
  EXPECT_EQ(gvGobLookupKeyword(L"accent", gvTextKeywords), gvGobLookupKeyword(L"BORDER", gvTextKeywords));
  EXPECT_EQ(gvGobLookupKeyword(L"Font.Face", gvFontKeywords), GV_FONT_FACE);
  EXPECT_EQ(gvGobLookupKeyword(L"nosuch", gvColumnKeywords), -1);
  // Adding 5 skips the "ddgv." prefix, so "DDGV.LINES" is compared with "dddw.LINES". Both must
  // give the same token in the column table.
  for (const wchar_t* spelled : {L"ddgv.name", L"DDGV.LINES", L"Ddgv.AllowEdit"})
    EXPECT_EQ(gvGobLookupKeyword(spelled, gvColumnKeywords),
              gvGobLookupKeyword((std::wstring(L"dddw.") + (spelled + 5)).c_str(), gvColumnKeywords))
        << spelled;
  // The other prefix is only a respelling: an unknown word after it still gives -1, and so does a
  // known one in a table that lacks the matching name, such as the text table.
  EXPECT_EQ(gvGobLookupKeyword(L"ddgv.nosuch", gvColumnKeywords), -1);
  EXPECT_EQ(gvGobLookupKeyword(L"ddgv.name", gvTextKeywords), -1);
  EXPECT_EQ(gvGobLookupKeyword(nullptr, gvColumnKeywords), -1);
}

// Lookups fold a plain word once and refuse it by its first letter; every entry in
// lower case is still found, and long or non-ASCII words are looked at in full.
TEST(GobKeywords, EveryEntryIsFoundInLowerCaseAndOtherWordsAreNot) {
  for (int t = 0; t < gvAllGobKeywordTableCount; ++t) {
    const GVGobKeywordTable& table = *gvAllGobKeywordTables[t];
    for (int i = 0; i < table.count; ++i) {
      std::wstring lower = table.entries[i].name;
      for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
      EXPECT_EQ(gvGobLookupKeyword(lower.c_str(), table), table.entries[i].token) << lower;
    }
  }
  // Seventy letters make a word far longer than "font.face" and the other font words looked up
  // here. The string is a named variable because the list below keeps only a pointer to its
  // characters.
  const std::wstring longWord(70, L'x');
  // The near misses matter most: "font." is a bare prefix, and "font.facex" is an existing word
  // with one letter too many. A lookup that compared only the beginning would accept them.
  for (const wchar_t* word : {L"", L"a", L"zzz", L"font.", L"font.facex", L"\u00C4", L"font.\u00E4", longWord.c_str()})
    EXPECT_EQ(gvGobLookupKeyword(word, gvFontKeywords), -1) << word;
}

// A table's marks and index answer every word as the search by halves over its sorted
// entries does (the "ddgv." spelling included): each entry in several cases, the same
// with one letter changed, cut or lengthened, the names of the other tables, and words
// with letters beyond ASCII.
TEST(GobKeywords, IndexAnswersAsTheSearchByHalves) {
  std::vector<std::wstring> words = {L"",           L"x",       L"X1",
                                     L"_",          L"ddgv.",   L"ddgv.name",
                                     L"DDGV.LIMIT", L"\u00E4",  L"f\u00F6nt.face",
                                     L"\u212Aey",   L"\u0130d", L"font.face\u00E4"};
  for (int t = 0; t < gvAllGobKeywordTableCount; ++t) {
    const GVGobKeywordTable& table = *gvAllGobKeywordTables[t];
    for (int i = 0; i < table.count; ++i) {
      const std::wstring name = table.entries[i].name;
      std::wstring lower = name, mixed = name, changed = name;
      // The mixed form lowers only the letters at odd positions, counted from 0: FONT.FACE would
      // become FoNt.fAcE. A lookup that folds only the first letter, or none, would miss it.
      for (size_t k = 0; k < name.size(); ++k) {
        lower[k] = static_cast<wchar_t>(towlower(name[k]));
        if (k % 2) mixed[k] = lower[k];
      }
      // The last character moves to the next one, with Z going to A, so FACE would become FACF.
      // The new word may happen to be another entry, which does no harm because the expected
      // answer is searched for and not assumed to be a miss. Names must not be empty, since back()
      // needs a character.
      changed.back() = changed.back() == L'Z' ? L'A' : static_cast<wchar_t>(changed.back() + 1);
      // The words of all tables are gathered before any lookup starts, so each table is also asked
      // for the names of the others and for their altered forms.
      for (const std::wstring& word : {name, lower, mixed, changed, name.substr(0, name.size() - 1), name + L"S",
                                       name + L".", L"." + name, lower.substr(1)})
        words.push_back(word);
    }
  }
  for (int t = 0; t < gvAllGobKeywordTableCount; ++t) {
    const GVGobKeywordTable& table = *gvAllGobKeywordTables[t];
    // Without an index the lookup could fall back to the plain search, and the comparison below
    // would then prove nothing about the index.
    ASSERT_NE(table.slots, nullptr) << table.entries[0].name;
    for (const std::wstring& word : words) {
      // The plain search over the sorted entries is the reference. The other prefix is tried only
      // when it finds nothing, so an entry really named "ddgv." would win. For example,
      // "DDGV.LIMIT" is looked for a second time as "DDDW.LIMIT".
      const GVKeywordEntry* expected = gvFindKeyword(word.c_str(), table.entries, table.count);
      if (!expected && _wcsnicmp(word.c_str(), L"ddgv.", 5) == 0)
        expected = gvFindKeyword((L"DDDW." + word.substr(5)).c_str(), table.entries, table.count);
      // Entry pointers are compared, not tokens. Two spellings that share a token would otherwise
      // hide a lookup that landed on the wrong entry.
      EXPECT_EQ(gvGobFindKeyword(word.c_str(), table), expected) << word << L" in " << table.entries[0].name;
      // Marks are made once from the word and can then be used for any table. The lookup that
      // takes ready-made marks must give the same entry as the one that takes only the word.
      const GVGobWordMarks marks = gvGobWordMarks(word.c_str());
      EXPECT_EQ(gvGobFindKeyword(word.c_str(), marks, table), expected) << word;
      // The marks may be wrong in one direction only. A table that holds the word must never be
      // ruled out, while a "may hold" for a table without the word merely costs a search and is
      // not checked.
      if (expected) {
        EXPECT_TRUE(gvGobTableMayHold(table, marks)) << word;
      }
    }
  }
  // A table made without marks or index searches every word.
  const GVGobKeywordTable plain{gvFontKeywords.entries, gvFontKeywords.count};
  // Only entries and count are given, so aggregate initialization leaves the remaining members at
  // their defaults. Null slots are what marks a table without an index.
  EXPECT_EQ(plain.slots, nullptr);
  EXPECT_EQ(gvGobLookupKeyword(L"Font.Weight", plain), GV_FONT_WEIGHT);
  EXPECT_EQ(gvGobLookupKeyword(L"font.weigh", plain), -1);
}

// The attribute objects' words of any case are read once each and a later value of a
// word replaces an earlier one; a word of an object with no quoted value fails.
TEST_F(GobCompile, AttributeObjectWordsReplaceEarlierValues) {
  // Words are repeated in different case on purpose. FONT.FACE="Arial" followed by
  // Font.Face="Tahoma" must leave Tahoma, and pen.width must end as 8 and not 3, which shows that
  // both spellings reach the same slot.
  GVInstance* instance = Compile(
      L"text(band=header text=\"t\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" FONT.FACE=\"Arial\" "
      L"Font.Face=\"Tahoma\" font.width=\"7\" BACKGROUND.MODE=\"2\" Background.Color=\"9\" Tooltip.Title=\"T\" "
      L"TRANSPARENCY=\"5\" Blur=\"6\")\r\n"
      L"rectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" PEN.WIDTH=\"3\" pen.width=\"8\" "
      L"Brush.Hatch=\"2\" BRUSH.COLOR=\"255\" Pen.Color=\"4\")\r\n");
  ASSERT_NE(instance, nullptr) << error;
  auto* text = reinterpret_cast<GVTextGobRecord*>(First(instance->headerBands, GV_GOB_TEXT));
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->font, nullptr);
  EXPECT_EQ(Text(text->font->slot[GV_FONT_FACE]), L"Tahoma");
  EXPECT_EQ(Axis(text->font->slot[GV_FONT_WIDTH]), GV_AXIS_X);
  EXPECT_EQ(Text(text->background.mode), L"2");
  EXPECT_EQ(Text(text->background.slot[GV_BG_COLOR]), L"9");
  EXPECT_EQ(Text(text->head.tooltip[GV_TIP_TITLE]), L"T");
  EXPECT_EQ(Text(text->effects.transparency), L"5");
  EXPECT_EQ(Text(text->effects.blur), L"6");
  auto* rect = reinterpret_cast<GVRectGobRecord*>(First(instance->detailBand, GV_GOB_RECTANGLE));
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(Text(rect->pen.width), L"8");
  // A pen width is measured along the horizontal axis, like font.width, although a pen also draws
  // vertical strokes. The later value must carry the axis just as the first one would.
  EXPECT_EQ(Axis(rect->pen.width), GV_AXIS_X);
  EXPECT_EQ(Text(rect->pen.color), L"4");
  EXPECT_EQ(Text(rect->brush.hatch), L"2");
  EXPECT_EQ(Text(rect->brush.color), L"255");
  // Each section breaks one rule: a value without quotes, a missing equals sign, a brush word on a
  // line, which has no brush, and an equals sign with nothing after it.
  for (const wchar_t* section :
       {L"text(band=detail text=\"a\" x=\"1\" y=\"1\" height=\"1\" width=\"1\" font.height=10)",
        L"rectangle(band=detail x=\"1\" y=\"1\" height=\"1\" width=\"1\" pen.width \"1\")",
        L"line(band=detail x1=\"1\" y1=\"1\" x2=\"1\" y2=\"1\" brush.color=\"1\")",
        L"text(band=detail text=\"a\" x=\"1\" y=\"1\" height=\"1\" width=\"1\" tooltip.tip=)"}) {
    EXPECT_EQ(Compile(std::wstring(section) + L"\r\n"), nullptr) << section;
    EXPECT_NE(error[0], 0) << section;
  }
}

// The room of a deleted gob object serves the next object of its size; objects made and
// deleted on several threads at once all come and go.
TEST_F(GobCompile, DeletedObjectsRoomIsTakenAgain) {
  GVInstance* instance = Compile(
      L"text(band=header text=\"t\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" font.face=\"Arial\")\r\n"
      L"rectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\")\r\n"
      L"line(band=detail x1=\"1\" y1=\"1\" x2=\"1\" y2=\"1\" pen.width=\"2\")\r\n");
  ASSERT_NE(instance, nullptr) << error;
  GVGobRecord* records[] = {First(instance->headerBands, GV_GOB_TEXT), First(instance->detailBand, GV_GOB_RECTANGLE),
                            First(instance->detailBand, GV_GOB_LINE)};
  // Objects may already exist for the compiled instance, so the checks compare with this starting
  // count and not with zero.
  const int32_t live = GVObject::LiveCount();
  for (GVGobRecord* record : records) {
    ASSERT_NE(record, nullptr);
    GVGob* gob = gvCreateGobObject(record);
    ASSERT_NE(gob, nullptr);
    // The address is kept only for comparison and is not read through after the delete.
    void* room = gob;
    delete gob;
    GVGob* again = gvCreateGobObject(record);
    ASSERT_NE(again, nullptr);
    // This holds only while nothing else takes a block of this size between the delete and the
    // second creation. Adding a call that makes gobs in between could break the expectation.
    EXPECT_EQ(static_cast<void*>(again), room);
    EXPECT_EQ(again->Record(), record);
    EXPECT_NE(again->Tooltip(), nullptr);
    delete again;
  }
  EXPECT_EQ(GVObject::LiveCount(), live);

  // Each thread holds 30 objects at a time, ten for each record, over 200 rounds. With four
  // threads that is 24000 objects made and deleted, with room freed by one thread open to reuse
  // while the others allocate.
  auto churn = [&records] {
    std::vector<GVGob*> held;
    for (int round = 0; round < 200; ++round) {
      for (int i = 0; i < 30; ++i) held.push_back(gvCreateGobObject(records[i % 3]));
      for (GVGob* gob : held) {
        // Each object must still point at one of the three records when its turn comes. If the
        // same room had been handed to two holders at once, this is where a damaged object could
        // show.
        if (!gob || (gob->Record() != records[0] && gob->Record() != records[1] && gob->Record() != records[2])) {
          ADD_FAILURE() << "an object lost its record";
          // Leaving early keeps the remaining objects alive, so the live count at the end of the
          // test fails as well.
          return;
        }
        delete gob;
      }
      held.clear();
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(churn);
  // The threads use the records array by reference, and the live count is settled only when they
  // have all ended, so the joins must come before the last check.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(GVObject::LiveCount(), live);
}

TEST(GobRecords, SizesAndTabSequences) {
  // Record sizes are pinned in bytes. Adding a field to a record, or changing its packing, has to
  // be matched here.
  EXPECT_EQ(gvGobRecordSize(GV_GOB_BITMAP), 172u);
  EXPECT_EQ(gvGobRecordSize(GV_GOB_COLUMN), 316u);
  EXPECT_EQ(gvGobRecordSize(GV_GOB_TEXT), 250u);
  EXPECT_EQ(gvGobRecordSize(16), 144u);
  EXPECT_EQ(gvGobRecordSize(99), 1254u);
  // The record is built by hand. Only the kind in its head is set, and that is enough for the tab
  // sequence calls to tell whether the record has such a field.
  GVRectGobRecord rect{};
  rect.head.kind = GV_GOB_RECTANGLE;
  EXPECT_EQ(gvGobTabSequence(&rect.head), GV_TAB_SEQUENCE_NONE);
  gvGobSetTabSequence(&rect.head, 5);  // no tab sequence: nothing written
  EXPECT_EQ(gvGobTabSequence(&rect.head), GV_TAB_SEQUENCE_NONE);
  GVTextGobRecord text{};
  text.head.kind = GV_GOB_TEXT;
  gvGobSetTabSequence(&text.head, 7);
  EXPECT_EQ(gvGobTabSequence(&text.head), 7);
  EXPECT_EQ(gvCreateGobObject(nullptr), nullptr);
}

TEST_F(GobCompile, TextWithItsAttributes) {
  GVInstance* instance = Compile(
      L"text(band=header alignment=\"2\" text=\"Employee ~\"Name~\"\" border=\"0\" color=\"33554432\" "
      L"x=\"10\" y=\"4\" height=\"16\" width=\"120\" name=Emp_T font.face=\"Arial\" font.height=\"-10\" "
      L"font.weight=\"700\" background.mode=\"1\" background.color=\"536870912\" "
      L"tooltip.tip=\"the name\" transparency=\"20\" slideup=allabove moveable=1 "
      L"height.autosize=yes focusrectangle=yes tabsequence=3 accessiblerole=9 )\r\n");
  ASSERT_NE(instance, nullptr) << error;
  auto* text = reinterpret_cast<GVTextGobRecord*>(First(instance->headerBands, GV_GOB_TEXT));
  ASSERT_NE(text, nullptr);
  // The section says name=Emp_T without quotes, and the stored name is in lower case. Code that
  // compares names with the record has to expect that form.
  EXPECT_STREQ(text->head.name, L"emp_t");
  EXPECT_EQ(text->head.band, instance->headerBands);
  // In report source a tilde before a quote makes the quote part of the value, so the stored text
  // holds plain quotes and no tildes.
  EXPECT_EQ(Text(text->text), L"Employee \"Name\"");
  EXPECT_EQ(gvAttrValue(text->x)->value.integer.constant, 10);
  EXPECT_EQ(Axis(text->x), GV_AXIS_X);
  EXPECT_EQ(Axis(text->width), GV_AXIS_X);
  EXPECT_EQ(Axis(text->y), GV_AXIS_Y);
  EXPECT_EQ(Axis(text->height), GV_AXIS_Y);
  EXPECT_EQ(Text(text->alignment), L"2");
  ASSERT_NE(text->font, nullptr);
  EXPECT_EQ(Text(text->font->slot[GV_FONT_FACE]), L"Arial");
  EXPECT_EQ(Text(text->font->slot[GV_FONT_WEIGHT]), L"700");
  EXPECT_EQ(Text(text->background.mode), L"1");
  EXPECT_EQ(Text(text->background.slot[GV_BG_COLOR]), L"536870912");
  EXPECT_EQ(Text(text->head.tooltip[GV_TIP_TIP]), L"the name");
  EXPECT_EQ(Text(text->effects.transparency), L"20");
  // The mask keeps only the four flags this section sets, so other bits in the head do not affect
  // the result.
  EXPECT_EQ(text->head.flags &
                (GV_GOB_FLAG_SLIDEUP_ALL | GV_GOB_FLAG_MOVEABLE | GV_GOB_FLAG_HEIGHT_AUTOSIZE | GV_GOB_FLAG_FOCUSRECT),
            GV_GOB_FLAG_SLIDEUP_ALL | GV_GOB_FLAG_MOVEABLE | GV_GOB_FLAG_HEIGHT_AUTOSIZE | GV_GOB_FLAG_FOCUSRECT);
  EXPECT_NE(instance->stateFlags & GV_STATE_OBJECT_POINTERS, 0u);
  EXPECT_EQ(text->tabSequence, 3);
  EXPECT_EQ(text->accessibleRole, 9);
  // The report object found it by name.
  ASSERT_NE(instance->report, nullptr);
  // The compile has already made the report and its objects. The record is the key for finding the
  // object, and the dynamic_cast below checks that its class was chosen by the record's kind.
  GVGob* gob = instance->report->FindGob(&text->head);
  ASSERT_NE(gob, nullptr);
  EXPECT_NE(dynamic_cast<GVTextGob*>(gob), nullptr);
}

TEST_F(GobCompile, EqualFontsAreShared) {
  GVInstance* instance = Compile(
      L"text(band=header text=\"a\" x=\"1\" y=\"1\" height=\"1\" width=\"1\" font.face=\"Arial\" "
      L"font.height=\"-10\")\r\n"
      L"text(band=detail text=\"b\" x=\"1\" y=\"1\" height=\"1\" width=\"1\" font.face=\"Arial\" "
      L"font.height=\"-10\")\r\n"
      L"text(band=detail text=\"c\" x=\"1\" y=\"1\" height=\"1\" width=\"1\" font.face=\"Tahoma\" "
      L"font.height=\"-10\")\r\n");
  ASSERT_NE(instance, nullptr) << error;
  // The first and last gobs are cast without looking at their kind, which works only because this
  // source holds nothing but text sections.
  auto* a = reinterpret_cast<GVTextGobRecord*>(instance->headerBands->firstGob);
  auto* b = reinterpret_cast<GVTextGobRecord*>(instance->detailBand->firstGob);
  auto* c = reinterpret_cast<GVTextGobRecord*>(instance->detailBand->lastGob);
  ASSERT_TRUE(a && b && c && b != c);
  // The same face and height in two different bands must give one shared font record, so a change
  // made through one gob's font would reach the other. The third text differs only in its face and
  // gets a font of its own.
  EXPECT_EQ(a->font, b->font);
  // Two gobs share this font and the value is still 1, so inUse cannot be read as the number of
  // gobs using it.
  EXPECT_EQ(a->font->inUse, 1);
  EXPECT_NE(c->font, a->font);
}

TEST_F(GobCompile, ComputeNumbersAndFormats) {
  GVInstance* instance = Compile(
      L"compute(band=detail expression=\"emp_id * 2\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=twice "
      L"accent=\"2\")\r\n"
      L"compute(band=summary expression=\"today()\" format=\"yyyy\" x=\"1\" y=\"2\" height=\"3\" width=\"4\")\r\n");
  ASSERT_NE(instance, nullptr) << error;
  auto* first = reinterpret_cast<GVComputeGobRecord*>(First(instance->detailBand, GV_GOB_COMPUTE));
  auto* second = reinterpret_cast<GVComputeGobRecord*>(First(instance->summaryBand, GV_GOB_COMPUTE));
  ASSERT_TRUE(first && second);
  // Computes are numbered from 1001 in source order across the bands: the one in detail gets 1001
  // and the one in summary 1002. A compute without a format gets "[general]".
  EXPECT_EQ(first->id, 1001);
  EXPECT_EQ(second->id, 1002);
  EXPECT_EQ(Text(first->expression), L"emp_id * 2");
  EXPECT_EQ(Text(first->border), L"2");  // ACCENT is BORDER
  EXPECT_EQ(Text(first->format), L"[general]");
  EXPECT_EQ(Text(second->format), L"yyyy");
}

TEST_F(GobCompile, ColumnWithEditStyles) {
  // Only the first section names its band. The other two leave it out and are still expected in
  // the detail band, which the loop below walks.
  GVInstance* instance = Compile(
      L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"90\" edit.limit=40000 "
      L"edit.case=upper edit.validatecode=yes tabsequence=10 accelerator=\"n\")\r\n"
      L"column(id=2 x=\"110\" y=\"2\" height=\"16\" width=\"40\" ddlb.case=lower ddlb.allowedit=yes ddlb.limit=5)\r\n"
      L"column(id=3 x=\"160\" y=\"2\" height=\"16\" width=\"40\" checkbox.text=\"Hired\" checkbox.on=\"Y\" "
      L"checkbox.off=\"N\" checkbox.threed=yes)\r\n");
  ASSERT_NE(instance, nullptr) << error;
  GVColumnGobRecord* columns[4] = {};
  // The array is indexed by column number, so place 0 stays empty. The kind is tested before the
  // column number is read, because a gob of another kind has no such field at that place.
  for (GVGobRecord* gob = instance->detailBand->firstGob; gob; gob = gob->next) {
    auto* column = reinterpret_cast<GVColumnGobRecord*>(gob);
    if (gob->kind == GV_GOB_COLUMN && column->columnNumber > 0 && column->columnNumber < 4)
      columns[column->columnNumber] = column;
  }
  ASSERT_TRUE(columns[1] && columns[2] && columns[3]);
  EXPECT_STREQ(columns[1]->head.name, L"emp_name");  // the column's name by default
  EXPECT_EQ(columns[1]->editStyle & GV_EDIT_STYLE_MASK, GV_EDIT_STYLE_EDIT);
  // The source asks for 40000, and the stored limit is capped at 32000. In the round trip test
  // dddw.lines=40000 is treated differently and ends as 0.
  EXPECT_EQ(columns[1]->limit, 32000);
  EXPECT_NE(columns[1]->editStyle & (1u << 31), 0u);  // case upper
  EXPECT_NE(columns[1]->editStyle & (1u << 23), 0u);  // validatecode implies codetable
  EXPECT_NE(columns[1]->editStyle & (1u << 29), 0u);  // autoselect by default
  EXPECT_EQ(columns[1]->tabSequence, 10);
  EXPECT_EQ(columns[1]->accelerator, L'n');
  ASSERT_NE(columns[1]->editSettings, nullptr);
  EXPECT_EQ(static_cast<GVEditSettings*>(columns[1]->editSettings)->focusRectangle, 1);
  EXPECT_EQ(columns[2]->editStyle & GV_EDIT_STYLE_MASK, GV_EDIT_STYLE_DDLB);
  EXPECT_NE(columns[2]->editStyle & (1u << 24), 0u);  // case lower
  EXPECT_EQ(columns[2]->limit, 5);
  EXPECT_EQ(columns[2]->tabSequence, GV_TAB_SEQUENCE_NONE);
  EXPECT_EQ(columns[3]->editStyle & GV_EDIT_STYLE_MASK, GV_EDIT_STYLE_CHECKBOX);
  // No format is given, so the column gets the default for its type: hired is a datetime and shows
  // a date and a time.
  EXPECT_EQ(Text(columns[3]->format), L"[shortdate] [time]");
  ASSERT_NE(instance->rowData, nullptr);
  // Each choice is a label, a tab and a data value, with a slash between choices. The on value Y
  // comes first and the off value N second, both under the same label "Hired".
  EXPECT_STREQ(instance->rowData->columns[3].valuesText, L"Hired\tY/Hired\tN");
  // The row data points back at the head of the column's gob, so the link runs both ways: the gob
  // knows its column by number, and the column knows its gob by address.
  EXPECT_EQ(instance->rowData->columns[1].boundControl, &columns[1]->head);
}

TEST_F(GobCompile, ShapesBitmapAndGroupBox) {
  GVInstance* instance = Compile(
      L"line(band=detail x1=\"100\" y1=\"50\" x2=\"20\" y2=\"10\" pen.style=\"0\" pen.width=\"5\" pen.color=\"0\")\r\n"
      L"rectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" brush.hatch=\"6\" brush.color=\"255\" "
      L"pen.width=\"1\")\r\n"
      L"roundrectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" ellipseheight=\"36\" "
      L"ellipsewidth=\"41\")\r\n"
      L"oval(band=footer x=\"1\" y=\"2\" height=\"3\" width=\"4\" brush.color=\"65280\")\r\n"
      L"bitmap(band=header filename=\"logo.bmp\" x=\"1\" y=\"2\" height=\"30\" width=\"40\" originalsize=yes "
      L"invert=\"0\")\r\n"
      L"groupbox(band=detail text=\"Box\" border=\"5\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" righttoleft=1)\r\n");
  ASSERT_NE(instance, nullptr) << error;
  auto* line = reinterpret_cast<GVLineGobRecord*>(First(instance->detailBand, GV_GOB_LINE));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(Text(line->x1), L"100");
  EXPECT_EQ(Axis(line->y2), GV_AXIS_Y);
  EXPECT_EQ(Axis(line->pen.width), GV_AXIS_X);
  auto* rect = reinterpret_cast<GVRectGobRecord*>(First(instance->detailBand, GV_GOB_RECTANGLE));
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(Text(rect->brush.hatch), L"6");
  auto* round = reinterpret_cast<GVRoundRectGobRecord*>(First(instance->detailBand, GV_GOB_ROUNDRECTANGLE));
  ASSERT_NE(round, nullptr);
  EXPECT_EQ(Axis(round->ellipseHeight), GV_AXIS_Y);
  EXPECT_EQ(Axis(round->ellipseWidth), GV_AXIS_X);
  // The source spells this shape "oval". It becomes an ellipse record, so the written syntax and
  // the lookups by kind know only one name for it.
  auto* ellipse = reinterpret_cast<GVEllipseGobRecord*>(First(instance->footerBand, GV_GOB_ELLIPSE));
  ASSERT_NE(ellipse, nullptr);
  EXPECT_EQ(Text(ellipse->brush.color), L"65280");
  auto* bitmap = reinterpret_cast<GVBitmapGobRecord*>(First(instance->headerBands, GV_GOB_BITMAP));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(Text(bitmap->fileName), L"logo.bmp");
  EXPECT_EQ(bitmap->bitmapFlags & GV_BITMAP_ORIGINALSIZE, GV_BITMAP_ORIGINALSIZE);
  auto* box = reinterpret_cast<GVGroupBoxGobRecord*>(First(instance->detailBand, GV_GOB_GROUPBOX));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Text(box->text), L"Box");
  EXPECT_EQ(box->head.flags & GV_GOB_FLAG_RIGHTTOLEFT, GV_GOB_FLAG_RIGHTTOLEFT);
}

// Sections that must fail the compile (and never crash it).
TEST_F(GobCompile, BadSectionsFail) {
  // Most of these are a valid section with one thing wrong, and the accepted forms stand in the
  // tests above. For example, moveable=1 compiles there while moveable=yes fails here. The last
  // entries stop in the middle of a section, to see that the parser ends cleanly at the end of the
  // source.
  const wchar_t* const cases[] = {
      L"text(band=detail x=\"1\" y=\"1\" height=\"1\" width=\"1\")",  // no text
      L"text(band=detail text=\"a\" x=\"1\" y=\"1\" width=\"1\")",    // no height
      L"text(text=\"a\" x=\"1\" y=\"1\" height=\"1\" width=\"1\")",   // no band
      L"text(band=detail text=\"a\" x=\"1\" y=\"1\" height=\"1\" width=\"1\" bogus=\"1\")",
      L"text(band=detail text=\"a\" x=\"1\" y=\"1\" height=\"1\" width=\"1\" type=\"text\")",
      L"text(band=detail text \"a\" x=\"1\" y=\"1\" height=\"1\" width=\"1\")",  // no "="
      L"text(band=nowhere text=\"a\" x=\"1\" y=\"1\" height=\"1\" width=\"1\")",
      L"text(band=detail text=\"a\" x=\"1\" y=\"1\" height=\"1\" width=\"1\" moveable=yes)",
      L"text(band=detail text=\"a\" x=\"1\" y=\"1\" height=\"1\" width=\"1\" slideup=sideways)",
      L"text(band=detail text=\"a\" x=\"1\" y=\"1\" height=\"1\" width=\"1\" font.face)",
      L"compute(band=detail x=\"1\" y=\"1\" height=\"1\" width=\"1\")",  // no expression
      L"column(id=9 x=\"1\" y=\"1\" height=\"1\" width=\"1\")",          // no such column
      L"column(id=1 y=\"1\" height=\"1\" width=\"1\")",                  // no x
      L"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" accelerator=\"ab\")",
      L"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" dddw.name=d checkbox.text=\"t\")",
      L"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" row_in_detail=0)",
      L"column(edit.format=\"0\" id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\")",
      L"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" dbname=\"x\")",
      L"groupbox(band=detail x=\"1\" y=\"1\" height=\"1\")",  // no width
      L"line(band=detail x1=\"1\" y1=\"1\" x2=\"1\")",
      L"rectangle(band=detail x=\"1\" y=\"1\" height=\"1\" width=\"1\" text=\"no\")",
      L"ellipse(band=detail x=\"1\" y=\"1\" height=\"1\" width=\"1\" ellipsewidth=\"1\")",
      L"bitmap(band=detail filename=\"a\" x=\"1\" y=\"1\" width=\"1\")",
      L"graph(band=detail x=\"1\" y=\"1\" width=\"1\")",    // no height
      L"button(band=detail x=\"1\" y=\"1\" height=\"1\")",  // no width
      L"tableblob(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\")",
      L"text(band=detail text=\"a\" x=\"1\" y=",
      L"text(",
      L"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" edit.limit=)",
  };
  for (const wchar_t* section : cases) {
    // Both signs of failure are required: no instance, and a message in the buffer. Compile
    // cleared the buffer beforehand, so the message belongs to this section.
    EXPECT_EQ(Compile(std::wstring(section) + L"\r\n"), nullptr) << section;
    EXPECT_NE(error[0], 0) << section;
  }
}

TEST_F(GobCompile, CheckboxNeedsItsTexts) {
  // An on value without the other checkbox words is refused. The second section shows that
  // richedit.limit may stand beside a complete dddw style without failing the compile.
  EXPECT_EQ(Compile(L"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" checkbox.on=\"Y\")\r\n"), nullptr);
  EXPECT_NE(Compile(L"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" richedit.limit=5 dddw.name=d "
                    L"dddw.displaycolumn=a dddw.datacolumn=b)\r\n"),
            nullptr)
      << error;
}

// Compile, write, compile the written text again: the same text.
TEST_F(GobCompile, WritersRoundTrip) {
  // The sections cover each kind that WrittenGobs collects, with values that are hard to write
  // back: escaped quotes and tildes, a constant followed by a tab and an expression in visible,
  // and numbers outside the stored range. Column 2 appears several times under different names,
  // once for each further edit style.
  const std::wstring gobs =
      L"text(band=header alignment=\"2\" text=\"Say ~\"hi~\" ~~ ok\" x=\"10\" y=\"4\" height=\"16\" width=\"120\" "
      L"name=t1 font.face=\"Arial\" font.height=\"-10\" font.orientation=\"5\" background.mode=\"2\" "
      L"background.brushmode=\"1\" background.color=\"255\" tooltip.tip=\"tip\" blur=\"3\" slideup=directlyabove "
      L"resizeable=1 hidesnaked=1 slideleft=yes focusrectangle=yes tabsequence=4 accessiblerole=2 "
      L"html.link=\"http://x\" html.linktarget=\"_top\" enabled=\"0\" visible=\"1\tif(emp_id>0,1,0)\")\r\n"
      L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"90\" format=\"[general]\" "
      L"edit.limit=20 edit.case=lower edit.focusrectangle=no criteria.required=yes tabsequence=10)\r\n"
      L"column(id=2 x=\"110\" y=\"2\" height=\"16\" width=\"40\" ddlb.case=lower ddlb.allowedit=yes)\r\n"
      L"column(id=3 x=\"160\" y=\"2\" height=\"16\" width=\"40\" checkbox.text=\"Hired\" "
      L"checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.other=\"?\")\r\n"
      L"column(id=2 x=\"210\" y=\"2\" height=\"16\" width=\"40\" name=two_dddw dddw.name=d_list "
      L"dddw.displaycolumn=Name dddw.datacolumn=id dddw.lines=40000 ink.color=5 ink.antialiased=yes)\r\n"
      L"column(id=2 x=\"260\" y=\"2\" height=\"16\" width=\"40\" name=two_mask editmask.mask=\"###\" "
      L"editmask.spin=yes editmask.spinincr=2 editmask.ddcalendar=yes editmask.ddcal_backcolor=7)\r\n"
      L"column(id=2 x=\"310\" y=\"2\" height=\"16\" width=\"40\" name=two_radio radiobuttons.columns=3)\r\n"
      L"compute(band=detail expression=\"emp_id * 2\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=twice "
      L"crosstab.repeat=yes html.linkargs=\"a=~\"emp_id~\"\")\r\n"
      L"bitmap(band=header filename=\"logo.bmp\" x=\"1\" y=\"2\" height=\"30\" width=\"40\" originalsize=yes "
      L"transparency=\"10\" tabsequence=2)\r\n"
      L"line(band=detail x1=\"100\" y1=\"50\" x2=\"20\" y2=\"10\" pen.style=\"0\" pen.width=\"5\" pen.color=\"0\" "
      L"background.color=\"1\")\r\n"
      L"rectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" brush.hatch=\"6\" brush.color=\"255\")\r\n"
      L"roundrectangle(band=footer x=\"1\" y=\"2\" height=\"3\" width=\"4\" ellipseheight=\"36\" "
      L"ellipsewidth=\"41\")\r\n"
      L"ellipse(band=summary x=\"1\" y=\"2\" height=\"3\" width=\"4\" tooltip.enabled=\"1\")\r\n"
      L"groupbox(band=detail text=\"Box\" border=\"5\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" "
      L"font.face=\"Tahoma\" accessiblerole=3)\r\n";
  GVInstance* first = Compile(gobs);
  ASSERT_NE(first, nullptr) << error;
  const std::wstring written = WrittenGobs(first);
  ASSERT_FALSE(written.empty());
  // Every section kind came back.
  for (const wchar_t* kind : {L"text(", L"column(", L"compute(", L"bitmap(", L"line(", L"rectangle(",
                              L"roundrectangle(", L"ellipse(", L"groupbox("})
    EXPECT_NE(written.find(kind), std::wstring::npos) << kind;
  // The writer must put the escapes back. The stored text has plain quotes and a single tilde, and
  // writing them as they are would end the value too early in the second compile.
  EXPECT_NE(written.find(L"text=\"Say ~\"hi~\" ~~ ok\""), std::wstring::npos) << written;
  EXPECT_NE(written.find(L"slideup=directlyabove "), std::wstring::npos);
  EXPECT_NE(written.find(L"ddlb.case=lower "), std::wstring::npos);
  EXPECT_NE(written.find(L"checkbox.other=\"?\""), std::wstring::npos);
  EXPECT_EQ(written.find(L"dddw.lines="), std::wstring::npos);  // 40000 is stored as 0
  EXPECT_NE(written.find(L"editmask.ddcal_backcolor=7 "), std::wstring::npos);
  // Only the words that were given are written. The back color was set and comes back, while the
  // text color was not and must stay out.
  EXPECT_EQ(written.find(L"editmask.ddcal_textcolor"), std::wstring::npos);
  EXPECT_NE(written.find(L"font.orientation"), std::wstring::npos);  // kept, not dropped
  EXPECT_NE(written.find(L"tabsequence=0 "), std::wstring::npos);    // a column not in the tab order

  // The collected text holds gob sections only, so Compile can put the same head in front of it
  // again without repeating the bands or the table.
  GVInstance* second = Compile(written);
  ASSERT_NE(second, nullptr) << error << L"\n" << written;
  // The second text is compared with the first written text and not with the source above. The
  // writer changes the form, for instance by adding tabsequence=0 and dropping dddw.lines, and the
  // rule is that writing its own output again changes nothing more.
  EXPECT_EQ(WrittenGobs(second), written);
}

}  // namespace
