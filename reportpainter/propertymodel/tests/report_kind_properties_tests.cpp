// The report kinds' own properties over reports loaded onto a real canvas: the 3-D
// viewport's values and expressions, the grid switches, the label report with the labels
// file (its reader, the shapes, the chosen label's sheet and the relayout) and the OLE
// report's control; and the labels file under random contents.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "layout/control_kinds.h"
#include "layout/report_records.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_profile.h"
#include "propertymodel/report/report_gv_type.h"
#include "propertymodel/report/labels_file.h"
#include "propertymodel/report/report_grid_props.h"
#include "propertymodel/report/report_label_props.h"
#include "propertymodel/report/report_ole_props.h"
#include "propertymodel/report/report_viewport_props.h"
#include "propertymodel/tests/property_type_fixture.h"

using namespace gvprop;
using namespace gvreport;

namespace {

// A file in the temporary folder, removed with the holder.
struct TempFile {
  // The full path is fixed for the holder's lifetime; the file itself exists only once Write has
  // run.
  std::wstring path;
  // Deletes a leftover from an earlier run first, so a test starts without the file even if that
  // run ended before its destructor.
  explicit TempFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, folder);
    path = std::wstring(folder) + name;
    DeleteFileW(path.c_str());
  }
  ~TempFile() { DeleteFileW(path.c_str()); }
  // Opens in binary mode so the \r\n pairs reach the disk unchanged, and truncates, so a second
  // call replaces the contents. The random test relies on that when it writes every round to one
  // path. A failed open ends only this function, because ASSERT_NE returns from the function it
  // stands in.
  void Write(const std::string& text) const {
    FILE* out = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(out, nullptr);
    fwrite(text.data(), 1, text.size(), out);
    fclose(out);
  }
};

// Folds three outcomes into one text so a single comparison covers them: "!" and the result code
// for a failure, "-" for success without a string object, otherwise the string. An empty string
// object gives "" and so differs from "-".
std::wstring TextOfValue(HRESULT (*get)(GvPainterContext*, int32_t, IKcString**), GvPainterContext* context,
                         int32_t id) {
  Text value;
  const HRESULT result = get(context, id, value.out());
  if (FAILED(result)) return L"!" + std::to_wstring(static_cast<unsigned>(result));
  return value.object ? value.str() : L"-";
}

}  // namespace

// ---- The labels file ---------------------------------------------------------------------

TEST(LabelsFile, NamesInFileOrderAndSheetsWithTheirDefaults) {
  TempFile file(L"kx_labels_reader.ini");
  file.Write(
      "[labels]\r\nAvery 5160 = x\r\nSmall=\r\nBad|Name=1\r\nTab\tName=1\r\nRound=\r\n"
      "[Avery 5160]\r\nsheet=0\r\ncolumns=3\r\ncolumns.spacing=125\r\nrows=10\r\nrows.spacing=0\r\n"
      "top_margin=500\r\nleft_margin=-20\r\nright_margin=190\r\nbottom_margin=10\r\nheight=1000\r\n"
      "width=2625\r\nshape=rectangle\r\n"
      "[Round]\r\nshape=roundrect(40,20)\r\nheight=2540\r\n");
  // Five names are written and three come back. The two holding '|' or a tab are left out, since
  // '|' separates the joined names and a tab separates the fields of a descriptor. "Small" and
  // "Round" count although nothing follows their equals sign.
  EXPECT_EQ(gvlabels::LabelNames(file.path.c_str()), (std::vector<std::wstring>{L"Avery 5160", L"Small", L"Round"}));
  EXPECT_EQ(gvlabels::JoinedLabelNames(file.path.c_str()), L"Avery 5160|Small|Round");

  // Apart from height, each key in this section is set away from its default, so a key that was
  // not read would show. The default height is also 1000; the Round label below covers that key
  // with 2540.
  const gvlabels::LabelSheet avery = gvlabels::ReadLabelSheet(file.path.c_str(), L"Avery 5160");
  EXPECT_EQ(avery.sheet, 0);
  EXPECT_EQ(avery.columns, 3);
  EXPECT_EQ(avery.columnsSpacing, 125);
  EXPECT_EQ(avery.rows, 10);
  EXPECT_EQ(avery.rowsSpacing, 0);
  EXPECT_EQ(avery.topMargin, 500);
  EXPECT_EQ(avery.leftMargin, -20);
  EXPECT_EQ(avery.rightMargin, 190);
  EXPECT_EQ(avery.bottomMargin, 10);
  EXPECT_EQ(avery.height, 1000);
  EXPECT_EQ(avery.width, 2625);
  EXPECT_EQ(avery.shape, gvlabels::kShapeRectangle);

  // A label with few keys, a label without a section and no file at all: the defaults.
  const gvlabels::LabelSheet round = gvlabels::ReadLabelSheet(file.path.c_str(), L"Round");
  EXPECT_EQ(round.height, 2540);
  EXPECT_EQ(round.width, 1000);
  EXPECT_EQ(round.shape, gvlabels::kShapeRoundRectangle);
  // roundrect(40,20) gives its numbers in the order written: first 40, second 20.
  EXPECT_EQ(round.first, 40);
  EXPECT_EQ(round.second, 20);
  // Four ways to have nothing to read: a listed name without a section, a path that does not
  // exist, an empty path and a null label name. They must agree in every field. Note that both
  // spacings default to 1 while the margins default to 0.
  for (const gvlabels::LabelSheet& plain :
       {gvlabels::ReadLabelSheet(file.path.c_str(), L"Small"), gvlabels::ReadLabelSheet(L"C:\\no\\such.ini", L"Small"),
        gvlabels::ReadLabelSheet(L"", L"Small"), gvlabels::ReadLabelSheet(file.path.c_str(), nullptr)}) {
    EXPECT_EQ(plain.sheet, 1);
    EXPECT_EQ(plain.columns, 1);
    EXPECT_EQ(plain.columnsSpacing, 1);
    EXPECT_EQ(plain.rows, 1);
    EXPECT_EQ(plain.rowsSpacing, 1);
    EXPECT_EQ(plain.topMargin, 0);
    EXPECT_EQ(plain.leftMargin, 0);
    EXPECT_EQ(plain.rightMargin, 0);
    EXPECT_EQ(plain.bottomMargin, 0);
    EXPECT_EQ(plain.height, 1000);
    EXPECT_EQ(plain.width, 1000);
    EXPECT_EQ(plain.shape, gvlabels::kShapeRoundRectangle);
    EXPECT_EQ(plain.first, 0);
    EXPECT_EQ(plain.second, 0);
  }
  // A missing file and a null path both give an empty list, so callers need no check of their own
  // before asking for names.
  EXPECT_TRUE(gvlabels::LabelNames(L"C:\\no\\such.ini").empty());
  EXPECT_TRUE(gvlabels::LabelNames(nullptr).empty());
}

