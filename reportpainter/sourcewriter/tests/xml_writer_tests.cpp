// The XML form's primitives and element writers over painter records made here: escaping,
// the line's tabs, both value elements with and without expression, the table element,
// every edit-style element, the update methods, the check box's texts and the crosstab's items.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kxcommon/kc_pool.h"
#include "layout/column_controls.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/report_records.h"
#include "layout/richtext_fields.h"
#include "sourcewriter/xml/xml_writer.h"

namespace {

// Drives the XML writers over records built in memory and compares the text they write character
// for character. Each test gets its own pool, a zeroed layout and a painter that points at both,
// and Fresh puts a new writer over that painter whenever a case needs empty output. The nesting
// level does not belong to the writer: pgvXmlSetLevel and pgvXmlLevel take none, so tests share
// it, Fresh sets it along with the writer and TearDown puts it back to 1. Records made in a test
// body are its locals, so pointers to them in layout_ or painter_ are cleared before the body
// ends.
class XmlWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreate(0);
    ASSERT_NE(pool_, nullptr);
    painter_.pool = pool_;
    painter_.layout = &layout_;
    // Comes last because the writer is made over painter_, whose pool and layout must be in place
    // by then.
    Fresh();
  }
  void TearDown() override {
    // The writer goes before the pool, which it reached through painter_. The pool then takes the
    // strings made by Dup with it, so tests do not free those.
    pgvFreeSourceWriter(writer_);
    KcPoolDestroy(pool_);
    pgvXmlSetLevel(1);
  }
  // Replaces the writer and sets the level for the next output. On the call from SetUp writer_ is
  // still null, so pgvFreeSourceWriter has to accept null. The level defaults to 1, which is why
  // most expected texts start with one tab.
  void Fresh(int level = 1) {
    pgvFreeSourceWriter(writer_);
    writer_ = pgvNewSourceWriter(&painter_, GV_XML_SCRATCH_BYTES);
    ASSERT_NE(writer_, nullptr);
    pgvXmlSetLevel(level);
  }
  // A writer without a text buffer reads as empty, so a case that expects no output compares with
  // L"" and not with a null pointer.
  std::wstring Text() const { return writer_->text ? writer_->text : L""; }
  wchar_t* Dup(const wchar_t* text) { return text ? KcPoolStrDup(pool_, text, nullptr) : nullptr; }
  // Stores a pool copy of the value in the slot that the record's kind gives the name. The kind
  // must therefore be set before the call. A name the kind lacks gives a negative index, and the
  // assertion returns from this helper before it could write in front of kindValues.
  void SetField(GvControlRecord* record, const wchar_t* name, const wchar_t* value) {
    const int at = pgvKindFieldIndex(record->kind, name);
    ASSERT_GE(at, 0) << name;
    record->kindValues[at] = Dup(value);
  }

  KCPOOL pool_ = nullptr;
  GvLayoutRecord layout_{};
  GvPainterContext painter_{};
  GvSourceWriter* writer_ = nullptr;
};

TEST_F(XmlWriter, EscapesEveryReservedAndLineCharacter) {
  // The text with a control character and lone surrogates is split into several literals because a
  // \x escape takes in every hex digit that follows: \x01b in one literal would be the single
  // character 0x1B. Line ends and tabs become numeric references, as in &#13;&#10; for \r\n, and
  // the tilde is not special here.
  struct Case {
    const wchar_t* text;
    const wchar_t* escaped;
  } cases[] = {
      {L"", L""},
      {L"plain title", L"plain title"},
      {L"a&b'c>d<e\"f", L"a&amp;b&apos;c&gt;d&lt;e&quot;f"},
      {L"C:\\PROGRA~1\\a.bmp", L"C:\\PROGRA~1\\a.bmp"},
      {L"one\r\ntwo\tthree", L"one&#13;&#10;two&#9;three"},
      // A character beyond the BMP keeps its surrogate pair; characters XML cannot hold
      // become the replacement character.
      {L"x\xD83D\xDE00y", L"x\xD83D\xDE00y"},
      {L"a\x01"
       L"b\xD800"
       L"c\xDC00",
       L"a\xFFFD"
       L"b\xFFFD"
       L"c\xFFFD"},
      {L"&&&&", L"&amp;&amp;&amp;&amp;"},
  };
  for (const Case& c : cases) {
    wchar_t* escaped = pgvXmlEscape(writer_, c.text);
    ASSERT_NE(escaped, nullptr);
    EXPECT_STREQ(escaped, c.escaped);
    KcPoolFree(pool_, escaped);
  }
  // Null stays null and does not become an empty string, so a caller can tell a missing text from
  // an empty one.
  EXPECT_EQ(pgvXmlEscape(writer_, nullptr), nullptr);
  // A long text is escaped whole.
  const std::wstring longText(64000, L'<');
  wchar_t* escaped = pgvXmlEscape(writer_, longText.c_str());
  ASSERT_NE(escaped, nullptr);
  // Each < grows to the four characters of &lt;, so 64000 characters become 256000.
  EXPECT_EQ(wcslen(escaped), 64000u * 4);
  KcPoolFree(pool_, escaped);
}

