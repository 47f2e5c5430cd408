// The value readers of the XML import engine (xml_import_readers.cpp): each reads a
// parsed document by its mode into mapping entries or value records.
#pragma once

#include "kxcommon/kc_xml_import.h"

#include "xml_node_internal.h"

#include <string>

class XmlValueReader : public IKcXmlValueReader {
 public:
  virtual ~XmlValueReader() = default;
  // Reads the parsed document. A template reader sets `rowPath` to the path of its
  // row element ("/a/b"); a mapped reader reads the rows at the path it was made
  // with. A negative status with the reason in `failure` when the document cannot
  // be read.
  virtual HRESULT Read(const XmlNode* document, std::wstring* rowPath, std::wstring* failure) = 0;
};

// A new reader of the mode (KC_XML_READ_*), null for another mode or no memory.
XmlValueReader* kcXmlNewValueReader(KCPOOL pool, KCSUBPOOL sub, int mode, const std::wstring& rowPath);
