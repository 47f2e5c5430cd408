// Graph objects compiled from random attribute texts: real attribute names with random
// values (quotes, tildes, long and negative numbers, empty texts, unknown words, nested
// parentheses) through the engine's compile entry. Each report either compiles or is
// refused with an error text; a compiled one writes a syntax that compiles again to the
// same text and describes every attribute the same way, and its graph is built from the
// report's rows and painted. GV_FUZZ_SEED and GV_FUZZ_ROUNDS run other or longer series.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <random>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "expr/syntax_context.h"
#include "graph/graph_handles.h"
#include "graph/tests/graph_canvas.h"
#include "kxcommon/kc_pool.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/modify.h"
#include "model/report_syntax.h"

namespace {

const wchar_t kHead[] =
    L"release 17;\r\n"
    L"gridvale(units=1)\r\n"
    L"detail(height=200)\r\n"
    L"table(column=(type=char(10) name=dept dbname=\"dept\") column=(type=number name=amount dbname=\"amount\"))\r\n";
const wchar_t kRows[] = L"data(\"a\" 1, \"b\" 2, \"a\" 3, \"c\" 4)\r\n";
const wchar_t kPlace[] = L"graph(band=detail name=g x=\"10\" y=\"20\" height=\"150\" width=\"300\"";

struct Compiled {
  GVInstance* instance = nullptr;
  std::wstring error;
  explicit Compiled(const std::wstring& source) {
    wchar_t buffer[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), buffer, nullptr, nullptr);
    buffer[GV_SYNTAX_ERROR_SIZE - 1] = L'\0';
    error = buffer;
  }
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
  ~Compiled() {
    if (instance) gvDestroyInstance(instance);
  }
  std::wstring Written() const {
    wchar_t* text = gvWriteReportSyntax(instance, nullptr);
    if (!text) return L"<none>";
    std::wstring result(text);
    KcPoolFree(instance->pool, text);
    return result;
  }
  std::wstring Describe(const std::wstring& request) const {
    wchar_t* answer = Get_Describe(instance, request.c_str());
    if (!answer) return L"<null>";
    std::wstring text(answer);
    KcPoolFree(instance->pool, answer);
    return text;
  }
};

std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// The line of the written syntax that holds the graph object.
std::wstring graphSection(const std::wstring& syntax) {
  const size_t at = syntax.find(L"\ngraph(");
  if (at == std::wstring::npos) return L"";
  const size_t end = syntax.find(L"\r\n", at + 1);
  return syntax.substr(at + 1, end == std::wstring::npos ? std::wstring::npos : end - at - 1);
}

