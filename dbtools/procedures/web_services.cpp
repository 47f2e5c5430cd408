// The statements and entries of database web services.
#include "procedures/web_services.h"

#include <vector>

namespace kxdb::procedures {

namespace {

// A name as KcDbQuoteName writes it: bare when it needs no quotes.
std::wstring QuotedName(KcDbTransaction* t, const std::wstring& name) {
  if (t == nullptr || name.empty()) return name;
  std::vector<wchar_t> buffer(name.size() * 2 + 8, L'\0');
  if (!KcDbQuoteName(t, name.c_str(), buffer.data(), static_cast<int>(buffer.size())) || buffer[0] == L'\0')
    return name;
  return buffer.data();
}

}  // namespace

std::wstring QuotedService(const std::wstring& name) {
  std::wstring out = L"\"";
  for (wchar_t c : name) {
    out += c;
    if (c == L'"') out += L'"';
  }
  return out + L"\"";
}

std::wstring DropServiceText(const std::wstring& name) { return L"DROP SERVICE " + QuotedService(name); }

std::wstring DishStatement(KcDbTransaction* t, const ServiceDefinition& d, bool alter) {
  (void)t;
  const std::wstring user = d.user == L"NULL" ? d.user : QuotedName(t, d.user);
  return std::wstring(alter ? L"ALTER" : L"CREATE") + L" SERVICE " + QuotedService(d.name) + L" TYPE 'DISH' GROUP " +
         QuotedService(d.name) + L" FORMAT 'CONCRETE' AUTHORIZATION " + (d.authorization ? L"ON" : L"OFF") +
         L" SECURE " + (d.secure ? L"ON" : L"OFF") + L" USER " + user + L";";
}

std::wstring SoapStatement(KcDbTransaction* t, const ServiceDefinition& d, bool alter) {
  const std::wstring user = d.user == L"NULL" ? d.user : QuotedName(t, d.user);
  std::wstring text = std::wstring(alter ? L"ALTER" : L"CREATE") + L" SERVICE " +
                      QuotedService(d.name + L"/" + d.procedure) + L" TYPE 'SOAP' FORMAT 'CONCRETE'  AUTHORIZATION " +
                      (d.authorization ? L"ON" : L"OFF") + L" SECURE " + (d.secure ? L"ON" : L"OFF") + L" USER " +
                      user + L" AS CALL " + QuotedName(t, d.procedure);
  if (d.hasArguments) text += L" " + d.arguments;
  return text + L";";
}

std::wstring ArgumentText(KCLIST arguments) {
  std::wstring text = L"(";
  bool first = true;
  for (void* item = KcListFirst(arguments); item != nullptr; item = KcListNext(arguments)) {
    const auto* argument = static_cast<const KcDbProcedureArg*>(item);
    if (!first) text += L",";
    first = false;
    const std::wstring name = argument->name != nullptr ? argument->name : L"";
    if (name.empty() || name[0] != L'@') text += L":";
    text += name;
  }
  return text + L")";
}

bool RunServiceStatement(KcDbTransaction* t, const std::wstring& text) {
  if (t == nullptr) return false;
  KcDbExecImmediate(t, text.c_str());
  if (t->errorCode == KC_DB_NO_ROW) KcDbResetError(t);
  return t->errorCode >= 0;
}

std::wstring ServiceUrl(KcDbTransaction* t, bool secure, const std::wstring& name) {
  if (t == nullptr) return std::wstring();
  int32_t flag = secure ? 1 : 0;
  KcDbResetError(t);
  t->requestArg3 = &flag;
  t->requestCode = KC_DB_REQ_WS_BASE_ADDRESS;
  KcDbRequest(t);
  t->requestArg3 = nullptr;
  std::wstring url;
  if (t->errorCode >= 0 && t->answerText != nullptr && t->answerText[0] != L'\0')
    url = std::wstring(t->answerText) + L"/" + name;
  if (t->answerText != nullptr) {
    KcPoolFree(t->pool, t->answerText);
    t->answerText = nullptr;
    t->answer.pointer = nullptr;
  }
  KcDbResetError(t);
  return url;
}

void FreeServiceTexts(KX_DBPainterContext* context, KcDbWebService* entry) {
  if (entry == nullptr) return;
  KCPOOL pool = context != nullptr ? context->pool : nullptr;
  for (wchar_t** text : {&entry->procedure, &entry->user, &entry->texts[0], &entry->texts[1], &entry->texts[2]}) {
    KcPoolFree(pool, *text);
    *text = nullptr;
  }
}

void FreeServiceList(KX_DBPainterContext* context, KCLIST list) {
  if (list == nullptr) return;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list)) {
    FreeServiceTexts(context, static_cast<KcDbWebService*>(item));
    KcPoolFree(context != nullptr ? context->pool : nullptr, item);
  }
  KcListDestroy(list);
}

}  // namespace kxdb::procedures