TEST_F(XmlWriter, LinesGetOneTabPerLevel) {
  // The level is an argument of pgvXmlLine, not the shared one. A negative level writes no tab, as
  // 0 does, and the indent is capped: level 12 gets nine tabs.
  struct Case {
    int level;
    const wchar_t* written;
  } cases[] = {{-1, L"<a/>"}, {0, L"<a/>"}, {1, L"\t<a/>"}, {3, L"\t\t\t<a/>"}, {12, L"\t\t\t\t\t\t\t\t\t<a/>"}};
  for (const Case& c : cases) {
    Fresh();
    pgvXmlLine(writer_, c.level, L"<a/>");
    EXPECT_EQ(Text(), c.written) << c.level;
  }
  // Opening and closing keep the level: children one deeper, the closing tag back.
  Fresh(2);
  // From level 2 the opening tag is written with two tabs and the level goes to 3, which gives the
  // limit line its third tab. Closing has to step back before it writes, or the end tag would sit
  // one tab too deep.
  pgvXmlOpen(writer_, L"edit", L"name", L"a\"b");
  pgvXmlFormat(writer_, L"<limit>%d</limit>\n", 5);
  pgvXmlClose(writer_, L"edit");
  EXPECT_EQ(Text(), L"\t\t<edit name=\"a&quot;b\">\n\t\t\t<limit>5</limit>\n\t\t</edit>\n");
  EXPECT_EQ(pgvXmlLevel(), 2);
}

TEST_F(XmlWriter, ValueElementsWithAndWithoutExpression) {
  // A number is written whatever its value, 0 included. For a text, null and empty differ: null
  // without an expression writes nothing, null with one writes an empty element that carries the
  // attribute, and an empty text writes an empty element. The expression is escaped like the
  // content, so a line feed in it becomes &#10;.
  struct Case {
    bool number;
    int32_t value;
    const wchar_t* text;
    const wchar_t* expression;
    const wchar_t* written;
  } cases[] = {
      {true, 0, nullptr, nullptr, L"\t<x>0</x>\n"},
      {true, -12, nullptr, L"if(a<b, 1, 2)", L"\t<x expression=\"if(a&lt;b, 1, 2)\">-12</x>\n"},
      {true, INT32_MIN, nullptr, nullptr, L"\t<x>-2147483648</x>\n"},
      {false, 0, L"Tom & \"Jerry\"", L"x\ny", L"\t<x expression=\"x&#10;y\">Tom &amp; &quot;Jerry&quot;</x>\n"},
      {false, 0, nullptr, L"1", L"\t<x expression=\"1\"></x>\n"},
      {false, 0, L"a\tb", nullptr, L"\t<x>a&#9;b</x>\n"},
      {false, 0, L"", nullptr, L"\t<x></x>\n"},
      {false, 0, nullptr, nullptr, L""},
  };
  for (const Case& c : cases) {
    Fresh();
    if (c.number) pgvXmlLongElement(writer_, L"x", c.value, c.expression);
    else pgvXmlTextElement(writer_, L"x", c.text, c.expression);
    EXPECT_EQ(Text(), c.written) << c.value;
  }
}

