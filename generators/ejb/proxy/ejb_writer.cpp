// The proxy source writer, the mapping structure, the list file and the error file. Every
// file is CR LF text in the current folder.
#include <fstream>
#include <string>

#include "ejb_engine.h"

namespace {

// A line feed becomes a carriage return and a line feed; one that already follows a carriage
// return (as in the tool's own error text) stays as it is.
std::string WithCrLf(const std::string& text) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
    result += text[i];
  }
  return result;
}

void WriteTextFile(const std::string& name, const std::string& text) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  const std::string stored = WithCrLf(text);
  file.write(stored.data(), static_cast<std::streamsize>(stored.size()));
}

}  // namespace

void WriteProxySource(EJBClassRecord& record, const std::string& publicPrototypes,
                      const std::string& privatePrototypes) {
  const std::string& p = record.proxyName;
  std::string text = "$KXExportHeader$" + p + ".srx\n";
  text += "$KXExportComments$Java Proxy for class: " + record.javaName + "\n";
  text += "global type " + p + " from " + record.ancestor + "\n";
  text += "end type\n\n";
  text += "type variables\n protected:\n";
  text += "string " + p + "_javaname= \"" + record.javaName + "\" \n";
  for (const std::string& element : record.arrayElementTypes) text += element + " i__" + p + "__" + element + "\n";
  if (!record.properties.empty()) {
    text += "\n public:\n";
    for (const auto& property : record.properties) {
      // The accessors are named after the variable, so that two properties that differ only
      // in case (Value, value_1) keep accessors of their own.
      const std::string variable = PropertyVariableName(record, property.first);
      text += "indirect " + BaseMostPropertyType(record, property.first) + " " + variable + " { __set_" + variable +
              "(*value), __get_" + variable + "() }\n";
    }
  }
  text += "end variables\n\n";
  if (!publicPrototypes.empty() || !privatePrototypes.empty()) {
    text += "forward prototypes\n";
    if (!privatePrototypes.empty()) text += " private:\n" + privatePrototypes + "\n";
    if (!publicPrototypes.empty()) text += " public:\n" + publicPrototypes;
    text += "end prototypes";
  }
  WriteTextFile(p + ".srx", text);
}

void WriteMappingAndList(EJBProxyEngine& engine, const std::string& remoteInterface) {
  const size_t dot = remoteInterface.rfind('.');
  const std::string shortName = dot == std::string::npos ? remoteInterface : remoteInterface.substr(dot + 1);
  const std::string mappingFile = shortName + "_ejb_kx_mapping.srs";
  const std::string mapping = mappingFile.substr(0, mappingFile.size() - 4);
  std::string structure = "$KXExportHeader$" + mappingFile + "\n";
  structure += "global type " + mapping + " from structure\n";
  std::string list;
  size_t item = 0;
  for (const auto& record : engine.FinishedClasses()) {
    structure +=
        "\tstring\t\titem" + std::to_string(++item) + " = \"" + record->javaName + ":" + record->proxyName + "\"\n";
    list += record->proxyName + ".srx\n";
  }
  structure += "end type\n";
  list += mappingFile + "\n";
  WriteTextFile(mappingFile, structure);
  WriteTextFile("ejbproxies.txt", list);
}

void WriteErrorFile(EJBProxyEngine& engine) {
  std::string text;
  for (const std::string& error : engine.Errors()) text += error;
  WriteTextFile("ejbproxies.err", text);
}
