// The statements and entries of database web services, shared by their node and editor.
#pragma once

#include <string>

#include "kxdbtools/kxdbtools.h"

namespace kxdb::procedures {

// A service name as the statements write it: between double quotes, quotes inside doubled.
std::wstring QuotedService(const std::wstring& name);
// DROP SERVICE of one service ("name" or "name/procedure").
std::wstring DropServiceText(const std::wstring& name);

// What one save writes.
struct ServiceDefinition {
  std::wstring name;
  std::wstring procedure;
  bool authorization = true;
  bool secure = false;
  std::wstring user;  // the USER clause: a user, or NULL
  bool hasArguments = false;
  std::wstring arguments;  // "(@a,:b)"
};
// The DISH and the SOAP statement of a service, CREATE or ALTER; names that need quotes
// (procedure and user) are quoted as KcDbQuoteName does.
std::wstring DishStatement(KcDbTransaction* t, const ServiceDefinition& d, bool alter);
std::wstring SoapStatement(KcDbTransaction* t, const ServiceDefinition& d, bool alter);
// The argument text of a procedure's arguments (KcDbProcedureArg list): "(" the names
// separated by ",", a name without "@" after ":", ")".
std::wstring ArgumentText(KCLIST arguments);

// Runs one statement at once: true on success (an error 100 counts as success).
bool RunServiceStatement(KcDbTransaction* t, const std::wstring& text);
// The service's address: request 377's base address, "/" and the name; "" without one.
std::wstring ServiceUrl(KcDbTransaction* t, bool secure, const std::wstring& name);

// Frees an entry's five texts (not the entry); frees a list with its entries.
void FreeServiceTexts(KX_DBPainterContext* context, KcDbWebService* entry);
void FreeServiceList(KX_DBPainterContext* context, KCLIST list);

}  // namespace kxdb::procedures
