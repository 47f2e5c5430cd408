// The component generator's project definition: reading and writing its tagged lines, the
// object-selection section, the run information and the profile lookup.
#include "project/ocg_project.h"

#include <cwchar>
#include <cwctype>
#include <iterator>

#include "base/ocg_generator_base.h"
#include "base/ocg_stored_forms.h"
#include "kxcommon/kc_string.h"
#include "kxframework/kxg_helpers.h"
#include "kxgenshare/kxgenshare.h"
#include "kxprofiles.h"
#include "kxruntime/rt_generator.h"
#include "kxsrvsupport/kxsrvsupport.h"

namespace kxocg {

// A tag's position is its Tag value: index 3 is "PROPERTY:" and kProperty. The reader's switch and
// the writer both rely on this, so a new tag needs the same place in both lists and a larger array
// size.
const wchar_t* const kProjectTags[16] = {L"PROJVERS:",   L"PACKAGE:",           L"COMPONENT:",     L"PROPERTY:",
                                         L"SERVERINFO:", L"CONSOLIDATEDKXD:",   L"LIBS:",          L"KXR:",
                                         L"MISC:",       L"APPLIBLIST:",        L"INTERFACE:",     L"ADVANCED:",
                                         L"WEBSERVICE:", L"JAVA_PACKAGE_NAME:", L"SERVERPROFILE:", L"DEBUGSYMBOL:"};

namespace {

// The values index kProjectTags and are compared with the result of FindTag, so they must run from
// 0 without gaps, in the order of that array.
enum Tag {
  kVersion,
  kPackage,
  kComponent,
  kProperty,
  kServerInfo,
  kConsolidated,
  kLibs,
  kResource,
  kMisc,
  kAppLibList,
  kInterface,
  kAdvanced,
  kWebService,
  kJavaPackage,
  kServerProfile,
  kDebugSymbol
};

// The version the writer stores.
constexpr int kVersionWritten = 3;

// A null string, a failed GetText and a null text all read as empty, so callers need no checks of
// their own. The result is a copy and stays valid after the string is released.
std::wstring Plain(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) >= 0 && value ? value : L"";
}

std::wstring Plain(IKcString* text) {
  const wchar_t* value = nullptr;
  return text && SUCCEEDED(text->GetText(&value)) && value ? value : L"";
}

// True when the terminated text `held` is `text` (which may hold a zero: it then never is).
bool Holds(const wchar_t* held, std::wstring_view text) {
  // A string object without a text does not even match an empty one, so Store then makes a real
  // string.
  if (!held) return false;
  // The test for a zero in held stops the loop at its end even when text has a zero at the same
  // place. With "ab" held and a text of a, b, zero, c, the third step gives false instead of
  // reading past the terminator.
  for (size_t i = 0; i < text.size(); ++i)
    if (held[i] != text[i] || !held[i]) return false;
  return held[text.size()] == 0;
}

// Replaces the string by a new one of the text (up to a zero inside it) unless it holds
// that text already; the old one stays when none can be made. The creation's status.
HRESULT Store(KXIString*& slot, std::wstring_view text) {
  const wchar_t* held = nullptr;
  // An equal text keeps the string object that is there, so repeated loads of the same value
  // create nothing.
  if (slot && slot->GetText(&held) >= 0 && Holds(held, text)) return 0;
  KXIString* made = nullptr;
  const HRESULT status = CreateKXIStringN(text.data(), static_cast<uint32_t>(text.size()), &made);
  // A creation that reports success but gives no string counts as a failure. The old string is
  // released only after this point, so the slot does not lose its value when the call fails.
  if (status < 0 || !made) return status < 0 ? status : KX_GEN_FAIL;
  if (slot) slot->Release();
  slot = made;
  return status;
}

HRESULT Store(IKcString*& slot, std::wstring_view text) {
  const wchar_t* held = nullptr;
  if (slot && SUCCEEDED(slot->GetText(&held)) && Holds(held, text)) return 0;
  IKcString* made = nullptr;
  const HRESULT status = KcStringCreateN(text.data(), static_cast<int>(text.size()), &made);
  if (FAILED(status) || !made) return FAILED(status) ? status : KX_GEN_FAIL;
  if (slot) slot->Release();
  slot = made;
  return status;
}

// The same, taking `recent` again when it holds the text: the strings are immutable, so
// records may share one. `recent` is borrowed: it is the string a slot of this load was
// last given by this function (so held by that slot), and moves on to every new string
// made here; it is let go before the slot holding it gives it up.
HRESULT Store(IKcString*& slot, std::wstring_view text, IKcString*& recent) {
  const wchar_t* held = nullptr;
  if (slot && SUCCEEDED(slot->GetText(&held)) && Holds(held, text)) return 0;
  // The reference is taken before the slot's own is released. If both were the same object, the
  // other order could free it in between.
  if (recent && SUCCEEDED(recent->GetText(&held)) && Holds(held, text)) {
    recent->AddRef();
    if (slot) slot->Release();
    slot = recent;
    return 0;
  }
  IKcString* made = nullptr;
  const HRESULT status = KcStringCreateN(text.data(), static_cast<int>(text.size()), &made);
  if (FAILED(status) || !made) return FAILED(status) ? status : KX_GEN_FAIL;
  if (slot) slot->Release();
  slot = made;
  recent = made;
  return status;
}

std::wstring FolderOf(const std::wstring& path) {
  // Both kinds of slash count: "C:\apps\sales.x" gives "C:\apps", and a bare file name gives an
  // empty folder.
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool SameText(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// A ";"-separated list with every non-blank item made absolute (or relative).
std::wstring ConvertList(const ProjectData& project, const std::wstring& list, bool absolute) {
  // Loading converts the list to absolute paths and saving converts it back to relative ones, both
  // through here, so the two directions split the list alike.
  return kxocg::ConvertPathList(list, [&](const std::wstring& item) {
    return absolute ? AbsolutePath(project, item) : RelativePath(project, item);
  });
}

// A character in lower case (ASCII at once, others through the C runtime).
wchar_t Fold(wchar_t c) {
  // The unsigned subtraction makes one comparison cover both ends of the range: "A" gives 0 and
  // gains 32, while "@" lies one below, wraps to a huge number and stays as it is.
  if (c < 128) return static_cast<wchar_t>(c + (static_cast<unsigned>(c - L'A') < 26u ? 32 : 0));
  return static_cast<wchar_t>(towlower(c));
}

// Names compared ignoring case, as the records' object names are.
bool SameName(std::wstring_view a, const wchar_t* b) {
  // b must not be null; callers pass names of records that Index has found to have one. Equal
  // units skip the folding, and the check after the loop refuses a longer b, so "n_order" does not
  // match "n_orders".
  size_t i = 0;
  for (; i < a.size(); ++i)
    if (!b[i] || (a[i] != b[i] && Fold(a[i]) != Fold(b[i]))) return false;
  return b[i] == 0;
}

// A hash of the name ignoring case: each unit as its folded value with the 0x20 bit set
// (equal for units that fold alike, and one OR for ASCII), two units a step into a
// rotation and a XOR (a short chain of dependent steps), then mixed once.
uint32_t Mix(uint32_t hash) {
  hash ^= hash >> 16;
  hash *= 0x85EBCA6Bu;
  hash ^= hash >> 13;
  return hash;
}

// For ASCII the OR replaces the folding: "N" (0x4E) and "n" (0x6E) both give 0x6E. It also makes a
// few unlike characters equal, such as "@" and "`", which is harmless because equal hashes are
// still compared by name.
uint32_t Key(wchar_t c) { return static_cast<uint32_t>(c < 128 ? c : Fold(c)) | 0x20u; }

// Rotates left by five bits, so that the same units in another order give another hash, then mixes
// in the new pair.
uint32_t Step(uint32_t hash, uint32_t units) { return ((hash << 5) | (hash >> 27)) ^ units; }

// Must give the same value as the overload for terminated names: Index hashes with that one and
// Entry looks up with this one. For "N_" the single step takes 0x6E and 0x7F as 0x007F006E.
uint32_t NameHash(std::wstring_view name) {
  uint32_t hash = 0;
  size_t i = 0;
  for (; i + 2 <= name.size(); i += 2) hash = Step(hash, Key(name[i]) | Key(name[i + 1]) << 16);
  if (i < name.size()) hash = Step(hash, Key(name[i]));
  return Mix(hash);
}

uint32_t NameHash(const wchar_t* name) {
  uint32_t hash = 0;
  // Looks at both units before taking the pair, so the terminator is not stepped over; an odd last
  // unit is hashed alone below.
  for (; name[0] && name[1]; name += 2) hash = Step(hash, Key(name[0]) | Key(name[1]) << 16);
  if (name[0]) hash = Step(hash, Key(name[0]));
  return Mix(hash);
}

// The working state of one load: the project's components by object name (ignoring case,
// in an open-addressed table of their indexes with their names' hashes, so that a probe
// compares a name only where the hash is equal), which a PROPERTY: or COMPONENT: entry reads
// into directly, and a scratch record for an entry of an object the project does not list
// (read and dropped). Definitions list their components in the records' order, so the
// record after the last one found is tried before the table.
struct Working {
  // Borrowed from the project, and has to be set before Index is called.
  KXGOCGServerInfo* info = nullptr;
  struct Slot {
    uint32_t hash;  // the name's
    int32_t index;  // component index + 1, 0 for a free slot
  };
  std::vector<Slot> slots;
  // Guards the quick path in Entry: a record that repeats an earlier name must not be taken there,
  // since the table gives that name to the earlier record.
  std::vector<uint8_t> first;  // per component: 1 when no earlier record has its name
  int32_t next = 0;            // the component after the last one found
  // Takes the fields of an entry whose object is not in the project, so that the readers need no
  // separate path for skipping one.
  KXGOCGComponentInfo scratch;
  int version = 0;
  bool versionKnown = false;
  HRESULT lastStatus = 0;
  // The last roles, web application and service name stored (borrowed, see Store), which
  // an equal text takes again.
  IKcString* recentRoles = nullptr;
  IKcString* recentWebApplication = nullptr;
  IKcString* recentServiceName = nullptr;

  Working() = default;
  // A copy would share the borrowed string pointers below without holding a reference to them, and
  // some may belong to the scratch record of the original.
  Working(const Working&) = delete;
  Working& operator=(const Working&) = delete;

  static const wchar_t* NameOf(const KXGOCGComponentInfo& component) {
    // The text still belongs to the component's string, so it is valid as long as objectName is
    // not replaced. The line readers do not replace it during a load.
    const wchar_t* text = nullptr;
    return component.objectName && component.objectName->GetText(&text) >= 0 ? text : nullptr;
  }
  // Runs once, before the first line is read. The slots hold positions in info->components, so the
  // table is stale as soon as that array or an object name in it changes.
  void Index() {
    const int32_t count = info->components ? info->componentCount : 0;
    // A power of two, so that a mask can replace the modulo, and at least twice the component
    // count: 10 components need 20 and get 32 slots. The table is thus at most half full, and a
    // probe for an unknown name ends at a free slot.
    size_t size = 16;
    while (size < static_cast<size_t>(count) * 2) size *= 2;
    slots.assign(size, Slot{0, 0});
    first.assign(static_cast<size_t>(count), 0);
    for (int32_t i = 0; i < count; ++i) {
      const wchar_t* name = NameOf(info->components[i]);
      // A record without a name cannot be found by any entry and keeps its 0 in first.
      if (!name) continue;
      const uint32_t hash = NameHash(name);
      size_t at = hash & (size - 1);
      bool taken = false;  // the first record of a name keeps it
      for (; slots[at].index; at = (at + 1) & (size - 1)) {
        // The hash is compared before the name, so most unlike names in the chain cost one integer
        // comparison.
        taken = slots[at].hash == hash && SameName(name, NameOf(info->components[slots[at].index - 1]));
        if (taken) break;
      }
      if (taken) continue;
      // The index is stored plus one because 0 marks a free slot.
      slots[at] = Slot{hash, i + 1};
      first[static_cast<size_t>(i)] = 1;
    }
  }
  // Finds the record an entry belongs to. With records A, A, B the entry A gets the first record
  // and sets next to 1; B then fails the quick test, since record 1 repeats a name, and is found
  // through the table as index 3, which leaves next at 3, past the end.
  KXGOCGComponentInfo& Entry(std::wstring_view objectName) {
    const int32_t count = static_cast<int32_t>(first.size());
    if (next < count && first[static_cast<size_t>(next)]) {
      KXGOCGComponentInfo& component = info->components[next];
      if (SameName(objectName, NameOf(component))) {
        ++next;
        return component;
      }
    }
    const size_t mask = slots.size() - 1;
    const uint32_t hash = NameHash(objectName);
    for (size_t at = hash & mask; slots[at].index; at = (at + 1) & mask) {
      if (slots[at].hash != hash) continue;
      KXGOCGComponentInfo& component = info->components[slots[at].index - 1];
      if (SameName(objectName, NameOf(component))) {
        // The stored index is already one more than the record's position, so it is the position
        // of the record after this one.
        next = slots[at].index;
        return component;
      }
    }
    // The scratch record's strings go: none of them may stay a recent one.
    for (IKcString** recent : {&recentRoles, &recentWebApplication, &recentServiceName})
      if (*recent == scratch.roles || *recent == scratch.webApplication || *recent == scratch.serviceName)
        *recent = nullptr;
    scratch = KXGOCGComponentInfo();
    return scratch;
  }
  // Holds the status of the latest call; LoadProjectText returns it at the end when it is
  // negative.
  void Note(HRESULT status) { lastStatus = status; }
};

void SetComponentType(KXGOCGComponentInfo& component, int32_t type) {
  component.componentType = type;
  // Type 2 comes with fixed settings. In a PROPERTY: line the fields read afterwards can still
  // change the first two, while the instance count changes only for a stored value of 2 or more.
  if (type == 2) {
    component.voteDemarcation = 1;
    component.threadSafe = 0;
    component.serviceInstances = 1;
  }
}

// The older component list: a count, then each component's fields in turn.
void ReadComponentLine(const LineFields& fields, Working& work) {
  // Fields are taken by position after the count: seven for a component in version 0, nine from
  // version 1 on. The second component's name is thus field 8 or field 10.
  const int32_t count = fields.Number(0);
  size_t at = 1;
  // The count comes from the text and may be too large, so the presence of each field decides
  // where reading ends.
  for (int32_t i = 0; i < count && fields.Has(at); ++i) {
    KXGOCGComponentInfo& component = work.Entry(fields.TextView(at++));
    // From version 1 on the component name follows the object name, and after it comes one field
    // that is stepped over without being stored.
    if (work.version >= 1) {
      if (!fields.Has(at)) return;
      work.Note(Store(component.componentName, fields.TextView(at++)));
      if (!fields.Has(at++)) return;
    }
    if (!fields.Has(at)) return;
    SetComponentType(component, fields.Number(at++));
    if (!fields.Has(at)) return;
    component.instancePooling = fields.Flag(at++);
    if (!fields.Has(at)) return;
    component.transactionType = fields.Number(at++);
    if (!fields.Has(at)) return;
    component.timeout = fields.Number(at++);
    if (!fields.Has(at)) return;
    component.cookie = fields.Number(at++);
    if (!fields.Has(at)) return;
    component.remoteDebugging = fields.Flag(at++);
  }
}

// Reads one component's fields by position and stops at the first missing one, so a short line
// leaves the remaining members as they were. The position of the later fields depends on the
// version: the stored interface flag is field 9 in version 0, field 10 in versions 1 and 2, and
// field 16 from version 3.
void ReadPropertyLine(const LineFields& fields, Working& work) {
  if (!fields.Has(0)) return;
  KXGOCGComponentInfo& c = work.Entry(fields.TextView(0));
  size_t at = 1;
  auto more = [&]() { return fields.Has(at); };
  if (work.version >= 1) {
    if (!more()) return;
    work.Note(Store(c.componentName, fields.TextView(at++)));
  }
  if (!more()) return;
  // Must come before the vote and thread fields, because for type 2 it presets the members that
  // those fields then set.
  SetComponentType(c, fields.Number(at++));
  if (!more()) return;
  c.instancePooling = fields.Flag(at++);
  if (!more()) return;
  c.transactionType = fields.Number(at++);
  if (!more()) return;
  c.timeout = fields.Number(at++);
  if (!more()) return;
  c.cookie = fields.Number(at++);
  if (!more()) return;
  c.remoteDebugging = fields.Flag(at++);
  if (!more()) return;
  c.voteDemarcation = fields.Flag(at++);
  if (!more()) return;
  c.threadSafe = fields.Flag(at++);
  // Older lines have no such fields here, and reading them would shift the rest; FinishComponents
  // fills the web service members from the project's values instead.
  if (work.version >= 3) {
    if (!more()) return;
    // Roles stored "," for none read back as none.
    const std::wstring_view roles = fields.TextView(at++);
    work.Note(Store(c.roles, roles == L"," ? std::wstring_view() : roles, work.recentRoles));
    if (!more()) return;
    c.ejbWebService = fields.Flag(at++);
    if (!more()) return;
    c.serverWebService = fields.Flag(at++);
    if (!more()) return;
    c.adminPort = fields.Number(at++);
    if (!more()) return;
    work.Note(Store(c.webApplication, fields.TextView(at++), work.recentWebApplication));
    if (!more()) return;
    work.Note(Store(c.serviceName, fields.TextView(at++), work.recentServiceName));
  }
  if (!more()) return;
  c.implementsInterfaceStored = fields.Flag(at++);
  if (!more()) return;
  const int32_t instances = fields.Number(at++);
  // A stored 0 or 1 changes nothing: the count stays what the record or SetComponentType gave it.
  if (instances >= 2) c.serviceInstances = instances;
  if (!more()) return;
  work.Note(Store(c.additionalProperties, fields.TextView(at++)));
}

void ReadServerInfoLine(const LineFields& fields, KXGOCGServerInfo& info, Working& work) {
  // A first field of "0" stands for the default connection, and the rest of the line is not looked
  // at.
  if (fields.Is(0, L"0")) {
    ApplyConnectionDefaults(info);
    return;
  }
  if (fields.Has(0)) work.Note(Store(info.hostName, fields.TextView(0)));
  if (fields.Has(1)) info.port = fields.Number(1);
  if (fields.Has(2)) work.Note(Store(info.loginId, fields.TextView(2)));
  // Any value other than "0" counts as on.
  if (fields.Has(3)) info.saveLogin = fields.Is(3, L"0") ? 0 : 1;
  std::wstring password;
  if (fields.Has(4)) {
    KXIString* stored = nullptr;
    KXIString* plain = nullptr;
    // The stored form is turned back into plain text through two temporary strings. If either step
    // fails the password stays empty, and both strings are released whichever step was reached.
    if (CreateKXIString(std::wstring(fields.Raw(4)).c_str(), &stored) >= 0 && stored &&
        UnscrambleText(stored, &plain) >= 0 && plain)
      password = Plain(plain);
    if (plain) plain->Release();
    if (stored) stored->Release();
  }
  // Stored even when the line has no password field, so that an earlier password in the record is
  // replaced by an empty one.
  work.Note(Store(info.password, password));
}

void ReadLibsLine(const LineFields& fields, ProjectData& project) {
  const int32_t count = fields.Number(0);
  for (int32_t i = 0; i < count; ++i) {
    // After the count come pairs of path and flag: the first library has fields 1 and 2, the
    // second fields 3 and 4.
    const size_t at = 1 + 2 * static_cast<size_t>(i);
    if (!fields.Has(at) || !fields.Has(at + 1)) return;
    const int index = MatchLibrary(project, fields.Text(at));
    // A stored library that the project no longer lists is passed over, and the pairs after it
    // still count.
    if (index < 0) continue;
    // The flags may be fewer than the libraries, so they are filled up with zeros before one is
    // set by index.
    if (project.libraryFlags.size() < project.libraries.size())
      project.libraryFlags.resize(project.libraries.size(), 0);
    project.libraryFlags[static_cast<size_t>(index)] = fields.Flag(at + 1);
  }
}

void ReadMiscLine(const LineFields& fields, ProjectData& project, const Working& work) {
  KXGOCGServerInfo& info = *project.info;
  // These four flags are in the line in each version, in this order.
  int32_t* early[] = {&info.errorOnUnsupportedTypes, &info.allowNullValues, &info.exposeInstanceVariables,
                      &info.exposeUserEvents};
  size_t at = 0;
  for (int32_t* flag : early) {
    if (!fields.Has(at)) return;
    *flag = fields.Flag(at++);
  }
  // Version 2 added two flags in the middle, so the field for unreferenced objects is number 7
  // from then on and number 5 before.
  if (work.version >= 2) {
    if (!fields.Has(at)) return;
    info.collapseClassHierarchy = fields.Flag(at++);
    if (!fields.Has(at)) return;
    info.fullRebuild = fields.Flag(at++);
  }
  // The field for live editing is stepped over, and its presence alone sets the member to 0; the
  // writer puts a fixed 0 in its place.
  if (!fields.Has(at++)) return;
  info.liveEditing = 0;
  if (!fields.Has(at)) return;
  project.includeUnreferencedObjects = fields.Flag(at);
}

void ReadAdvancedLine(const LineFields& fields, KXGOCGServerInfo& info, Working& work) {
  if (!fields.Has(0)) return;
  info.deployIdl = fields.Flag(0);
  if (!fields.Has(1)) return;
  // Fields 1 and 3 only have to be present; their values are not used, and the writer fills them
  // with a fixed 1 and 0.
  if (!fields.Has(2)) return;
  info.bindThread = fields.Flag(2);
  if (!fields.Has(3)) return;
  info.liveEditing = 0;
  if (!fields.Has(4)) return;
  info.supportRuntimeErrors = fields.Flag(4);
  if (!fields.Has(5)) return;
  work.Note(Store(info.packageProperties, fields.TextView(5)));
}

// These are the project's own web service values. For definitions before version 3,
// FinishComponents hands them on to each component.
void ReadWebServiceLine(const LineFields& fields, KXGOCGServerInfo& info, Working& work) {
  if (!fields.Has(0)) return;
  info.webServiceExposed = fields.Flag(0);
  if (!fields.Has(1)) return;
  info.webServicePort = fields.Number(1);
  if (!fields.Has(2)) return;
  work.Note(Store(info.webApplication, fields.TextView(2)));
  if (!fields.Has(3)) return;
  work.Note(Store(info.serviceName, fields.TextView(3)));
}

// After the last line: the implementing component and the older project-level web service.
void FinishComponents(KXGOCGServerInfo& info, Working& work) {
  // This has to wait for the last line, because the INTERFACE: and WEBSERVICE: lines are written
  // after the PROPERTY: lines that fill the components.
  const std::wstring interfaceName = Plain(info.interfaceName);
  const std::wstring webApplication = Plain(info.webApplication);
  const std::wstring serviceName = Plain(info.serviceName);
  for (int32_t i = 0; i < info.componentCount && info.components; ++i) {
    KXGOCGComponentInfo& component = info.components[i];
    // Both flags are set, so the component counts as implementing the interface now and is also
    // written back that way.
    if (info.implementsInterface && !interfaceName.empty() && SameText(Plain(component.objectName), interfaceName))
      component.implementsInterface = component.implementsInterfaceStored = 1;
    // Nothing in older definitions gives a component a web service of its own, so each takes the
    // project's; the shared strings keep this from making one copy per component.
    if (work.version < 3) {
      component.serverWebService = info.webServiceExposed;
      component.adminPort = info.webServicePort;
      work.Note(Store(component.webApplication, webApplication, work.recentWebApplication));
      work.Note(Store(component.serviceName, serviceName, work.recentServiceName));
    }
  }
}

std::wstring PropertyLine(const KXGOCGComponentInfo& c) {
  // The order must stay that of ReadPropertyLine for version 3, since the reader knows the fields
  // by position alone. A field added here needs the same place there and a new version number.
  LineWriter line(kProjectTags[kProperty]);
  line.Text(Plain(c.objectName))
      .Text(Plain(c.componentName))
      .Number(c.componentType)
      .Number(c.instancePooling != 0)
      .Number(c.transactionType)
      .Number(c.timeout)
      .Number(c.cookie)
      .Flag(c.remoteDebugging)
      .Flag(c.voteDemarcation)
      .Flag(c.threadSafe)
      .Tab()
      .Roles(Plain(c.roles))
      .Flag(c.ejbWebService)
      .Flag(c.serverWebService)
      .Number(c.adminPort)
      .Text(Plain(c.webApplication))
      .Text(Plain(c.serviceName))
      .Flag(c.implementsInterface || c.implementsInterfaceStored)
      .Number(c.serviceInstances)
      .Text(Plain(c.additionalProperties));
  return line.Line();
}

// The lines of the definition, in the order written.
std::vector<std::wstring> ProjectLines(const ProjectData& project) {
  std::vector<std::wstring> lines;
  const KXGOCGServerInfo& info = *project.info;
  // The version goes first, because the readers of the lines after it choose their fields by it.
  lines.push_back(LineWriter(kProjectTags[kVersion]).Number(kVersionWritten).Line());
  lines.push_back(
      LineWriter(kProjectTags[kPackage]).Text(Plain(info.packageName)).Comment(Plain(info.packageComment)).Line());
  for (int32_t i = 0; i < info.componentCount && info.components; ++i)
    lines.push_back(PropertyLine(info.components[i]));

  LineWriter server(kProjectTags[kServerInfo]);
  server.Text(Plain(info.hostName)).Number(info.port).Text(Plain(info.loginId)).Flag(info.saveLogin).Tab();
  // Without the saved login the password does not go into the definition at all.
  if (info.saveLogin) server.Raw(ScrambledPassword(info.password));
  lines.push_back(server.Line());

  lines.push_back(LineWriter(kProjectTags[kConsolidated])
                      .Flag(project.consolidateNewLibraries)
                      .Text(RelativePath(project, project.consolidatedLibrary))
                      .Line());
  // The library count goes ahead of the path and flag pairs, as ReadLibsLine expects; a library
  // without a flag of its own is written with 0.
  LineWriter libs(kProjectTags[kLibs]);
  libs.Number(static_cast<int32_t>(project.libraries.size()));
  for (size_t i = 0; i < project.libraries.size(); ++i)
    libs.Text(RelativePath(project, project.libraries[i]))
        .Flag(i < project.libraryFlags.size() ? project.libraryFlags[i] : 0);
  lines.push_back(libs.Line());
  lines.push_back(LineWriter(kProjectTags[kResource]).Text(RelativePath(project, project.resourceFile)).Line());
  lines.push_back(LineWriter(kProjectTags[kMisc])
                      .Flag(info.errorOnUnsupportedTypes)
                      .Flag(info.allowNullValues)
                      .Flag(info.exposeInstanceVariables)
                      .Flag(info.exposeUserEvents)
                      .Flag(info.collapseClassHierarchy)
                      .Flag(info.fullRebuild)
                      .Flag(0)
                      .Flag(project.includeUnreferencedObjects)
                      .Line());
  lines.push_back(
      LineWriter(kProjectTags[kAppLibList]).Text(ConvertList(project, project.liveEditLibraryList, false)).Line());
  // The line exists only for a project that implements an interface, since its presence with both
  // names is what turns the setting on when loading.
  if (info.implementsInterface)
    lines.push_back(LineWriter(kProjectTags[kInterface])
                        .Raw(L"O")
                        .Text(Plain(info.moduleName))
                        .Text(Plain(info.interfaceName))
                        .Line());
  lines.push_back(LineWriter(kProjectTags[kAdvanced])
                      .Flag(info.deployIdl)
                      .Flag(1)
                      .Flag(info.bindThread)
                      .Flag(0)
                      .Flag(info.supportRuntimeErrors)
                      .Text(Plain(info.packageProperties))
                      .Tab()
                      .Line());
  lines.push_back(LineWriter(kProjectTags[kWebService])
                      .Flag(info.webServiceExposed)
                      .Number(info.webServicePort)
                      .Text(Plain(info.webApplication))
                      .Text(Plain(info.serviceName))
                      .Tab()
                      .Line());
  lines.push_back(LineWriter(kProjectTags[kJavaPackage]).Text(Plain(info.javaPackageName)).Line());
  // Written after the server line on purpose of order: when loading, the profile's host, port and
  // login then replace those read from SERVERINFO:.
  lines.push_back(LineWriter(kProjectTags[kServerProfile]).Text(Plain(info.profileName)).Line());
  lines.push_back(LineWriter(kProjectTags[kDebugSymbol]).Flag(info.debugSymbol).Line());
  return lines;
}

// True when the text from `at` starts with the tag.
bool StartsWith(std::wstring_view text, size_t at, const wchar_t* tag, size_t tagLength) {
  // at must not be past the end of the text, because the unsigned subtraction would wrap around
  // and let the comparison read outside it.
  return text.size() - at >= tagLength && wmemcmp(text.data() + at, tag, tagLength) == 0;
}

std::wstring StreamName(KXIGeneratorPersist* stream) {
  KXIString* name = nullptr;
  // The name is set to null again on failure, so that nothing the failed call left there is read
  // or released. The result is then empty.
  if (!stream || stream->GetName(&name) < 0) name = nullptr;
  const std::wstring text = Plain(name);
  if (name) name->Release();
  return text;
}

}  // namespace

// ---- Paths.

std::wstring BaseFolder(const ProjectData& project) {
  // A project that has no target path yet resolves its paths against the reference folder.
  return project.targetPath.empty() ? project.referenceFolder : FolderOf(project.targetPath);
}

std::wstring AbsolutePath(const ProjectData& project, const std::wstring& path) {
  if (path.empty()) return path;
  // The helper takes a writable buffer, so it works on a copy and the caller's path stays as it
  // is. If it gives null, that copy is returned.
  std::wstring copy = path;
  const std::wstring base = BaseFolder(project);
  const wchar_t* answer = GENTOR_GetAbsoluteName(copy.data(), base.c_str());
  return answer ? answer : copy.c_str();
}

std::wstring RelativePath(const ProjectData& project, const std::wstring& path) {
  // Without a target path there is no folder to be relative to, so the path is stored as it is.
  if (path.empty() || project.targetPath.empty()) return path;
  std::wstring copy = path;
  const std::wstring base = FolderOf(project.targetPath);
  const wchar_t* answer = GENTOR_GetRelativeName(copy.data(), base.c_str());
  return answer ? answer : copy.c_str();
}

int MatchLibrary(const ProjectData& project, const std::wstring& stored) {
  // With no target path no absolute form is offered, and the stored text alone has to find the
  // library. The result is the library's index, or negative when none matches.
  if (project.targetPath.empty()) return kxocg::MatchStoredLibrary(project.libraries, stored, nullptr);
  const std::wstring absolute = AbsolutePath(project, stored);
  return kxocg::MatchStoredLibrary(project.libraries, stored, &absolute);
}

// ---- Profiles and connection defaults.

bool ApplyServerProfile(KXGOCGServerInfo& info) {
  // The profile is looked up by the name already in the record, so the caller has to store the
  // name first. The result is false for an empty name, a missing store or a profile that cannot be
  // opened, and the record is then unchanged.
  const std::wstring name = Plain(info.profileName);
  if (name.empty()) return false;
  IOclProfileManager* manager = nullptr;
  if (FAILED(CreateOcelinProfileManager(IID_IOclProfileManager, reinterpret_cast<void**>(&manager))) || !manager)
    return false;
  IKX_Profile* profile = nullptr;
  const bool found = SUCCEEDED(manager->OpenProfile(name.c_str(), &profile)) && profile;
  if (found) {
    struct Value {
      const wchar_t* name;
      KXIString** slot;
    };
    const Value values[] = {{L"UserName", &info.loginId}, {L"Password", &info.password}, {L"HostName", &info.hostName}};
    for (const Value& value : values) {
      IKcString* text = nullptr;
      // A property that the profile does not have leaves the record's value in place, so a profile
      // without a host keeps the stored one.
      if (SUCCEEDED(profile->GetProperty(0, value.name, &text)) && text) Store(*value.slot, Plain(text));
      if (text) text->Release();
    }
    IKcString* port = nullptr;
    // The port is stored as text and read through its leading digits.
    if (SUCCEEDED(profile->GetProperty(0, L"Port", &port)) && port) info.port = DecimalPrefix(Plain(port).c_str());
    if (port) port->Release();
    profile->Release();
  }
  manager->Release();
  return found;
}

void ApplyConnectionDefaults(KXGOCGServerInfo& info) {
  ConnectionDefaults defaults;
  if (!ReadConnectionDefaults(&defaults)) {
    // Without stored defaults the server becomes this machine's loopback name and the login the
    // default one; port and password are taken from defaults as they stand.
    defaults.server = LoopbackHostName();
    defaults.loginId = DefaultLoginId();
  }
  Store(info.hostName, defaults.server);
  info.port = defaults.port;
  Store(info.loginId, defaults.loginId);
  Store(info.password, defaults.password);
}

// ---- Run information.

bool ReadRunInfo(ProjectData& project, const wchar_t* projectName) {
  KXGRunSettings settings{nullptr, nullptr, nullptr, nullptr};
  const bool all = ProjectRunInfoLoad(&settings, project.targetPath.c_str(), projectName) == 1;
  // Each setting that was found replaces the project's, even when the load as a whole is not
  // complete; a null one leaves the project's value alone.
  if (settings.application) project.runApplication = Plain(settings.application);
  if (settings.arguments) project.runArguments = Plain(settings.arguments);
  if (settings.startIn) project.runStartIn = Plain(settings.startIn);
  for (KXIString* text : {settings.application, settings.arguments, settings.startIn})
    if (text) text->Release();
  return all;
}

bool WriteRunInfo(const ProjectData& project, const wchar_t* projectName) {
  // The run information is kept by target, so without a target path there is no place for it and a
  // save reports failure.
  if (project.targetPath.empty()) return false;
  KXGRunSettings settings{nullptr, nullptr, nullptr, nullptr};
  CreateKXIString(project.runApplication.c_str(), &settings.application);
  CreateKXIString(project.runArguments.c_str(), &settings.arguments);
  CreateKXIString(project.runStartIn.c_str(), &settings.startIn);
  // All three strings must have been made before any is saved, so a failed creation does not store
  // a partial set.
  const bool written = settings.application && settings.arguments && settings.startIn &&
                       ProjectRunInfoSave(&settings, project.targetPath.c_str(), projectName) == 1;
  for (KXIString* text : {settings.application, settings.arguments, settings.startIn})
    if (text) text->Release();
  return written;
}

// ---- The definition.

HRESULT LoadProjectText(ProjectData& project, ProjectSite&, std::wstring_view text) {
  if (!project.info) return KX_GEN_FAIL;
  KXGOCGServerInfo& info = *project.info;
  Working work;
  work.info = &info;
  // Has to come before the first line is read, because a component entry looks its record up in
  // this table.
  work.Index();
  // Measured once, so that testing a line against the last tag costs one comparison of known
  // length.
  size_t tagLengths[std::size(kProjectTags)];
  for (size_t i = 0; i < std::size(kProjectTags); ++i) tagLengths[i] = wcslen(kProjectTags[i]);
  // A line takes the tag it starts with (no tag starts another, so the order they are
  // tried in does not matter): the last line's tag first, as lines of a tag come together.
  // Form feeds separate like TABs.
  int lastTag = kProperty;
  size_t at = 0;
  while (at < text.size()) {
    int tag = lastTag;
    if (!StartsWith(text, at, kProjectTags[tag], tagLengths[tag])) {
      tag = FindTag(text.substr(at), kProjectTags);
      if (tag < 0) {
        // A line without a known tag is skipped up to its line feed, so unknown lines do not stop
        // the load. lastTag stays as it was.
        at = FindUnit(text.data(), at, text.size(), L'\n') + 1;
        continue;
      }
      lastTag = tag;
    }
    // This takes at by address and moves it behind the line; nothing else in the loop does so for
    // a tagged line.
    const LineFields fields(text, &at, tagLengths[tag]);
    switch (tag) {
      case kVersion:
        // The first version line counts and later ones are ignored. Lines that come before it are
        // read as version 0.
        if (!work.versionKnown) {
          work.version = fields.Number(0);
          work.versionKnown = true;
        }
        break;
      case kPackage:
        if (fields.Has(0)) work.Note(Store(info.packageName, fields.TextView(0)));
        if (fields.Has(1)) work.Note(Store(info.packageComment, CommentFromField(fields.Rest(1))));
        break;
      case kComponent:
        ReadComponentLine(fields, work);
        break;
      case kProperty:
        ReadPropertyLine(fields, work);
        break;
      case kServerInfo:
        ReadServerInfoLine(fields, info, work);
        break;
      case kConsolidated:
        if (fields.Has(0)) project.consolidateNewLibraries = fields.Flag(0);
        project.consolidatedLibrary = AbsolutePath(project, Blanked(fields.Rest(1)));
        break;
      case kLibs:
        ReadLibsLine(fields, project);
        break;
      case kResource:
        project.resourceFile = AbsolutePath(project, fields.Text(0));
        break;
      case kMisc:
        ReadMiscLine(fields, project, work);
        break;
      case kAppLibList:
        if (fields.Has(0)) project.liveEditLibraryList = ConvertList(project, fields.Text(0), true);
        break;
      case kInterface:
        // Both names must be there before the project counts as implementing an interface; one
        // name alone is stored without turning the setting on.
        if (fields.Is(0, L"O")) {
          if (fields.Has(1)) work.Note(Store(info.moduleName, fields.TextView(1)));
          if (fields.Has(2)) work.Note(Store(info.interfaceName, fields.TextView(2)));
          if (fields.Has(1) && fields.Has(2)) info.implementsInterface = 1;
        }
        break;
      case kAdvanced:
        ReadAdvancedLine(fields, info, work);
        break;
      case kWebService:
        ReadWebServiceLine(fields, info, work);
        break;
      case kJavaPackage:
        // The line is ignored in definitions older than version 3.
        if (work.version >= 3 && fields.Has(0)) work.Note(Store(info.javaPackageName, fields.TextView(0)));
        break;
      case kServerProfile: {
        const std::wstring name = fields.Text(0);
        // Stored first, as ApplyServerProfile reads the name from the record.
        work.Note(Store(info.profileName, name));
        if (!name.empty() && !ApplyServerProfile(info)) {
          // The named profile cannot be used, so the project forgets the name and counts as
          // modified, which makes LoadProject tell the host and show its warning. The connection
          // values read so far stay.
          Store(info.profileName, std::wstring());
          project.modified = 1;
        }
        break;
      }
      case kDebugSymbol:
        if (fields.Has(0)) info.debugSymbol = fields.Flag(0);
        break;
      default:
        break;
    }
  }
  // Runs after the loop so that it sees the final interface, web service values and version.
  FinishComponents(info, work);
  return work.lastStatus < 0 ? work.lastStatus : 0;
}

HRESULT LoadProject(ProjectData& project, ProjectSite& site, KXIGeneratorPersist* stream) {
  if (!project.info) return KX_GEN_FAIL;
  std::wstring text;
  if (ReadSectionText(stream, &text) != 0) return KX_GEN_FAIL;
  HRESULT status = LoadProjectText(project, site, text);
  const std::wstring name = StreamName(stream);
  // Comes before the pages are refilled, so that they show the run settings just read. A project
  // without run information still loads, as the result is not used.
  ReadRunInfo(project, name.c_str());
  // With the pages open, the status returned is that of refilling them and no longer that of the
  // text.
  if (site.PagesOpen()) status = site.RefillPages();
  if (project.modified) {
    site.TellHostModified();
    site.ShowWarning(10037, 10038);
  }
  return status;
}

std::wstring ProjectText(const ProjectData& project) {
  if (!project.info) return std::wstring();
  std::wstring text;
  for (const std::wstring& line : ProjectLines(project)) text += line;
  return text;
}

HRESULT SaveProject(ProjectData& project, ProjectSite&, KXIGeneratorPersist* stream) {
  if (!stream || !project.info) return KX_GEN_FAIL;
  // Every line in one write each; the first that fails or writes short ends the save,
  // the project staying modified.
  for (const std::wstring& line : ProjectLines(project)) {
    const HRESULT status = WriteText(stream, line);
    if (status != 0) return status;
  }
  // The definition is already in the stream at this point. If the run information cannot be
  // written, the save fails and modified is not cleared.
  if (!WriteRunInfo(project, StreamName(stream).c_str())) return KX_GEN_FAIL;
  project.modified = 0;
  return 0;
}

// ---- The object selection.

HRESULT SaveSelection(ProjectData& project, ProjectSite& site, KXIGeneratorPersist* stream) {
  // The selection is a copy, so making its library paths relative does not touch what the site
  // holds. LoadSelection reverses the step with absolute paths.
  BuildSelection selection = site.SelectionToWrite();
  for (std::wstring& library : selection.libraries) library = RelativePath(project, library);
  const std::wstring text = BuildSelectionText(selection);
  // The header's 15 characters ("GENBC", eight digits, CR LF) go ahead of the body.
  return WriteBuildList(stream, std::wstring_view(text).substr(15));
}

HRESULT LoadSelection(ProjectData& project, ProjectSite& site, KXIGeneratorPersist* stream) {
  BuildSelection selection;
  // Any status other than 0 counts as a failure, and the site is then not told of a selection.
  if (ReadBuildSelection(stream, &selection) != 0) return KX_GEN_FAIL;
  // Resolved against the project's current folder, so a selection saved with relative paths
  // follows a project that has been moved.
  for (std::wstring& library : selection.libraries) library = AbsolutePath(project, library);
  return site.SelectionRead(selection);
}

}  // namespace kxocg
