// The class reader over tool texts made by hand and damaged ones, through the engine and the
// tool's stand-in (jdkfake\bin\javap.exe beside this program, replaying the texts this test
// writes): texts that end early, loops in the ancestry, names that are no Java names, and
// random damage to real-looking texts. Every answer is clean and no tool file stays.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ejb_engine.h"
#include "ejb_reader.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "<missing>";
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(folder + "\\" + name);
      } else {
        DeleteFileA((folder + "\\" + name).c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& text : texts) all += text + "|";
  return all;
}

// A folder of the test's own with the stand-in's recordings (rec) and the engine's current
// folder (work).
class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH + 1];
    GetTempPathA(MAX_PATH + 1, temp);
    base_ = std::string(temp) + "ejbreader_" + std::to_string(GetCurrentProcessId()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    RemoveTree(base_);
    records_ = base_ + "\\rec";
    work_ = base_ + "\\work";
    CreateDirectoryA(base_.c_str(), nullptr);
    CreateDirectoryA(records_.c_str(), nullptr);
    CreateDirectoryA(work_.c_str(), nullptr);
    char current[MAX_PATH + 1];
    GetCurrentDirectoryA(MAX_PATH + 1, current);
    oldCurrent_ = current;
    SetCurrentDirectoryA(work_.c_str());
    SetEnvironmentVariableA("KX_JAVAP_DIR", records_.c_str());
    SetEnvironmentVariableA("KX_JAVAP_LOG", (base_ + "\\log.txt").c_str());
  }

  void TearDown() override {
    SetCurrentDirectoryA(oldCurrent_.c_str());
    SetEnvironmentVariableA("KX_JAVAP_DIR", nullptr);
    SetEnvironmentVariableA("KX_JAVAP_LOG", nullptr);
    RemoveTree(base_);
  }

  // The stand-in's folder of JDK tools beside this program.
  static std::string ToolFolder() {
    char path[MAX_PATH + 1];
    GetModuleFileNameA(nullptr, path, MAX_PATH + 1);
    std::string folder = path;
    folder.resize(folder.rfind('\\') + 1);
    return folder + "jdkfake\\bin\\";
  }

  // The tool's text for a class, as a Windows tool writes it (CR LF).
  void Output(const std::string& javaName, const std::string& text) {
    std::string windows;
    for (const char c : text) {
      if (c == '\n') windows += '\r';
      windows += c;
    }
    WriteFile(records_ + "\\" + javaName + ".out", windows);
  }

  std::string Source(const std::string& proxyName) { return ReadFile(work_ + "\\" + proxyName + ".srx"); }

  // Files of the tool's runs left in the current folder.
  std::vector<std::string> ToolFiles() {
    std::vector<std::string> left;
    for (const std::string& name : FilesIn(work_)) {
      if (EndsWith(name, ".txt") || EndsWith(name, ".er")) left.push_back(name);
    }
    return left;
  }

  // The classes the tool was run for, in order.
  std::vector<std::string> ToolRuns() {
    std::vector<std::string> runs;
    std::istringstream log(ReadFile(base_ + "\\log.txt"));
    for (std::string line; std::getline(log, line);) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      runs.push_back(line.substr(line.rfind(' ') + 1));
    }
    return runs;
  }

  std::string base_, records_, work_, oldCurrent_;
};

// The descriptor form as JDK 17's tool prints a small class.
const char kBean[] =
    "Compiled from \"Bean.java\"\n"
    "public class fz.Bean extends fz.Base implements java.io.Serializable, java.lang.Comparable<fz.Bean> {\n"
    "  public int count;\n"
    "    descriptor: I\n"
    "  public fz.Base[] parts;\n"
    "    descriptor: [Lfz/Base;\n"
    "  public int open;\n"
    "    descriptor: I\n"
    "  public fz.Bean();\n"
    "    descriptor: ()V\n"
    "\n"
    "  public <T extends java.lang.Number> T largest(java.util.List<T>, java.lang.Object...) throws "
    "java/io/IOException, fz.Base;\n"
    "    descriptor: (Ljava/util/List;[Ljava/lang/Object;)Ljava/lang/Number;\n"
    "\n"
    "  public default int f(int[][], java.lang.String[]);\n"
    "    descriptor: ([[I[Ljava/lang/String;)I\n"
    "\n"
    "  public void open() throws java.lang.Throwable;\n"
    "    descriptor: ()V\n"
    "}\n";

