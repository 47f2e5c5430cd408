// A graphic select given the retrieval arguments of a parameter text: the groups added, the
// items refused, the texts left alone.
#include <kxcommon/kc_pool.h>
#include <kxsqlpainter/kxsqlpainter.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The rewritten text, or "<none>".
std::wstring Rewritten(const wchar_t* parameters, const wchar_t* text) {
  wchar_t* out = SqRewriteSelect(parameters, nullptr, text);
  const std::wstring result = out ? out : L"<none>";
  if (out) KcDelete(out);
  return result;
}

}  // namespace

TEST(SelectRewrite, ParametersBecomeArgumentGroups) {
  const wchar_t* select = L"KXSELECT(TABLE(NAME=\"employee\") COLUMN(NAME=\"employee.emp_id\"))";
  const struct {
    const wchar_t* parameters;
    const wchar_t* text;
    std::wstring want;
  } cases[] = {
      {L"dept=number", select,
       L"KXSELECT(TABLE(NAME=\"employee\") COLUMN(NAME=\"employee.emp_id\") ARG(NAME=\"dept\" TYPE=number))"},
      {L" dept = number ;\r\nwho=StringList", select,
       L"KXSELECT(TABLE(NAME=\"employee\") COLUMN(NAME=\"employee.emp_id\") ARG(NAME=\"dept\" TYPE=number) "
       L"ARG(NAME=\"who\" TYPE=StringList))"},
      // An argument the text has already, twice over in the list, stays one.
      {L"dept=number;dept=string", L"kxselect(TABLE(NAME=\"t\") ARG(NAME=\"dept\" TYPE=number)) \r\n", L"<none>"},
      {L"dept=number;x=date", L"KXSELECT(TABLE(NAME=\"t\") ARG(NAME=\"dept\" TYPE=number))",
       L"KXSELECT(TABLE(NAME=\"t\") ARG(NAME=\"dept\" TYPE=number) ARG(NAME=\"x\" TYPE=date))"},
      // Items that would change the text's syntax are left out.
      {L"a\"b=number;c=number) DROP;d e=string;f=;=number;g", select, L"<none>"},
      {L"", select, L"<none>"},
      {L"dept=number", L"select emp_id from employee", L"<none>"},
      {L"dept=number", L"KXSELECT(TABLE(NAME=\"t\")", L"<none>"},
      {L"dept=number", L"KXSELECT(TABLE(NAME=\"t\")) x)", L"<none>"},
      // Brackets and quotes in quoted texts are no ends.
      {L"dept=number", L"KXSELECT(TABLE(NAME=\"a)~\"b\"))",
       L"KXSELECT(TABLE(NAME=\"a)~\"b\") ARG(NAME=\"dept\" TYPE=number))"},
      {L"dept=number", L"", L"<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Rewritten(c.parameters, c.text), c.want) << c.parameters << " | " << c.text;
  EXPECT_EQ(Rewritten(nullptr, select), L"<none>");
  EXPECT_EQ(Rewritten(L"dept=number", nullptr), L"<none>");
}