// Every attribute name the graph object lists, from a compiled object's describe.
std::vector<std::wstring> attributeNames() {
  Compiled base(std::wstring(kHead) + kPlace + L")\r\n" + kRows);
  EXPECT_NE(base.instance, nullptr) << narrow(base.error);
  std::vector<std::wstring> names;
  if (!base.instance) return names;
  const std::wstring list = base.Describe(L"g.attributes");
  size_t at = 0;
  while (at <= list.size()) {
    size_t end = list.find(L'\t', at);
    if (end == std::wstring::npos) end = list.size();
    if (end > at) names.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

class Values {
 public:
  explicit Values(uint32_t seed) : random_(seed) {}
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  std::wstring Digits(size_t count) {
    std::wstring text;
    for (size_t i = 0; i < count; ++i) text += static_cast<wchar_t>(L'0' + Below(10));
    return text;
  }

  std::wstring Word() {
    static const wchar_t* const words[] = {L"dept",          L"amount", L"yes",  L"no",      L"graph",  L"nothing",
                                           L"sum",           L"for",    L"all",  L"~",       L"detail", L"page",
                                           L"QQQ",           L"x",      L"null", L"0x1F",    L"1e999",  L"-",
                                           L"\u00e9t\u00e9", L"a.b.c",  L"~t",   L"'single'"};
    return words[Below(sizeof(words) / sizeof(words[0]))];
  }

  // An expression-like text for inside quotes.
  std::wstring Inner(int depth) {
    switch (Below(depth > 3 ? 6 : 10)) {
      case 0:
        return L"";
      case 1:
        return Digits(1 + Below(40));
      case 2:
        return L"-" + Digits(1 + Below(12));
      case 3:
        return Word();
      case 4:
        return L"~\"" + Word() + L"~\"";
      case 5:
        return L"~~" + Word() + L"~";
      case 6:
        return L"(" + Inner(depth + 1) + L")";
      case 7:
        return L"sum(" + Inner(depth + 1) + L" for graph)";
      case 8:
        return Inner(depth + 1) + L"," + Inner(depth + 1);
      default:
        return Inner(depth + 1) + L" + " + Inner(depth + 1);
    }
  }

  // A value that most attributes take: a quoted number, text or expression.
  std::wstring Plausible() {
    switch (Below(9)) {
      case 0:
        return L"\"" + Digits(1 + Below(4)) + L"\"";
      case 1:
        return L"\"-" + Digits(1 + Below(4)) + L"\"";
      case 2:
        return L"\"" + Digits(1 + Below(3)) + L"." + Digits(1 + Below(3)) + L"\"";
      case 3:
        return L"\"dept\"";
      case 4:
        return L"\"sum(amount for graph)\"";
      case 5:
        return L"\"Q~\"" + Digits(1) + L"~\" ~~ ~t end\"";
      case 6:
        return L"\"if(amount > " + Digits(1) + L", 1, 0)\"";
      case 7:
        return Digits(1 + Below(3));
      default:
        return L"\"(((" + Digits(2) + L")))\"";
    }
  }

  std::wstring Value() {
    if (Below(2) == 0) return Plausible();
    switch (Below(14)) {
      case 0:
        return L"\"\"";
      case 1:
        return Digits(1 + Below(60));  // long numbers
      case 2:
        return L"-" + Digits(1 + Below(20));
      case 3:
        return L"\"" + Digits(1 + Below(30)) + L"." + Digits(1 + Below(30)) + L"\"";
      case 4:
        return Word();
      case 5:
        return L"\"" + Word() + L"~\"" + Word() + L"\"";  // a tilde-quoted quote
      case 6:
        return L"\"~\"";  // an unfinished escape: the text runs on
      case 7:
        return L"(" + Value() + L" " + Value() + L")";  // nested parentheses
      case 8:
        return L"((((" + Digits(3) + L"))))";
      case 9:
        return L"\"" + Inner(0) + L"\"";
      case 10:
        return L"\"" + Inner(0) + L"\t" + Word() + L"\"";
      case 11:
        return L"'" + Inner(0) + L"'";
      case 12:
        return L"(";  // unbalanced
      default:
        return L"\"-" + Digits(1 + Below(10)) + L"\"";
    }
  }

  std::wstring Name(const std::vector<std::wstring>& names) {
    std::wstring name = Below(12) == 0 ? Word() + L"." + Word() : names[Below(names.size())];
    if (Below(4) == 0)
      for (wchar_t& c : name) c = static_cast<wchar_t>(towupper(c));
    return name;
  }

 private:
  std::mt19937 random_;
};

TEST(GraphGobFuzz, RandomAttributeTextsCompileOrAreRefusedAndRoundTrip) {
  gvModuleInit(GetModuleHandleW(nullptr));  // the graphs' hidden report windows
  const std::vector<std::wstring> names = attributeNames();
  ASSERT_GT(names.size(), 100u);
  const char* seedText = getenv("GV_FUZZ_SEED");
  const uint32_t seed = seedText ? static_cast<uint32_t>(atol(seedText)) : 4242;
  Values values(seed);
  int compiled = 0, refused = 0, painted = 0;
  const char* roundsText = getenv("GV_FUZZ_ROUNDS");
  const int rounds = roundsText ? atoi(roundsText) : 600;
  for (int round = 0; round < rounds; ++round) {
    std::wstring section = kPlace;
    std::vector<std::wstring> given;
    const size_t count = 1 + values.Below(6);
    for (size_t i = 0; i < count; ++i) {
      const std::wstring name = values.Name(names);
      given.push_back(name);
      section += L" " + name;
      if (values.Below(25) != 0) section += L"=" + values.Value();  // sometimes no value at all
    }
    section += L")\r\n";
    const std::wstring source = std::wstring(kHead) + section + kRows;
    SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round) + ": " + narrow(section));
    Compiled first(source);
    if (!first.instance) {
      ++refused;
      EXPECT_FALSE(first.error.empty());
      continue;
    }
    ++compiled;
    const std::wstring written = first.Written();
    const std::wstring graph = graphSection(written);
    ASSERT_FALSE(graph.empty()) << narrow(written);
    Compiled again(written);
    ASSERT_NE(again.instance, nullptr) << narrow(again.error) << "\n" << narrow(graph);
    EXPECT_EQ(narrow(graphSection(again.Written())), narrow(graph));
    for (const std::wstring& name : given) {
      const std::wstring request = L"g." + name;
      EXPECT_EQ(narrow(again.Describe(request)), narrow(first.Describe(request))) << narrow(request);
    }
    EXPECT_EQ(narrow(again.Describe(L"g.attributes")), narrow(first.Describe(L"g.attributes")));
    // The graph is built from the rows with whatever the attributes say, and painted.
    ASSERT_EQ(first.instance->report->InitData(), 1);
    if (void* built = first.instance->report->GraphByName(L"g")) {
      Canvas canvas(300, 150);
      EXPECT_EQ(bgrPaint(static_cast<BGRGRAPH*>(built), canvas.dc(), 0, 0, 300, 150), 0);
      ++painted;
    }
  }
  if (getenv("GV_FUZZ_ROUNDS")) printf("compiled %d refused %d painted %d\n", compiled, refused, painted);
  // The mix reaches both outcomes.
  EXPECT_GT(compiled, 50);
  EXPECT_GT(refused, 50);
  EXPECT_GT(painted, 50);
}