TEST_F(XmlWriter, FormattedLinesAreWrittenAsTheRuntimeFormatsThem) {
  // Every conversion a line takes (and one the writer hands to the runtime), each number
  // from INT_MIN to INT_MAX through the powers of ten, a null text.
  const int32_t numbers[] = {0, 1, -1, 9, 10, -10, 99, 100, 65535, 1000000, 16777215, -16777216, INT32_MAX, INT32_MIN};
  const wchar_t* formats[] = {L"<n>%d</n>\n",       L"<n>%ld</n>\n", L"<n>%u</n>\n", L"<n>%lu</n>\n",
                              L"<%ls>%d%%</%ls>\n", L"<n>%5d</n>\n", L"<n>%x</n>\n"};
  for (const wchar_t* format : formats) {
    for (const int32_t number : numbers) {
      Fresh(2);
      wchar_t expected[128];
      // Tells the one format that takes three arguments by its second character: <%ls> has %
      // there, the others have the n of <n>. With 10 it gives <name>10%</name>, since %% is a
      // single percent sign.
      const bool named = format[1] == L'%';
      if (named) {
        pgvXmlFormat(writer_, format, L"name", number, L"name");
        swprintf(expected, 128, format, L"name", number, L"name");
      } else {
        // The same 32-bit number serves the signed, unsigned and long conversions because long is
        // 32 bits on Windows. For -1, %d gives -1, %u gives 4294967295 and %x gives ffffffff.
        pgvXmlFormat(writer_, format, number);
        swprintf(expected, 128, format, number);
      }
      // The runtime's text is the reference. The writer adds nothing but the two tabs of level 2.
      EXPECT_EQ(Text(), std::wstring(L"\t\t") + expected) << format << L" " << number;
    }
  }
  Fresh();
  // Both lines go to one writer, so this also shows that each call indents its own line. A null
  // text comes out as (null), and a format without conversions needs no arguments.
  pgvXmlFormat(writer_, L"<%ls/>\n", static_cast<const wchar_t*>(nullptr));
  pgvXmlFormat(writer_, L"<plain/>\n");
  EXPECT_EQ(Text(), L"\t<(null)/>\n\t<plain/>\n");
}

TEST_F(XmlWriter, ElementsEscapeTheirTextsAsTheEscaperDoes) {
  // Each special character, lone and paired surrogates at either end, the non-characters and
  // the edges of the plain ranges; a long text that makes the output grow.
  const std::wstring texts[] = {L"&'><\"\t\n\r=?",
                                std::wstring(L"\xDC00"
                                             L"a\xD800"),
                                std::wstring(L"\xD83D\xDE00\xD7FF\xE000\xFFFD\xFFFE\xFFFF\x1F \x7F"),
                                std::wstring(L"\x01\x1F", 2) + L"@", std::wstring(20000, L'"') + L"end"};
  // The reference is what pgvXmlEscape returns, so this loop ties the element writers to the
  // escaper. Which escapes are right is settled in EscapesEveryReservedAndLineCharacter. The long
  // text has 20000 quotes of six characters each plus "end", 120003 characters, and appears five
  // times in the output.
  for (const std::wstring& text : texts) {
    wchar_t* escaped = pgvXmlEscape(writer_, text.c_str());
    ASSERT_NE(escaped, nullptr);
    // Copied out because the escaped text is pool memory and is freed on the next line.
    const std::wstring e = escaped;
    KcPoolFree(pool_, escaped);
    Fresh();
    pgvXmlEscaped(writer_, L"a", text.c_str());
    pgvXmlTextElement(writer_, L"b", text.c_str(), text.c_str());
    pgvXmlLongElement(writer_, L"c", 7, text.c_str());
    pgvXmlOpen(writer_, L"d", L"name", text.c_str());
    // Written between open and close, so it stands one tab deeper than its neighbours.
    pgvXmlYesNo(writer_, L"e", 1);
    pgvXmlClose(writer_, L"d");
    EXPECT_EQ(Text(), L"\t<a>" + e + L"</a>\n\t<b expression=\"" + e + L"\">" + e + L"</b>\n\t<c expression=\"" + e +
                          L"\">7</c>\n\t<d name=\"" + e + L"\">\n\t\t<e>yes</e>\n\t</d>\n");
  }
}

