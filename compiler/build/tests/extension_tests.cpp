// The extension description reader and the sources made from it: the grammar's accepted
// and rejected lines, the class records it keeps, the exact generated text, and random
// descriptions read within their length.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "build/cm_extension.h"

namespace {

bool Read(const std::wstring& text, std::vector<cm_ext_class>& classes) {
  return cm_ext_read_description(text.data(), text.size(), classes);
}

// What the reader kept, one line per class: name, ancestor, entry, then kind:name|rest
// per member.
std::vector<std::wstring> Summary(const std::vector<cm_ext_class>& classes) {
  std::vector<std::wstring> lines;
  for (const cm_ext_class& c : classes) {
    std::wstring line = c.name + L" " + c.ancestor + L" " + c.entry;
    for (const cm_ext_member& m : c.members) line += L" " + std::to_wstring(m.kind) + L":" + m.name + L"|" + m.rest;
    lines.push_back(line);
  }
  return lines;
}

TEST(ExtensionDescription, AcceptedDescriptions) {
  const struct {
    const wchar_t* text;
    std::vector<std::wstring> classes;
  } cases[] = {
      {L"", {}},
      {L"\n\nclass U_One from UserObject\nend class\n", {L"u_one userobject u_one.udo"}},
      {L"class n_a from nonvisualobject\nFUNCTION Integer F_One(integer a, ref long b)\nend CLASS\n",
       {L"n_a nonvisualobject n_a.udo 0:f_one| Integer F_One(integer a, ref long b)"}},
      {L"class n_a from nonvisualobject\nfunction VOID s_x ( )\nsubroutine s_y\nevent long e_z(long v)\n"
       L"event void e_w\nend class",
       {L"n_a nonvisualobject n_a.udo 1:s_x| s_x ( ) 1:s_y| s_y 2:e_z| long e_z(long v) 1:e_w| e_w"}},
      // Named in the forward section and again: one record, the first ancestor kept.
      {L"forward\nclass n_b from nonvisualobject\nclass\nclass n_c\nend forward\nclass N_B from userobject\n"
       L"subroutine s\nend class\n",
       {L"n_b nonvisualobject n_b.udo 1:s| s"}},
      // A class line with more after its ancestor names the class but opens no section.
      {L"class n_d from nonvisualobject extra\nglobalfunctions\nfunction long f_g(long x)\n"
       L"function long f_h()\nfunction long f_g(string s)\nend globalfunctions\n",
       {L"n_d nonvisualobject n_d.udo",
        L"f_g function_object f_g.fun 3:f_g| long f_g(long x) 3:f_g| long f_g(string s)",
        L"f_h function_object f_h.fun 3:f_h| long f_h()"}},
      // A section still open at the end keeps what it read.
      {L"class n_e from nonvisualobject\nsubroutine s\n", {L"n_e nonvisualobject n_e.udo 1:s| s"}},
  };
  for (const auto& c : cases) {
    std::vector<cm_ext_class> classes;
    EXPECT_TRUE(Read(c.text, classes)) << c.text;
    EXPECT_EQ(Summary(classes), c.classes) << c.text;
  }
}

TEST(ExtensionDescription, RejectedDescriptions) {
  const wchar_t* const cases[] = {
      L"   \n",                                                                 // only spaces
      L"function long f()\n",                                                   // outside a section
      L"end class\n",                                                           // nothing to close
      L"class n_x from nonvisualobject\nend forward\n",                         // the wrong section closed
      L"class n_x from nonvisualobject\nend class extra\n",                     // more after end
      L"class n_x from nonvisualobject\nforward\n",                             // a section in a section
      L"forward extra\n",                                                       // more after forward
      L"class n_x notfrom nonvisualobject\n",                                   // no from
      L"class n_x from\n",                                                      // no ancestor
      L"class n_x from 12\n",                                                   // the ancestor a number
      L"class abcdefghijabcdefghijabcdefghijabcdefghijx from userobject\n",     // a name of 41
      L"class 9x from userobject\n",                                            // not a word
      L"forward\nclass n_x from userobject more\nend forward\n",                // more in the forward section
      L"forward\nsubroutine s\nend forward\n",                                  // a member there
      L"class n_x from userobject\nfunction\nend class\n",                      // no type
      L"class n_x from userobject\nfunction long\nend class\n",                 // no name
      L"class n_x from userobject\nfunction long (\nend class\n",               // the name not a word
      L"class n_x from userobject\nsubroutine s\nevent long S()\nend class\n",  // an event of a member's name
      L"globalfunctions\nsubroutine s\nend globalfunctions\n",                  // only functions there
      L"globalfunctions\nfunction long f()\nfunction long F(long a)\n",         // the same global twice in a row
      L"class n_x from userobject\r\nend class\r\n",                            // carriage returns end the words
      L"class n_x from userobject\nclass n_y from userobject\n",                // a class line in a class section
  };
  for (const wchar_t* text : cases) {
    std::vector<cm_ext_class> classes;
    EXPECT_FALSE(Read(text, classes)) << text;
  }
}

TEST(ExtensionDescription, GeneratedSources) {
  std::vector<cm_ext_class> classes;
  ASSERT_TRUE(
      Read(L"class U_Ext from userobject\nfunction integer f_one(integer a)\nfunction void s_two()\n"
           L"event long e_three(long b)\nevent long e_four\nend class\n"
           L"globalfunctions\nfunction long F_G(long x)\nend globalfunctions\n",
           classes));
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_EQ(cm_ext_class_source(classes[0], L"ext.dll"),
            L"forward\nglobal type u_ext from userobject\nend type\nend forward\n\n"
            L"global type u_ext from userobject native \"ext.dll\"\n"
            L"public function  integer f_one(integer a)\n"
            L"public subroutine  s_two()\n"
            L"event type  long e_three(long b)\n"
            L"event  long e_four\n"
            L"integer width = 400\ninteger height = 200\n"
            L"end type\n\n"
            L"global u_ext u_ext\n\n"
            L"on u_ext.create\ncall super::create\nTriggerEvent( this, \"constructor\" )\nend on\n\n"
            L"on u_ext.destroy\nTriggerEvent( this, \"destructor\" )\ncall super::destroy\nend on\n\n");
  EXPECT_EQ(cm_ext_class_source(classes[1], L"ext.dll"),
            L"global type f_g from function_object native \"ext.dll\"\nend type\n\n"
            L"forward prototypes\nglobal function  long F_G(long x)\nend prototypes\n\n");
}

// Random descriptions of the grammar's pieces: the reader looks only at the length it is
// given (the unit behind it is no line end and would extend the last line), keeps only
// word names and makes a source of each class.
TEST(ExtensionDescription, RandomDescriptions) {
  const std::vector<std::wstring> pieces = {
      L"class ", L"function ", L"subroutine ", L"event ", L"end ",        L"forward", L"globalfunctions",
      L"from ",  L"void ",     L"long ",       L"n_a ",   L"userobject ", L"(",       L")",
      L",",      L"\n",        L"\r",          L"\t",     L" ",           L"9",       L"\u00e9",
      L"x#$%-_", L"["};
  std::mt19937 random(48);
  for (int round = 0; round < 3000; ++round) {
    std::wstring text;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    std::wstring padded = text + L"x more words behind the length";
    std::vector<cm_ext_class> classes, again;
    const bool read = cm_ext_read_description(padded.data(), text.size(), classes);
    EXPECT_EQ(Read(text, again), read) << round;
    EXPECT_EQ(Summary(classes), Summary(again)) << round;
    for (const cm_ext_class& c : classes) {
      EXPECT_FALSE(c.name.empty());
      EXPECT_LE(c.name.size(), 40u);
      EXPECT_EQ(cm_ext_class_source(c, L"x.dll").rfind(c.function ? L"global type " : L"forward\n", 0), 0u);
    }
  }
}

}  // namespace
