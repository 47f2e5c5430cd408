// The export-template documents as gvdesign's exports (gvdesign/gvdesign_templates.h). No
// exception leaves them.
#include <cwchar>
#include <new>

#include "gvdesign/gvdesign_templates.h"
#include "templates/template_dialogs.h"
#include "templates/template_editor.h"
#include "templates/template_store.h"

// Ties one document to the host its dialogs work through; each export below takes this handle and
// acts on that pair. The host holds a pointer to the document inside the same object, so a copied
// or moved handle would still point at the old document. Handles are therefore made on the heap
// and passed by pointer only.
struct GvTemplateHandle {
  explicit GvTemplateHandle(GvPainterContext* painter, int kind) : document(painter, kind) {
    host.document = &document;
  }
  GvTemplateDocument document;
  // The dialogs' host, kept as a view keeps it (the Open dialog's list mode lives there).
  GvTemplateDialogHost host;
};

namespace {

// Runs a document operation for the exports that return an HRESULT. A null handle is answered
// before anything is touched. An exception of whatever type becomes E_OUTOFMEMORY, so that code
// does not prove memory ran out. ReleaseCheck comes after the try block and thus runs whether the
// operation succeeded, failed or threw.
template <class Fn>
HRESULT Guarded(GvTemplateHandle* handle, Fn fn) {
  if (!handle) return E_INVALIDARG;
  HRESULT status;
  try {
    status = fn(handle->document);
  } catch (...) {
    status = E_OUTOFMEMORY;
  }
  handle->document.ReleaseCheck();
  return status;
}

// Hands a string across the C boundary as an array the caller owns and gives back through
// pgvTemplateFreeText. The size has one extra element for the terminator, so "abc" takes four.
// Null means the allocation failed; an empty text still gives a valid one-element array.
wchar_t* Copy(const std::wstring& text) {
  auto* out = new (std::nothrow) wchar_t[text.size() + 1];
  if (out) wmemcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// Null stands both for "no path given" and for "path not found". Callers that accept an empty path
// have to test the path again to tell the two apart.
TemplateItem* Item(GvTemplateDocument& document, const wchar_t* path) {
  return path && path[0] ? document.FindPath(path) : nullptr;
}

// Ignores case, so "CData" matches "cdata". A null kind matches nothing and ends in the caller's
// branch for unknown names.
bool Is(const wchar_t* kind, const wchar_t* name) { return kind && _wcsicmp(kind, name) == 0; }

}  // namespace

extern "C" {

GvTemplateHandle* __stdcall pgvTemplateOpen(GvPainterContext* painter, int kind) {
  if (kind != 0 && kind != 2) return nullptr;
  try {
    auto* handle = new GvTemplateHandle(painter, kind);
    // A document without its service is useless to the other exports, so the handle is deleted and
    // the caller gets null, the same answer as for an unsupported kind or an exception.
    if (!handle->document.Service()) {
      delete handle;
      return nullptr;
    }
    return handle;
  } catch (...) {
    return nullptr;
  }
}

void __stdcall pgvTemplateClose(GvTemplateHandle* handle) { delete handle; }

HRESULT __stdcall pgvTemplateNew(GvTemplateHandle* handle, int full) {
  return Guarded(handle, [full](GvTemplateDocument& document) {
    return full ? pgvBuildDefaultTemplate(&document) : pgvNewTemplate(&document);
  });
}

HRESULT __stdcall pgvTemplateLoad(GvTemplateHandle* handle, const wchar_t* name) {
  return Guarded(handle, [name](GvTemplateDocument& document) { return pgvLoadTemplate(&document, name); });
}

HRESULT __stdcall pgvTemplateSave(GvTemplateHandle* handle, const wchar_t* name, const wchar_t* comment) {
  return Guarded(handle,
                 [name, comment](GvTemplateDocument& document) { return pgvSaveTemplate(&document, name, comment); });
}

HRESULT __stdcall pgvTemplateDelete(GvTemplateHandle* handle, const wchar_t* name, int ask) {
  return Guarded(handle,
                 [name, ask](GvTemplateDocument& document) { return pgvDeleteTemplate(&document, name, ask != 0); });
}

// The result is the caller's to free with pgvTemplateFreeText. Null covers a null handle, an
// unknown `what`, a failed serialization and an exception alike, while an empty text comes back as
// an empty string.
wchar_t* __stdcall pgvTemplateDescribe(GvTemplateHandle* handle, int what) {
  if (!handle) return nullptr;
  try {
    GvTemplateDocument& document = handle->document;
    switch (what) {
      case GV_TEMPLATE_TREE:
        return Copy(document.TreeText());
      case GV_TEMPLATE_TEXT: {
        std::wstring text, declared;
        bool hasDeclared = false;
        if (FAILED(pgvSerializeTemplate(&document, &text, &declared, &hasDeclared))) return nullptr;
        // The serialized text is returned without its first character. The empty case is split off
        // because substr(1) on an empty string throws, which would turn an empty template into
        // null.
        return Copy(text.empty() ? text : text.substr(1));
      }
      case GV_TEMPLATE_LIST:
        return Copy(pgvListTemplates(&document));
      case GV_TEMPLATE_ERROR:
        return Copy(document.lastError);
      case GV_TEMPLATE_OPTIONS:
        return Copy(pgvBuildSchemaOptions(&document));
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

void __stdcall pgvTemplateFreeText(wchar_t* text) { delete[] text; }

// Places a new node under the item at `path`; an empty path leaves the parent null, but a path
// that finds nothing is refused. The Add and Set calls read their position from the document's
// fields, so those are set first.
HRESULT __stdcall pgvTemplateInsert(GvTemplateHandle* handle, const wchar_t* kind, const wchar_t* path,
                                    const wchar_t* text) {
  return Guarded(handle, [&](GvTemplateDocument& document) -> HRESULT {
    TemplateItem* parent = Item(document, path);
    if (path && path[0] && !parent) return E_INVALIDARG;
    // A null editItem makes the calls below create a node; pgvTemplateRename sets it to have an
    // existing node changed.
    document.editItem = nullptr;
    document.insertBefore = nullptr;
    document.insertParent = parent;
    HRESULT status;
    if (Is(kind, L"declaration")) {
      status = document.SetXmlDeclaration(nullptr, nullptr, text && text[0] ? text : nullptr, nullptr);
    } else if (Is(kind, L"doctype")) {
      status = document.SetDocumentType(nullptr, text && text[0] ? text : nullptr, nullptr, nullptr, nullptr);
    } else if (Is(kind, L"root")) {
      status = document.SetRootElement(nullptr, text && text[0] ? text : nullptr);
    } else if (Is(kind, L"element")) {
      status = document.AddElement(nullptr, text, nullptr, nullptr);
    } else if (Is(kind, L"text")) {
      status = document.AddText(nullptr, text, nullptr, nullptr);
    } else if (Is(kind, L"cdata")) {
      status = document.AddCDataSection(nullptr, text, nullptr, nullptr);
    } else if (Is(kind, L"comment")) {
      status = document.AddComment(nullptr, text, nullptr, nullptr);
    } else if (Is(kind, L"pi")) {
      std::wstring target = text ? text : L"", data;
      // Splits at the first blank only: "a b c" gives target "a" and data "b c". The data is taken
      // before the resize cuts it off. Without a blank the whole text is the target and the data
      // an empty string, not null.
      const size_t blank = target.find(L' ');
      if (blank != std::wstring::npos) {
        data = target.substr(blank + 1);
        target.resize(blank);
      }
      status = document.AddProcessingInstruction(nullptr, target.c_str(), data.c_str(), nullptr, nullptr);
    } else {
      return E_INVALIDARG;
    }
    document.insertParent = nullptr;
    if (SUCCEEDED(status)) document.modified = 1;
    return status;
  });
}

// Changes an item through the same Add and Set calls that pgvTemplateInsert uses, with editItem
// naming the node to change. The item's kind picks the call, and kinds without a case of their own
// go to AddText.
HRESULT __stdcall pgvTemplateRename(GvTemplateHandle* handle, const wchar_t* path, const wchar_t* text) {
  return Guarded(handle, [&](GvTemplateDocument& document) -> HRESULT {
    TemplateItem* item = Item(document, path);
    if (!item) return E_INVALIDARG;
    document.insertParent = item->parent;
    document.insertBefore = nullptr;
    document.editItem = item;
    HRESULT status;
    switch (item->kind) {
      case XmlDeclaration:
        status = document.SetXmlDeclaration(nullptr, nullptr, text, nullptr);
        break;
      case DocumentType:
        // The document type and the root element are set with editItem cleared, unlike the other
        // kinds.
        document.editItem = nullptr;
        status = document.SetDocumentType(nullptr, text, nullptr, nullptr, nullptr);
        break;
      case RootElement:
        document.editItem = nullptr;
        status = document.SetRootElement(nullptr, text);
        break;
      case DetailStartElement:
      case Element:
      case GroupHeaderStartElement:
        status = document.AddElement(nullptr, text, nullptr, nullptr);
        break;
      case CDataSection:
        status = document.AddCDataSection(nullptr, text, nullptr, nullptr);
        break;
      case Comment:
        status = document.AddComment(nullptr, text, nullptr, nullptr);
        break;
      case ProcessingInstruction: {
        std::wstring target = text ? text : L"", data;
        const size_t blank = target.find(L' ');
        if (blank != std::wstring::npos) {
          data = target.substr(blank + 1);
          target.resize(blank);
        }
        status = document.AddProcessingInstruction(nullptr, target.c_str(), data.c_str(), nullptr, nullptr);
        break;
      }
      default:
        status = document.AddText(nullptr, text, nullptr, nullptr);
    }
    // The positions are cleared on failure too, so a later call does not act on this item.
    document.editItem = nullptr;
    document.insertParent = nullptr;
    if (SUCCEEDED(status)) document.modified = 1;
    return status;
  });
}

HRESULT __stdcall pgvTemplateRemove(GvTemplateHandle* handle, const wchar_t* path) {
  return Guarded(handle, [&](GvTemplateDocument& document) -> HRESULT {
    TemplateItem* item = Item(document, path);
    if (!item) return E_INVALIDARG;
    document.DeleteItem(item, false);
    document.modified = 1;
    return S_OK;
  });
}

// XML templates only. A null argument leaves its field as it was and an empty string clears it;
// longer values are cut, so 300 characters become 255.
HRESULT __stdcall pgvTemplateSetOptions(GvTemplateHandle* handle, const wchar_t* prefix, const wchar_t* uri,
                                        const wchar_t* rootName) {
  return Guarded(handle, [&](GvTemplateDocument& document) -> HRESULT {
    if (document.Xhtml()) return E_INVALIDARG;
    const auto set = [](std::wstring* field, const wchar_t* value) {
      if (value) *field = std::wstring(value).substr(0, 255);
    };
    set(&document.schemaPrefix, prefix);
    set(&document.schemaUri, uri);
    set(&document.schemaRootName, rootName);
    document.modified = 1;
    return S_OK;
  });
}

// Answers -2 when the handle, dialog name or path is not usable, -1 when an exception was caught,
// and otherwise the dialog's own result.
int __stdcall pgvTemplateDialog(GvTemplateHandle* handle, const wchar_t* dialog, const wchar_t* path, int under) {
  if (!handle || !dialog) return -2;
  static const struct {
    const wchar_t* name;
    INT_PTR (*run)(GvTemplateDialogHost*);
  } kDialogs[] = {{L"declaration", pgvXmlDeclarationDialog},
                  {L"doctype", pgvDocumentTypeDialog},
                  {L"attributes", pgvElementAttributesDialog},
                  {L"reference", pgvControlReferenceDialog},
                  {L"cdata", pgvCDataSectionDialog},
                  {L"comment", pgvCommentDialog},
                  {L"pi", pgvProcessingInstructionDialog},
                  {L"save", pgvSaveTemplateDialog},
                  {L"open", pgvOpenTemplateDialog},
                  {L"schema", pgvSchemaOptionsDialog},
                  {L"styles", pgvStyleDeclarationsDialog},
                  {L"events", pgvEventHandlersDialog}};
  INT_PTR (*run)(GvTemplateDialogHost*) = nullptr;
  for (const auto& entry : kDialogs)
    if (Is(dialog, entry.name)) run = entry.run;
  if (!run) return -2;
  try {
    GvTemplateDocument& document = handle->document;
    TemplateItem* item = Item(document, path);
    if (path && path[0] && !item) return -2;
    // With `under` set, the item is the parent for a new node and nothing is edited. Without it,
    // the item itself is edited and its parent is the insert position. With no path both are null
    // either way.
    document.editItem = under ? nullptr : item;
    document.insertParent = under ? item : item ? item->parent : nullptr;
    document.insertBefore = nullptr;
    GvPainterContext* painter = document.Painter();
    // Looked up for each run rather than kept, so the dialog gets the view window the painter has
    // now.
    handle->host.owner = painter ? painter->viewWindow : nullptr;
    const INT_PTR result = run(&handle->host);
    if (result == 1) document.modified = 1;
    document.editItem = nullptr;
    document.insertParent = nullptr;
    document.ReleaseCheck();
    return static_cast<int>(result);
  } catch (...) {
    return -1;
  }
}

}  // extern "C"

// The handle keeps ownership: the pointer is valid only until pgvTemplateClose deletes the handle,
// and must not be deleted by itself.
GvTemplateDocument* pgvTemplateHandleDocument(GvTemplateHandle* handle) { return handle ? &handle->document : nullptr; }