TEST_F(XmlWriter, TableElement) {
  GvDataDefinition data{};
  // With rowsInMemory set and no columns the table is empty. Set to 0, as further down, it adds
  // the data.storage element with disk after the columns and crosstab data.
  data.rowsInMemory = 1;
  pgvWriteXmlTable(writer_, &data);
  EXPECT_EQ(Text(), L"\t<Table>\n\t</Table>\n");
  Fresh();
  data.rowsInMemory = 0;
  GvColumnEntry columns[3]{};
  columns[0].name = const_cast<wchar_t*>(L"flag");
  columns[0].type = GV_COLUMN_CHAR;
  columns[0].charLength = 1;
  // A slash separates the items and a tab separates the display text from the data. The last item
  // has no tab, so its data attribute is written empty.
  columns[0].values = const_cast<wchar_t*>(L"Yes\tY/No\tN/Odd <&>");
  columns[1].name = const_cast<wchar_t*>(L"1st");
  // A column with a compute expression writes that expression and not its name, so 1st does not
  // appear in the expected text.
  columns[1].compute = const_cast<wchar_t*>(L"a < b");
  columns[2].name = const_cast<wchar_t*>(L"d");
  columns[2].type = 8;  // a code without a type name: no type element
  columns[2].updateWhereClause = 1;
  data.columns = columns;
  data.columnCount = 3;
  // A list of two texts: the record's array runs on past its first entry.
  struct {
    GvTextList list;
    wchar_t* more;
  } crosstab{};
  crosstab.list.count = 2;
  crosstab.list.texts[0] = const_cast<wchar_t*>(L"x\"1");
  crosstab.more = const_cast<wchar_t*>(L"y");
  // The writer reaches the second text as texts[1], past the declared array, so the member after
  // the list must start exactly there. Padding between the two would make it read something else.
  // In the output the first text has no level attribute and the second has level 1.
  ASSERT_EQ(reinterpret_cast<wchar_t**>(&crosstab.list.texts[0]) + 1, &crosstab.more);
  data.crosstabData = &crosstab.list;
  pgvWriteXmlTable(writer_, &data);
  EXPECT_EQ(Text(),
            L"\t<Table>\n"
            L"\t\t<column>\n\t\t\t<type size=\"1\">char</type>\n\t\t\t<updatewhereclause>no</updatewhereclause>\n"
            L"\t\t\t<name>flag</name>\n\t\t\t<values>\n"
            L"\t\t\t\t<item display=\"Yes\" data=\"Y\"></item>\n\t\t\t\t<item display=\"No\" data=\"N\"></item>\n"
            L"\t\t\t\t<item display=\"Odd &lt;&amp;&gt;\" data=\"\"></item>\n\t\t\t</values>\n\t\t</column>\n"
            L"\t\t<column>\n\t\t\t<compute>a &lt; b</compute>\n\t\t\t<updatewhereclause>no</updatewhereclause>\n"
            L"\t\t</column>\n"
            L"\t\t<column>\n\t\t\t<updatewhereclause>yes</updatewhereclause>\n\t\t\t<name>d</name>\n\t\t</column>\n"
            L"\t\t<crosstabdata>x&quot;1</crosstabdata>\n\t\t<crosstabdata level=\"1\">y</crosstabdata>\n"
            L"\t\t<data.storage>disk</data.storage>\n"
            L"\t</Table>\n");
}