TEST(LabelsFile, TheChoiceDescriptorEndsWithTheNames) {
  // The text stops right after "Items=", so the joined names can be appended with nothing in
  // between.
  const std::wstring head =
      L"DataType=String\tDivider=Label GV\tGroup=General\tOrder=5\tStyle=SingleChoice\tLabel=Predefined Label\tItems=";
  // A missing file offers no label: the descriptor is the text alone.
  EXPECT_EQ(LabelNameDescriptor(L"C:\\no\\such.ini"), head);
  TempFile file(L"kx_labels_descriptor.ini");
  file.Write("[labels]\r\nA=\r\nB b=\r\n");
  // The blank inside "B b" belongs to the name; only '|' divides the items.
  EXPECT_EQ(LabelNameDescriptor(file.path.c_str()), head + L"A|B b");
}

TEST(LabelsFile, ShapeTexts) {
  struct Case {
    const wchar_t* text;
    int16_t shape, first, second;
  };
  // "roundrect(7," takes 12 characters, so with a limit of 100 the parser sees 88 nines and never
  // reaches the closing parenthesis. The second number still counts and is held at 32767.
  const std::wstring longText = L"roundrect(7," + std::wstring(200, L'9') + L")";
  // Codes 3 and 5 need the whole word to match, in any case: "oval " with a trailing blank already
  // falls to 6, the code for everything else, empty and null text included. Numbers are taken from
  // the parenthesis whatever stands before it, as "(-5,+6)" and "x(...)" show. A missing number is
  // 0, and one outside the 16-bit range is held at its nearer end, so 99999 becomes 32767.
  const Case cases[] = {
      {L"oval", 3, 0, 0},      {L"Ellipse", 3, 0, 0},
      {L"RECTANGLE", 5, 0, 0}, {L"roundrect(40,20)", 6, 40, 20},
      {L"roundrect", 6, 0, 0}, {L"roundrect(12)", 6, 12, 0},
      {L"(-5,+6)", 6, -5, 6},  {L"x(99999,-99999)", 6, 32767, -32768},
      {L"", 6, 0, 0},          {nullptr, 6, 0, 0},
      {L"oval ", 6, 0, 0},     {longText.c_str(), 6, 7, 32767},
  };
  for (const Case& c : cases) {
    // Starting at -1, a value no case expects for the shape, shows an output the parser left
    // unwritten. The expected zeros for the numbers would catch that too.
    int16_t shape = -1, first = -1, second = -1;
    gvlabels::ParseLabelShape(c.text, &shape, &first, &second);
    SCOPED_TRACE(c.text ? c.text : L"(null)");
    EXPECT_EQ(shape, c.shape);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
  // Only the first 100 characters count: parameters past them are not read.
  int16_t shape = 0, first = -1, second = -1;
  // The hundred blanks use up the whole limit, so "(5,6)" begins at the first character that is
  // ignored and both numbers come back as 0 instead of 5 and 6.
  gvlabels::ParseLabelShape((std::wstring(100, L' ') + L"(5,6)").c_str(), &shape, &first, &second);
  EXPECT_EQ(shape, 6);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  // Each output may be null; the call only has to return.
  gvlabels::ParseLabelShape(L"(5,6)", nullptr, nullptr, nullptr);
}

TEST(LabelsFile, TheWholeNameListOfALargeFileIsRead) {
  TempFile file(L"kx_labels_large.ini");
  // Ten thousand lines of about 20 bytes make a list of roughly 200 KB, far beyond what a fixed
  // buffer of ordinary size holds. The section for the last label follows the list, so reading its
  // width also proves that the end of the file is reached.
  std::string text = "[labels]\r\n";
  for (int i = 0; i < 10000; ++i) text += "Label number " + std::to_string(i) + "=\r\n";
  text += "[Label number 9999]\r\nwidth=77\r\n";
  file.Write(text);
  const std::vector<std::wstring> names = gvlabels::LabelNames(file.path.c_str());
  ASSERT_EQ(names.size(), 10000u);
  EXPECT_EQ(names.front(), L"Label number 0");
  // The last name is the telling one: a list cut short would lose it or end in the middle of a
  // name.
  EXPECT_EQ(names.back(), L"Label number 9999");
  EXPECT_EQ(gvlabels::ReadLabelSheet(file.path.c_str(), names.back().c_str()).width, 77);
}

TEST(LabelsFile, FoundBesideTheHostOrWhereItWasSet) {
  wchar_t host[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, host, MAX_PATH);
  std::wstring expected(host);
  // Keeps everything up to and including the last separator of the program's path, so
  // C:\bin\tests.exe gives C:\bin\KXLABELS.INI.
  expected = expected.substr(0, expected.find_last_of(L"\\/") + 1) + L"KXLABELS.INI";
  wchar_t path[MAX_PATH] = L"?";
  pgvFindLabelIniFile(nullptr, path, MAX_PATH, 0);
  EXPECT_EQ(std::wstring(path), expected);

  // A path set by the host is answered as given. This test does not create the file, so the lookup
  // cannot depend on finding it.
  PGV_SetLabelIniFile(L"C:\\labels\\mine.ini");
  pgvFindLabelIniFile(nullptr, path, MAX_PATH, 0);
  EXPECT_STREQ(path, L"C:\\labels\\mine.ini");
  // A path that does not fit is not cut: the buffer stays empty.
  wchar_t small[8] = L"?";
  pgvFindLabelIniFile(nullptr, small, 8, 0);
  // The path has 18 characters and needs 19 with its terminator, against a buffer of 8. The "?"
  // put there beforehand must be gone, which shows the buffer was emptied and not just left alone.
  EXPECT_STREQ(small, L"");
  // The set path outlives the test, so it has to be cleared here or later lookups in the same
  // process would still answer it. Null brings back the file beside the host.
  PGV_SetLabelIniFile(nullptr);
  pgvFindLabelIniFile(nullptr, path, MAX_PATH, 0);
  EXPECT_EQ(std::wstring(path), expected);
}

// The installation's InitPath folder answers when it holds the labels file, a file set by
// the host first; without the file there the file beside the host answers.
TEST(LabelsFile, FoundInTheInitPathFolder) {
  wchar_t host[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, host, MAX_PATH);
  std::wstring beside(host);
  beside = beside.substr(0, beside.find_last_of(L"\\/") + 1) + L"KXLABELS.INI";
  wchar_t temp[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"kx_labels_initpath";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring labels = folder + L"\\KXLABELS.INI";
  // The first lookup needs the folder without a labels file, and an interrupted earlier run may
  // have left one. The folder itself may already exist, which is why the result of creating it is
  // not looked at.
  DeleteFileW(labels.c_str());
  TempFile settings(L"kx_labels_initpath.ini");
  settings.Write("[Paths]\r\nInitPath=" + std::string(folder.begin(), folder.end()) + "\r\n");
  // From here the profile is read from this test's own settings file, so the InitPath in it names
  // the folder made above. The setting lasts beyond the test and is undone at its end.
  ASSERT_EQ(KcProfileSetPath(settings.path.c_str()), 1);
  wchar_t path[MAX_PATH] = L"?";
  pgvFindLabelIniFile(nullptr, path, MAX_PATH, 0);
  EXPECT_EQ(std::wstring(path), beside) << "no labels file in the folder";
  // Only the file is added; the settings stay the same. The next lookup must therefore look into
  // the folder again and not repeat its earlier answer.
  FILE* out = _wfopen(labels.c_str(), L"wb");
  ASSERT_NE(out, nullptr);
  fputs("[labels]\r\nA=\r\n", out);
  fclose(out);
  pgvFindLabelIniFile(nullptr, path, MAX_PATH, 0);
  EXPECT_EQ(std::wstring(path), labels);
  // Now both sources could answer, the set path and the InitPath folder, and the set path wins.
  PGV_SetLabelIniFile(L"C:\\labels\\mine.ini");
  pgvFindLabelIniFile(nullptr, path, MAX_PATH, 0);
  EXPECT_STREQ(path, L"C:\\labels\\mine.ini");
  // Both settings are taken back before the files go, so no later test looks into a folder that
  // has vanished. The labels file must be deleted before the folder, because RemoveDirectoryW
  // removes only empty folders.
  PGV_SetLabelIniFile(nullptr);
  KcProfileSetPath(nullptr);
  DeleteFileW(labels.c_str());
  RemoveDirectoryW(folder.c_str());
}

TEST(LabelsFile, RandomFilesNeverOverrun) {
  TempFile file(L"kx_labels_fuzz.ini");
  // A fixed seed makes every run produce the same files, so a failing round can be repeated.
  std::mt19937 random(58186);
  const char* keys[] = {"sheet",       "columns",      "columns.spacing", "rows",   "rows.spacing", "top_margin",
                        "left_margin", "right_margin", "bottom_margin",   "height", "width",        "shape"};
  // Gives 0 to most characters from the printable range 32 to 126. About one in thirteen is
  // replaced by a tab or one of the characters that mean something in names, sections or shape
  // texts, which would otherwise turn up too seldom.
  auto junk = [&](int most) {
    std::string text;
    const int length = static_cast<int>(random() % (most + 1));
    for (int i = 0; i < length; ++i) {
      char c = static_cast<char>(32 + random() % 95);
      if (random() % 13 == 0) c = "\t|()=,;[]-+"[random() % 11];
      text += c;
    }
    return text;
  };
  for (int round = 0; round < 40; ++round) {
    std::string text;
    std::vector<std::string> sections = {"labels"};
    // The first round has ten thousand names to strain the list reader; the others have 0 to 59,
    // so a labels section without any name can occur as well.
    const int count = round == 0 ? 10000 : static_cast<int>(random() % 60);
    // The appended index keeps a name from being empty when the junk has length 0.
    for (int i = 0; i < count; ++i) sections.push_back(junk(40) + std::to_string(i));
    text += "[labels]\r\n";
    for (size_t i = 1; i < sections.size(); ++i) text += sections[i] + "=" + junk(10) + "\r\n";
    // At most 199 names get a section, which keeps the large first round from writing ten thousand
    // of them. Names beyond that are read with their defaults if they are looked up.
    for (size_t i = 1; i < sections.size() && i < 200; ++i) {
      text += "[" + sections[i] + "]\r\n";
      // Each key is written in about two of three cases, so sections with gaps are common. Its
      // value is either any 32-bit number, negative ones included, or up to 300 characters of
      // junk, longer than the part of a shape text that counts.
      for (const char* key : keys)
        if (random() % 3)
          text +=
              std::string(key) + "=" + (random() % 2 ? std::to_string(static_cast<int>(random())) : junk(300)) + "\r\n";
      // Now and then a line that need not be a key at all stands between two sections.
      if (random() % 4 == 0) text += junk(80) + "\r\n";
    }
    file.Write(text);
    const std::vector<std::wstring> names = gvlabels::LabelNames(file.path.c_str());
    // Only an upper bound can be checked: junk holds no line break, so one line gives at most one
    // name, but names with a tab or '|' are dropped.
    EXPECT_LE(names.size(), static_cast<size_t>(count));
    for (const std::wstring& name : names) {
      EXPECT_EQ(name.find(L'\t'), std::wstring::npos);
      EXPECT_EQ(name.find(L'|'), std::wstring::npos);
    }
    const std::wstring joined = gvlabels::JoinedLabelNames(file.path.c_str());
    // back() on an empty string is undefined, so the check for a trailing divider is made only
    // when there are names.
    if (!names.empty()) {
      EXPECT_NE(joined.back(), L'|');
    }
    for (size_t i = 0; i < names.size() && i < 200; ++i) {
      const gvlabels::LabelSheet sheet = gvlabels::ReadLabelSheet(file.path.c_str(), names[i].c_str());
      // Whatever the shape text held, the answer must be one of the three known codes, because
      // later steps choose by it.
      EXPECT_TRUE(sheet.shape == 3 || sheet.shape == 5 || sheet.shape == 6);
    }
  }
  // Shape texts of every length and character.
  for (int i = 0; i < 5000; ++i) {
    std::wstring shape;
    const int length = static_cast<int>(random() % 140);
    // Characters run from 1 to 0x2FF and are never 0, so the text keeps its drawn length. Lengths
    // up to 139 fall on both sides of the 100 characters that count.
    for (int j = 0; j < length; ++j) shape += static_cast<wchar_t>(1 + random() % 0x2FF);
    int16_t code = 0, first = 0, second = 0;
    gvlabels::ParseLabelShape(shape.c_str(), &code, &first, &second);
    EXPECT_TRUE(code == 3 || code == 5 || code == 6);
  }
}

// ---- Values over loaded reports -------------------------------------------------------------

namespace {

// A grid report, processing 1, with one column named city. Its grid.lines=2 is the value the grid
// test reads back before it sets anything.
class ReportValues : public PropertyTypeFixture {
 protected:
  const wchar_t* Source() override { return source_; }
  const wchar_t* source_ =
      L"release 17;\r\ngridvale(units=1 processing=1 grid.lines=2)\r\nheader(height=40)\r\ndetail(height=60)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
      L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n";
};

}  // namespace

TEST_F(ReportValues, ViewportValuesAndExpressions) {
  // The checks below read through this pointer, so the test has to stop here if it is null.
  ASSERT_NE(context_.records, nullptr);
  // Every id reads back what was set, a negative value with its sign.
  for (int32_t id = 370; id <= 393; ++id) {
    Text value(std::to_wstring(id == 373 ? -45 : id * 3).c_str());
    // Cleared before each set, so the 1 below comes from this call and not from the one before.
    context_.modified = 0;
    EXPECT_EQ(SetViewportValue(&context_, id, value.object), S_OK);
    EXPECT_EQ(context_.modified, 1);
    EXPECT_EQ(TextOfValue(&GetViewportValue, &context_, id), std::to_wstring(id == 373 ? -45 : id * 3));
  }
  // The slots do not simply follow the ids: 373 is stored in slot 1 and 382 in slot 11, while 393
  // is in slot 23. Code that reads the array directly must not compute the slot as id minus 370.
  EXPECT_EQ(context_.records->viewport.values[1], -45);       // camera elevation
  EXPECT_EQ(context_.records->viewport.values[11], 382 * 3);  // quality
  EXPECT_EQ(context_.records->viewport.values[23], 393 * 3);  // transparency

  // The only viewport ids that accept an expression. For the others both setting and reading are
  // refused, even though their plain values work.
  const int32_t withExpression[] = {377, 380, 383, 385, 386, 387, 388, 389, 390, 391, 392, 393};
  for (int32_t id = 370; id <= 393; ++id) {
    const bool allowed =
        std::find(std::begin(withExpression), std::end(withExpression), id) != std::end(withExpression);
    Text expression(L"if(page() > 1, 5, 0)");
    SCOPED_TRACE(id);
    EXPECT_EQ(SetViewportExpression(&context_, id, expression.object), allowed ? S_OK : E_ACCESSDENIED);
    Text back;
    EXPECT_EQ(GetViewportExpression(&context_, id, back.out()), allowed ? S_OK : E_ACCESSDENIED);
    if (allowed) {
      EXPECT_EQ(back.str(), L"if(page() > 1, 5, 0)");
    }
    // An empty text clears it.
    Text empty(L"");
    EXPECT_EQ(SetViewportExpression(&context_, id, empty.object), allowed ? S_OK : E_ACCESSDENIED);
    Text cleared;
    // After clearing, an id that allows expressions answers like one that never does:
    // E_ACCESSDENIED, not success with an empty text. Reading alone therefore cannot tell the two
    // apart.
    EXPECT_EQ(GetViewportExpression(&context_, id, cleared.out()), E_ACCESSDENIED);
  }
  // The switch is read once per process.
  const int first = pgvViewport3dEnabled();
  SetEnvironmentVariableW(L"KX12_POSTKX12ENABLED", first ? L"no" : L"true");
  EXPECT_EQ(pgvViewport3dEnabled(), first);
}

TEST_F(ReportValues, GridValues) {
  EXPECT_EQ(TextOfValue(&GetGridValue, &context_, 394), L"2");
  struct Case {
    int32_t id;
    const wchar_t* set;
    const wchar_t* read;
  };
  // Ids 395 and 396 are switches that take only the exact text "yes"; "Yes" reads back as "no". Id
  // 397 goes by the number: 5 and -1 are not zero and give 1, while "x" holds no number and gives
  // 0.
  const Case cases[] = {{394, L"1", L"1"},     {394, L"3", L"3"},   {395, L"yes", L"yes"}, {395, L"Yes", L"no"},
                        {396, L"yes", L"yes"}, {396, L"no", L"no"}, {397, L"5", L"1"},     {397, L"0", L"0"},
                        {397, L"-1", L"1"},    {397, L"x", L"0"}};
  for (const Case& c : cases) {
    Text value(c.set);
    context_.modified = 0;
    EXPECT_EQ(SetGridValue(&context_, c.id, value.object), S_OK);
    EXPECT_EQ(context_.modified, 1);
    EXPECT_EQ(TextOfValue(&GetGridValue, &context_, c.id), c.read) << c.id << " " << c.set;
  }
  // Leaves one switch on and the other off, so the flag checks show that each id drives its own
  // bit in the flags.
  Text yes(L"yes"), no(L"no");
  SetGridValue(&context_, 395, yes.object);
  SetGridValue(&context_, 396, no.object);
  EXPECT_TRUE(context_.flags & GVF_COLUMN_MOVE);
  EXPECT_FALSE(context_.flags & GVF_SELECT_MOUSE);
  Text five(L"5");
  SetGridValue(&context_, 397, five.object);
  // Row resize is kept in the layout, not in the flags, and as 1 whatever number was set.
  EXPECT_EQ(context_.layout->rowResize, 1);
}

namespace {

class LabelValues : public PropertyTypeFixture {
 protected:
  const wchar_t* Source() override { return source_.c_str(); }
  // Held as a string of its own, not as a pointer to a literal, so a derived fixture can change it
  // before the report is loaded.
  std::wstring source_ =
      L"release 17;\r\ngridvale(units=1 processing=2 label.width=2000 label.height=700 "
      L"label.columns=2 label.rows=5 label.shape=rectangle label.sheet=yes)\r\n"
      L"header(height=0)\r\ndetail(height=700)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
      L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"160\" width=\"600\" name=city)\r\n";
  // Asks the canvas and not the report settings, so it shows whether a new label height really
  // reached the detail band.
  int32_t DetailHeight() { return kxDrawGetSectionHeight(context_.canvas, context_.layout->detail); }
  // The labels file matters only when a label is chosen (id 399), so the other ids pass an empty
  // path. The item holders are default-constructed, as no property list is involved here.
  HRESULT SetLabel(int32_t id, const wchar_t* text, const wchar_t* file = L"") {
    Text value(text);
    return SetLabelValue(&context_, id, value.object, file, items_, margins_);
  }
  LabelItems items_;
  MarginItems margins_;
};

class CentimetreLabels : public LabelValues {
 protected:
  // Swaps the seven characters of "units=1" for "units=3" and leaves the rest of the report alone.
  // It can be done here because the base part with source_ is already built, while GoogleTest
  // calls SetUp only after construction.
  CentimetreLabels() { source_.replace(source_.find(L"units=1"), 7, L"units=3"); }
};

}  // namespace

TEST_F(LabelValues, GeometryValuesRelayTheSheet) {
  EXPECT_EQ(TextOfValue(&GetLabelValue, &context_, 398), L"700");
  EXPECT_EQ(TextOfValue(&GetLabelValue, &context_, 405), L"2000");
  EXPECT_EQ(TextOfValue(&GetLabelValue, &context_, 394), L"2");
  EXPECT_EQ(TextOfValue(&GetLabelValue, &context_, 400), L"5");
  EXPECT_EQ(TextOfValue(&GetLabelValue, &context_, 403), L"yes");
  // The report names no label, and the answer is a string object with empty text. An id without a
  // label value gives "-" instead, as shown further down.
  EXPECT_EQ(TextOfValue(&GetLabelValue, &context_, 399), L"");

  // The detail band follows the label height.
  EXPECT_EQ(SetLabel(398, L"450"), S_OK);
  // The setting and the band are checked separately: the first shows the value was stored, the
  // second that the sheet was laid out again.
  EXPECT_EQ(context_.report.labelHeight, 450);
  EXPECT_EQ(DetailHeight(), 450);
  EXPECT_EQ(SetLabel(398, L"900"), S_OK);
  EXPECT_EQ(DetailHeight(), 900);
  // A negative height leaves the band empty, never below nothing.
  EXPECT_EQ(SetLabel(398, L"-40"), S_OK);
  // The setting keeps the -40 as typed; only the band made from it is held at 0.
  EXPECT_EQ(TextOfValue(&GetLabelValue, &context_, 398), L"-40");
  EXPECT_EQ(DetailHeight(), 0);

  struct Case {
    int32_t id;
    const wchar_t* set;
    const wchar_t* read;
  };
  // The switches take only "yes", so "true" turns 404 off. Numbers lose their fraction, 25.9
  // becoming 25, and are held within 16 bits: 99999 gives 32767, -99999 gives -32768, and even
  // 1e300 ends at 32767 instead of overflowing.
  const Case cases[] = {{403, L"no", L"no"},         {403, L"yes", L"yes"},    {404, L"yes", L"yes"},
                        {404, L"true", L"no"},       {394, L"3", L"3"},        {400, L"12", L"12"},
                        {395, L"25.9", L"25"},       {401, L"40", L"40"},      {405, L"99999", L"32767"},
                        {405, L"-99999", L"-32768"}, {405, L"1e300", L"32767"}};
  for (const Case& c : cases) {
    context_.modified = 0;
    EXPECT_EQ(SetLabel(c.id, c.set), S_OK);
    EXPECT_EQ(context_.modified, 1);
    EXPECT_EQ(TextOfValue(&GetLabelValue, &context_, c.id), c.read) << c.id << " " << c.set;
  }
  SetLabel(403, L"no");
  EXPECT_EQ(context_.report.labelSheet, 0);
  // Ids without a label value store nothing.
  const GvReportSettings before = context_.report;
  // Ids 396, 397 and 402 answer S_OK both ways but hand out no string object, which the helper
  // shows as "-". A caller cannot tell from the result code that nothing was stored.
  for (int32_t id : {396, 397, 402}) {
    EXPECT_EQ(SetLabel(id, L"7"), S_OK);
    EXPECT_EQ(TextOfValue(&GetLabelValue, &context_, id), L"-");
  }
  EXPECT_EQ(std::memcmp(&before, &context_.report, sizeof before), 0);
  // Turns the shape codes of the labels file into the label mode. A code that is none of the
  // three, such as 0, counts as a rectangle, mode 2.
  EXPECT_EQ(LabelModeOfShape(3), 1);
  EXPECT_EQ(LabelModeOfShape(5), 2);
  EXPECT_EQ(LabelModeOfShape(6), 3);
  EXPECT_EQ(LabelModeOfShape(0), 2);
}

TEST_F(CentimetreLabels, ChosenLabelCopiesItsSheetAsWritten) {
  TempFile file(L"kx_labels_cm.ini");
  file.Write(
      "[labels]\r\nCD=\r\n[CD]\r\nsheet=0\r\ncolumns=2\r\ncolumns.spacing=1500\r\nrows=3\r\n"
      "top_margin=1270\r\nleft_margin=600\r\nright_margin=-250\r\nheight=2540\r\nwidth=4000\r\n"
      "shape=roundrect(300,150)\r\n");
  // The margins start at 99 because the file has no bottom_margin: the 0 expected below then
  // proves that the default was written over the old value and the margin was not merely left
  // alone.
  context_.report.marginTop = context_.report.marginLeft = context_.report.marginRight = 99;
  context_.report.marginBottom = 99;
  EXPECT_EQ(SetLabel(399, L"CD", file.path.c_str()), S_OK);
  // A reference, not a copy, so the checks after the second choice below see the settings as they
  // are then.
  const GvReportSettings& r = context_.report;
  EXPECT_STREQ(r.labelName, L"CD");
  EXPECT_EQ(r.labelSheet, 0);
  EXPECT_EQ(r.labelColumns, 2);
  EXPECT_EQ(r.labelColumnsSpacing, 1500);
  EXPECT_EQ(r.labelRows, 3);
  EXPECT_EQ(r.labelRowsSpacing, 1);  // missing key
  EXPECT_EQ(r.marginTop, 1270);
  EXPECT_EQ(r.marginLeft, 600);
  EXPECT_EQ(r.marginRight, -250);
  EXPECT_EQ(r.marginBottom, 0);  // missing key
  EXPECT_EQ(r.labelHeight, 2540);
  EXPECT_EQ(r.labelWidth, 4000);
  EXPECT_EQ(r.labelShape, 6);
  // The first number of roundrect(300,150) is the ellipse height and the second its width, the
  // reverse of the usual width before height.
  EXPECT_EQ(r.labelEllipseHeight, 300);
  EXPECT_EQ(r.labelEllipseWidth, 150);
  EXPECT_EQ(DetailHeight(), 2540);
  // Thousandths of a centimetre show as centimetres.
  EXPECT_EQ(TextOfValue(&GetLabelValue, &context_, 398), L"2.540");
  EXPECT_EQ(TextOfValue(&GetLabelValue, &context_, 395), L"1.500");
  // Typed values are in centimetres and are multiplied by 1000, so 0.25 is stored as 250. Values
  // from the labels file are already in the report's unit and are copied unscaled, as the 2540
  // above shows.
  EXPECT_EQ(SetLabel(401, L"0.25"), S_OK);
  EXPECT_EQ(context_.report.labelRowsSpacing, 250);

  // A label the file does not describe gets the defaults.
  EXPECT_EQ(SetLabel(399, L"Unknown", file.path.c_str()), S_OK);
  // The whole sheet is replaced, not only the name: height, width, margin and ellipse of the
  // earlier label give way to the defaults.
  EXPECT_EQ(r.labelHeight, 1000);
  EXPECT_EQ(r.labelWidth, 1000);
  EXPECT_EQ(r.marginTop, 0);
  EXPECT_EQ(r.labelShape, 6);
  EXPECT_EQ(r.labelEllipseHeight, 0);
}

namespace {

class OleValues : public PropertyTypeFixture {
 protected:
  // The ole control has no clientname, so that property shows its default, while the column city
  // provides a name that is already taken and a text for groupby and target.
  const wchar_t* Source() override {
    return L"release 17;\r\ngridvale(units=1 processing=6)\r\nheader(height=0)\r\ndetail(height=200)\r\n"
           L"summary(height=0)\r\nfooter(height=0)\r\n"
           L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
           L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n"
           L"ole(band=detail x=\"0\" y=\"0\" height=\"200\" width=\"300\" name=ole_1 contentsallowed=2 "
           L"displaytype=1 activation=1 linkupdateoptions=0 groupby=\"city\" target=\"city\")\r\n";
  }
  // Marks the three outcomes like the helper above, but with a bare "!" for a failure.
  std::wstring Get(const OleTarget& target, int32_t id) {
    Text value;
    const HRESULT result = GetOleValue(&context_, target, id, value.out());
    if (FAILED(result)) return L"!";
    return value.object ? value.str() : L"-";
  }
  HRESULT SetOle(const OleTarget& target, int32_t id, const wchar_t* text) {
    Text value(text);
    return SetOleValue(&context_, target, id, value.object);
  }
  // Counts the refresh notifications the listener has received so far. The number only grows, so a
  // test compares it before and after a call.
  int Refreshes() { return static_cast<int>(std::count(listener_.codes.begin(), listener_.codes.end(), 35034u)); }
};

}  // namespace

TEST_F(OleValues, TheReportsOleControlIsEdited) {
  // With no current control, the lookup has to find the ole control by itself. It also makes it
  // the current one, which is checked below.
  context_.currentControl = nullptr;
  const OleTarget target = FindOleTarget(&context_);
  ASSERT_NE(target.record, nullptr);
  EXPECT_EQ(target.record->kind, GV_KIND_OLE);
  EXPECT_EQ(context_.currentControl, target.gob);
  EXPECT_EQ(Get(target, 401), L"ole_1");
  EXPECT_EQ(Get(target, 394), L"untitled");
  EXPECT_EQ(Get(target, 395), L"2");
  EXPECT_EQ(Get(target, 396), L"1");
  EXPECT_EQ(Get(target, 397), L"1");
  EXPECT_EQ(Get(target, 398), L"0");

  // A name another control has is refused and the name stays.
  EXPECT_EQ(SetOle(target, 401, L"city"), E_ACCESSDENIED);
  EXPECT_EQ(SetOle(target, 401, L"not a name"), E_ACCESSDENIED);
  EXPECT_EQ(Get(target, 401), L"ole_1");
  // A valid name is taken and leaves the other values.
  EXPECT_EQ(SetOle(target, 401, L"ole_sales"), S_OK);
  EXPECT_EQ(Get(target, 401), L"ole_sales");
  EXPECT_EQ(Get(target, 395), L"2");

  // Activation publishes no refresh, the other values do.
  struct Case {
    int32_t id;
    const wchar_t* set;
    const wchar_t* read;
    int refresh;
  };
  // Values are stored without a range check, so 395 takes 7. Unlike the label numbers, 396 wraps
  // in 16 bits: 65535 reads back as -1. Ids 399 and 400 answer S_OK and publish a refresh but keep
  // "city"; their text is changed through the data dialog, as the command test below shows.
  const Case cases[] = {{397, L"0", L"0", 0},         {396, L"0", L"0", 1},    {395, L"1", L"1", 1},
                        {398, L"1", L"1", 1},         {395, L"7", L"7", 1},    {396, L"65535", L"-1", 1},
                        {394, L"Sales", L"Sales", 1}, {399, L"x", L"city", 1}, {400, L"x", L"city", 1}};
  for (const Case& c : cases) {
    // Taken anew for every case, so the difference belongs to this one set.
    const int before = Refreshes();
    EXPECT_EQ(SetOle(target, c.id, c.set), S_OK);
    EXPECT_EQ(Get(target, c.id), c.read) << c.id;
    EXPECT_EQ(Refreshes() - before, c.refresh) << c.id;
  }
  // The record holds the wrapped number as text, so what is stored agrees with what was read back.
  EXPECT_STREQ(pgvKindField(target.record, L"displaytype"), L"-1");
}

// ---- The kinds' types -----------------------------------------------------------------------

namespace {

// A report of the given processing loaded onto the canvas, and its report types.
class ReportKinds : public PropertyTypeFixture {
 protected:
  const wchar_t* Source() override { return source_.c_str(); }
  // Rebuilds the report text around the given gridvale settings, with any extra controls appended
  // after the column, and loads it in place of the current one. It has to run before Make, as the
  // kind of type made depends on the loaded report.
  void Load(const std::wstring& header, const std::wstring& controls = L"") {
    source_ = L"release 17;\r\ngridvale(" + header +
              L")\r\nheader(height=40)\r\ndetail(height=700)\r\n"
              L"summary(height=0)\r\nfooter(height=0)\r\n"
              L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
              L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"160\" width=\"600\" name=city)\r\n" +
              controls;
    ASSERT_EQ(pgvReloadReport(&context_, source_.c_str(), GV_RELOAD_SYNTAX), 0);
  }
  // The session's report type for a page state of its own (values set through the variables
  // need a type of the session).
  IMT_TypeQuery* Make() {
    // The report types' module registers their factory with the session.
    static volatile auto factory = &pgvCreateReportPropertyType;
    (void)factory;
    // Everything but the key is zero. The key goes up with each call, so each type gets a page of
    // its own and a loop over several reports does not meet the type of the round before.
    GV_ReportPropertyPages pages = {};
    pages.key = ++key_;
    IUnknown* made = nullptr;
    EXPECT_EQ(session_->GetReportType(&context_, 0, &pages.key, &made), S_OK);
    // Kept so TearDown can detach the property list from each type that was made.
    if (made) types_.push_back(made);
    return static_cast<IMT_TypeQuery*>(made);
  }
  int32_t SystemId(IMT_TypeQuery* type) {
    int32_t id = 0;
    type->GetSystemTypeID(&id);
    return id;
  }
  // The names registered after the last of the report's own (ShowBackcolorOnXp), with their ids.
  std::vector<std::pair<int32_t, std::wstring>> OwnRows(IMT_TypeQuery* type) {
    std::vector<std::pair<int32_t, std::wstring>> own;
    bool after = false;
    for (const std::wstring& name : Names(type)) {
      // Works by position: the flag is set only after this test, so ShowBackcolorOnXp itself stays
      // out and collecting starts with the next name. Viewport rows are skipped because they are
      // not particular to one kind.
      if (after && name.rfind(L"Viewport3D.", 0) != 0) own.emplace_back(Variable(type, name.c_str())->id(), name);
      if (name == L"ShowBackcolorOnXp") after = true;
    }
    return own;
  }
  std::wstring Descriptor(IMT_TypeQuery* type, const wchar_t* name) {
    CMT_GV_VARIABLE* variable = Variable(type, name);
    return variable && variable->descriptor() ? TextOf(variable->descriptor()) : L"(none)";
  }
  // Builds a list with one row for each registered name, filled with its initial value. The
  // description is the same plain text field for all rows, as the tests only need names, values
  // and the enabled state.
  IKX_PropertyList* ListOf(IMT_TypeQuery* type) {
    IKX_PropertyList* list = nullptr;
    if (KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 400, &list) != S_OK) return nullptr;
    for (const std::wstring& name : Names(type)) {
      Text row(name.c_str()), description(L"DataType=string\tGroup=General\tStyle=EditText\tLabel=x"), value;
      IKX_Property* item = nullptr;
      list->AddProperty(row.object, description.object, &item);
      if (!item) continue;
      Variable(type, name.c_str())->GetInitialValueAsString(value.out());
      if (value.object) item->SetValueAsString(value.object);
      item->Release();
    }
    // Attached last, because the type takes hold of its rows when it is attached and they must
    // exist by then.
    type->AttachPropertyList(list, 0);
    lists_.push_back(list);
    return list;
  }
  // Returns a borrowed pointer: the reference from FindProperty is given back at once, and the
  // list's own reference keeps the item alive. Callers must not release it or use it after the
  // list is gone.
  IKX_Property* Item(IKX_PropertyList* list, const wchar_t* name) {
    Text text(name);
    IKX_Property* item = nullptr;
    list->FindProperty(text.object, &item);
    if (item) item->Release();  // the list keeps it
    return item;
  }
  std::wstring ItemValue(IKX_PropertyList* list, const wchar_t* name) {
    IKX_Property* item = Item(list, name);
    Text value;
    if (item) item->GetValueAsString(value.out());
    return value.object ? value.str() : L"(none)";
  }
  bool Enabled(IKX_PropertyList* list, const wchar_t* name) {
    // Stays -1 when the row is missing, so a missing row counts as not enabled, just like a
    // disabled one.
    int enabled = -1;
    if (IKX_Property* item = Item(list, name)) item->GetEnabled(&enabled);
    return enabled == 1;
  }
  void TearDown() override {
    // The types let go of their rows first, while the lists still exist; only then are the lists
    // released and the base fixture taken down.
    for (IUnknown* type : types_) static_cast<IMT_TypeQuery*>(type)->AttachPropertyList(nullptr, 0);
    for (IKX_PropertyList* list : lists_) list->Release();
    lists_.clear();
    PropertyTypeFixture::TearDown();
  }
  // A plain report with processing 0, used until a test calls Load.
  std::wstring source_ =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=60)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n";
  std::vector<IKX_PropertyList*> lists_;
  int32_t key_ = 5800;
};

using OwnList = std::vector<std::pair<int32_t, std::wstring>>;

// The order counts as well: these lists are compared with the registered names one by one, so
// registering a property at another place fails the test.
const OwnList kGridOwn = {
    {394, L"Grid.Lines"}, {395, L"Grid.ColumnMove"}, {396, L"Selected.Mouse"}, {397, L"Row.Resize"}};
const OwnList kLabelOwn = {
    {399, L"redoLabel.Name"},    {398, L"Label.Height"}, {405, L"Label.Width"},   {394, L"Label.Columns"},
    {400, L"Label.Rows"},        {403, L"Label.Sheet"},  {404, L"Label.TopDown"}, {395, L"Label.Columns.Spacing"},
    {401, L"Label.Rows.Spacing"}};
const OwnList kOleOwn = {{401, L"Name"},        {394, L"Clientname"}, {395, L"Contentsallowed"},
                         {396, L"DisplayType"}, {397, L"Activation"}, {398, L"LinkUpdateOptions"},
                         {399, L"GroupBy"},     {400, L"Target"}};

// The dialog answerer of the OLE data dialog: the request told and the answer given.
std::wstring g_oleRequest;
// Set by a test before it runs a command; the answerer hands it back as if it had been entered in
// the dialog.
std::wstring g_oleAnswer;
// Returns 0 for a dialog of another kind to say it was not answered, and 1 once the answer is
// written. Storing the request lets a test see what the dialog was opened with.
int CALLBACK AnswerOleData(void*, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  if (wcscmp(kind, L"ole-data") != 0) return 0;
  g_oleRequest = request;
  wcsncpy(answer, g_oleAnswer.c_str(), static_cast<size_t>(size - 1));
  // wcsncpy writes no terminator when the text fills the space, so the last place is always closed
  // here.
  answer[size - 1] = L'\0';
  return 1;
}

}  // namespace