// Found by the fuzz: a negative tab sequence compiled and was described, but the writer
// leaves it out (sequences run from 1, 0 being out of the tab order, and modify refuses
// a negative one), so the written report read back with another value. It is kept as 0.
TEST(GraphGobFuzz, ANegativeTabSequenceIsOutOfTheTabOrderAndReadsBackSo) {
  struct Case {
    const wchar_t* given;
    const char* written;  // as written, "" for none
    const char* described;
  };
  const Case cases[] = {
      {L" tabsequence=-58", "", "0"},
      {L" tabsequence=-32768", "", "0"},
      {L" tabsequence=7", " tabsequence=7 ", "7"},
      {L" tabsequence=0", "", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.given));
    Compiled first(std::wstring(kHead) + kPlace + c.given + L")\r\n" + kRows);
    ASSERT_NE(first.instance, nullptr) << narrow(first.error);
    const std::string section = narrow(graphSection(first.Written()));
    if (c.written[0]) {
      EXPECT_NE(section.find(c.written), std::string::npos) << section;
    } else {
      EXPECT_EQ(section.find("tabsequence"), std::string::npos) << section;
    }
    Compiled again(first.Written());
    ASSERT_NE(again.instance, nullptr) << narrow(again.error);
    EXPECT_EQ(narrow(first.Describe(L"g.tabsequence")), c.described);
    EXPECT_EQ(narrow(again.Describe(L"g.tabsequence")), c.described);
  }
  // Modify takes 0-32766 only and leaves a refused value as it was.
  Compiled report(std::wstring(kHead) + kPlace + L" tabsequence=4)\r\n" + kRows);
  ASSERT_NE(report.instance, nullptr);
  wchar_t* refused = gvModify(report.instance->report, L"g.tabsequence='-3'");
  EXPECT_NE(refused, nullptr);
  if (refused) KcPoolFree(report.instance->pool, refused);
  EXPECT_EQ(narrow(report.Describe(L"g.tabsequence")), "4");
}

}  // namespace