// The update methods in the order update, insert, delete: a procedure's and a web
// service's, the service group's texts escaped and its result-set parameter only when set;
// a web-service method without its group still writes its (empty) group.
TEST_F(XmlWriter, ProcedureAndWebServiceMethods) {
  // A column argument writes a column element. Its mode 3 comes out as inout and its original flag
  // as the originalvalue element. The expression argument below writes its expression directly,
  // without a column element.
  GvMethodArgument byColumn{};
  byColumn.name = const_cast<wchar_t*>(L"id");
  byColumn.item = const_cast<wchar_t*>(L"id");
  byColumn.source = GV_ARGUMENT_FROM_COLUMN;
  byColumn.mode = 3;
  byColumn.original = 1;
  GvMethodArgument byExpression{};
  byExpression.name = const_cast<wchar_t*>(L"nm");
  byExpression.expression = const_cast<wchar_t*>(L"nm + \"<1>\"");
  byExpression.source = GV_ARGUMENT_FROM_EXPRESSION;
  GvWebServiceSource service{};
  service.assembly = const_cast<wchar_t*>(L"People.dll");
  service.nameSpace = const_cast<wchar_t*>(L"Acme");
  service.className = const_cast<wchar_t*>(L"People");
  service.method = const_cast<wchar_t*>(L"Add");
  service.methodDefinition = const_cast<wchar_t*>(L"<method name='Add'/>");
  service.inputParameters = const_cast<wchar_t*>(L"System.String:nm");
  service.resultSetParameter = 2;
  GvProcedureMethod update{};
  update.kind = 1;
  // The leading blanks are dropped on output: the name element holds save_row.
  update.procedure = const_cast<wchar_t*>(L"  save_row");
  update.argumentCount = 1;
  update.argumentList = &byColumn;
  GvProcedureMethod insert{};
  insert.kind = 3;
  insert.webService = &service;
  insert.argumentCount = 1;
  insert.argumentList = &byExpression;
  // Has neither a service group nor arguments, so its method holds the WS type and an empty
  // webservice element, and no argument element.
  GvProcedureMethod remove{};
  remove.kind = 3;
  GvDataDefinition data{};
  data.rowsInMemory = 1;
  // The slots are update, delete, insert, while the output order is update, insert, delete. The
  // writer therefore visits slots 0, 2 and 1.
  data.methods[0] = &update;
  data.methods[1] = &remove;
  data.methods[2] = &insert;
  pgvWriteXmlTable(writer_, &data);
  EXPECT_EQ(Text(),
            L"\t<Table>\n"
            L"\t\t<update>\n\t\t\t<method>\n\t\t\t\t<type>SP</type>\n\t\t\t\t<name>save_row</name>\n"
            L"\t\t\t\t<argument>\n\t\t\t\t\t<name>id</name>\n\t\t\t\t\t<column>\n\t\t\t\t\t\t<name>id</name>\n"
            L"\t\t\t\t\t\t<originalvalue>orig</originalvalue>\n\t\t\t\t\t\t<inout>inout</inout>\n"
            L"\t\t\t\t\t</column>\n\t\t\t\t</argument>\n\t\t\t</method>\n\t\t</update>\n"
            L"\t\t<insert>\n\t\t\t<method>\n\t\t\t\t<type>WS</type>\n\t\t\t\t<webservice>\n"
            L"\t\t\t\t\t<assembly>People.dll</assembly>\n\t\t\t\t\t<namespace>Acme</namespace>\n"
            L"\t\t\t\t\t<classname>People</classname>\n\t\t\t\t\t<method>Add</method>\n"
            L"\t\t\t\t\t<methoddefinition>&lt;method name=&apos;Add&apos;/&gt;</methoddefinition>\n"
            L"\t\t\t\t\t<inputparms>System.String:nm</inputparms>\n\t\t\t\t\t<resultsetparm>2</resultsetparm>\n"
            L"\t\t\t\t</webservice>\n"
            L"\t\t\t\t<argument>\n\t\t\t\t\t<name>nm</name>\n"
            L"\t\t\t\t\t<expression>nm + &quot;&lt;1&gt;&quot;</expression>\n\t\t\t\t</argument>\n"
            L"\t\t\t</method>\n\t\t</insert>\n"
            L"\t\t<delete>\n\t\t\t<method>\n\t\t\t\t<type>WS</type>\n\t\t\t\t<webservice>\n\t\t\t\t</webservice>\n"
            L"\t\t\t</method>\n\t\t</delete>\n"
            L"\t</Table>\n");
}

