// The repository client's record: listings, definitions, IDL texts, properties and files,
// each over a session of its own.
#include "client/client_impl.h"

#include <windows.h>

#include <kxcommon/kc_pool.h>
#include <kxruntime/rt_generator.h>

#include <cstring>
#include <new>

namespace {

constexpr const char* kPrefix = "SystemException: ";
constexpr uint32_t kChunk = 4096;

// The message of a user exception, or its name when the message is empty.
const char* MessageOf(const Ocelin_MessageException& e) { return e.message && *e.message ? e.message : e._name(); }

// A zero-terminated multibyte copy (shared heap) of ORB bytes, ended at the first zero.
char* BytesAsText(const Ocelin_Data* data) {
  const uint32_t length = data ? data->length() : 0;
  auto* text = static_cast<char*>(KcNew(static_cast<size_t>(length) + 1));
  if (text && length && data->get_buffer()) {
    const uint8_t* bytes = data->get_buffer();
    for (uint32_t i = 0; i < length && bytes[i]; ++i) text[i] = static_cast<char>(bytes[i]);
  }
  return text;
}

bool Equal(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }

}  // namespace

OcelinRepositoryClientImpl::OcelinRepositoryClientImpl()
    : packages(nullptr), components(nullptr), interfaces(nullptr), componentInterfaces(nullptr) {}

OcelinRepositoryClientImpl::~OcelinRepositoryClientImpl() {
  delete packages;
  delete components;
  delete interfaces;
  delete componentInterfaces;
}

int OcelinRepositoryClientImpl::Connect(Ocelin_Repository_var& holder) {
  return OcelinClientRecord::Connect("Ocelin/Repository", holder, true);
}

int OcelinRepositoryClientImpl::CheckConnection() {
  Ocelin_Repository_var holder;
  return Connect(holder);
}

template <class E, class Call>
int OcelinRepositoryClientImpl::Run(int failure, const char* userPrefix, const char* systemPrefix, Call call) {
  Ocelin_Repository_var holder;
  // A connection that cannot be opened is a failure like any other.
  if (!Connect(holder)) return failure;
  try {
    return call(holder.in());
  } catch (const E& e) {
    SetError(userPrefix, MessageOf(e));
  } catch (const CORBA_Exception& e) {
    SetError(systemPrefix, e._name());
  } catch (...) {
    SetError(systemPrefix, "CORBA::UNKNOWN");
  }
  return failure;
}

int OcelinRepositoryClientImpl::ListItems(KXGMultiByteStringList*& list, const char* kind, const char* name,
                                          const char* only) {
  // The list is emptied before the connection: a failed listing leaves it empty.
  if (!list) list = new (std::nothrow) KXGMultiByteStringList;
  if (!list) return 0;
  list->Clear();
  if (!name) return 0;
  return Run<Ocelin_LookupError>(0, kPrefix, kPrefix, [&](Ocelin_Repository* repository) {
    Ocelin_View_var view(repository->items(kind, name));
    for (uint32_t i = 0; i < view->length(); ++i) {
      const Ocelin_List& entry = (*view)[i];
      // An entry is its kind and its name; a shorter one names nothing.
      if (entry.length() < 2 || !entry[1]) continue;
      if (only && !Equal(entry[0], only)) continue;
      list->Add(entry[1], strlen(entry[1]));
    }
    return 1;
  });
}

int OcelinRepositoryClientImpl::ListPackages() { return ListItems(packages, "Package", "", nullptr); }

int OcelinRepositoryClientImpl::ListComponents(const char* package) {
  return ListItems(components, "Component", package, nullptr);
}

int OcelinRepositoryClientImpl::ListInterfaces(const char* module) {
  return ListItems(interfaces, "Module", module, "Interface");
}

int OcelinRepositoryClientImpl::ListComponentInterfaces(const char* path) {
  if (!componentInterfaces) componentInterfaces = new (std::nothrow) KXGMultiByteStringList;
  if (!componentInterfaces) return 0;
  componentInterfaces->Clear();
  if (!path) return 0;
  return Run<Ocelin_LookupError>(0, kPrefix, kPrefix, [&](Ocelin_Repository* repository) {
    Ocelin_List_var names(repository->interfaces(path));
    for (uint32_t i = 0; i < names->length(); ++i) {
      const char* name = (*names)[i];
      if (name) componentInterfaces->Add(name, strlen(name));
    }
    return 1;
  });
}

int OcelinRepositoryClientImpl::AppendItems(KXGStringList* list, const char* kind) {
  if (!list) return 0;
  return Run<Ocelin_LookupError>(0, kPrefix, kPrefix, [&](Ocelin_Repository* repository) {
    Ocelin_View_var view(repository->items(kind, ""));
    for (uint32_t i = 0; i < view->length(); ++i) {
      const Ocelin_List& entry = (*view)[i];
      if (entry.length() < 2) continue;
      wchar_t* wide = nullptr;
      if (DupAsWide(&wide, entry[1]) > 0) list->Add(wide);
      KcDelete(wide);
    }
    return 1;
  });
}