// The comment form of old tools.
const char kOldBean[] =
    "Compiled from Bean.java\n"
    "public class fz.Bean extends java.lang.Object implements fz.Base{\n"
    "public int count;\n"
    "  /*   I   */\n"
    "public int values[];\n"
    "  /*   [I   */\n"
    "public fz.Bean();\n"
    "  /*   ()V   */\n"
    "public fz.Base getParts()[] throws java.io.IOException;\n"
    "  /*   ()[Lfz/Base;   */\n"
    "}\n";

const char kBase[] =
    "Compiled from \"Base.java\"\n"
    "public class fz.Base {\n"
    "  public short count;\n"
    "    descriptor: S\n"
    "}\n";

const char kIoException[] =
    "public class java.io.IOException extends java.lang.Exception {\n"
    "  public java.io.IOException();\n"
    "    descriptor: ()V\n"
    "}\n";

const char kNumber[] =
    "public abstract class java.lang.Number implements java.io.Serializable {\n"
    "  public abstract int intValue();\n"
    "    descriptor: ()I\n"
    "}\n";

const char kSerializable[] = "public interface java.io.Serializable {\n}\n";

const char kComparable[] =
    "public interface java.lang.Comparable<T> {\n"
    "  public abstract int compareTo(T);\n"
    "    descriptor: (Ljava/lang/Object;)I\n"
    "}\n";

const char kList[] = "public interface java.util.List<E> {\n}\n";

class ReaderWithClasses : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    Output("fz.Base", kBase);
    Output("java.io.IOException", kIoException);
    Output("java.lang.Number", kNumber);
    Output("java.io.Serializable", kSerializable);
    Output("java.lang.Comparable", kComparable);
    Output("java.util.List", kList);
  }
};

TEST_F(ReaderWithClasses, ReadsTheDescriptorFormOfNewerTools) {
  Output("fz.Bean", kBean);
  EJBProxyEngine engine("", EJBToolSettings{"", ToolFolder(), 60});
  EJBClassRecord* bean = engine.GetOrInspectClass("fz.Bean");
  ASSERT_NE(bean, nullptr) << Joined(engine.Errors());
  EXPECT_EQ(bean->ancestor, "Base");
  EXPECT_EQ(bean->interfaces, (std::vector<std::string>{"Serializable", "Comparable"}));
  EXPECT_EQ(bean->properties,
            (std::map<std::string, std::string>{{"count", "long"}, {"open_j", "long"}, {"parts", "any"}}));
  EXPECT_EQ(bean->arrayElementTypes, std::set<std::string>{"Base"});
  const std::string source = Source("Bean");
  // The field that the ancestor has too is typed as the ancestor's.
  EXPECT_NE(source.find("function int __get_count()  alias for \"R:count,I\"\r\n"), std::string::npos) << source;
  EXPECT_NE(source.find("subroutine  __set_parts( Base parts[])  alias for \"W:parts,[Lfz/Base;\"\r\n"),
            std::string::npos)
      << source;
  EXPECT_NE(source.find("function any __get_parts()  alias for \"R:parts,[Lfz/Base;|Base\"\r\n"), std::string::npos)
      << source;
  EXPECT_NE(source.find("subroutine  Bean()  alias for \"<init>,()V\"\r\n"), std::string::npos) << source;
  // A method type parameter becomes its bound; variable arguments are an array.
  EXPECT_NE(source.find("function Number largest( List List_1, any any_2[]) throws IOException, Base alias for "
                        "\"largest,(Ljava/util/List;[Ljava/lang/Object;)Ljava/lang/Number;\"\r\n"),
            std::string::npos)
      << source;
  // "default" is a modifier of newer tools.
  EXPECT_NE(source.find("function long f( any any_1, string string_2[])  alias for "
                        "\"f,([[I[Ljava/lang/String;)I\"\r\n"),
            std::string::npos)
      << source;
  // A field named like a statement word gets "_j", a method keeps its name; Throwable is the
  // system class throwable.
  EXPECT_NE(source.find("function long __get_open_j()  alias for \"R:open,I\"\r\n"), std::string::npos) << source;
  EXPECT_NE(source.find("subroutine  open() throws throwable alias for \"open,()V\"\r\n"), std::string::npos) << source;
  EXPECT_EQ(ToolFiles(), std::vector<std::string>{});
}