TEST_F(XmlWriter, EveryEditStyleElement) {
  // The style is a kind bit plus option bits, and what an option bit means depends on the kind:
  // 0x80000000 gives lefttext for radio buttons but not for an edit. Missing texts are treated
  // differently too. An edit leaves out its name and format, a drop-down data element writes none,
  // and a check box or edit mask writes a single blank.
  struct Case {
    uint32_t style;
    const wchar_t* name;
    const wchar_t* format;
    const wchar_t* written;
  } cases[] = {
      {GV_EDIT_EDIT, L"my \"style\"", nullptr,
       L"<edit name=\"my &quot;style&quot;\">\n\t<limit>0</limit>\n\t<case>any</case>\n\t<autoselect>no</autoselect>\n"
       L"</edit>\n"},
      {GV_EDIT_EDIT | 0x80000000u | 0x10000000, nullptr, L"<##>",
       L"<edit>\n\t<limit>0</limit>\n\t<case>upper</case>\n\t<format>&lt;##&gt;</format>\n"
       L"\t<autoselect>no</autoselect>\n\t<password>yes</password>\n</edit>\n"},
      {GV_EDIT_RICHEDIT | 0x80000, nullptr, nullptr,
       L"<richedit>\n\t<limit>0</limit>\n\t<focusrectangle>yes</focusrectangle>\n\t<autoselect>no</autoselect>\n"
       L"\t<required>yes</required>\n</richedit>\n"},
      {GV_EDIT_INKEDIT | 0x200000, nullptr, nullptr,
       L"<inkedit>\n\t<limit>0</limit>\n\t<autoselect>no</autoselect>\n\t<displayonly>yes</displayonly>\n</inkedit>\n"},
      {GV_EDIT_DDLB | 0x40000000 | 0x1000000, nullptr, nullptr,
       L"<ddlb>\n\t<limit>0</limit>\n\t<allowedit>yes</allowedit>\n\t<case>lower</case>\n</ddlb>\n"},
      {GV_EDIT_CHECKBOX | 0x10000000, nullptr, nullptr,
       L"<checkbox>\n\t<text></text>\n\t<on> </on>\n\t<off> </off>\n\t<scale>yes</scale>\n\t<threed>no</threed>\n"
       L"</checkbox>\n"},
      {GV_EDIT_DDDW, nullptr, nullptr,
       L"<ddgv>\n\t<name>none</name>\n\t<displaycolumn>none</displaycolumn>\n\t<datacolumn>none</datacolumn>\n"
       L"\t<percentwidth>0</percentwidth>\n\t<lines>0</lines>\n\t<limit>0</limit>\n\t<allowedit>no</allowedit>\n"
       L"\t<useasborder>no</useasborder>\n\t<case>any</case>\n\t<autoretrieve>no</autoretrieve>\n</ddgv>\n"},
      {GV_EDIT_RADIOBUTTONS | 0x80000000u, nullptr, nullptr,
       L"<radiobuttons>\n\t<columns>0</columns>\n\t<lefttext>yes</lefttext>\n\t<scale>no</scale>\n"
       L"\t<threed>no</threed>\n</radiobuttons>\n"},
      {GV_EDIT_EDITMASK | 0x2000000 | 0x20000000, nullptr, L"##&#",
       L"<editmask>\n\t<ddcalendar>yes</ddcalendar>\n\t<spin>yes</spin>\n\t<mask>##&amp;#</mask>\n"
       L"\t<spinincr>0</spinincr>\n</editmask>\n"},
      {GV_EDIT_EDITMASK, nullptr, nullptr, L"<editmask>\n\t<mask> </mask>\n</editmask>\n"},
      // No kind bit: nothing, the style's name included.
      {0x40000000, L"orphan", nullptr, L""},
  };
  for (const Case& c : cases) {
    // Level 0 lets the expected texts start at the margin, with one tab for the children.
    Fresh(0);
    GvControlRecord record{};
    record.kind = GV_KIND_COLUMN;
    record.editStyle = c.style;
    if (c.name) SetField(&record, L"edit.name", c.name);
    // The same field feeds two elements: format for an edit, and mask for an edit mask, where ##&#
    // becomes ##&amp;#.
    if (c.format) SetField(&record, L"edit.format", c.format);
    pgvWriteXmlEditStyle(writer_, &record, nullptr);
    EXPECT_EQ(Text(), c.written) << std::hex << c.style;
    // The level must be back where it was for each kind, also for the style that writes nothing,
    // or the elements after it would be indented wrongly.
    EXPECT_EQ(pgvXmlLevel(), 0);
  }
}

