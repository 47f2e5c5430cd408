// The Properties view over kxdevhost's object models: which variables become rows and how
// they are described, the title, a selection's common rows and groups, writing a change to
// every linked object in one undo unit, a refused write, and following the model's own
// changes without echoing the view's.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host_groups.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"

namespace {

using kxdevhost_tests::Lines;
using Ops = std::vector<std::vector<std::wstring>>;

const std::string kOk = "0x00000000";

// kxdevhost over a model file with `text`, the Properties view open in a frame; each op's
// first word is its group. The output after the view's set-up.
Lines ShowModel(const std::string& text, const Ops& ops) {
  const std::wstring path = kxsupport::FreshTempPath(L"kxdv", L"view.model");
  FILE* file = _wfopen(path.c_str(), L"wb");
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
  std::vector<std::wstring> args{L"--model", path,       L"--views", L"new",  L"400",
                                 L"300",     L"--views", L"open",    L"KXPL", L"0"};
  for (const auto& op : ops) {
    args.push_back(L"--" + op[0]);
    args.insert(args.end(), op.begin() + 1, op.end());
  }
  kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  DeleteFileW(path.c_str());
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  Lines lines = kxdevhost_tests::SplitLines(run.out);
  // The load's object list, the frame's blank line and the opening's status.
  if (lines.size() >= 3) lines.erase(lines.begin(), lines.begin() + 3);
  return lines;
}

// One object of every case the view decides on.
const char kDecisions[] =
    "object\to1\tw12\tkx_help=topic\n"
    "var\tx\tinteger\t10\n"
    "var\tsuppressed\tstring\ta\tkx_format=SUPPRESS\tPS_AccessQualifier=public\n"
    "var\tprivate\tstring\tp\tPS_AccessQualifier=private\n"
    "var\tdescribed\tstring\tq\tPS_AccessQualifier=private\tkx_format=datatype=string\n"
    "var\treadonly\tstring\tr\tPS_AccessWriteModifier=private_write\n"
    "var\tconstant\tstring\tc\tPS_IsConstant=true\n"
    "var\tinherited\tstring\ti\tPS_IsInherited=false\n"
    "var\tnone\tstring\tn\tkx_prop_info=none\n"
    "var\tnames\tstring[]\ta|b\n"
    "var\tuntyped\t-\tu\tkx_format=style=edit\n"
    "var\tfromformat\t-\t7\tkx_format=datatype=long\n"
    "var\tblob\tblob\tb\n"
    "var\tunreadable\tstring\t!\n"
    "var\tupper\tSTRING\tU\n"
    "var\tresource\t-\tv\tkx_format_res=60062\n"
    "class\tfont\tfontclass\tkx_prop_info=class\n"
    "var\tface\tstring\tArial\n"
    "class\tinner\tinnerclass\tkx_prop_info=class\n"
    "var\tsize\tinteger\t8\n"
    "end\n"
    "end\n"
    "object\to2\tw12x\n"
    "var\tx\tinteger\t20\n"
    "object\to3\tm5\n";

}  // namespace

// SUPPRESS hides even a public variable; a private one shows only with a description; the
// access keys, "PS_IsInherited" and "kx_prop_info=none" hide; an untyped variable takes
// its description's data type and fails without one (the others still listed); types are
// matched without regard to case, unknown ones and unreadable values hide; nested classes
// are prefixed by the nearest enclosing name; an array without a description is a grid.
TEST(KxdevhostModel, WhichVariablesBecomeRows) {
  EXPECT_EQ(ShowModel(kDecisions, {{L"views", L"trace", L"0x70000025"},
                                   {L"views", L"show", L"o1"},
                                   {L"props", L"names"},
                                   {L"props", L"kind", L"names"},
                                   {L"props", L"get", L"fromformat"},
                                   {L"props", L"get", L"inner.size"},
                                   {L"views", L"title", L"KXPL"}}),
            (Lines{"", "publish 0x70000025", kOk, "described|font.face|fromformat|inner.size|names|resource|upper|x",
                   "CKX_GridProperty", "7", "8", "Properties -  (Untitled)"}));
}

// w12 and m5 are generated names, shown as "(Untitled)"; w12x keeps its name.
TEST(KxdevhostModel, Titles) {
  EXPECT_EQ(
      ShowModel(kDecisions, {{L"views", L"show", L"o2"},
                             {L"views", L"title", L"KXPL"},
                             {L"views", L"show", L"o3"},
                             {L"views", L"title", L"KXPL"},
                             {L"views", L"show", L"o1,o2"},
                             {L"views", L"title", L"KXPL"},
                             {L"props", L"names"}}),
      (Lines{kOk, "Properties -  w12x", kOk, "Properties -  (Untitled)", kOk, "Properties - group selected", "x"}));
}

const char kSelection[] =
    "object\ta\tw1\tkx_groups=General|Font\n"
    "var\tx\tstring\t1\tkx_format=datatype=string\\tgroup=Font\n"
    "var\ty\tstring\tsame\tkx_format=datatype=string\\tgroup=Font\n"
    "var\tonlya\tstring\tq\tkx_format=datatype=string\\tgroup=Font\n"
    "var\tt\tinteger\t5\tkx_format=datatype=integer\\tgroup=Font\n"
    "object\tb\tw2\tkx_groups=Font|Other\n"
    "var\tx\tstring\t2\tkx_format=datatype=string\\tgroup=Font\n"
    "var\ty\tstring\tsame\tkx_format=datatype=string\\tgroup=Font\n"
    "var\tt\tstring\t5\tkx_format=datatype=string\\tgroup=Font\n";