TEST_F(ReaderWithClasses, ReadsTheCommentFormOfOldTools) {
  Output("fz.Bean", kOldBean);
  EJBProxyEngine engine("", EJBToolSettings{"", ToolFolder(), 60});
  EJBClassRecord* bean = engine.GetOrInspectClass("fz.Bean");
  ASSERT_NE(bean, nullptr) << Joined(engine.Errors());
  EXPECT_EQ(bean->ancestor, "nonvisualobject");
  EXPECT_EQ(bean->interfaces, std::vector<std::string>{"Base"});
  EXPECT_TRUE(bean->methodPrototypes.empty());
  const std::string source = Source("Bean");
  const char* const lines[] = {
      "function long __get_count()  alias for \"R:count,I\"\r\n",
      "subroutine  __set_count( long count)  alias for \"W:count,I\"\r\n",
      "function any __get_values()  alias for \"R:values,[I|long\"\r\n",
      "subroutine  __set_values( long values[])  alias for \"W:values,[I\"\r\n",
      // In printed order, with the array after the name.
      "subroutine  Bean()  alias for \"<init>,()V\"\r\n"
      "function any getParts() throws IOException alias for \"getParts,()[Lfz/Base;|Base\"\r\n",
  };
  for (const char* line : lines) EXPECT_NE(source.find(line), std::string::npos) << line << "\n" << source;
  EXPECT_EQ(bean->arrayElementTypes, std::set<std::string>{"Base"});
}

// Older tools label the descriptor "Signature:"; the descriptor form reads it the same way.
TEST_F(ReaderWithClasses, ReadsTheSignatureLabelOfOlderTools) {
  Output("fz.Bean",
         "Compiled from \"Bean.java\"\n"
         "public class fz.Bean extends java.lang.Object{\n"
         "public int count;\n  Signature: I\n"
         "public fz.Bean();\n  Signature: ()V\n"
         "public int getBalance(java.lang.String)   throws java.io.IOException;\n  Signature: (Ljava/lang/String;)I\n"
         "}\n");
  EJBProxyEngine engine("", EJBToolSettings{"", ToolFolder(), 60});
  EJBClassRecord* bean = engine.GetOrInspectClass("fz.Bean");
  ASSERT_NE(bean, nullptr) << Joined(engine.Errors());
  EXPECT_EQ(bean->methodPrototypes["getBalance(Ljava/lang/String;)"].line,
            "function long getBalance( string string_1) throws IOException alias for "
            "\"getBalance,(Ljava/lang/String;)I\"\n");
  EXPECT_EQ(bean->methodPrototypes["Bean()"].line, "subroutine  Bean()  alias for \"<init>,()V\"\n");
  EXPECT_NE(Source("Bean").find("function long __get_count()  alias for \"R:count,I\"\r\n"), std::string::npos);
}

// A class whose tool text says that it and another class extend each other: the ancestor
// walks of the overload choice and of the property types end.
TEST_F(ReaderTest, EndsAncestorWalksThatLoop) {
  Output("fz.A",
         "public class fz.A extends fz.B {\n"
         "  public int x;\n    descriptor: I\n"
         "  public fz.A m();\n    descriptor: ()Lfz/A;\n"
         "  public fz.B m();\n    descriptor: ()Lfz/B;\n"
         "  public java.lang.Object m();\n    descriptor: ()Ljava/lang/Object;\n"
         "}\n");
  Output("fz.B",
         "public class fz.B extends fz.A {\n"
         "  public int x;\n    descriptor: I\n"
         "  public fz.B n();\n    descriptor: ()Lfz/B;\n"
         "}\n");
  EJBProxyEngine engine("", EJBToolSettings{"", ToolFolder(), 60});
  EJBClassRecord* a = engine.GetOrInspectClass("fz.A");
  ASSERT_NE(a, nullptr) << Joined(engine.Errors());
  EXPECT_EQ(a->methodPrototypes.size(), 1u);
  EXPECT_NE(Source("A").find("__get_x()"), std::string::npos);
  EXPECT_FALSE(IsSameOrAncestor(engine, "A", "nothing"));
  EXPECT_TRUE(IsSameOrAncestor(engine, "A", "B"));
}

