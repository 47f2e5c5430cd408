// The quick-select step of the SQL painter: a SELECT chosen in one step from the tables of
// the connection. A host without a user answers it through kxcommon's dialog answerer (kind
// "quick-select", told the option as "0" or "1"): the answer is the SELECT, a cancel gives
// none.
#include <cwchar>
#include <string>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxsqlpainter/kxsqlpainter.h"

namespace {

constexpr int kAnswerUnits = 32768;

}  // namespace

SQAPI wchar_t* WINAPI SqRunSelectWizard(void* ide, HWND owner, int reserved, void* pool, void* subPool, int option) {
  (void)ide;
  (void)owner;
  (void)reserved;
  if (!pool) return nullptr;
  try {
    std::wstring answer(kAnswerUnits, L'\0');
    int ok = 0;
    if (!KcDialogAsk(L"quick-select", option ? L"1" : L"0", answer.data(), kAnswerUnits, &ok) || ok <= 0)
      return nullptr;
    answer.resize(wcsnlen(answer.c_str(), answer.size()));
    if (answer.empty()) return nullptr;
    return KcPoolStrDup(static_cast<KCPOOL>(pool), answer.c_str(), static_cast<KCSUBPOOL>(subPool));
  } catch (...) {
    return nullptr;
  }
}
