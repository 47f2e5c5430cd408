/*
 * Walks one class group in reflection order and turns each class into text lines for a
 * caller-supplied print callback. DumpClasses drives the walk and sorts classes by kind, while
 * Members and Routines expand one class each and lean on TypeText and InitialText for the wording.
 * Types, enumerations and routines are printed as they are met, but shared and global variables
 * are held back in two lists until the walk ends. Nothing is kept between calls, and a reflection
 * read that fails ends the loop it is in, leaving the lines already made.
 */
#include "class_dump.h"

#include <cwchar>
#include <vector>

#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"

namespace {

const wchar_t* const kAccess[] = {L"public", L"private", L"protected", L"system"};

// A code outside 0 to 3 reads as public, so the table is never indexed out of range.
const wchar_t* AccessWord(int access) { return access >= 0 && access <= 3 ? kAccess[access] : L"public"; }

// Control characters print as ^ and a letter (U+0001 as ^A), so hidden names show.
std::wstring Visible(const wchar_t* text) {
  std::wstring out;
  // A null name gives an empty string, so callers pass reflected names without checking them.
  for (const wchar_t* p = text ? text : L""; *p; ++p) {
    // A line feed in a name comes out as ^J, which also keeps an item on its one output line.
    if (*p < 0x20) {
      out += L'^';
      out += static_cast<wchar_t>(*p + 0x40);
    } else {
      out += *p;
    }
  }
  return out;
}

// A type's name; an array's is followed by its bounds kind and pairs.
std::wstring TypeText(RtSession* session, RtClassGroup* group, uint32_t type, const void* bounds) {
  std::wstring text = Visible(RtTypeNameInGroup(session, group, type));
  // Null bounds mark a type that is not an array, so the bare name is returned.
  if (!bounds) return text;
  const int kind = RtBoundsKind(bounds);
  text += L"[" + std::to_wstring(kind) + L":";
  // Kind 0 lists no pairs and ends as "[0:]". Kind 1 with the pairs 1 to 10 and 0 to 4 gives "[1:
  // 1 to 10, 0 to 4]".
  if (kind != 0) {
    const uint32_t dims = RtBoundsDimensions(bounds);
    for (uint32_t d = 0; d < dims; ++d) {
      int32_t lower = 0, upper = 0;
      RtBoundsPair(bounds, d, &lower, &upper);
      text += (d ? L", " : L" ") + std::to_wstring(lower) + L" to " + std::to_wstring(upper);
    }
  }
  return text + L"]";
}

// " = VALUE" for a variable with an initial value evaluated at compile time; an array's
// values are listed in braces.
std::wstring InitialText(RtSession* session, RtClassGroup* group, const RtEvalValue* value) {
  // The empty result lets callers append this unconditionally for variables without an initial
  // value.
  if (!value) return L"";
  if (const RtArrayInitial* array = RtArrayInitialRecord(session, group, value)) {
    std::wstring list = L" = {";
    for (uint32_t i = 0; i < array->count; ++i) {
      RtEvalValue item{};
      // One unreadable element replaces the whole list with {?}, so a partial list is never shown
      // as if complete.
      if (!RtArrayInitialValue(session, group, value, i, &item)) return L" = {?}";
      // Every result for a non-null value starts with the three characters " = ", and substr(3)
      // cuts them off: elements 1 and 2 give " = {1, 2}". A new return path for a non-null value
      // must keep that prefix, or elements lose text here.
      list += (i ? L", " : L"") + InitialText(session, group, &item).substr(3);
    }
    return list + L"}";
  }
  wchar_t text[128] = L"";
  switch (value->type) {
    case RT_T_REAL:
    case RT_T_DOUBLE:
      // Seventeen significant digits are enough to tell any two doubles apart, at the price of
      // output such as 0.10000000000000001 for 0.1.
      _snwprintf(text, 127, L"%.17g", value->real);
      break;
    case RT_T_DECIMAL:
      KcDecToTextN(text, 128, &value->decimal);
      break;
    case RT_T_STRING:
      // Returns directly instead of going through the 128-character buffer, so long strings are
      // not cut.
      return L" = \"" + Visible(value->text) + L"\"";
    case RT_T_BOOLEAN:
      return value->integer ? L" = true" : L" = false";
    case RT_T_DATE:
    case RT_T_TIME:
    case RT_T_DATETIME:
      KcDateTimeToText(text, 128, &value->datetime, 0);
      break;
    default:
      _snwprintf(text, 127, L"%I64d", static_cast<long long>(value->integer));
      break;
  }
  // _snwprintf writes no terminator when the output fills its limit, so the last slot is kept for
  // one.
  text[127] = 0;
  return L" = " + std::wstring(text);
}

// Appends to a list instead of printing, which lets the caller choose when the lines appear. The
// prefix carries the indent and the leading word; details adds the access words and flags.
void Members(RtSession* session, RtClassGroup* group, uint32_t cls, const wchar_t* prefix,
             std::vector<std::wstring>& lines, bool details) {
  for (uint32_t m = RtReflectFirstMember(session, group, cls); m != RT_NO_INDEX;
       m = RtReflectNextMember(session, group, cls, m)) {
    RtMemberInfo info{};
    if (!RtReflectMember(session, group, cls, m, &info)) break;
    std::wstring line = prefix + Visible(info.name) + L" " + TypeText(session, group, info.type, info.bounds) +
                        InitialText(session, group, info.initial);
    if (details) {
      line += std::wstring(L" access=") + AccessWord(info.access) + L" read=" + AccessWord(info.read) + L" write=" +
              AccessWord(info.write);
      if (info.constant) line += L" constant";
      if (info.indirect) line += L" indirect";
    }
    lines.push_back(line);
  }
}

void Routines(RtSession* session, RtClassGroup* group, uint32_t cls, void (*print)(const std::wstring&)) {
  for (uint32_t r = RtReflectFirstRoutine(session, group, cls); r != RT_NO_INDEX;
       r = RtReflectNextRoutine(session, group, cls, r)) {
    RtRoutineInfo info{};
    if (!RtReflectRoutine(session, group, cls, r, &info)) break;
    // The event test comes first, so an event that returns a value is still called an event and
    // shows its type through "returns" below.
    const wchar_t* kind = info.event ? L"event" : info.return_type ? L"function" : L"subroutine";
    std::wstring line = std::wstring(L"  routine ") + kind + L" " + Visible(info.name) + L"(";
    bool first = true;
    for (uint32_t a = RtReflectFirstArgument(session, group, cls, r); a != RT_NO_INDEX;
         a = RtReflectNextArgument(session, group, cls, r, a)) {
      RtArgumentInfo arg{};
      if (!RtReflectArgument(session, group, cls, r, a, &arg)) break;
      if (!first) line += L", ";
      first = false;
      // Only pass modes 1 and 3 get a word; an argument with another mode is printed unmarked.
      if (arg.pass_mode == 1) line += L"ref ";
      if (arg.pass_mode == 3) line += L"readonly ";
      line += TypeText(session, group, arg.type, arg.bounds) + L" " + Visible(arg.name);
    }
    line += L")";
    if (info.return_type) line += L" returns " + TypeText(session, group, info.return_type, nullptr);
    line += std::wstring(L" access=") + AccessWord(info.access);
    if (info.library) line += L" library=\"" + std::wstring(info.library) + L"\"";
    if (info.alias) line += L" alias=\"" + std::wstring(info.alias) + L"\"";
    if (info.library_kind == 4) line += L" rpc";
    if (info.obsolete) line += L" obsolete";
    // The first type brings the label and later ones a comma, so two types give " throws=a,b" and
    // none adds nothing.
    for (uint32_t t = 0; t < info.throws_count; ++t)
      line += (t ? L"," : L" throws=") + TypeText(session, group, info.throws_list[t], nullptr);
    print(line);
    for (uint32_t l = RtReflectFirstLocal(session, group, cls, r); l != RT_NO_INDEX;
         l = RtReflectNextLocal(session, group, cls, r, l)) {
      RtLocalInfo local{};
      if (!RtReflectLocal(session, group, cls, r, l, &local)) break;
      // The number shown is the local's reflection index, not a running count.
      print(L"    local " + std::to_wstring(l) + L" " + Visible(local.name) + L" " +
            TypeText(session, group, local.type, local.bounds) + InitialText(session, group, local.initial));
    }
  }
}

}  // namespace

