// CDBProfile: one database connection profile (the DBMS, database, user and log-on names
// and their passwords, server, DBMS parameter string and switches) over the profile base.
// It knows which properties hold secrets (whole password values, and the password after a
// marker such as "PWD=" inside "DBParm"), answers the generic names "UserId", "Password"
// and "DSN" from where its DBMS keeps them (GetProperty kind 2), reads profiles whose names
// end in " (Shared)" from the shared profile file (they are neither saved nor deleted), and
// reads and writes profile files (profile_file.h).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "base/profile_base.h"

namespace kxsrv {

class CDBProfile final : public CProfile {
 public:
  // `store` is the store's key (may be null; a reference is kept).
  CDBProfile(const wchar_t* name, IKcRegKey* store);

  STDMETHODIMP GetProperty(int kind, const wchar_t* name, IKcString** value) override;
  STDMETHODIMP Load() override;
  STDMETHODIMP Save(int replace) override;
  STDMETHODIMP Delete() override;
  STDMETHODIMP_(int) IsSecretProperty(IKcString* name, IKcString* value) override;
  STDMETHODIMP_(IKcString*) EncryptProperty(IKcString* name, IKcString* value, int mode) override;
  STDMETHODIMP_(IKcString*) DecryptProperty(IKcString* name, IKcString* value, int mode) override;

  // With 1, secrets stay in memory in their stored (encrypted) form: loads keep them so
  // and saves write them unchanged. Used for export and import.
  void SetTransferMode(int flag) { transferMode_ = flag; }
  // EncryptProperty and DecryptProperty in mode 2 on plain texts: the value with its
  // secret coded, or null when the coding fails.
  IKcString* EncryptValue(const wchar_t* name, const wchar_t* value);
  IKcString* DecryptValue(const wchar_t* name, const wchar_t* value);
  // 1 in the IDE host for a name holding " (Shared)", else 0.
  int IsShared() const;

  // Replaces the properties by the profile's section of a profile file ("Profile NAME"
  // with `usePrefix`, else "NAME"; " (Shared)" and what follows left out of the section
  // name). With `readMarker` and "NewLogic" = "HBX" in the section, secrets are decrypted
  // (and marked to be encrypted again when written to a file). 0, or E_FAIL without
  // "DBMS" (the keys present are set all the same).
  HRESULT ReadFromFile(const wchar_t* file, int usePrefix, int readMarker);
  // Writes the profile's section and adds its name to the file's list: 0;
  // KX_PROFILE_E_EXISTS and nothing written when the list holds the name and `replace` is
  // 0; E_INVALIDARG for a name or value that a line of the file cannot hold. An existing
  // file keeps its form; a new one is UTF-16 with `useOwnWriter`, else written by the
  // Windows profile-string functions.
  HRESULT WriteToFile(const wchar_t* file, int replace, int usePrefix, int useOwnWriter);

 private:
  ~CDBProfile() override = default;
  // The coder of a mode: the text coded, or null when the coding fails.
  std::optional<std::wstring> Code(const std::wstring& text, int mode, bool encrypt);
  IKcString* CodeProperty(IKcString* name, IKcString* value, int mode, bool encrypt);
};

}  // namespace kxsrv
