// The data-source builder of ADO data sets: the SELECT of a data set named by two texts (its
// connection and its command). A host without a user answers it through kxcommon's dialog
// answerer (kind "ado-dataset", told as "FIRST|SECOND"): the answer is the SELECT, a cancel
// builds none.
#include <cwchar>
#include <string>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxsqlpainter/kxsqlpainter.h"

namespace {

constexpr int kAnswerUnits = 32768;

void Message(wchar_t* error, const wchar_t* text) {
  if (!error) return;
  wcsncpy(error, text, SQ_ERROR_UNITS - 1);
  error[SQ_ERROR_UNITS - 1] = L'\0';
}

}  // namespace

SQAPI wchar_t* WINAPI SqBuildSelect(void* ide, HWND owner, void* pool, void* subPool, const wchar_t* first,
                                    const wchar_t* second, wchar_t* error) {
  (void)ide;
  (void)owner;
  if (error) error[0] = L'\0';
  if (!pool || !first || !second) {
    Message(error, L"The data set is not named.");
    return nullptr;
  }
  try {
    const std::wstring request = std::wstring(first) + L"|" + second;
    std::wstring answer(kAnswerUnits, L'\0');
    int ok = 0;
    if (!KcDialogAsk(L"ado-dataset", request.c_str(), answer.data(), kAnswerUnits, &ok) || ok < 0) {
      Message(error, L"No provider describes the data set.");
      return nullptr;
    }
    if (!ok) return nullptr;
    answer.resize(wcsnlen(answer.c_str(), answer.size()));
    return KcPoolStrDup(static_cast<KCPOOL>(pool), answer.c_str(), static_cast<KCSUBPOOL>(subPool));
  } catch (...) {
    Message(error, L"The data set could not be described.");
    return nullptr;
  }
}
