// The binary object image: every fixture report saved and loaded writes the same
// source and answers describe the same; the container's bytes; sharing, flags and
// the read-back rules of the records; and the refusals of damaged images.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/expr_node.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "model/band_records.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/object_image.h"
#include "model/modify.h"
#include "expr/syntax_context.h"
#include "report_sources.h"
#include "rowstore/table_data.h"

using reportsources::Compiled;
using reportsources::Narrow;
using reportsources::ReadFixture;
using reportsources::Written;

namespace {

// --- helpers ---------------------------------------------------------------------------------

std::vector<uint8_t> Save(GVInstance* instance, int otherByteOrder = 0) {
  uint32_t length = 0;
  void* bytes = gvObjectImageSave(instance, &length, otherByteOrder);
  if (!bytes) return {};
  std::vector<uint8_t> image(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + length);
  KcPoolFree(instance->pool, bytes);
  return image;
}

// A loaded instance, destroyed with the holder; `error` has the refusal.
struct Loaded {
  GVInstance* instance = nullptr;
  std::wstring error;
  explicit Loaded(const std::vector<uint8_t>& image) {
    wchar_t buffer[256] = {};
    instance = gvObjectImageLoad(image.data(), image.size(), nullptr, buffer, 256);
    error = buffer;
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  ~Loaded() {
    if (instance) gvDestroyInstance(instance);
  }
};

uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The blocks of a container, so that tests can change one and build it again.
struct Blocks {
  std::vector<std::vector<uint8_t>> data;  // block n at index n - 1