TEST_F(XmlWriter, CheckBoxTextsOfTheValuesText) {
  // The part before the tab is the text, and slashes then separate on, off and other. A doubled
  // slash stands for one slash: A//B gives A/B. A fifth part such as more is dropped. Parts that
  // are absent write no element here, whereas a null values text, as in EveryEditStyleElement,
  // writes an empty text and blanks for on and off.
  struct Case {
    const wchar_t* values;
    const wchar_t* written;
  } cases[] = {
      {L"Done\tY/N", L"<text>Done</text>\n<on>Y</on>\n<off>N</off>\n"},
      {L"/Y/N/", L"<on>Y</on>\n<off>N</off>\n"},
      {L"A//B\ta//b/off/other/more", L"<text>A/B</text>\n<on>a/b</on>\n<off>off</off>\n<other>other</other>\n"},
      {L"<x>\t&", L"<text>&lt;x&gt;</text>\n<on>&amp;</on>\n"},
  };
  for (const Case& c : cases) {
    Fresh(0);
    GvControlRecord record{};
    record.kind = GV_KIND_COLUMN;
    record.editStyle = GV_EDIT_CHECKBOX;
    pgvWriteXmlEditStyle(writer_, &record, c.values);
    EXPECT_EQ(
        Text(), L"<checkbox>\n" + [&] {
          std::wstring lines;
          for (const wchar_t* p = c.written; *p; ++p) {
            // Adds the tab of the child level at each line start, so the table above can leave it
            // out. The first test keeps p[-1] from being read in front of the string.
            if (p == c.written || p[-1] == L'\n') lines += L'\t';
            lines += *p;
          }
          return lines;
        }() + L"\t<scale>no</scale>\n\t<threed>no</threed>\n</checkbox>\n");
  }
}

TEST_F(XmlWriter, CrosstabItems) {
  // Items are split at commas and blanks, and a run of separators makes no empty item: "a, b  c"
  // gives three. Brackets do not hold an item together, so sum(x <1) becomes sum(x and <1). The
  // sourcenames field is not set and still writes its empty element.
  GvControlRecord crosstab{};
  crosstab.kind = GV_KIND_CROSSTAB;
  SetField(&crosstab, L"columns", L"a, b  c");
  SetField(&crosstab, L"rows", L"r");
  SetField(&crosstab, L"values", L"sum(x <1)");
  layout_.crosstab = &crosstab;
  pgvWriteXmlCrosstab(writer_);
  EXPECT_EQ(Text(),
            L"\t<Crosstab>\n\t\t<band>foreground</band>\n"
            L"\t\t<columns>\n\t\t\t<item>a</item>\n\t\t\t<item>b</item>\n\t\t\t<item>c</item>\n\t\t</columns>\n"
            L"\t\t<rows>\n\t\t\t<item>r</item>\n\t\t</rows>\n"
            L"\t\t<values>\n\t\t\t<item>sum(x</item>\n\t\t\t<item>&lt;1)</item>\n\t\t</values>\n"
            L"\t\t<sourcenames>\n\t\t</sourcenames>\n\t</Crosstab>\n");
  // The record is a local of this test, while layout_ lives on until TearDown.
  layout_.crosstab = nullptr;
}

