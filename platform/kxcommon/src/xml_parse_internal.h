// The XML service's parser: Xerces' DOM parser made safe (no external id resolved,
// parameter entities not expanded, entity expansion capped), its result turned into
// our node tree. The import engine parses through it as well.
#pragma once

#include "xml_node_internal.h"

#include <string>
#include <vector>

// One message of a parse.
struct XmlMessage {
  int kind = KC_XML_ERROR;
  std::wstring message;
  std::wstring source;
  int line = 0;
  int column = 0;
};

// Starts the parser's run-time once per process; false when it cannot start.
bool kcXmlStartParser();

// Parses a document into `document` (emptied first; left empty unless the parse is
// clean). `bytes` are the document's bytes in the encoding they declare, or, with
// `utf16` set, UTF-16 text whatever its declaration says. Errors and fatal errors
// land in `messages` (warnings are not kept). Gives S_OK for a clean parse, E_FAIL
// with messages, E_OUTOFMEMORY.
HRESULT kcXmlParse(const void* bytes, size_t size, bool utf16, std::wstring_view source, XmlNode* document,
                   std::vector<XmlMessage>* messages);

// What a streamed parse tells: each element as it starts (its attributes found by
// name, while the call lasts) and ends, and the characters of text and CDATA inside
// the document element. Comments and processing instructions are not told.
class XmlEventSink {
 public:
  class Attributes {
   public:
    // The value of the attribute of the name, or null.
    virtual const wchar_t* Find(const wchar_t* name) const = 0;

   protected:
    ~Attributes() = default;
  };
  virtual void StartElement(const Attributes& attributes) = 0;
  virtual void EndElement() = 0;
  virtual void Characters(const wchar_t* text, size_t length) = 0;

 protected:
  ~XmlEventSink() = default;
};

// Parses a document as kcXmlParse does, telling `sink` its events in place of building
// a tree. A document that declares a document type is not streamed: S_FALSE before any
// element is told, and the caller parses it into a tree. After E_FAIL (with messages)
// or E_OUTOFMEMORY the sink may have been told part of the document.
HRESULT kcXmlParseEvents(const void* bytes, size_t size, bool utf16, std::wstring_view source, XmlEventSink* sink,
                         std::vector<XmlMessage>* messages);

// Parses the file at `path` as kcXmlParseEvents parses its bytes, reading the file as the
// parse goes rather than all at once. A file that cannot be opened, is too large or cannot
// be read gives E_FAIL with the one message kcXmlReadFile would give (a fatal error).
HRESULT kcXmlParseFileEvents(std::wstring_view path, XmlEventSink* sink, std::vector<XmlMessage>* messages);

// The bytes of a file, checked for size; false with a message when it cannot be read.
bool kcXmlReadFile(std::wstring_view path, std::string* bytes, XmlMessage* failure);
