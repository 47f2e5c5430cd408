// The two records of an EJB proxy project: the settings (deployment library, library
// comments, name prefix, the two library-clearing flags and the server connection) and the
// EJB record (remote interface, class path and home interface of the bean), with the
// connection defaults a new project takes from the registry and the project lines the
// generator stores them as.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kxruntime/rt_generator.h"

// The settings record. Every text field always holds a string object (an empty text at
// construction); replacing a field releases the object it held, the destructor all six.
class KXGEPGServerInfo {
 public:
  KXGEPGServerInfo();
  virtual ~KXGEPGServerInfo();
  KXGEPGServerInfo(const KXGEPGServerInfo&) = delete;
  KXGEPGServerInfo& operator=(const KXGEPGServerInfo&) = delete;

  // The field gets a new string object of the text (null: empty), releasing its old one;
  // the creation's status (the field keeps its old object when none could be made).
  static HRESULT SetText(KXIString** field, const wchar_t* text);
  static HRESULT SetText(KXIString** field, const std::wstring& text) { return SetText(field, text.c_str()); }
  // The field shares `value` (a reference added; null leaves the field as it is).
  static void Share(KXIString** field, KXIString* value);
  // The text of a field ("" for none).
  static std::wstring Text(KXIString* field);

  KXIString* hostName = nullptr;
  KXIString* loginId = nullptr;
  KXIString* loginPassword = nullptr;  // in the clear in memory; stored only scrambled
  KXIString* deploymentLibrary = nullptr;
  KXIString* namePrefix = nullptr;
  KXIString* libraryComments = nullptr;
  int32_t portNumber = 0;
  int32_t saveLogin = 0;
  int32_t clearOnBuild = 0;
  int32_t confirm = 0;
};

// The EJB record: distinct owned texts (exact comparison) with a cursor. By position: 0 the
// remote interface, 1 the class path, 2 the home interface; equal texts are stored once, so
// positions shift when two of them are equal.
class KXGEPGTextSet {
 public:
  explicit KXGEPGTextSet(int32_t capacity = 20);

  // The index of the first slot holding an equal text, or -1 (also for null).
  int32_t Find(const wchar_t* text) const;
  // The index of an equal text already present; else (count first recounted when `recount`
  // is nonzero, the capacity grown by 10 when full) a copy goes into slot count. Null adds
  // the empty text.
  int32_t Add(const wchar_t* text, int32_t recount);
  // The number of filled slots (also stored in count).
  int32_t Count();
  void Rewind() { cursor = 0; }
  // The text at the cursor (its index in *index), or null and -1 outside the slots; an
  // empty slot gives null with its index.
  const wchar_t* Current(int32_t* index) const;
  // Cursor + 1, then Current; past the last slot null and -1, the cursor left at count - 1.
  const wchar_t* Next(int32_t* index);
  // The text of a slot, or null for an empty slot or an index outside the slots.
  const wchar_t* At(int32_t index) const;

  int32_t cursor = 0;
  int32_t capacity = 0;
  int32_t count = 0;
  std::vector<std::optional<std::wstring>> slots;  // capacity entries
};

class KXIEPGGeneratorImpl;
struct KXIGeneratorPersist;

namespace kxejb {

// The registry key under HKEY_CURRENT_USER of the connection defaults.
inline constexpr const wchar_t* kConnectionKey = L"Software\\Talvern\\Korvexstudio\\10.0\\Connection\\Ejb";

// The connection defaults of the registry key: host "Server" (this computer's name when
// missing), "Port" (9000), "LogID" ("ocladmin"), "LogPass" (empty); a key that cannot be
// opened changes nothing and answers 0. The last string creation's status.
HRESULT LoadConnectionDefaults(KXGEPGServerInfo* settings);

// The four tagged lines of the project definition, each ended by CR LF ("SERVERINFO:",
// "EJB:", "COMMENT:", "DEPLOYMENT:"); the deployment library and the EJB record's texts
// relative to `targetFolder`. The login password goes only scrambled, and only when the
// save-login flag is set.
std::vector<std::wstring> ProjectLines(const KXGEPGServerInfo& settings, KXGEPGTextSet* record,
                                       const std::wstring& targetFolder);
// Reads a stored definition into the records (fields the text does not name stay); the
// last status of a string creation for the password, comments, library or prefix (0 when
// none was made).
HRESULT ReadProjectText(const std::wstring& text, KXGEPGServerInfo* settings, KXGEPGTextSet* record,
                        const std::wstring& targetFolder);

// The folder of the current target's file ("" when there is none).
std::wstring TargetFolder();

}  // namespace kxejb