void DumpClasses(RtSession* session, uint32_t groupId, void (*print)(const std::wstring& line)) {
  RtClassGroup* group = RtGetClassGroup(session, groupId);
  if (!group) return;
  std::vector<std::wstring> shared, global;
  for (uint32_t cls = RtReflectFirstClass(session, group); cls != RT_NO_INDEX;
       cls = RtReflectNextClass(session, group, cls)) {
    RtClassInfo info{};
    if (!RtReflectClass(session, group, cls, &info)) break;
    const uint32_t kind = info.flags & RT_CLASS_KIND_MASK;
    if (kind == RT_CLASS_KIND_SOURCE) {
      // The variable blocks' holders carry the shared and global variables.
      if (info.name && _wcsicmp(info.name, L"_sharsrc") == 0) Members(session, group, cls, L"shared ", shared, false);
      if (info.name && _wcsicmp(info.name, L"_globsrc") == 0) Members(session, group, cls, L"global ", global, false);
      // A class of the source kind is never listed as a type, whatever its name; it can only
      // contribute variables.
      continue;
    }
    // Imported classes and those without the defined flag are left out entirely, descriptors
    // included.
    if (kind == RT_CLASS_KIND_IMPORT || !(info.flags & RT_CLASS_DEFINED)) continue;
    if (kind == RT_CLASS_KIND_ENUM) {
      print(L"enum " + Visible(info.name));
      const wchar_t* name = nullptr;
      int32_t value = 0;
      // The call returning false is the only end of the list, so values are asked for by rising
      // index from 0.
      for (uint32_t i = 0; RtReflectEnumValue(session, group, cls, i, &name, &value); ++i)
        print(L"  value " + Visible(name) + L" = " + std::to_wstring(value));
    } else {
      std::wstring line = L"type " + Visible(info.name);
      if (info.parent != RT_NO_ENTRY) line += L" from " + TypeText(session, group, info.parent, nullptr);
      if (info.within != RT_NO_ENTRY) line += L" within " + TypeText(session, group, info.within, nullptr);
      if (info.flags & RT_CLASS_AUTOINSTANTIATE) line += L" autoinstantiate";
      if (info.scope == 1) line += L" global";
      if (info.scope == 2) line += L" system";
      print(line);
      std::vector<std::wstring> members;
      Members(session, group, cls, L"  variable ", members, true);
      for (const std::wstring& m : members) print(m);
      Routines(session, group, cls, print);
    }
    const wchar_t* name = nullptr;
    const wchar_t* value = nullptr;
    // Runs for enumerations as well as types, so descriptors follow whatever the class printed
    // above.
    for (uint32_t i = 0; RtReflectClassDescriptor(session, group, cls, i, &name, &value); ++i)
      print(L"  descriptor \"" + std::wstring(name ? name : L"") + L"\" = \"" + std::wstring(value ? value : L"") +
            L"\"");
  }
  // Printed last so that variables gathered from holders anywhere in the walk stand together,
  // shared before global.
  for (const std::wstring& s : shared) print(s);
  for (const std::wstring& g : global) print(g);
}
