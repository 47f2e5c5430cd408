// The class reader: the class-file tool's text for one class becomes the contents of its
// EJBClassRecord (ancestor, interfaces, fields as properties with accessor prototypes, methods
// and constructors as prototype lines with their Java name and JVM descriptor). Two forms of
// output are read: the descriptor form, where a line labelled "descriptor:" or "Signature:"
// follows each member, and the comment form of old tools, with the descriptor as a comment.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ejb_engine.h"
#include "ejb_scanner.h"

// Maps a Java type to its Korlang type; a class that is not built in is inspected first and
// gives its proxy name. `isObject` tells an object type from a simple one.
bool MapJavaType(EJBClassRecord& record, const std::string& javaType, std::string& korlangType, bool& isObject);

// Keeps one prototype per overload key: a later one replaces a stored one when the stored
// return type is the same as or an ancestor of the new one.
void RecordPrototype(EJBClassRecord& record, const std::string& prototype, const std::string& returnType,
                     const std::string& overloadKey);

// True when proxy type `a` is `b` or reaches `b` through its interfaces or ancestors.
bool IsSameOrAncestor(EJBProxyEngine& engine, const std::string& a, const std::string& b);

// Reads one class's members from a scanner. The operations follow the tool's layout; each
// answers false when the text does not fit (after recording an error where one is due).
class JavapClassReader {
 public:
  JavapClassReader(EJBClassRecord& record, const std::string& text);

  // Reads the whole class and writes its proxy source.
  bool ReadClass();

  bool ReadClassHeader();
  // One member each; a field's accessor pair is built when the class has been read.
  bool ReadMemberWithDescriptor(std::string& prototype, std::string& returnType, std::string& overloadKey);
  bool ReadMemberWithComment(std::string& prototype);
  bool ReadParameterList(std::string& parameters);
  bool ReadThrowsClause(std::string& throwsText);
  // The bound of a type parameter of the member being read or of the class, or null.
  const std::string* BoundOf(const std::string& name) const;

  bool DescriptorForm() const { return descriptorForm_; }

 private:
  // A public field: its accessor type (the element type of an array) and its descriptor.
  struct Field {
    std::string javaName, safeName, type, descriptor;
    bool isArray;
  };

  std::string FieldAccessors() const;
  bool SkipModifiersAndMemberTypes(bool& memberDone);
  std::string ReadDescriptor();
  bool ReadCommentDescriptor(std::string& descriptor);
  bool CountBrackets(int& dimensions);
  std::string MemberTypeText(std::string type) const;
  std::string MethodLine(const std::string& korlangType, const std::string& javaName, const std::string& parameters,
                         const std::string& throwsText, const std::string& descriptor,
                         const std::string& arraySuffix) const;

  EJBClassRecord& record_;
  JavapScanner scanner_;
  bool descriptorForm_;
  JavaTypeParameters memberParameters_;
  std::vector<Field> fields_;
};
