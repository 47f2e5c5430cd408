// The class reader: turns the class-file tool's text for one class into its EJBClassRecord
// and has the proxy source written. Every Java type met is mapped to a Korlang type; a class
// that is not built in is inspected first and stands for itself by its proxy name.
#include "ejb_reader.h"

#include <set>

namespace {

struct BuiltInType {
  const char* java;
  const char* korlang;
  bool isObject;
};

const BuiltInType kBuiltInTypes[] = {
    {"void", "", false},
    {"short", "int", false},
    {"int", "long", false},
    {"long", "longlong", false},
    {"float", "real", false},
    {"double", "double", false},
    {"boolean", "boolean", false},
    {"byte", "int", false},
    {"char", "char", false},
    {"java.lang.String", "string", false},
    {"java.util.Date", "datetime", false},
    {"java.lang.Object", "any", true},
    {"java.lang.Exception", "exception", true},
    // The system class of everything a script can throw, so that a throws clause of Throwable
    // (or of an error class, whose proxy derives from it) names a type the compiler knows.
    {"java.lang.Throwable", "throwable", true},
    {"java.lang.Class", "any", true},
};

void ReplaceAll(std::string& text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
}

void ReplaceFirst(std::string& text, char from, char to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text[at] = to;
}

// A type of the class header or of a member, named as the members name it ("/" and the first
// "$" become "."), so that a nested class has one record and one proxy however it is met.
std::string DottedTypeText(std::string type) {
  ReplaceAll(type, '/', '.');
  ReplaceFirst(type, '$', '.');
  return type;
}

bool IsModifier(const JavapScanner& scanner) {
  switch (scanner.Kind()) {
    case JavapScanner::kPublic:
    case JavapScanner::kStatic:
    case JavapScanner::kSynchronized:
    case JavapScanner::kNative:
    case JavapScanner::kFinal:
    case JavapScanner::kAbstract:
    case JavapScanner::kTransient:
      return true;
    case JavapScanner::kWord:
      // Newer tools print these for interface methods with a body and strict methods.
      return scanner.Text() == "default" || scanner.Text() == "strictfp";
    default:
      return false;
  }
}

// Where a descriptor ends: the next member's modifier or the class's "}".
bool EndsDescriptor(int kind) {
  switch (kind) {
    case JavapScanner::kPublic:
    case JavapScanner::kStatic:
    case JavapScanner::kSynchronized:
    case JavapScanner::kNative:
    case JavapScanner::kFinal:
    case JavapScanner::kAbstract:
    case JavapScanner::kCloseBrace:
    case JavapScanner::kEnd:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool MapJavaType(EJBClassRecord& record, const std::string& javaType, std::string& korlangType, bool& isObject) {
  const std::string type = javaType.substr(0, javaType.find('<'));
  for (const BuiltInType& row : kBuiltInTypes) {
    if (type == row.java) {
      korlangType = row.korlang;
      isObject = row.isObject;
      return true;
    }
  }
  // The engine refuses a name that is no Java class name ("Bad Java class name: NAME").
  EJBClassRecord* used = record.engine->GetOrInspectClass(type);
  if (!used) return false;
  korlangType = used->proxyName;
  isObject = true;
  return true;
}

void RecordPrototype(EJBClassRecord& record, const std::string& prototype, const std::string& returnType,
                     const std::string& overloadKey) {
  auto found = record.methodPrototypes.find(overloadKey);
  if (found == record.methodPrototypes.end()) {
    record.methodPrototypes.emplace(overloadKey, EJBPrototype{overloadKey, prototype, returnType});
    return;
  }
  if (IsSameOrAncestor(*record.engine, found->second.returnType, returnType)) {
    found->second.line = prototype;
    found->second.returnType = returnType;
  }
}

namespace {

// The walk of IsSameOrAncestor; `seen` stops it on ancestry that loops (a tool text can
// claim that two classes extend each other).
bool ReachesType(EJBProxyEngine& engine, const std::string& a, const std::string& b, std::set<std::string>& seen) {
  if (a == b) return true;
  if (!seen.insert(a).second) return false;
  EJBClassRecord* record = engine.FindClassByProxyName(a);
  if (!record) return false;
  for (const std::string& type : record->interfaces) {
    if (ReachesType(engine, type, b, seen)) return true;
  }
  return ReachesType(engine, record->ancestor, b, seen);
}

}  // namespace

bool IsSameOrAncestor(EJBProxyEngine& engine, const std::string& a, const std::string& b) {
  std::set<std::string> seen;
  return ReachesType(engine, a, b, seen);
}

std::string PropertyVariableName(const EJBClassRecord& record, const std::string& property) {
  const auto sameWithoutCase = [](const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
      if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
  };
  int count = 0;
  for (const auto& entry : record.properties) {
    if (entry.first >= property) break;
    if (sameWithoutCase(entry.first, property)) ++count;
  }
  return count == 0 ? property : property + "_" + std::to_string(count);
}

std::string BaseMostPropertyType(EJBClassRecord& record, const std::string& name) {
  EJBClassRecord* current = &record;
  std::set<const EJBClassRecord*> seen{current};
  for (;;) {
    EJBClassRecord* ancestor = record.engine->FindClassByProxyName(current->ancestor);
    if (!ancestor || !ancestor->properties.count(name) || !seen.insert(ancestor).second) break;
    current = ancestor;
  }
  const auto found = current->properties.find(name);
  return found == current->properties.end() ? std::string() : found->second;
}

JavapClassReader::JavapClassReader(EJBClassRecord& record, const std::string& text)
    : record_(record),
      scanner_(text),
      descriptorForm_(text.find("Signature:") != std::string::npos || text.find("descriptor:") != std::string::npos) {}

bool JavapClassReader::ReadClass() {
  int kind = scanner_.Next();
  while (kind != JavapScanner::kClass && kind != JavapScanner::kInterface) {
    if (kind == JavapScanner::kEnd) return false;
    kind = scanner_.Next();
  }
  do {
    kind = scanner_.Next();
    if (kind == JavapScanner::kEnd) return false;
  } while (kind != JavapScanner::kWord);
  const std::string printed = scanner_.Text();
  if (printed != record_.javaName) {
    // The class's type parameters follow its name; a nested class may have been asked for
    // with "." or with "$" before its own name.
    std::string name = printed;
    const size_t angle = name.find('<');
    if (angle != std::string::npos) {
      ReadTypeParameters(name.substr(angle), record_.typeParameters);
      name.resize(angle);
    }
    if (name != record_.javaName) ReplaceFirst(name, '$', '.');
    if (name != record_.javaName) {
      record_.engine->RecordError("Bad Java class name: " + printed);
      return false;
    }
  }
  if (!ReadClassHeader()) return false;

  std::string publicPrototypes;
  while (scanner_.Kind() != JavapScanner::kCloseBrace) {
    if (scanner_.Kind() == JavapScanner::kEnd) return false;
    std::string prototype;
    if (descriptorForm_) {
      std::string returnType, overloadKey;
      if (!ReadMemberWithDescriptor(prototype, returnType, overloadKey)) return false;
      if (!prototype.empty()) RecordPrototype(record_, prototype, returnType, overloadKey);
    } else {
      if (!ReadMemberWithComment(prototype)) return false;
      publicPrototypes += prototype;
    }
  }
  if (descriptorForm_) {
    for (const auto& entry : record_.methodPrototypes) publicPrototypes += entry.second.line;
  }
  WriteProxySource(record_, publicPrototypes, FieldAccessors());
  return true;
}

// The accessor pair of each field, in the order of the fields. They are named after the
// property's variable name: Korlang names ignore case, so the accessors of two fields Value
// and value would be one name twice. Their aliases keep the Java field's name.
std::string JavapClassReader::FieldAccessors() const {
  std::string text;
  for (const Field& field : fields_) {
    const std::string name = PropertyVariableName(record_, field.safeName);
    const std::string read = "\"R:" + field.javaName + "," + field.descriptor;
    const std::string write = "\"W:" + field.javaName + "," + field.descriptor + "\"\n";
    if (field.isArray) {
      text += "function any __get_" + name + "()  alias for " + read + "|" + field.type + "\"\n";
      text += "subroutine  __set_" + name + "( " + field.type + " " + name + "[])  alias for " + write;
    } else {
      text += "function " + field.type + " __get_" + name + "()  alias for " + read + "\"\n";
      text += "subroutine  __set_" + name + "( " + field.type + " " + name + ")  alias for " + write;
    }
  }
  return text;
}

bool JavapClassReader::ReadClassHeader() {
  for (;;) {
    const int kind = scanner_.Next();
    std::string type;
    bool isObject = false;
    switch (kind) {
      case JavapScanner::kOpenBrace:
        if (record_.ancestor.empty()) record_.ancestor = "nonvisualobject";
        return true;
      case JavapScanner::kImplements:
      case JavapScanner::kComma:
        if (scanner_.Next() == JavapScanner::kEnd) return false;
        if (!MapJavaType(record_, DottedTypeText(scanner_.Text()), type, isObject)) return false;
        record_.interfaces.push_back(type);
        if (record_.ancestor.empty()) record_.ancestor = type;
        break;
      case JavapScanner::kExtends:
        if (scanner_.Next() == JavapScanner::kEnd) return false;
        if (!MapJavaType(record_, DottedTypeText(scanner_.Text()), type, isObject)) return false;
        record_.ancestor = type == "any" || type == "datetime" || type == "string" ? "nonvisualobject" : type;
        break;
      case JavapScanner::kCommentStart:
        do {
          if (scanner_.Next() == JavapScanner::kEnd) return false;
        } while (scanner_.Kind() != JavapScanner::kCommentEnd);
        break;
      case JavapScanner::kEnd:
        return false;
      default:
        record_.engine->RecordError("Bad Java Description : " + scanner_.Text());
        return false;
    }
  }
}

const std::string* JavapClassReader::BoundOf(const std::string& name) const {
  for (const auto& parameter : memberParameters_) {
    if (parameter.first == name) return &parameter.second;
  }
  for (const auto& parameter : record_.typeParameters) {
    if (parameter.first == name) return &parameter.second;
  }
  return nullptr;
}

// The type of a member, a throws clause or a parameter as the descriptor form prints it:
// "/" and the first "$" become ".", and a type parameter becomes its bound.
std::string JavapClassReader::MemberTypeText(std::string type) const {
  type = DottedTypeText(std::move(type));
  if (const std::string* bound = BoundOf(type)) return *bound;
  return type;
}

// Skips the member's modifiers. A member type ("class NAME { ... }") is requested and its
// tokens are skipped up to the next "}", which stays current: `memberDone` is then set, as
// it is for the class's own "}".
bool JavapClassReader::SkipModifiersAndMemberTypes(bool& memberDone) {
  memberDone = false;
  int kind = scanner_.Next();
  while (IsModifier(scanner_)) kind = scanner_.Next();
  if (kind == JavapScanner::kCloseBrace) {
    memberDone = true;
    return true;
  }
  if (kind == JavapScanner::kEnd) return false;
  if (kind == JavapScanner::kClass || kind == JavapScanner::kInterface) {
    kind = scanner_.Next();
    if (kind == JavapScanner::kWord && IsJavaClassName(scanner_.Text())) {
      record_.engine->GetOrInspectClass(scanner_.Text());
    }
    while (scanner_.Kind() != JavapScanner::kCloseBrace) {
      if (scanner_.Next() == JavapScanner::kEnd) return false;
    }
    memberDone = true;
    return true;
  }
  memberParameters_.clear();
  if (!scanner_.Text().empty() && scanner_.Text()[0] == '<') {
    ReadTypeParameters(scanner_.Text(), memberParameters_);
    if (scanner_.Next() == JavapScanner::kEnd) return false;
  }
  return true;
}

// Counts the "[" "]" pairs starting at the current "["; the token after them is current.
bool JavapClassReader::CountBrackets(int& dimensions) {
  while (scanner_.Kind() == JavapScanner::kOpenBracket) {
    if (scanner_.Next() != JavapScanner::kCloseBracket) return false;
    ++dimensions;
    scanner_.Next();
  }
  return true;
}

// The descriptor from the current token on: an optional "Signature:" and "descriptor:"
// label, then the tokens up to the next member's modifier or the class's "}".
std::string JavapClassReader::ReadDescriptor() {
  if (scanner_.Text() == "Signature:") scanner_.Next();
  if (scanner_.Text() == "descriptor:") scanner_.Next();
  std::string descriptor;
  while (!EndsDescriptor(scanner_.Kind())) {
    descriptor += scanner_.Text();
    scanner_.Next();
  }
  return descriptor;
}

// The comment form's descriptor: the tokens between the current "/*" and "*/".
bool JavapClassReader::ReadCommentDescriptor(std::string& descriptor) {
  for (;;) {
    const int kind = scanner_.Next();
    if (kind == JavapScanner::kEnd) return false;
    if (kind == JavapScanner::kCommentEnd) return true;
    descriptor += scanner_.Text();
  }
}

std::string JavapClassReader::MethodLine(const std::string& korlangType, const std::string& javaName,
                                         const std::string& parameters, const std::string& throwsText,
                                         const std::string& descriptor, const std::string& arraySuffix) const {
  const std::string alias = javaName == record_.proxyName ? "<init>" : javaName;
  return std::string(korlangType.empty() ? "subroutine" : "function") + " " + korlangType + " " +
         MakeMemberName(*record_.engine, javaName) + "(" + parameters + ") " + throwsText + " alias for \"" + alias +
         "," + descriptor + arraySuffix + "\"\n";
}

bool JavapClassReader::ReadMemberWithDescriptor(std::string& prototype, std::string& returnType,
                                                std::string& overloadKey) {
  prototype.clear();
  returnType.clear();
  overloadKey.clear();
  bool memberDone = false;
  if (!SkipModifiersAndMemberTypes(memberDone)) return false;
  if (memberDone) return true;

  std::string korlangType;
  bool isObject = false;
  if (!MapJavaType(record_, MemberTypeText(scanner_.Text()), korlangType, isObject)) return false;
  int dimensions = 0;
  std::string arraySuffix;
  scanner_.Next();
  if (scanner_.Kind() == JavapScanner::kOpenBracket) {
    if (!CountBrackets(dimensions)) return false;
    if (isObject) {
      record_.arrayElementTypes.insert(korlangType);
      arraySuffix = "|" + korlangType;
    }
  }

  std::string javaName;
  if (scanner_.Kind() == JavapScanner::kOpenParen) {
    javaName = korlangType;
    korlangType.clear();
  } else {
    if (scanner_.Kind() == JavapScanner::kEnd) return false;
    javaName = scanner_.Text();
    if (scanner_.Next() == JavapScanner::kSemicolon) {
      const std::string safeName = MakeMemberName(*record_.engine, javaName, true);
      scanner_.Next();
      if (dimensions == 0) {
        record_.properties[safeName] = korlangType;
        const std::string descriptor = ReadDescriptor();
        fields_.push_back({javaName, safeName, BaseMostPropertyType(record_, safeName), descriptor, false});
      } else {
        record_.properties[safeName] = "any";
        if (isObject) record_.arrayElementTypes.insert(korlangType);
        fields_.push_back({javaName, safeName, korlangType, ReadDescriptor(), true});
      }
      return true;
    }
  }

  // A method or a constructor; the current token opens its parameter list.
  std::string parameters;
  if (!ReadParameterList(parameters)) return false;
  if (scanner_.Next() == JavapScanner::kSemicolon) scanner_.Next();
  std::string throwsText;
  while (scanner_.Kind() != JavapScanner::kWord) {
    if (scanner_.Kind() == JavapScanner::kEnd) return false;
    if (scanner_.Kind() == JavapScanner::kThrows) {
      if (!ReadThrowsClause(throwsText)) return false;
    } else {
      record_.engine->RecordError("Error");
      // Go past the token, unless it is the ";" that ends the loop.
      if (scanner_.Kind() != JavapScanner::kSemicolon) scanner_.Next();
    }
    if (scanner_.Kind() == JavapScanner::kSemicolon) {
      scanner_.Next();
      break;
    }
  }
  const std::string descriptor = ReadDescriptor();
  if (dimensions > 0) korlangType = "any";
  prototype = MethodLine(korlangType, javaName, parameters, throwsText, descriptor, arraySuffix);
  returnType = korlangType;
  const size_t close = descriptor.find(')');
  overloadKey = MakeMemberName(*record_.engine, javaName) +
                (close == std::string::npos ? descriptor : descriptor.substr(0, close + 1));
  return true;
}

bool JavapClassReader::ReadParameterList(std::string& parameters) {
  parameters.clear();
  int kind = scanner_.Next();
  if (kind == JavapScanner::kCloseParen) return true;
  for (int number = 1;; ++number) {
    if (kind == JavapScanner::kEnd) return false;
    std::string type = scanner_.Text();
    int dimensions = 0;
    if (descriptorForm_) {
      ReplaceFirst(type, '$', '.');
      // Variable arguments are one more array dimension.
      if (type.size() > 3 && type.compare(type.size() - 3, 3, "...") == 0) {
        type.resize(type.size() - 3);
        ++dimensions;
      }
      if (const std::string* bound = BoundOf(type)) type = *bound;
    }
    std::string korlangType;
    bool isObject = false;
    if (!MapJavaType(record_, type, korlangType, isObject)) return false;
    scanner_.Next();
    if (!CountBrackets(dimensions)) return false;
    const std::string number_text = std::to_string(number);
    parameters += number == 1 ? " " : ", ";
    if (dimensions >= 2) {
      parameters += "any any_" + number_text;
    } else {
      parameters += korlangType + " " + korlangType + "_" + number_text + (dimensions == 1 ? "[]" : "");
    }
    if (scanner_.Kind() == JavapScanner::kCloseParen) return true;
    if (scanner_.Kind() != JavapScanner::kComma) return false;
    kind = scanner_.Next();
  }
}

// The types after "throws", separated by ",". The descriptor form prints them as its members'
// types and ends the clause at the first token that is not a ","; the comment form ends it at
// the ";" that closes the member.
bool JavapClassReader::ReadThrowsClause(std::string& throwsText) {
  throwsText = "throws";
  for (bool first = true;; first = false) {
    if (scanner_.Next() != JavapScanner::kWord) {
      record_.engine->RecordError("Bad exception type");
      return false;
    }
    const std::string type = descriptorForm_ ? MemberTypeText(scanner_.Text()) : scanner_.Text();
    std::string korlangType;
    bool isObject = false;
    if (!MapJavaType(record_, type, korlangType, isObject)) return false;
    throwsText += (first ? " " : ", ") + korlangType;
    const int kind = scanner_.Next();
    if (descriptorForm_ ? kind != JavapScanner::kComma : kind == JavapScanner::kSemicolon) return true;
    if (kind == JavapScanner::kEnd) return false;
  }
}

bool JavapClassReader::ReadMemberWithComment(std::string& prototype) {
  prototype.clear();
  bool memberDone = false;
  if (!SkipModifiersAndMemberTypes(memberDone)) return false;
  if (memberDone) return true;

  std::string korlangType;
  bool isObject = false;
  if (!MapJavaType(record_, scanner_.Text(), korlangType, isObject)) return false;
  std::string javaName;
  if (scanner_.Next() == JavapScanner::kOpenParen) {
    javaName = korlangType;
    korlangType.clear();
  } else {
    if (scanner_.Kind() == JavapScanner::kEnd) return false;
    javaName = scanner_.Text();
    const int kind = scanner_.Next();
    if (kind == JavapScanner::kSemicolon || kind == JavapScanner::kOpenBracket) {
      int dimensions = 0;
      if (!CountBrackets(dimensions) || scanner_.Kind() != JavapScanner::kSemicolon) return false;
      const std::string safeName = MakeMemberName(*record_.engine, javaName, true);
      std::string descriptor;
      if (scanner_.Next() == JavapScanner::kCommentStart && !ReadCommentDescriptor(descriptor)) return false;
      if (dimensions == 0) {
        record_.properties[safeName] = korlangType;
      } else {
        record_.properties[safeName] = "any";
        if (isObject) record_.arrayElementTypes.insert(korlangType);
      }
      fields_.push_back({javaName, safeName, korlangType, descriptor, dimensions > 0});
      return true;
    }
  }

  // A method or a constructor; the current token opens its parameter list.
  std::string parameters;
  if (!ReadParameterList(parameters)) return false;
  std::string throwsText, arraySuffix;
  scanner_.Next();
  while (scanner_.Kind() != JavapScanner::kSemicolon) {
    switch (scanner_.Kind()) {
      case JavapScanner::kEnd:
        return false;
      case JavapScanner::kOpenBracket: {
        int dimensions = 0;
        if (!CountBrackets(dimensions)) return false;
        if (isObject && arraySuffix.empty() && !korlangType.empty()) {
          record_.arrayElementTypes.insert(korlangType);
          arraySuffix = "|" + korlangType;
        }
        korlangType = "any";
        continue;
      }
      case JavapScanner::kThrows:
        if (!ReadThrowsClause(throwsText)) return false;
        continue;
      default:
        record_.engine->RecordError("Error");
        scanner_.Next();
        continue;
    }
  }
  std::string descriptor;
  if (scanner_.Next() == JavapScanner::kCommentStart && !ReadCommentDescriptor(descriptor)) return false;
  prototype = MethodLine(korlangType, javaName, parameters, throwsText, descriptor, arraySuffix);
  return true;
}

bool ReadClassOutput(EJBClassRecord& record, const std::string& text) {
  JavapClassReader reader(record, text);
  return reader.ReadClass();
}
