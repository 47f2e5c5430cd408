// The proxy source writer and the error file, read back byte for byte: a proxy of an
// interface without members, one with field accessors only, one with everything, and the
// error texts one after another with the tool's own line ends kept.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ejb_engine.h"
#include "kxsupport/temp.h"

namespace {

using kxsupport::ReadFileBytes;

// Each test writes in a folder of its own, its current folder while it runs.
class WriterTest : public ::testing::Test {
 protected:
  // The proxy and error files are read back by bare names, so the process's current folder is
  // moved to one made for this test. The process id and the test's name keep runs side by side
  // apart. The record gets the fields the tests share, and a test adds only its own properties and
  // array types.
  void SetUp() override {
    char temp[MAX_PATH + 1];
    // GetTempPathA ends its result with a backslash, so the folder's name is appended directly.
    GetTempPathA(MAX_PATH + 1, temp);
    folder_ = std::string(temp) + "ejbwriter_" + std::to_string(GetCurrentProcessId()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The result is not checked: the call also fails for a folder that already exists, and the
    // asserted change of folder below shows whether there is one to use.
    CreateDirectoryA(folder_.c_str(), nullptr);
    char current[MAX_PATH + 1];
    GetCurrentDirectoryA(MAX_PATH + 1, current);
    oldCurrent_ = current;
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
    record_.engine = &engine_;
    record_.javaName = "orders.Thing";
    record_.proxyName = "kx_Thing";
    record_.ancestor = "nonvisualobject";
  }

  void TearDown() override {
    // Windows does not remove a folder that is a process's current one, so the old one is restored
    // before the clean-up.
    SetCurrentDirectoryA(oldCurrent_.c_str());
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder_ + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      // The pattern also finds "." and "..", on which DeleteFileA just fails. Folders inside are
      // not removed, so a test that made one would leave its own folder behind.
      do {
        DeleteFileA((folder_ + "\\" + found.cFileName).c_str());
      } while (FindNextFileA(search, &found));
      // The open search holds a handle on the folder, so it is closed before the removal.
      FindClose(search);
    }
    RemoveDirectoryA(folder_.c_str());
  }

  EJBProxyEngine engine_{"kx_", EJBToolSettings{}};
  EJBClassRecord record_;
  std::string folder_, oldCurrent_;
};

// The text stops inside the variables section, so each expected file goes on from there and brings
// its own "end variables". The space before the last line end is part of the compared bytes.
const char kHead[] =
    "$KXExportHeader$kx_Thing.srx\r\n"
    "$KXExportComments$Java Proxy for class: orders.Thing\r\n"
    "global type kx_Thing from nonvisualobject\r\n"
    "end type\r\n"
    "\r\n"
    "type variables\r\n"
    " protected:\r\n"
    "string kx_Thing_javaname= \"orders.Thing\" \r\n";

TEST_F(WriterTest, InterfaceWithoutMembersEndsAfterItsVariables) {
  // With neither methods nor accessors the prototypes section is left out altogether, not written
  // empty.
  WriteProxySource(record_, "", "");
  EXPECT_EQ(ReadFileBytes(L"kx_Thing.srx"), std::string(kHead) + "end variables\r\n\r\n");
}

TEST_F(WriterTest, FieldAccessorsOnlyHaveNoPublicPrototypes) {
  record_.properties = {{"count", "long"}};
  const std::string accessors =
      "function long __get_count()  alias for \"R:count,I\"\n"
      "subroutine  __set_count( long count)  alias for \"W:count,I\"\n";
  WriteProxySource(record_, "", accessors);
  // The private part closes with an empty line even though no public part follows it, and "end
  // prototypes" has no line end.
  EXPECT_EQ(ReadFileBytes(L"kx_Thing.srx"), std::string(kHead) +
                                                "\r\n"
                                                " public:\r\n"
                                                "indirect long count { __set_count(*value), __get_count() }\r\n"
                                                "end variables\r\n"
                                                "\r\n"
                                                "forward prototypes\r\n"
                                                " private:\r\n"
                                                "function long __get_count()  alias for \"R:count,I\"\r\n"
                                                "subroutine  __set_count( long count)  alias for \"W:count,I\"\r\n"
                                                "\r\n"
                                                "end prototypes");
}

TEST_F(WriterTest, FullProxyNamesArraysPropertiesAndPrototypes) {
  record_.arrayElementTypes = {"kx_Thing", "kx_Item"};
  // Two properties that differ only in case get variables (and accessors) of their own.
  record_.properties = {{"value", "string"}, {"Value", "string"}, {"parts", "any"}};
  const std::string methods =
      "subroutine  kx_Thing()  alias for \"<init>,()V\"\n"
      "function long getBalance( string string_1) throws RemoteException alias for "
      "\"getBalance,(Ljava/lang/String;)I\"\n";
  // Accessor prototypes are passed for parts alone, yet all three properties get an indirect line:
  // those come from the record, the prototypes from the passed texts. The accessors are the last
  // argument but stand first in the file.
  WriteProxySource(record_, methods, "function any __get_parts()  alias for \"R:parts,[I|long\"\n");
  // Both lists come out in byte order, not as given: kx_Item before kx_Thing, and Value, parts,
  // value because capitals sort first. The later of the two names equal but for case gets the
  // suffix, so value becomes value_1.
  EXPECT_EQ(ReadFileBytes(L"kx_Thing.srx"),
            std::string(kHead) +
                "kx_Item i__kx_Thing__kx_Item\r\n"
                "kx_Thing i__kx_Thing__kx_Thing\r\n"
                "\r\n"
                " public:\r\n"
                "indirect string Value { __set_Value(*value), __get_Value() }\r\n"
                "indirect any parts { __set_parts(*value), __get_parts() }\r\n"
                "indirect string value_1 { __set_value_1(*value), __get_value_1() }\r\n"
                "end variables\r\n"
                "\r\n"
                "forward prototypes\r\n"
                " private:\r\n"
                "function any __get_parts()  alias for \"R:parts,[I|long\"\r\n"
                "\r\n"
                " public:\r\n"
                "subroutine  kx_Thing()  alias for \"<init>,()V\"\r\n"
                "function long getBalance( string string_1) throws RemoteException alias for "
                "\"getBalance,(Ljava/lang/String;)I\"\r\n"
                "end prototypes");
}

TEST_F(WriterTest, ErrorFileHoldsTheTextsOneAfterAnother) {
  // A text without a line end gets none added, so the next one follows on the same line, as in
  // "Bad exception typeError".
  engine_.RecordError("Bad exception type");
  engine_.RecordError("Error");
  engine_.RecordError("Error: class not found: a.B\r\n");
  // The lone LF here becomes CR LF in the file, while the CR LF of the text before stays a single
  // CR LF.
  engine_.RecordError("warning\nCan't get information of a.C");
  WriteErrorFile(engine_);
  EXPECT_EQ(ReadFileBytes(L"ejbproxies.err"),
            "Bad exception typeErrorError: class not found: a.B\r\nwarning\r\nCan't get information of a.C");
}

}  // namespace