  explicit Blocks(const std::vector<uint8_t>& image) {
    const uint32_t count = Get32(image, 8);
    size_t at = 12;
    for (uint32_t n = 0; n < count; ++n) {
      const uint32_t length = Get32(image, at);
      data.emplace_back(image.begin() + static_cast<long>(at + 4), image.begin() + static_cast<long>(at + 4 + length));
      at += 4 + length;
    }
  }
  std::vector<uint8_t>& operator[](uint32_t ref) { return data[ref - 1]; }
  uint32_t Ref(uint32_t block, size_t at) { return Get32((*this)[block], at); }
  void Set16(uint32_t block, size_t at, uint16_t value) { memcpy((*this)[block].data() + at, &value, 2); }
  void Set32(uint32_t block, size_t at, uint32_t value) { memcpy((*this)[block].data() + at, &value, 4); }
  std::vector<uint8_t> Image() const {
    std::vector<uint8_t> image = {'P', 'G', 'V', '1', '7', '0', '0', 0};
    auto put = [&](uint32_t value) {
      for (int i = 0; i < 4; ++i) image.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put(static_cast<uint32_t>(data.size()));
    for (const auto& block : data) {
      put(static_cast<uint32_t>(block.size()));
      image.insert(image.end(), block.begin(), block.end());
    }
    return image;
  }
};

std::wstring DescribeText(GVInstance* instance, const std::wstring& request) {
  wchar_t* answer = Get_Describe(instance, request.c_str());
  if (!answer) return L"(null)";
  std::wstring text(answer);
  KcPoolFree(instance->pool, answer);
  return text;
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::wstring::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

// Describe requests every report answers, and a few per object and per column.
std::vector<std::wstring> DescribeRequests(GVInstance* instance) {
  std::vector<std::wstring> requests = {
      L"gridvale.bands",         L"gridvale.objects",         L"gridvale.units",
      L"gridvale.processing",    L"gridvale.color",           L"gridvale.print.documentname",
      L"gridvale.table.select",  L"gridvale.table.sort",      L"gridvale.table.filter",
      L"gridvale.table.update",  L"gridvale.table.arguments", L"gridvale.header.height",
      L"gridvale.detail.height", L"gridvale.summary.height",  L"gridvale.footer.height",
      L"gridvale.pointer",       L"gridvale.timer_interval",  L"gridvale.message.title"};
  for (const std::wstring& name : Split(DescribeText(instance, L"gridvale.objects"), L'\t')) {
    if (name.empty() || name == L"?" || name == L"!") continue;
    for (const wchar_t* attribute : {L".type", L".band", L".x", L".y", L".width", L".height", L".visible", L".text",
                                     L".expression", L".font.face", L".format", L".pointer"})
      requests.push_back(name + attribute);
  }
  const int columns = instance->rowData ? instance->rowData->ColumnCount() : 0;
  for (int c = 1; c <= columns; ++c)
    for (const wchar_t* attribute : {L".name", L".coltype", L".dbname", L".initial", L".values", L".key"})
      requests.push_back(L"#" + std::to_wstring(c) + attribute);
  return requests;
}

// Two header bands, a group with a sort, retained rows, drop-down and edit-mask
// columns, a shared constant, links, a tooltip and every object kind the compile builds.
const wchar_t kWideReport[] =
    L"release 17;\n"
    L"gridvale(units=1 processing=0 color=16777215 print.documentname=\"Staff ~\"list~\"\" "
    L"print.margin.left=24 message.title=\"Who?\" print.page.range=\"1-3\" label.name=\"Avery\" pointer=\"Cross!\")\n"
    L"header(height=40 color=\"255\")\n"
    L"header[2](height=20 height.autosize=yes)\n"
    L"detail(height=60 pointer=\"HyperLink!\")\n"
    L"summary(height=5)\n"
    L"footer(height=6)\n"
    L"table(column=(type=char(20) name=emp_name dbname=\"emp.name\" values=\"Alice\ta/Bob\tb/\")\n"
    L" column=(type=long name=emp_id dbname=\"emp.id\" key=yes update=yes)\n"
    L" column=(type=decimal(2) name=pay dbname=\"emp.pay\" initial=\"0\" validation=\"pay >= 0\" "
    L"validationmsg=\"'Pay must not be negative'\")\n"
    L" column=(type=date name=hired dbname=\"emp.hired\")\n"
    L" column=(type=number name=rate dbname=\"emp.rate\")\n"
    L" column=(type=real name=ratio dbname=\"emp.ratio\")\n"
    L" column=(type=datetime name=stamp dbname=\"emp.stamp\")\n"
    L" column=(type=ulong name=flags dbname=\"emp.flags\")\n"
    L" retrieve=\"select emp_name, emp_id, pay, hired, rate, ratio, stamp, flags from emp where emp_id > :low\"\n"
    L" update=\"emp\" updatewhere=1 arguments=((\"low\", number)) sort=\"emp_id A emp_name D\" "
    L"filter=\"emp_id > 0\")\n"
    L"group(level=1 header.height=15 trailer.height=5 by=(\"emp_id\" \"emp_name\") header.color=\"255\" "
    L"sort=\"emp_id A\" newpage=yes)\n"
    L"data(\"Alice\" 1 10.50 2024-01-15 1.5 0.25 2024-01-15 10:30:00 7, \"Bob\" 2 20.25 2023-06-30 -2 1 "
    L"2023-06-30 08:00:00 8, null 3 null null null null null null)\n"
    L"text(band=header text=\"Employee\" x=\"10\" y=\"4\" height=\"16\" width=\"120\" name=t_title "
    L"font.face=\"Arial\" background.color=\"536870912\" tag=\"Who?\" tooltip.tip=\"The title\" "
    L"html.link=\"'http://x'\" html.linkargs=\"a='1'\")\n"
    L"text(band=header[2] text=\"Second\" x=\"10\" y=\"1\" height=\"10\" width=\"50\" font.face=\"Arial\")\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"90\" name=emp_name edit.limit=20 "
    L"edit.case=upper edit.imemode=3 tabsequence=10 slideup=allabove)\n"
    L"column(band=detail id=2 x=\"110\" y=\"2\" height=\"16\" width=\"40\" name=emp_id dddw.name=staff "
    L"dddw.displaycolumn=name dddw.datacolumn=id dddw.limit=7)\n"
    L"column(band=detail id=3 x=\"160\" y=\"2\" height=\"16\" width=\"40\" name=pay editmask.mask=\"###.00\" "
    L"format=\"#,##0.00\")\n"
    L"column(band=detail id=5 x=\"210\" y=\"2\" height=\"16\" width=\"40\" name=rate checkbox.text=\"Rate\" "
    L"checkbox.on=\"1\" checkbox.off=\"0\")\n"
    L"compute(band=summary expression=\"sum(pay for all) + 'x'\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" "
    L"name=c_total lineremove=yes multiline=yes)\n"
    L"compute(band=trailer.1 expression=\"if(emp_id > 1, 'a', 'b')\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" "
    L"name=c_case)\n"
    L"rectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" brush.hatch=\"6\" pen.style=\"2\" name=r_box)\n"
    L"roundrectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" ellipseheight=\"36\" name=rr_box)\n"
    L"line(band=footer x1=\"100\" y1=\"5\" x2=\"20\" y2=\"5\" pen.width=\"5\" name=l_rule)\n"
    L"ellipse(band=header.1 x=\"1\" y=\"2\" height=\"3\" width=\"4\" brush.color=\"65280\" name=o_dot)\n"
    L"bitmap(band=trailer.1 filename=\"logo.bmp\" x=\"1\" y=\"2\" height=\"30\" width=\"40\" originalsize=yes "
    L"name=p_logo)\n"
    L"groupbox(band=detail text=\"Box\" border=\"5\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=gb_box "
    L"font.face=\"Arial\")\n"
    L"sparse(names=\"emp_name\")\n";

// Saves, loads and checks the written source and the describe answers.
void ExpectRoundTrip(const std::wstring& source, const std::string& label) {
  Compiled compiled(source);
  ASSERT_NE(compiled.instance, nullptr) << label << ": " << Narrow(compiled.error);
  const std::wstring written = Written(compiled.instance);
  ASSERT_FALSE(written.empty()) << label;

  const std::vector<uint8_t> image = Save(compiled.instance);
  ASSERT_FALSE(image.empty()) << label;
  // Saving leaves the report as it was.
  EXPECT_EQ(Written(compiled.instance), written) << label;

  Loaded loaded(image);
  ASSERT_NE(loaded.instance, nullptr) << label << ": " << Narrow(loaded.error);
  EXPECT_EQ(Written(loaded.instance), written) << label;
  // Written, read and written again: the same block sequence (a node's flags, which
  // a load clears, aside), and from then on the same bytes.
  const std::vector<uint8_t> again = Save(loaded.instance);
  ASSERT_EQ(again.size(), image.size()) << label;
  EXPECT_EQ(Get32(again, 8), Get32(image, 8)) << label;
  Loaded reloaded(again);
  ASSERT_NE(reloaded.instance, nullptr) << label << ": " << Narrow(reloaded.error);
  EXPECT_EQ(Save(reloaded.instance), again) << label;

  // The other byte order reads back to the same report.
  const std::vector<uint8_t> other = Save(compiled.instance, 1);
  Loaded turned(other);
  ASSERT_NE(turned.instance, nullptr) << label << ": " << Narrow(turned.error);
  EXPECT_EQ(Written(turned.instance), written) << label;

  ASSERT_EQ(compiled.instance->report->InitData(), 1);
  ASSERT_EQ(loaded.instance->report->InitData(), 1);
  // Describe names an unnamed object when it first lists it, from the clock, so the
  // two instances name the same object apart: pair the names by their place.
  const std::vector<std::wstring> compiledNames = Split(DescribeText(compiled.instance, L"gridvale.objects"), L'\t');
  const std::vector<std::wstring> loadedNames = Split(DescribeText(loaded.instance, L"gridvale.objects"), L'\t');
  ASSERT_EQ(loadedNames.size(), compiledNames.size()) << label;
  std::wstring compiledList, loadedList;
  auto inLoaded = [&](std::wstring text) {
    for (size_t i = 0; i < compiledNames.size(); ++i) {
      if (compiledNames[i] == loadedNames[i] || compiledNames[i].empty()) continue;
      EXPECT_EQ(compiledNames[i].rfind(L"obj_", 0), 0u) << label << ": " << Narrow(compiledNames[i]);
      for (size_t at; (at = text.find(compiledNames[i])) != std::wstring::npos;)
        text.replace(at, compiledNames[i].size(), loadedNames[i]);
    }
    return text;
  };
  int answered = 0;
  for (const std::wstring& request : DescribeRequests(compiled.instance)) {
    const std::wstring answer = DescribeText(compiled.instance, request);
    EXPECT_EQ(DescribeText(loaded.instance, inLoaded(request)), inLoaded(answer)) << label << ": " << Narrow(request);
    if (!answer.empty() && answer != L"!" && answer != L"?") ++answered;
  }
  EXPECT_GE(answered, 10) << label;
}

// --- round trips -----------------------------------------------------------------------------

TEST(ImageRoundTrip, EveryFixtureWritesTheSameSourceAndAnswersTheSame) {
  const std::vector<std::wstring> names = reportsources::FixtureNames();
  ASSERT_FALSE(names.empty());
  for (const std::wstring& name : names) {
    SCOPED_TRACE(Narrow(name));
    ExpectRoundTrip(ReadFixture(name), Narrow(name));
  }
}

TEST(ImageRoundTrip, AReportOfEveryRecordKind) { ExpectRoundTrip(kWideReport, "wide report"); }

TEST(ImageRoundTrip, PresentationStyles) {
  const wchar_t* styles[] = {
      L"release 17;\ngridvale(processing=1 grid.lines=2)\ndetail(height=20)\n"
      L"table(column=(type=char(10) name=a dbname=\"a\") retrieve=\"select a from t\")\n"
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"50\" name=a width.autosize=2)\n",
      L"release 17;\ngridvale(processing=2 label.name=\"L\" label.width=100 label.height=50 rows_per_detail=1)\n"
      L"detail(height=20)\ntable(column=(type=char(10) name=a dbname=\"a\") retrieve=\"select a from t\")\n",
      L"release 17;\ngridvale(processing=0)\nheader(height=10)\ndetail(height=20)\n"
      L"table(column=(type=char(10) name=a dbname=\"a\") column=(type=number name=b dbname=\"b\") "
      L"procedure=\"1 execute proc_a\" update=\"t\")\n"
      L"text(band=background text=\"B\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=t_back)\n"
      L"text(band=foreground text=\"F\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=t_front)\n",
  };
  int n = 0;
  for (const wchar_t* source : styles) {
    Compiled probe{std::wstring(source)};
    if (!probe.instance) {
      ADD_FAILURE() << "style report " << n << " does not compile: " << Narrow(probe.error);
      continue;
    }
    ExpectRoundTrip(source, "style report " + std::to_string(n++));
  }
}

// --- the container ---------------------------------------------------------------------------

TEST(ImageContainer, HeaderBytesAndBlockList) {
  Compiled compiled(kWideReport);
  ASSERT_NE(compiled.instance, nullptr) << Narrow(compiled.error);
  const std::vector<uint8_t> image = Save(compiled.instance);
  ASSERT_GE(image.size(), 12u + 4u + 356u);
  const uint8_t header[8] = {'P', 'G', 'V', '1', '7', '0', '0', 0};
  EXPECT_EQ(memcmp(image.data(), header, 8), 0);
  const uint32_t count = Get32(image, 8);
  EXPECT_GT(count, 20u);
  // Block 1 is the instance record; the blocks fill the rest exactly.
  EXPECT_EQ(Get32(image, 12), 356u);
  size_t at = 12;
  for (uint32_t n = 0; n < count; ++n) at += 4 + Get32(image, at);
  EXPECT_EQ(at, image.size());

  // The other byte order: the version's zero byte comes first, every number turned.
  const std::vector<uint8_t> other = Save(compiled.instance, 1);
  const uint8_t otherHeader[8] = {'P', 'G', 'V', '1', 0, '0', '0', '7'};
  EXPECT_EQ(memcmp(other.data(), otherHeader, 8), 0);
  EXPECT_EQ(other.size(), image.size());
  EXPECT_EQ(other[8], static_cast<uint8_t>(count >> 24));
  EXPECT_EQ(other[11], static_cast<uint8_t>(count));
}

TEST(ImageContainer, RecordLengths) {
  Compiled compiled(kWideReport);
  ASSERT_NE(compiled.instance, nullptr);
  const std::vector<uint8_t> image = Save(compiled.instance);
  Blocks blocks(image);
  // The header band (116), the detail band's first gob (a column, 316), the table
  // with its nine slots (132 + 60 x 9).
  const uint32_t header = blocks.Ref(1, 64), detail = blocks.Ref(1, 72), table = blocks.Ref(1, 60);
  EXPECT_EQ(blocks[header].size(), 116u);
  EXPECT_EQ(blocks[detail].size(), 116u);
  const uint32_t firstGob = blocks.Ref(detail, 96);
  ASSERT_NE(firstGob, 0u);
  EXPECT_EQ(blocks[firstGob].size(), 316u);
  EXPECT_EQ(blocks[table].size(), 132u + 60u * 9u);
  // Children come after their parents.
  EXPECT_GT(header, 1u);
  EXPECT_GT(firstGob, detail);
}

// --- what loading restores -----------------------------------------------------------------------

GVGobRecord* FindGob(GVInstance* instance, const wchar_t* name) {
  std::vector<GVBandRecord*> bands = {instance->detailBand, instance->summaryBand, instance->footerBand,
                                      instance->backgroundBand, instance->foregroundBand};
  for (GVBandRecord* band = instance->headerBands; band; band = band->next) bands.push_back(band);
  for (GVGroupRecord* group = instance->groups; group; group = group->next) {
    bands.push_back(&group->header);
    bands.push_back(&group->trailer);
  }
  for (GVBandRecord* band : bands)
    for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob; gob = gob->next)
      if (gob->name && wcscmp(gob->name, name) == 0) return gob;
  return nullptr;
}

TEST(ImageLoad, SharedRecordsAreSharedAgain) {
  Compiled compiled(kWideReport);
  ASSERT_NE(compiled.instance, nullptr);
  auto* title = reinterpret_cast<GVTextGobRecord*>(FindGob(compiled.instance, L"t_title"));
  ASSERT_NE(title, nullptr);
  // The compile shares constants: both header texts have x="10" and one font.
  auto* other = reinterpret_cast<GVTextGobRecord*>(compiled.instance->headerBands->next->firstGob);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(title->x, other->x);
  ASSERT_EQ(title->font, other->font);

  Loaded loaded(Save(compiled.instance));
  ASSERT_NE(loaded.instance, nullptr) << Narrow(loaded.error);
  auto* loadedTitle = reinterpret_cast<GVTextGobRecord*>(FindGob(loaded.instance, L"t_title"));
  auto* loadedOther = reinterpret_cast<GVTextGobRecord*>(loaded.instance->headerBands->next->firstGob);
  ASSERT_NE(loadedTitle, nullptr);
  ASSERT_NE(loadedOther, nullptr);
  EXPECT_EQ(loadedTitle->x, loadedOther->x);
  EXPECT_EQ(gvAttrValue(loadedTitle->x)->shared, 1);
  EXPECT_EQ(loadedTitle->font, loadedOther->font);
  EXPECT_EQ(loadedTitle->head.band, loaded.instance->headerBands);
  EXPECT_EQ(loadedOther->head.band, loaded.instance->headerBands->next);
}

TEST(ImageLoad, NodesComeBackWithoutFlagsAndMarkedForEvaluation) {
  Compiled compiled(kWideReport);
  ASSERT_NE(compiled.instance, nullptr);
  auto* field = reinterpret_cast<GVComputeGobRecord*>(FindGob(compiled.instance, L"c_total"));
  ASSERT_NE(field, nullptr);
  field->expression->flags |= GV_EXPR_FLAG_PLACEHOLDER;
  Loaded loaded(Save(compiled.instance));
  field->expression->flags &= static_cast<uint16_t>(~GV_EXPR_FLAG_PLACEHOLDER);
  ASSERT_NE(loaded.instance, nullptr) << Narrow(loaded.error);
  auto* read = reinterpret_cast<GVComputeGobRecord*>(FindGob(loaded.instance, L"c_total"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->expression->flags, 0);
  EXPECT_EQ(gvAttrValue(read->expression)->evaluate, 1);
  ASSERT_NE(gvAttrValue(read->expression)->tree, nullptr);
  EXPECT_EQ(gvAttrValue(read->expression)->tree->code, gvAttrValue(field->expression)->tree->code);
  EXPECT_STREQ(gvAttrValue(read->expression)->text, gvAttrValue(field->expression)->text);
}

TEST(ImageLoad, ColumnsKeepTheirImeModeAndSettings) {
  Compiled compiled(kWideReport);
  ASSERT_NE(compiled.instance, nullptr);
  Loaded loaded(Save(compiled.instance));
  ASSERT_NE(loaded.instance, nullptr) << Narrow(loaded.error);
  auto* name = reinterpret_cast<GVColumnGobRecord*>(FindGob(loaded.instance, L"emp_name"));
  auto* id = reinterpret_cast<GVColumnGobRecord*>(FindGob(loaded.instance, L"emp_id"));
  ASSERT_NE(name, nullptr);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(name->imeMode, 3);
  ASSERT_NE(id->editSettings, nullptr);
  auto* dddw = static_cast<GVDddwSettings*>(id->editSettings);
  EXPECT_STREQ(dddw->name, L"staff");
  EXPECT_EQ(dddw->displayColumnNumber, 0);
}

TEST(ImageLoad, ASpinControlLosesItsCalendar) {
  const wchar_t source[] =
      L"release 17;\ngridvale(processing=0)\ndetail(height=20)\n"
      L"table(column=(type=number name=a dbname=\"a\") retrieve=\"select a from t\")\n"
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"50\" name=a editmask.mask=\"###\" "
      L"editmask.spin=yes editmask.ddcalendar=yes)\n";
  Compiled compiled{std::wstring(source)};
  ASSERT_NE(compiled.instance, nullptr) << Narrow(compiled.error);
  constexpr uint32_t kSpin = 1u << 29, kCalendar = 1u << 25;
  auto* column = reinterpret_cast<GVColumnGobRecord*>(FindGob(compiled.instance, L"a"));
  ASSERT_NE(column, nullptr);
  ASSERT_EQ(column->editStyle & (kSpin | kCalendar), kSpin | kCalendar);
  Loaded loaded(Save(compiled.instance));
  ASSERT_NE(loaded.instance, nullptr) << Narrow(loaded.error);
  auto* read = reinterpret_cast<GVColumnGobRecord*>(FindGob(loaded.instance, L"a"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->editStyle & (kSpin | kCalendar), kSpin);
  ASSERT_NE(read->editSettings, nullptr);
  EXPECT_STREQ(gvAttrValue(static_cast<GVEditMaskSettings*>(read->editSettings)->mask)->text, L"###");
}

TEST(ImageLoad, RetainedRowsBecomeRows) {
  Compiled compiled(kWideReport);
  ASSERT_NE(compiled.instance, nullptr);
  Loaded loaded(Save(compiled.instance));
  ASSERT_NE(loaded.instance, nullptr) << Narrow(loaded.error);
  ASSERT_EQ(loaded.instance->rowData->savedRowCount, 3);
  ASSERT_EQ(compiled.instance->report->InitData(), 1);
  ASSERT_EQ(loaded.instance->report->InitData(), 1);
  EXPECT_EQ(loaded.instance->rowData->RowCount(0), 3);
  for (const wchar_t* request :
       {L"evaluate('emp_name', 1)", L"evaluate('pay * 2', 2)", L"evaluate('string(hired)', 1)", L"evaluate('ratio', 1)",
        L"evaluate('string(stamp)', 2)", L"evaluate('flags', 2)", L"evaluate('isnull(pay)', 3)"})
    EXPECT_EQ(DescribeText(loaded.instance, request), DescribeText(compiled.instance, request)) << Narrow(request);
}

TEST(ImageLoad, StoredValuesReadBackAsRead) {
  // Copies below 1 read as 1; a brush mode outside 1 to 6 as 0; a negative band height as 0.
  Compiled compiled(kWideReport);
  ASSERT_NE(compiled.instance, nullptr);
  Blocks blocks(Save(compiled.instance));
  blocks.Set16(1, 194, 0);
  blocks.Set16(1, 24, 9);
  blocks.Set32(blocks.Ref(1, 72), 8, 0xFFFFFFF0u);
  Loaded loaded(blocks.Image());
  ASSERT_NE(loaded.instance, nullptr) << Narrow(loaded.error);
  EXPECT_EQ(loaded.instance->print.copies, 1);
  EXPECT_EQ(loaded.instance->background.brushMode, 0);
  EXPECT_EQ(loaded.instance->detailBand->height, 0);
}

TEST(ImageLoad, TextBlocksAreAlwaysTerminated) {
  Compiled compiled(kWideReport);
  ASSERT_NE(compiled.instance, nullptr);
  const std::vector<uint8_t> image = Save(compiled.instance);
  // The message title "Who?": its terminator gone, the last character gives way to
  // one; an odd length loses the half unit and the character before it.
  const struct {
    size_t cut;
    const wchar_t* read;
  } cases[] = {{2, L"Who"}, {3, L"Wh"}, {9, L""}, {10, L""}};
  for (const auto& c : cases) {
    Blocks blocks(image);
    std::vector<uint8_t>& text = blocks[blocks.Ref(1, 276)];
    ASSERT_EQ(text.size(), 10u);
    text.resize(text.size() - c.cut);
    Loaded loaded(blocks.Image());
    ASSERT_NE(loaded.instance, nullptr) << Narrow(loaded.error);
    ASSERT_NE(loaded.instance->messageTitle, nullptr);
    EXPECT_STREQ(loaded.instance->messageTitle, c.read) << c.cut;
  }
}

// Update methods: a stored procedure with its argument mapping, a web service.
const wchar_t kMethodsReport[] =
    L"release 17;\ngridvale(processing=0)\ndetail(height=20)\n"
    L"table(column=(type=char(10) name=a dbname=\"a\") column=(type=number name=b dbname=\"b\") "
    L"retrieve=\"select a, b from t\" "
    L"update.type=SP update.method=\"upd_a\" "
    L"update.arguments=((\"pa\", column=(\"a\", orig, in)), (\"pb\", expression=(\"b * 2\")), (\"pc\", unused)) "
    L"delete.type=WS delete.webservice=(WSDL=\"http://h/s?wsdl\" assembly=\"a.dll\" method=\"del\") "
    L"crosstabdata(1)=\"x\")\n"
    L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"50\" name=a)\n";

TEST(ImageLoad, UpdateMethodsAndAMissingUpdateTable) {
  Compiled compiled{std::wstring(kMethodsReport)};
  ASSERT_NE(compiled.instance, nullptr) << Narrow(compiled.error);
  ASSERT_NE(compiled.instance->rowData->updateMethods, nullptr);
  ASSERT_EQ(compiled.instance->rowData->updateTable, nullptr);
  ExpectRoundTrip(kMethodsReport, "methods report");
  Loaded loaded(Save(compiled.instance));
  ASSERT_NE(loaded.instance, nullptr) << Narrow(loaded.error);
  // A table that updates through its methods alone loads without an update table.
  EXPECT_EQ(loaded.instance->rowData->updateTable, nullptr);
  const GVUpdateMethods* methods = loaded.instance->rowData->updateMethods;
  ASSERT_NE(methods, nullptr);
  ASSERT_NE(methods->updateMethod, nullptr);
  EXPECT_STREQ(methods->updateMethod->ProcedureName(), L"upd_a");
  ASSERT_NE(methods->updateMethod->arguments, nullptr);
  EXPECT_EQ(methods->updateMethod->arguments->count, 3);
  ASSERT_NE(methods->deleteMethod, nullptr);
  ASSERT_NE(methods->deleteMethod->WebService(), nullptr);
  EXPECT_STREQ(methods->deleteMethod->WebService()->method, L"del");
}

// --- refusals ----------------------------------------------------------------------------------

class ImageRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    compiled_ = std::make_unique<Compiled>(std::wstring(kWideReport));
    ASSERT_NE(compiled_->instance, nullptr);
    image_ = Save(compiled_->instance);
    ASSERT_FALSE(image_.empty());
  }
  void ExpectRefused(const std::vector<uint8_t>& image, const char* what) {
    Loaded loaded(image);
    EXPECT_EQ(loaded.instance, nullptr) << what;
    EXPECT_FALSE(loaded.error.empty()) << what;
  }
  std::unique_ptr<Compiled> compiled_;
  std::vector<uint8_t> image_;
};

TEST_F(ImageRefusal, BadHeaders) {
  std::vector<uint8_t> image = image_;
  image[0] = 'X';
  ExpectRefused(image, "magic");
  image = image_;
  image[6] = '/';
  ExpectRefused(image, "version digit");
  image = image_;
  image[4] = '6', image[5] = '9', image[6] = '9';  // 1699
  ExpectRefused(image, "old version");
  ExpectRefused({}, "empty");
  ExpectRefused(std::vector<uint8_t>(image_.begin(), image_.begin() + 11), "short header");
}

TEST_F(ImageRefusal, LengthsAndCounts) {
  std::vector<uint8_t> image = image_;
  image.pop_back();
  ExpectRefused(image, "last block cut");
  image = image_;
  image.push_back(0);
  ExpectRefused(image, "trailing byte");
  image = image_;
  image[8] = 0xFF, image[9] = 0xFF, image[10] = 0xFF;
  ExpectRefused(image, "block count too large");

  Blocks blocks(image_);
  blocks[1].resize(300);
  ExpectRefused(blocks.Image(), "instance record too short");

  Blocks groups(image_);
  const uint32_t group = groups.Ref(1, 88);
  groups.Set16(group, 30, 500);  // far more grouping expressions than the block holds
  ExpectRefused(groups.Image(), "group by count");

  Blocks table(image_);
  const uint32_t ref = table.Ref(1, 60);
  table.Set16(ref, 88, 400);
  ExpectRefused(table.Image(), "table slot count");
}

// Each damage is refused by the check meant for it, not by a later one that happens
// to trip over the consequences.
TEST_F(ImageRefusal, EachDamageGivesItsOwnReason) {
  // The offset of block n's length word in the image.
  auto lengthAt = [](const std::vector<uint8_t>& image, uint32_t block) {
    size_t at = 12;
    for (uint32_t n = 1; n < block; ++n) at += 4 + Get32(image, at);
    return at;
  };
  auto put32 = [](std::vector<uint8_t>& image, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  const uint32_t count = Get32(image_, 8);
  const uint32_t middle = count / 2;
  const struct {
    const char* what;
    std::function<std::vector<uint8_t>(std::vector<uint8_t>)> damage;
    const wchar_t* reason;
  } cases[] = {
      {"empty", [](std::vector<uint8_t>) { return std::vector<uint8_t>{}; }, L"No object image was given."},
      {"short header",
       [](std::vector<uint8_t> i) {
         i.resize(11);
         return i;
       },
       L"The object image is too short for its header."},
      {"magic",
       [](std::vector<uint8_t> i) {
         i[0] = 'X';
         return i;
       },
       L"The data is no object image."},
      {"version digit",
       [](std::vector<uint8_t> i) {
         i[6] = '/';
         return i;
       },
       L"The object image has no valid version."},
      {"old version",
       [](std::vector<uint8_t> i) {
         i[4] = '6', i[5] = '9', i[6] = '9';
         return i;
       },
       L"The object image is of a version no longer read."},
      {"block count too large",
       [](std::vector<uint8_t> i) {
         i[10] = 0xFF;
         return i;
       },
       L"The object image's block count does not fit its size."},
      {"one block more than there are",
       [&](std::vector<uint8_t> i) {
         put32(i, 8, count + 1);
         return i;
       },
       L"The object image ends inside its block list."},
      {"one block fewer than there are",
       [&](std::vector<uint8_t> i) {
         put32(i, 8, count - 1);
         return i;
       },
       L"The object image has bytes after its last block."},
      {"last block cut",
       [](std::vector<uint8_t> i) {
         i.pop_back();
         return i;
       },
       L"A block of the object image runs past its end."},
      {"trailing byte",
       [](std::vector<uint8_t> i) {
         i.push_back(0);
         return i;
       },
       L"The object image has bytes after its last block."},
      // Shorter than the whole image, longer than what is left after it.
      {"middle block past the end",
       [&](std::vector<uint8_t> i) {
         const size_t at = lengthAt(i, middle);
         put32(i, at, static_cast<uint32_t>(i.size() - (at + 4) + 4));
         return i;
       },
       L"A block of the object image runs past its end."},
      {"instance record too short",
       [](std::vector<uint8_t> i) {
         Blocks blocks(i);
         blocks[1].resize(300);
         return blocks.Image();
       },
       L"A block of the object image is shorter than its record."},
      {"reference past the last block",
       [](std::vector<uint8_t> i) {
         Blocks blocks(i);
         blocks.Set32(1, 68, static_cast<uint32_t>(blocks.data.size() + 5));
         return blocks.Image();
       },
       L"A reference of the object image names no block."},
  };
  ASSERT_GT(middle, 1u);
  for (const auto& c : cases) {
    Loaded loaded(c.damage(image_));
    EXPECT_EQ(loaded.instance, nullptr) << c.what;
    EXPECT_EQ(loaded.error, c.reason) << c.what << ": " << Narrow(loaded.error);
  }
}

TEST_F(ImageRefusal, References) {
  {
    Blocks blocks(image_);
    blocks.Set32(1, 68, static_cast<uint32_t>(blocks.data.size() + 5));
    ExpectRefused(blocks.Image(), "reference past the last block");
  }
  {
    // A child that refers back to its parent's block: the detail band's pointer
    // value names the band itself.
    Blocks blocks(image_);
    const uint32_t detail = blocks.Ref(1, 72);
    blocks.Set32(detail, 104, detail);
    ExpectRefused(blocks.Image(), "cycle");
  }
  {
    // Read in another order (the detail band first), the detail band's pointer names
    // the footer's first gob, a block before it that is not read yet.
    Blocks blocks(image_);
    const uint32_t footer = blocks.Ref(1, 68), detail = blocks.Ref(1, 72);
    blocks.Set32(1, 68, detail);
    blocks.Set32(1, 72, footer);
    blocks.Set32(detail, 104, blocks.Ref(footer, 96));
    Loaded loaded(blocks.Image());
    EXPECT_EQ(loaded.instance, nullptr);
    EXPECT_NE(loaded.error.find(L"refers forward"), std::wstring::npos) << Narrow(loaded.error);
  }
  {
    // Two bands claim the same gob chain.
    Blocks blocks(image_);
    const uint32_t detail = blocks.Ref(1, 72), summary = blocks.Ref(1, 76);
    blocks.Set32(summary, 96, blocks.Ref(detail, 96));
    ExpectRefused(blocks.Image(), "shared gob chain");
  }
  {
    // A text block named as a band.
    Blocks blocks(image_);
    blocks.Set32(1, 84, blocks.Ref(1, 276));
    ExpectRefused(blocks.Image(), "kind mismatch");
  }
  {
    // Levels out of list order.
    Blocks blocks(image_);
    blocks.Set16(blocks.Ref(1, 88), 28, 4);
    ExpectRefused(blocks.Image(), "group level");
  }
  {
    // A group count that is not the list's.
    Blocks blocks(image_);
    blocks.Set16(1, 140, 3);
    ExpectRefused(blocks.Image(), "group count");
  }
}

}  // namespace

namespace {

// The deepest expressions the parser accepts go through compile, evaluation, the
// writer, the image and a modify on a thread whose stack is half a host's usual
// megabyte.
struct DeepRun {
  std::wstring source;
  std::vector<std::wstring> answers;
};

DWORD WINAPI RunDeep(void* parameter) {
  auto* run = static_cast<DeepRun*>(parameter);
  Compiled compiled(run->source);
  if (!compiled.instance) {
    run->answers.push_back(L"compile: " + compiled.error);
    return 0;
  }
  compiled.instance->report->InitData();
  for (const wchar_t* request : {L"evaluate('c_chain', 1)", L"evaluate('c_nest', 1)", L"evaluate('c_if', 1)"})
    run->answers.push_back(DescribeText(compiled.instance, request));
  const std::wstring written = Written(compiled.instance);
  Loaded loaded(Save(compiled.instance));
  run->answers.push_back(loaded.instance ? Written(loaded.instance) == written ? L"same" : L"differs" : loaded.error);
  if (loaded.instance && loaded.instance->report->InitData())
    run->answers.push_back(DescribeText(loaded.instance, L"evaluate('c_chain', 1)"));
  wchar_t* error = gvModify(compiled.instance->report, L"c_chain.expression='c_nest + c_if'");
  run->answers.push_back(error ? error : L"");
  if (error) KcPoolFree(compiled.instance->pool, error);
  run->answers.push_back(DescribeText(compiled.instance, L"evaluate('c_chain', 1)"));
  return 0;
}

}  // namespace

TEST(ImageDeepExpressions, TheDeepestAcceptedExpressionsRunOnASmallStack) {
  std::wstring chain = L"pay";
  for (int i = 1; i < 1000; ++i) chain += L"+pay";                                 // a tree 1000 nodes deep
  std::wstring nest = std::wstring(999, L'(') + L"pay" + std::wstring(999, L')');  // 1000 levels
  std::wstring ifs = L"pay";
  for (int i = 0; i < 300; ++i) ifs = L"if(pay > 0, " + ifs + L", 0)";
  auto compute = [](const std::wstring& expression, const wchar_t* name) {
    return L"compute(band=detail expression=\"" + expression + L"\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=" +
           name + L")\r\n";
  };
  DeepRun run;
  run.source =
      L"release 17;\r\ngridvale(units=0)\r\ndetail(height=20)\r\n"
      L"table(column=(type=long name=pay dbname=\"pay\"))\r\n" +
      compute(chain, L"c_chain") + compute(nest, L"c_nest") + compute(ifs, L"c_if") + L"data(2)\r\n";
  HANDLE thread = CreateThread(nullptr, 512 * 1024, &RunDeep, &run, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  const std::vector<std::wstring> expected = {L"2000", L"2", L"2", L"same", L"2000", L"", L"4"};
  EXPECT_EQ(run.answers, expected);
}
