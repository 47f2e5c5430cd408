// The routines the Korlang benchmarks compile: declarations, assignments, loops, choices,
// a call and exception handling, 40 lines each.
#pragma once

#include <iterator>
#include <string>

namespace kxbench {

// Appends one function at a time to a source text by putting a numbered name in front of a fixed
// body, so calls with successive numbers build a source of any length. Routines differ only in
// their number, which keeps the names distinct. No class block and no of_scale are written,
// although the body calls it.
constexpr int kRoutineLines = 40;

// Appends routine number `r` (f_work_R, calling this.of_scale) with CR LF line ends.
inline void AppendKorlangRoutine(std::wstring& s, int r) {
  static const wchar_t* const kBody[] = {
      L" (long al_count, string as_name)\r\n",
      L"long ll_i, ll_total = 0\r\n",
      L"string ls_text = \"routine ~\"quoted~\" text\"\r\n",
      L"decimal ld_rate = 12.75\r\n",
      L"date ld_day = 2024-02-29\r\n",
      L"// a line comment\r\n",
      L"for ll_i = 1 to al_count step 2\r\n",
      L"\tll_total = ll_total + ll_i * 3 - (ll_i / 2) ^ 2\r\n",
      L"\tif ll_total > 1000 and not (ll_i = 7) then\r\n",
      L"\t\tll_total = ll_total - 500\r\n",
      L"\telseif ll_total < 0 or ll_i <> 3 then\r\n",
      L"\t\tll_total = 0\r\n",
      L"\telse\r\n",
      L"\t\tll_total++\r\n",
      L"\tend if\r\n",
      L"next\r\n",
      L"do while ll_total > 100\r\n",
      L"\tll_total -= 10\r\n",
      L"loop\r\n",
      L"choose case ll_total\r\n",
      L"\tcase 1, 2\r\n",
      L"\t\tls_text = as_name + \" small\"\r\n",
      L"\tcase 3 to 10\r\n",
      L"\t\tls_text = as_name + \" medium\"\r\n",
      L"\tcase is > 10\r\n",
      L"\t\tls_text = as_name + \" large\"\r\n",
      L"\tcase else\r\n",
      L"\t\tls_text = \"\"\r\n",
      L"end choose\r\n",
      L"try\r\n",
      L"\tll_total = this.of_scale(ll_total, ld_rate)\r\n",
      L"catch (runtimeerror lre_error)\r\n",
      L"\tll_total = -1\r\n",
      L"finally\r\n",
      L"\tll_i = 0\r\n",
      L"end try\r\n",
      L"/* a block comment */\r\n",
      L"return ll_total\r\n",
      L"end function\r\n",
      L"\r\n",
  };
  // Each entry ends exactly one line, the first finishing the header line, so the entry count is
  // the line count. Adding or removing an entry means changing kRoutineLines too.
  static_assert(std::size(kBody) == kRoutineLines, "a routine's lines");
  // For r = 7 the first line becomes "function long f_work_7 (long al_count, string as_name)".
  s += L"function long f_work_";
  s += std::to_wstring(r);
  for (const wchar_t* line : kBody) s += line;
}

}  // namespace kxbench
