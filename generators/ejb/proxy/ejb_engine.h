// The proxy engine: one EJBProxyEngine lives for one call of the export. It inspects Java
// classes with the JDK's class-file tool, keeps a record per class, names the proxies and
// members, and writes the proxy sources, the mapping structure, the list and the error file
// into the current folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class EJBProxyEngine;

// One constructor or method of a class read in the descriptor form.
struct EJBPrototype {
  std::string overloadKey, line, returnType;
};

// One Java class. The engine sets engine, javaName and proxyName; the class reader the rest.
struct EJBClassRecord {
  EJBProxyEngine* engine = nullptr;
  std::string javaName, proxyName, ancestor;
  std::vector<std::string> interfaces;
  // Korlang object types used as element types of arrays in this class's members.
  std::set<std::string> arrayElementTypes;
  // Safe property name -> Korlang type, one per public field.
  std::map<std::string, std::string> properties;
  // Overload key -> prototype.
  std::map<std::string, EJBPrototype> methodPrototypes;
  // The class's generic type parameters: {name, bound}.
  std::vector<std::pair<std::string, std::string>> typeParameters;
};

// The tool's settings as the engine uses them.
struct EJBToolSettings {
  // Put into every command line: empty, or -classpath "ENTRY;ENTRY;" and a space.
  std::string classPathOption;
  // Folder of the JDK's tools with a trailing backslash, or empty (the system's program search).
  std::string toolFolder;
  // A tool run that lasts longer is ended and its class fails.
  DWORD timeoutSeconds = 60;
};

// The class path option for the export's class path argument (null: none): the argument, the
// CLASSPATH environment variable and the system class path entries of the Java key.
std::string BuildClassPathOption(const char* classPath);
// The tool folder from the Java key's JDKLocation ("" when there is none).
std::string ReadToolFolder();
// The Java key's JavapTimeout in seconds (60 when missing or not a positive number).
DWORD ReadToolTimeout();
// The settings as the export reads them: BuildClassPathOption, ReadToolFolder, ReadToolTimeout.
EJBToolSettings ReadToolSettings(const char* classPath);

// True for a Java class name the engine passes to the tool and names files after: parts of
// letters, digits, "_" and "$", joined by single full stops.
bool IsJavaClassName(const std::string& name);

class EJBProxyEngine {
 public:
  EJBProxyEngine(std::string namePrefix, EJBToolSettings settings);
  ~EJBProxyEngine();
  EJBProxyEngine(const EJBProxyEngine&) = delete;
  EJBProxyEngine& operator=(const EJBProxyEngine&) = delete;

  // The export's order of work for a remote and a home interface: 1 when both were inspected
  // (then the mapping structure and the list file are written), else 0. The error file is
  // written whenever an error was recorded.
  int Generate(const std::string& remoteInterface, const std::string& homeInterface);

  // The class's record, inspecting the class first when it has none yet; null when the
  // inspection fails or the name is no Java class name ("Bad Java class name: NAME").
  EJBClassRecord* GetOrInspectClass(const std::string& javaName);
  // Searches the finished classes, then the classes under inspection.
  EJBClassRecord* FindClassByProxyName(const std::string& proxyName);
  EJBClassRecord* FindClassByJavaName(const std::string& javaName);
  void RecordError(const std::string& text);
  // Runs the tool and the class reader for one record.
  bool InspectClass(EJBClassRecord& record);
  // Runs the tool once for a class: its output, or the text of its failure.
  bool RunClassTool(const std::string& javaName, std::string& output, std::string& errorText);

  const std::string& NamePrefix() const { return namePrefix_; }
  const EJBToolSettings& Settings() const { return settings_; }
  // Every class whose inspection succeeded, in the order their inspections ended.
  const std::vector<std::unique_ptr<EJBClassRecord>>& FinishedClasses() const { return finished_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  // The short-name registry of MakeProxyName: lower-cased short name -> use count.
  std::map<std::string, std::uint32_t>& ShortNames() { return shortNames_; }

 private:
  // The first record whose `name` is `value`, among the finished classes, then the classes
  // under inspection.
  EJBClassRecord* FindClass(std::string EJBClassRecord::*name, const std::string& value);

  std::string namePrefix_;
  EJBToolSettings settings_;
  std::vector<std::unique_ptr<EJBClassRecord>> finished_;
  std::vector<std::unique_ptr<EJBClassRecord>> underInspection_;
  std::map<std::string, std::uint32_t> shortNames_;
  std::vector<std::string> errors_;
};

// Names (Korlang identifiers are not case-sensitive and many words are taken).
// The proxy name of a class: "java_" before a reserved short name, the engine's name prefix
// for classes outside java. and javax., "_N" when the short name was met before in this call.
std::string MakeProxyName(EJBProxyEngine& engine, const std::string& javaClassName);
// A member's safe name: "_j" after a reserved word. A field (isField) also gets "_j" after the
// statement words close, create, describe, open, post and update, which cannot name a variable.
std::string MakeMemberName(EJBProxyEngine& engine, const std::string& memberName, bool isField = false);

// The class reader (ejb_reader.cpp): fills the record from the tool's text and has its proxy
// source written.
bool ReadClassOutput(EJBClassRecord& record, const std::string& text);
// The type of property `name` in the ancestor farthest up the record's chain that still has it.
std::string BaseMostPropertyType(EJBClassRecord& record, const std::string& name);

// Writers. All files are CR LF text in the current folder.
// The variable name of a property: its name, followed by "_" and the number of properties
// before it in key order that equal it without regard to case (Value, value_1).
std::string PropertyVariableName(const EJBClassRecord& record, const std::string& property);
// The proxy source "PROXY.srx".
void WriteProxySource(EJBClassRecord& record, const std::string& publicPrototypes,
                      const std::string& privatePrototypes);
// "REMOTE_ejb_kx_mapping.srs" and "ejbproxies.txt".
void WriteMappingAndList(EJBProxyEngine& engine, const std::string& remoteInterface);
// "ejbproxies.err": the error texts one after another.
void WriteErrorFile(EJBProxyEngine& engine);