// A selection lists the variables every object has with the same data type, in the groups
// they share; a value that differs shows empty. A change goes to both objects inside one
// "Property Change" unit, and undoing it writes both old values back, which the view hears.
TEST(KxdevhostModel, SelectionWritesBothInOneUnit) {
  EXPECT_EQ(ShowModel(kSelection, {{L"views", L"show", L"a,b"},
                                   {L"props", L"names"},
                                   {L"props", L"tabs"},
                                   {L"props", L"get", L"x"},
                                   {L"props", L"get", L"y"},
                                   {L"props", L"type", L"x", L"7"},
                                   {L"props", L"leave", L"x"},
                                   {L"undo", L"state"},
                                   {L"model", L"get", L"a.x"},
                                   {L"model", L"get", L"b.x"},
                                   {L"props", L"get", L"x"},
                                   {L"undo", L"undo"},
                                   {L"props", L"get", L"x"},
                                   {L"model", L"get", L"a.x"}}),
            (Lines{kOk, "x|y", "tabs 1 0 Font", "", "same", "", "write a.x 7", "write b.x 7", "",
                   "undo 1 Property Change redo 0 -", "7", "7", "7", "write b.x 2", "write a.x 1", kOk, "", "1"}));
}

// A refused write stops the change with the objects already written keeping the new
// value; the view does not refresh the row it is writing from the objects' notices (they
// differ now, which would empty it), but follows changes the model makes itself.
TEST(KxdevhostModel, RefusedWriteAndNoEcho) {
  EXPECT_EQ(ShowModel(kSelection, {{L"views", L"show", L"a,b"},
                                   {L"model", L"refuse", L"b.y"},
                                   {L"props", L"type", L"y", L"two"},
                                   {L"props", L"leave", L"y"},
                                   {L"props", L"get", L"y"},
                                   {L"model", L"get", L"a.y"},
                                   {L"model", L"get", L"b.y"},
                                   {L"model", L"change", L"b.y", L"two"},
                                   {L"props", L"get", L"y"},
                                   {L"model", L"change", L"a.y", L"three"},
                                   {L"props", L"get", L"y"},
                                   {L"views", L"show", L"a"},
                                   {L"model", L"change", L"a.y", L"four"},
                                   {L"props", L"get", L"y"}}),
            (Lines{kOk, "", "", "write a.y two", "refused b.y", "", "two", "two", "same", "", "two", "", "", kOk, "",
                   "four"}));
}

// The focus on a row publishes the variable behind it.
TEST(KxdevhostModel, FocusPublishesTheVariable) {
  EXPECT_EQ(ShowModel(kDecisions, {{L"views", L"show", L"o1"},
                                   {L"views", L"trace", L"0x70000021"},
                                   {L"props", L"type", L"x", L"5"},
                                   {L"props", L"leave", L"x"},
                                   {L"model", L"get", L"o1.x"}}),
            (Lines{kOk, "", "publish 0x70000021", "", "write o1.x 5", "", "5"}));
}

const char kExpressions[] =
    "object\ta\tw1\n"
    "var\te\tstring\tv\tkx_format=datatype=string\\tExpression=true\tkx_expr=x > 1\n"
    "object\tb\tw2\n"
    "var\te\tstring\tv\tkx_format=datatype=string\\tExpression=true\n";

// The expression button edits through the first object's handler (told whether there is an
// expression yet) and sets the edited expression on every object of the selection.
TEST(KxdevhostModel, ExpressionsGoToEveryObject) {
  EXPECT_EQ(ShowModel(kExpressions, {{L"views", L"show", L"b"},
                                     {L"props", L"expression", L"e"},
                                     {L"views", L"show", L"a,b"},
                                     {L"props", L"expression", L"e"},
                                     {L"model", L"expr", L"a.e"},
                                     {L"model", L"expr", L"b.e"}}),
            (Lines{kOk, "edit-expression b.e 1", "", kOk, "edit-expression a.e 0", "", "x > 1", "x > 1"}));
}

const char kNumbers[] =
    "object\ta\tw1\n"
    "var\tn\tinteger\t5\n"
    "object\tb\tw2\n"
    "var\tn\tinteger\t5\n";

// A number row of a selection shows empty once the objects' values come to differ and the
// common value again when they agree; an emptied field writes nothing and shows the value
// it had, a number typed into it goes to both objects.
TEST(KxdevhostModel, NumberRowsOfASelection) {
  EXPECT_EQ(ShowModel(kNumbers, {{L"views", L"show", L"a,b"},
                                 {L"props", L"get", L"n"},
                                 {L"model", L"change", L"b.n", L"6"},
                                 {L"props", L"get", L"n"},
                                 {L"props", L"type", L"n", L""},
                                 {L"props", L"key", L"n", L"delete"},
                                 {L"props", L"leave", L"n"},
                                 {L"props", L"get", L"n"},
                                 {L"props", L"type", L"n", L"7"},
                                 {L"props", L"leave", L"n"},
                                 {L"props", L"get", L"n"},
                                 {L"model", L"change", L"a.n", L"8"},
                                 {L"props", L"get", L"n"},
                                 {L"model", L"change", L"a.n", L"7"},
                                 {L"props", L"get", L"n"},
                                 {L"views", L"show", L"a"},
                                 {L"props", L"type", L"n", L""},
                                 {L"props", L"key", L"n", L"delete"},
                                 {L"props", L"leave", L"n"},
                                 {L"props", L"get", L"n"},
                                 {L"model", L"get", L"a.n"}}),
            (Lines{kOk, "5", "",  "",  "", "", "", "",  "", "write a.n 7", "write b.n 7", "", "7", "",
                   "",  "",  "7", kOk, "", "", "", "7", "7"}));
}