int OcelinRepositoryClientImpl::AppendPackages(KXGStringList* list) { return AppendItems(list, "Package"); }

int OcelinRepositoryClientImpl::AppendModules(KXGStringList* list) { return AppendItems(list, "Module"); }

int OcelinRepositoryClientImpl::FetchFiles(const char* kind, const char* name, const KXGStringList& options,
                                           KXGStringList* output) {
  if (!output) return -1;
  Ocelin_Repository_var holder;
  if (!Connect(holder)) return -1;
  output->Clear();
  if (!kind || !name) return 0;
  try {
    Ocelin_List optionList(0, 0, nullptr, false);
    optionList.length(static_cast<uint32_t>(options.itemCount > 0 ? options.itemCount : 0));
    for (int32_t i = 0; i < options.itemCount; ++i) {
      char* text = nullptr;
      DupAsMultiByte(&text, options.GetAt(i));
      optionList[i] = OclString_dup(text ? text : "");
      KcDelete(text);
    }
    // The out list is the client's in every outcome; it is released unread.
    Ocelin_List* outList = nullptr;
    Ocelin_List_var outHolder;
    Ocelin_List_var fileNames;
    try {
      fileNames = holder->files(kind, name, optionList, outList);
    } catch (...) {
      outHolder = outList;
      throw;
    }
    outHolder = outList;
    for (uint32_t i = 0; i < fileNames->length(); ++i) {
      Ocelin_Data_var data(holder->get((*fileNames)[i] ? (*fileNames)[i] : "", 0, 0));
      char* text = BytesAsText(data.in());
      wchar_t* wide = nullptr;
      if (DupAsWide(&wide, text) > 0) output->Add(wide);
      KcDelete(wide);
      KcDelete(text);
    }
    return static_cast<int>(fileNames->length());
  } catch (const Ocelin_LookupError& e) {
    SetError(kPrefix, MessageOf(e));
  } catch (const CORBA_Exception& e) {
    SetError(kPrefix, e._name());
  } catch (...) {
    SetError(kPrefix, "CORBA::UNKNOWN");
  }
  output->Clear();
  return -1;
}

int OcelinRepositoryClientImpl::Define(const char* kind, const char* name, const KXGStringList* properties) {
  if (!kind || !name) return 0;
  return Run<Ocelin_UpdateError>(0, kPrefix, kPrefix, [&](Ocelin_Repository* repository) {
    const int32_t pairs = properties && properties->itemCount > 0 ? properties->itemCount / 2 : 0;
    Ocelin_Properties sequence(0, 0, nullptr, false);
    sequence.length(static_cast<uint32_t>(pairs));
    for (int32_t i = 0; i < pairs; ++i) {
      char* text = nullptr;
      DupAsMultiByte(&text, properties->GetAt(2 * i));
      sequence[i].name = OclString_dup(text ? text : "");
      KcDelete(text);
      DupAsMultiByte(&text, properties->GetAt(2 * i + 1));
      sequence[i].value = OclString_dup(text ? text : "");
      KcDelete(text);
    }
    repository->define(kind, name, sequence);
    return 1;
  });
}

int OcelinRepositoryClientImpl::Remove(const char* kind, const char* name) {
  if (!kind || !name) return 0;
  return Run<Ocelin_UpdateError>(0, kPrefix, kPrefix, [&](Ocelin_Repository* repository) {
    repository->remove(kind, name);
    return 1;
  });
}

int OcelinRepositoryClientImpl::DefineIDL(const char* name, const char* idl) {
  if (!name || !idl) return 0;
  return Run<Ocelin_UpdateError>(0, kPrefix, kPrefix, [&](Ocelin_Repository* repository) {
    repository->defineIDL(name, idl);
    return 1;
  });
}

int OcelinRepositoryClientImpl::DefineIDLs(wchar_t* const* names, wchar_t* const* idls, int count) {
  if (!names || !idls) return 0;
  return Run<Ocelin_UpdateError>(0, kPrefix, kPrefix, [&](Ocelin_Repository* repository) {
    for (int i = 0; i < count; ++i) {
      if (!names[i] || !idls[i]) continue;
      char* name = nullptr;
      char* idl = nullptr;
      DupAsMultiByte(&name, names[i]);
      DupAsMultiByte(&idl, idls[i]);
      try {
        repository->defineIDL(name ? name : "", idl ? idl : "");
      } catch (...) {
        KcDelete(name);
        KcDelete(idl);
        throw;
      }
      KcDelete(name);
      KcDelete(idl);
    }
    return 1;
  });
}

int OcelinRepositoryClientImpl::HasProperties(const char* kind, const char* name) {
  if (!kind || !name) return 0;
  return Run<Ocelin_LookupError>(0, kPrefix, kPrefix, [&](Ocelin_Repository* repository) {
    Ocelin_Properties_var found(repository->lookup(kind, name));
    return found->length() > 0 ? 1 : 0;
  });
}