// Of members that differ only in their return type one stays: the one whose return type is
// the other's ancestor, else the later one of equal types, else the first.
TEST_F(ReaderWithClasses, KeepsOneOverloadPerParameterList) {
  Output("fz.Bean",
         "public class fz.Bean extends fz.Base {\n"
         "  public java.lang.Object clone();\n    descriptor: ()Ljava/lang/Object;\n"
         "  public fz.Bean clone();\n    descriptor: ()Lfz/Bean;\n"
         "  public fz.Base copy();\n    descriptor: ()Lfz/Base;\n"
         "  public fz.Bean copy();\n    descriptor: ()Lfz/Bean;\n"
         "  public fz.Bean back();\n    descriptor: ()Lfz/Bean;\n"
         "  public fz.Base back();\n    descriptor: ()Lfz/Base;\n"
         "  public int same();\n    descriptor: ()I\n"
         "  public int same();\n    descriptor: ()J\n"
         "}\n");
  EJBProxyEngine engine("", EJBToolSettings{"", ToolFolder(), 60});
  EJBClassRecord* bean = engine.GetOrInspectClass("fz.Bean");
  ASSERT_NE(bean, nullptr) << Joined(engine.Errors());
  ASSERT_EQ(bean->methodPrototypes.size(), 4u);
  // java.lang.Object's "any" is no class's proxy: the first stays.
  EXPECT_EQ(bean->methodPrototypes["clone()"].returnType, "any");
  // The ancestor's type wins in either order.
  EXPECT_EQ(bean->methodPrototypes["copy()"].returnType, "Base");
  EXPECT_EQ(bean->methodPrototypes["back()"].line, "function Base back()  alias for \"back,()Lfz/Base;\"\n");
  // With equal return types the later one.
  EXPECT_EQ(bean->methodPrototypes["same()"].line, "function long same()  alias for \"same,()J\"\n");
}

// Texts that end before a token the reader needs, or hold one it cannot take: the class fails
// with the error texts listed (none where the class simply ends early).
TEST_F(ReaderTest, FailsTextsThatEndEarlyOrDoNotFit) {
  struct Case {
    const char* text;
    std::vector<std::string> errors;
  } cases[] = {
      {"", {"Can't get information of fz.Bean"}},
      {"Compiled from \"Bean.java\"\n", {}},
      {"public class", {}},
      {"public class fz.Bean", {}},
      {"public class fz.Other {\n}\n", {"Bad Java class name: fz.Other"}},
      // A field of a class that cannot be inspected: only that class's own text.
      {"public class fz.Bean {\n  public fz.Missing gone;\n    descriptor: Lfz/Missing;\n}\n",
       {"Error: class not found: fz.Missing\n"}},
      {"public class fz.Bean /* a comment that never ends", {}},
      {"public class fz.Bean permits fz.Other {\n}\n", {"Bad Java Description : permits"}},
      {"public class fz.Bean {\n  public int count;\n    descriptor: I\n", {}},
      {"public class fz.Bean {\n  public class {\n", {}},
      {"public class fz.Bean {\n  public int f(int", {}},
      {"public class fz.Bean {\n  public int f(int) throws ;\n    descriptor: ()I\n}\n", {"Bad exception type"}},
      {"public class fz.Bean {\n  public int f(int x);\n    descriptor: (I)I\n}\n", {}},
      {"public class fz.Bean {\n  public int[ count;\n    descriptor: I\n}\n", {}},
      {"public class fz.Bean {\n  public int f(java.util.List<java.lang.String);\n}\n", {}},
      {"public class fz.Bean {\npublic int count;\n/* I\n}\n", {}},
      {"public class fz.Bean {\npublic int f()\n", {}},
      {"public class fz.Bean {\npublic int f() throws ;\n/* ()I */\n}\n", {"Bad exception type"}},
  };
  for (const Case& c : cases) {
    Output("fz.Bean", c.text);
    EJBProxyEngine engine("", EJBToolSettings{"", ToolFolder(), 60});
    EXPECT_EQ(engine.GetOrInspectClass("fz.Bean"), nullptr) << c.text;
    EXPECT_EQ(engine.Errors(), c.errors) << c.text;
    EXPECT_EQ(Source("Bean"), "<missing>") << c.text;
    EXPECT_EQ(ToolFiles(), std::vector<std::string>{}) << c.text;
  }
}