TEST_F(ReportKinds, EachKindRegistersItsOwnPropertiesAfterTheReports) {
  struct Case {
    const wchar_t* header;
    const wchar_t* controls;
    int32_t systemId;
    OwnList own;
    const wchar_t* gridDivider;
  };
  // Processing 1, 4 and 9 share system id 101 and the same rows; only the divider tells them
  // apart, with 4 shown under Crosstab. Processing 0 adds no rows of its own.
  const Case cases[] = {
      {L"units=1 processing=0", L"", 100, {}, nullptr},
      {L"units=1 processing=1", L"", 101, kGridOwn, L"Divider=Grid\t"},
      {L"units=1 processing=4", L"", 101, kGridOwn, L"Divider=Crosstab\t"},
      {L"units=1 processing=9", L"", 101, kGridOwn, L"Divider=Grid\t"},
      {L"units=1 processing=2 label.width=2000 label.height=700", L"", 102, kLabelOwn, nullptr},
      {L"units=1 processing=6", L"ole(band=detail x=\"0\" y=\"0\" height=\"200\" width=\"300\" name=ole_1)\r\n", 103,
       kOleOwn, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    Load(c.header, c.controls);
    IMT_TypeQuery* type = Make();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(SystemId(type), c.systemId);
    EXPECT_EQ(OwnRows(type), c.own);
    if (c.gridDivider) {
      EXPECT_NE(Descriptor(type, L"Grid.Lines").find(c.gridDivider), std::wstring::npos);
    }
    // Without the environment switch no viewport property is registered, but the ids answer.
    for (const std::wstring& name : Names(type)) EXPECT_NE(name.rfind(L"Viewport3D.", 0), 0u) << name;
    Text minus(L"-30");
    // The viewport ids answer for every kind in the table, plain reports included, and keep the
    // sign of -30.
    EXPECT_EQ(type->SetPropertyValue(373, minus.object), S_OK);
    Text back;
    EXPECT_EQ(type->GetPropertyValue(373, back.out()), S_OK);
    EXPECT_EQ(back.str(), L"-30");
    Text expression(L"page() * 2");
    // Id 378 has a value but takes no expression, while its neighbour 377 takes one: the same
    // split as in the viewport test above.
    EXPECT_EQ(type->SetPropertyExpression(378, expression.object), E_ACCESSDENIED);
    EXPECT_EQ(type->SetPropertyExpression(377, expression.object), S_OK);
    Text shown;
    EXPECT_EQ(type->GetPropertyExpression(377, shown.out()), S_OK);
    EXPECT_EQ(shown.str(), L"page() * 2");
    // The kind's own ids carry no expression.
    for (const auto& entry : c.own) {
      Text none;
      EXPECT_EQ(type->GetPropertyExpression(entry.first, none.out()), E_ACCESSDENIED) << entry.first;
    }
  }
}

TEST_F(ReportKinds, GridLinesEnableTheInteractionsAndItemsAreKeptOnce) {
  Load(L"units=1 processing=1 grid.lines=0");
  IMT_TypeQuery* type = Make();
  IKX_PropertyList* list = ListOf(type);
  ASSERT_NE(list, nullptr);
  IKX_Property* lines = Item(list, L"Grid.Lines");
  ASSERT_NE(lines, nullptr);
  const wchar_t* interactions[] = {L"Grid.ColumnMove", L"Selected.Mouse", L"Row.Resize"};
  struct Step {
    const wchar_t* value;
    bool enabled;
  };
  // Values 1 and 3 disable the three interactions, 0 and 2 enable them. The order makes every step
  // reverse the one before, so a change that was missed cannot go unnoticed.
  for (const Step& step : {Step{L"1", false}, Step{L"2", true}, Step{L"3", false}, Step{L"0", true}}) {
    Text value(step.value);
    // The new value goes into the list row and not into the type; the type learns of it from the
    // row during OnPropertyChanged, so this must come first.
    lines->SetValueAsString(value.object);
    EXPECT_EQ(type->OnPropertyChanged(list, lines, 0), S_OK);
    for (const wchar_t* name : interactions) EXPECT_EQ(Enabled(list, name), step.enabled) << step.value << name;
  }
  // Attaching the list again keeps one reference to each of the four items.
  auto references = [](IKX_Property* item) {
    // COM gives no direct way to read a reference count, so one is added and dropped again, and
    // Release returns what remains.
    item->AddRef();
    return item->Release();
  };
  std::vector<ULONG> before;
  // ListOf has already attached the list, so these counts include the type's one reference to each
  // row.
  for (const wchar_t* name : gvreport::kGridItemNames) before.push_back(references(Item(list, name)));
  type->AttachPropertyList(list, 0);
  type->AttachPropertyList(list, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(references(Item(list, gvreport::kGridItemNames[i])), before[i]);
  type->AttachPropertyList(nullptr, 0);
  // Detaching gives back exactly one reference per row, even after three attachments. Holding more
  // would leak the rows, and giving back more would free them under the list.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(references(Item(list, gvreport::kGridItemNames[i])), before[i] - 1);
  // Row.Resize through the type.
  EXPECT_EQ(Set(type, L"Row.Resize", L"5"), S_OK);
  EXPECT_EQ(Value(type, L"Row.Resize"), L"1");
}

TEST_F(ReportKinds, ALabelChosenFromTheFileFillsTheListAndRelays) {
  TempFile file(L"kx_labels_kind.ini");
  file.Write(
      "[labels]\r\nAddress=\r\nBadge=\r\n[Address]\r\ncolumns=3\r\nrows=10\r\nrows.spacing=0\r\n"
      "columns.spacing=125\r\ntop_margin=500\r\nleft_margin=190\r\nright_margin=180\r\nbottom_margin=470\r\n"
      "height=1000\r\nwidth=2625\r\nshape=Ellipse\r\nsheet=0\r\n");
  // Has to be set before the type is made, because the type looks up the labels file then and
  // keeps the path.
  PGV_SetLabelIniFile(file.path.c_str());
  Load(L"units=1 processing=2 label.width=2000 label.height=700 label.shape=rectangle");
  IMT_TypeQuery* type = Make();
  // Cleared before the assertion below, so a failure there cannot leave the path set for later
  // tests. The type goes on with the path it has kept.
  PGV_SetLabelIniFile(nullptr);
  ASSERT_NE(type, nullptr);
  EXPECT_STREQ(static_cast<CMT_GV_TYPE_gvLabel*>(type)->LabelsFile(), file.path.c_str());
  const std::wstring descriptor = Descriptor(type, L"redoLabel.Name");
  // The expected ending is 20 characters long, tab included. It shows that the names are the last
  // field and that nothing follows them.
  EXPECT_EQ(descriptor.substr(descriptor.size() - 20), L"\tItems=Address|Badge");
  IKX_PropertyList* list = ListOf(type);
  ASSERT_NE(list, nullptr);

  EXPECT_EQ(Set(type, L"redoLabel.Name", L"Address"), S_OK);
  EXPECT_EQ(Value(type, L"redoLabel.Name"), L"Address");
  // One choice has to fill the label rows and also the print margins, which belong to the report's
  // general properties. Each is checked twice: in the row the user sees and in the value the type
  // answers.
  const std::pair<const wchar_t*, const wchar_t*> shown[] = {
      {L"Label.Columns", L"3"},        {L"Label.Rows", L"10"},
      {L"Label.Rows.Spacing", L"0"},   {L"Label.Columns.Spacing", L"125"},
      {L"Label.Height", L"1000"},      {L"Label.Width", L"2625"},
      {L"Label.Sheet", L"no"},         {L"Print.Margin.Top", L"500"},
      {L"Print.Margin.Left", L"190"},  {L"Print.Margin.Right", L"180"},
      {L"Print.Margin.Bottom", L"470"}};
  for (const auto& entry : shown) {
    EXPECT_EQ(ItemValue(list, entry.first), entry.second) << entry.first;
    EXPECT_EQ(Value(type, entry.first), entry.second) << entry.first;
  }
  // "Ellipse" becomes code 3, replacing the rectangle the report was loaded with.
  EXPECT_EQ(context_.report.labelShape, 3);
  EXPECT_EQ(kxDrawGetSectionHeight(context_.canvas, context_.layout->detail), 1000);
  // Id 402 answers through the report type without storing anything.
  Text seven(L"7");
  EXPECT_EQ(type->SetPropertyValue(402, seven.object), S_OK);
  Text nothing;
  EXPECT_EQ(type->GetPropertyValue(402, nothing.out()), S_OK);
  EXPECT_EQ(nothing.object, nullptr);
  // Label.Height re-sizes the detail band.
  EXPECT_EQ(Set(type, L"Label.Height", L"640"), S_OK);
  EXPECT_EQ(kxDrawGetSectionHeight(context_.canvas, context_.layout->detail), 640);
}

TEST_F(ReportKinds, OleReportCommandsOpenTheDataDialog) {
  Load(
      L"units=1 processing=6",
      L"ole(band=detail x=\"0\" y=\"0\" height=\"200\" width=\"300\" name=ole_1 groupby=\"city\" target=\"city\")\r\n");
  // Makes the new type find the ole control by itself instead of using one already selected.
  context_.currentControl = nullptr;
  IMT_TypeQuery* type = Make();
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(Value(type, L"Name"), L"ole_1");
  EXPECT_EQ(Value(type, L"Clientname"), L"untitled");
  IKX_PropertyList* list = ListOf(type);
  ASSERT_NE(list, nullptr);
  KcSetDialogAnswerer(&AnswerOleData, nullptr);
  g_oleAnswer = L"city, state";
  // The command opens the dialog, which the answerer settles at once, so row and value can be
  // checked straight afterwards.
  EXPECT_EQ(type->OnPropertyCommand(list, Item(list, L"GroupBy"), 0, 0, 0), S_OK);
  // The request holds a number, a tab and the current text. GroupBy sends 1 and Target sends 2, so
  // both can share one dialog.
  EXPECT_EQ(g_oleRequest, L"1\tcity");
  EXPECT_EQ(ItemValue(list, L"GroupBy"), L"city, state");
  EXPECT_EQ(Value(type, L"GroupBy"), L"city, state");
  g_oleAnswer = L"sum(city)";
  EXPECT_EQ(type->OnPropertyCommand(list, Item(list, L"Target"), 0, 0, 0), S_OK);
  EXPECT_EQ(g_oleRequest, L"2\tcity");
  EXPECT_EQ(Value(type, L"Target"), L"sum(city)");
  // Another item opens nothing.
  g_oleRequest.clear();
  EXPECT_EQ(type->OnPropertyCommand(list, Item(list, L"Clientname"), 0, 0, 0), S_OK);
  EXPECT_TRUE(g_oleRequest.empty());
  // Taken out again so later dialogs in this process no longer reach this test's function.
  KcSetDialogAnswerer(nullptr, nullptr);
  // A duplicate name is refused by the type and so by the variable, which answers E_FAIL.
  Text taken(L"city");
  EXPECT_EQ(type->SetPropertyValue(401, taken.object), E_ACCESSDENIED);
  // The same refusal shows differently on the two ways in: the type answers E_ACCESSDENIED, the
  // variable E_FAIL. A caller that tests for one code must know which way it came.
  EXPECT_EQ(Set(type, L"Name", L"city"), E_FAIL);
  EXPECT_EQ(Value(type, L"Name"), L"ole_1");
}