int OcelinRepositoryClientImpl::GetProperties(const char* kind, const char* name, KXGStringList* list) {
  if (!kind || !name || !list) return 0;
  return Run<Ocelin_LookupError>(0, kPrefix, kPrefix, [&](Ocelin_Repository* repository) {
    Ocelin_Properties_var found(repository->lookup(kind, name));
    // An entity without properties leaves the caller's list as it was.
    if (found->length() == 0) return 0;
    list->Clear();
    list->itemTextStep = 144;
    for (uint32_t i = 0; i < found->length(); ++i) {
      wchar_t* propertyName = nullptr;
      wchar_t* value = nullptr;
      DupAsWide(&propertyName, (*found)[i].name);
      DupAsWide(&value, (*found)[i].value);
      const bool whole = propertyName && value;
      list->Add(propertyName ? propertyName : L"ERROR ERROR");
      list->Add(value ? value : L"ERROR ERROR");
      KcDelete(propertyName);
      KcDelete(value);
      if (!whole) return 0;
    }
    return 1;
  });
}

int OcelinRepositoryClientImpl::HasIDL(const char* name) {
  if (!name) return 0;
  return Run<Ocelin_LookupError>(0, kPrefix, kPrefix, [&](Ocelin_Repository* repository) {
    OclString_var idl(repository->lookupIDL(name));
    return idl.in() && *idl.in() ? 1 : 0;
  });
}

int OcelinRepositoryClientImpl::GetIDL(const char* name, KXIString** idl) {
  if (!idl) return 0;
  *idl = nullptr;
  if (!name) return 0;
  return Run<Ocelin_LookupError>(0, kPrefix, kPrefix, [&](Ocelin_Repository* repository) {
    OclString_var text(repository->lookupIDL(name));
    wchar_t* wide = nullptr;
    if (DupAsWide(&wide, text.in()) == 0) {
      KcDelete(wide);
      return 0;
    }
    const HRESULT made = CreateKXIString(wide, idl);
    KcDelete(wide);
    return SUCCEEDED(made) && *idl ? 1 : 0;
  });
}

int OcelinRepositoryClientImpl::PutData(const char* name, const uint8_t* bytes, uint32_t count) {
  if (!name || (!bytes && count)) return 0;
  return Run<Ocelin_UpdateError>(0, "Update Error: ", "System Exception: ", [&](Ocelin_Repository* repository) {
    const Ocelin_Data data(count, count, const_cast<uint8_t*>(bytes), false);
    repository->put(name, 0, data, 0);
    return 1;
  });
}

int OcelinRepositoryClientImpl::PutText(const char* name, KXIString* text) {
  if (!name || !text) return 0;
  const wchar_t* wide = nullptr;
  if (FAILED(text->GetText(&wide))) wide = nullptr;
  char* bytes = nullptr;
  const int length = DupAsMultiByte(&bytes, wide ? wide : L"");
  if (length <= 0) {
    // An empty text sends nothing.
    KcDelete(bytes);
    return bytes ? 1 : 0;
  }
  const int answer = PutData(name, reinterpret_cast<const uint8_t*>(bytes), static_cast<uint32_t>(length));
  KcDelete(bytes);
  return answer;
}

int OcelinRepositoryClientImpl::PutFile(const char* name, const wchar_t* localPath) {
  if (!name || !localPath) return 0;
  const HANDLE file =
      CreateFileW(localPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened answers 0 without an error text.
  if (file == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart > 0xFFFFFFFFll) {
    CloseHandle(file);
    SetError("System Exception: ", "the file cannot be measured or is larger than 4 GiB");
    return 0;
  }
  const uint32_t total = static_cast<uint32_t>(size.QuadPart);
  const int answer =
      Run<Ocelin_UpdateError>(0, "Update Error: ", "System Exception: ", [&](Ocelin_Repository* repository) {
        uint8_t chunk[kChunk];
        uint32_t sent = 0;
        while (sent < total) {
          DWORD read = 0;
          // A read that gives no bytes before the measured end ends the transfer.
          if (!ReadFile(file, chunk, kChunk, &read, nullptr) || read == 0) {
            SetError("System Exception: ", "the file could not be read to its end");
            return 0;
          }
          if (read > total - sent) read = total - sent;
          const Ocelin_Data data(read, read, chunk, false);
          repository->put(name, sent, data, sent + read < total ? 1 : 0);
          sent += read;
        }
        return 1;
      });
  CloseHandle(file);
  return answer;
}

int OcelinRepositoryClientImpl::GetData(KXIString** text, const char* name) {
  if (!text) return 0;
  *text = nullptr;
  if (!name) return 0;
  return Run<Ocelin_LookupError>(0, "Lookup Error: ", "System Exception: ", [&](Ocelin_Repository* repository) {
    Ocelin_Data_var data(repository->get(name, 0, 0));
    char* bytes = BytesAsText(data.in());
    wchar_t* wide = nullptr;
    DupAsWide(&wide, bytes);
    CreateKXIString(wide, text);
    KcDelete(wide);
    KcDelete(bytes);
    return 1;
  });
}