TEST_F(XmlWriter, RichTextDocument) {
  // Two table columns but one input field: the field's name id picks the first column, and note
  // has no field, so its id 2 must not appear.
  GvColumnEntry columns[2]{};
  columns[0].name = const_cast<wchar_t*>(L"id");
  columns[0].type = GV_COLUMN_LONG;
  columns[0].update = 1;
  columns[1].name = const_cast<wchar_t*>(L"note");
  columns[1].type = GV_COLUMN_LONG;
  GvDataDefinition data{};
  data.rowsInMemory = 1;
  data.columns = columns;
  data.columnCount = 2;
  layout_.data = &data;
  GvInputField columnField{};
  columnField.name = const_cast<wchar_t*>(L"id");
  // Visible gives 1 and the no-autosize flag turns width.autosize to no. The compute field below
  // has neither flag and gets visible 0 and width.autosize yes.
  columnField.flags = GV_INPUT_VISIBLE | GV_INPUT_NO_AUTOSIZE;
  columnField.width = 40;
  GvInputField compute{};
  compute.name = const_cast<wchar_t*>(L"total");
  compute.expression = const_cast<wchar_t*>(L"a < b & \"c\"");
  compute.flags = GV_INPUT_MULTILINE | GV_INPUT_ALIGNMENT;
  GvRichTextSettings rich{};
  rich.setting = 2540;
  rich.computedFields = &compute;
  rich.columnFields = &columnField;
  GvReportRecords records{};
  records.richText = &rich;
  painter_.records = &records;
  painter_.style = 7;
  wcscpy(painter_.report.printerName, L"P & Q");
  // A level left over from earlier work must not shift the document: it still starts at the
  // margin, and the level is 1 afterwards.
  pgvXmlSetLevel(5);
  wchar_t* text = nullptr;
  // The call makes its own writer and hands over the finished text. The length leaves out the
  // terminator, and the caller frees the text to the painter's pool.
  const int length = pgvWriteXmlSource(&painter_, &text);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(length, static_cast<int>(wcslen(text)));
  const std::wstring doc = text;
  KcPoolFree(pool_, text);
  // Searching backwards from position 0 can match only there, so this is a test for the beginning
  // of the document.
  EXPECT_EQ(doc.rfind(L"<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>\n<!DOCTYPE Talvern_eGridvale>\n"
                      L"<Talvern_eGridvale>\n\t<Release>17</Release>\n\t<Gridvale>\n\t\t<units>3</units>\n",
                      0),
            0u);
  // Each fragment may be found anywhere, so order is checked within a fragment and not between
  // them. Neither input field sets a format, and both come out with [general].
  const wchar_t* const parts[] = {
      L"\t\t\t<printername>P &amp; Q</printername>\n",
      L"\t\t\t<printpreviewshowsoutline>no</printpreviewshowsoutline>\n\t\t</print>\n\t\t<richtext>\n",
      // Empty editors still give their bands, with an empty text.
      L"\t<Band>\n\t\t<name>Detail</name>\n\t\t<text></text>\n\t</Band>\n",
      L"\t<Band>\n\t\t<name>Footer</name>\n\t\t<text></text>\n\t</Band>\n\t<Table>\n",
      L"\t<compute>\n\t\t<name>total</name>\n\t\t<visible>0</visible>\n\t\t<lineremove>no</lineremove>\n"
      L"\t\t<multiline>yes</multiline>\n\t\t<width.autosize>yes</width.autosize>\n\t\t<width>0</width>\n"
      L"\t\t<alignment>1</alignment>\n\t\t<format>[general]</format>\n"
      L"\t\t<expression>a &lt; b &amp; &quot;c&quot;</expression>\n\t</compute>\n",
      // Only the table column an input-field column names is written.
      L"\t<column>\n\t\t<name>id</name>\n\t\t<id>1</id>\n\t\t<visible>1</visible>\n",
      L"\t\t<width.autosize>no</width.autosize>\n\t\t<width>40</width>\n\t\t<alignment>0</alignment>\n"
      L"\t\t<tabsequence>1</tabsequence>\n\t\t<format>[general]</format>\n\t</column>\n\t<htmltable>\n",
      L"\t\t<nowrap>yes</nowrap>\n\t</htmltable>\n</Talvern_eGridvale>\n",
  };
  for (const wchar_t* part : parts) EXPECT_NE(doc.find(part), std::wstring::npos) << part;
  EXPECT_EQ(doc.find(L"<id>2</id>"), std::wstring::npos);
  // Lines end in a line feed alone.
  EXPECT_EQ(doc.find(L'\r'), std::wstring::npos);
  EXPECT_EQ(pgvXmlLevel(), 1);
  // The records, settings and data are locals, so the fixture's pointers to them are dropped
  // before they go out of scope.
  painter_.records = nullptr;
  painter_.style = 0;
  layout_.data = nullptr;
}

}  // namespace