// A token after a parameter list that is neither a word, "throws" nor ";" records "Error" and
// is passed over: the member and the class are still read.
TEST_F(ReaderTest, PassesOverStrayTokensAfterParameters) {
  Output("fz.Bean",
         "public class fz.Bean {\n"
         "  public int f() ) ;\n    descriptor: ()I\n"
         "}\n");
  EJBProxyEngine engine("", EJBToolSettings{"", ToolFolder(), 60});
  EJBClassRecord* bean = engine.GetOrInspectClass("fz.Bean");
  ASSERT_NE(bean, nullptr) << Joined(engine.Errors());
  EXPECT_EQ(engine.Errors(), std::vector<std::string>{"Error"});
  EXPECT_EQ(bean->methodPrototypes["f()"].line, "function long f()  alias for \"f,()I\"\n");
}

// A type name in the tool's text with characters no Java name has never reaches the tool's
// command line or its file names.
TEST_F(ReaderTest, RefusesTypeNamesThatAreNoJavaNames) {
  const char* const names[] = {"..\\..\\evil", "a\"b", "c:x", "fz/../x", ".x"};
  for (const char* name : names) {
    std::string type = name;
    Output("fz.Bean", "public class fz.Bean {\n  public " + type + " f();\n    descriptor: ()V\n}\n");
    DeleteFileA((base_ + "\\log.txt").c_str());
    EJBProxyEngine engine("", EJBToolSettings{"", ToolFolder(), 60});
    EXPECT_EQ(engine.GetOrInspectClass("fz.Bean"), nullptr) << name;
    ASSERT_EQ(engine.Errors().size(), 1u) << name;
    EXPECT_EQ(engine.Errors()[0].rfind("Bad Java class name: ", 0), 0u) << engine.Errors()[0];
    EXPECT_EQ(ToolRuns(), std::vector<std::string>{"fz.Bean"}) << name;
  }
  EXPECT_EQ(FilesIn(base_), (std::vector<std::string>{"log.txt"}));
}

// Random damage to real-looking texts of both forms: every run answers, leaves no tool file,
// and a class read to its end has its proxy source.
TEST_F(ReaderWithClasses, AnswersCleanlyOnDamagedTexts) {
  std::mt19937 random(1234);
  const std::string seeds[] = {
      kBean, kOldBean,
      "public interface fz.Bean<T extends java.lang.Number> extends java.lang.Comparable<T> {\n"
      "  public abstract T get(T[], int...) throws java.io.IOException;\n    descriptor: "
      "([Ljava/lang/Number;[I)Ljava/lang/Number;\n"
      "  public static <C extends java.lang.Comparable<C>> C pick(C, C);\n    descriptor: "
      "(Ljava/lang/Comparable;Ljava/lang/Comparable;)Ljava/lang/Comparable;\n"
      "}\n"};
  const char* const inserts[] = {"<", "<<<<<<<<", ">", "/*", "*/",     "{",     "}",           "(",
                                 ")", ";",        ",", "[",  "throws", "class", "descriptor:", "..."};
  EJBProxyEngine engine("", EJBToolSettings{"", ToolFolder(), 60});
  for (int round = 0; round < 120; ++round) {
    // Each round reads a class of its own name, so that one engine serves them all.
    const std::string name = "fz.Bean" + std::to_string(round);
    std::string text = seeds[round % 3];
    for (size_t at = text.find("fz.Bean"); at != std::string::npos; at = text.find("fz.Bean", at + name.size())) {
      text.replace(at, 7, name);
    }
    switch (round % 4) {
      case 0:
        text.resize(std::uniform_int_distribution<size_t>(0, text.size())(random));
        break;
      case 1:
        for (int drops = 1 + round % 5; drops > 0; --drops) {
          // Drop one token: the text between two white-space runs.
          const size_t from = std::uniform_int_distribution<size_t>(0, text.size() - 1)(random);
          const size_t start = text.find(' ', from);
          if (start == std::string::npos) continue;
          const size_t end = text.find_first_of(" \n", start + 1);
          text.erase(start, end == std::string::npos ? std::string::npos : end - start);
        }
        break;
      default:
        for (int count = 1 + round % 3; count > 0; --count) {
          const size_t at = std::uniform_int_distribution<size_t>(0, text.size())(random);
          text.insert(at, std::string(" ") + inserts[random() % (sizeof(inserts) / sizeof(inserts[0]))] + " ");
        }
        break;
    }
    Output(name, text);
    EJBClassRecord* record = engine.GetOrInspectClass(name);
    EXPECT_EQ(ToolFiles(), std::vector<std::string>{}) << text;
    if (record) {
      EXPECT_NE(Source(record->proxyName), "<missing>") << text;
    }
  }
}

}  // namespace
