// kxdevhost --ocl: one stub call over the scripted ORB, its result or its exception.
#include "ocl_ops.h"

#include <windows.h>

#include <kxoclclient/ocelin_stubs.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "host_ops.h"
#include "ocl_client_ops.h"

namespace kxdevhost {

namespace {

std::string Narrow(const std::wstring& text) {
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  return bytes;
}

std::wstring Wide(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// A text as the ORB's log writes it: \s a blank, \\ a backslash, \n, \t, \r.
std::string Escape(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
      case ' ':
        out += "\\s";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += *p;
    }
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char c = text[++i];
      out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t at = 0;
  for (;;) {
    const size_t end = text.find(separator, at);
    parts.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return parts;
}

void Out(const std::string& line) { HostLine(Wide(line)); }

[[noreturn]] void Usage(const std::string& message) {
  fwprintf(stderr, L"kxdevhost: --ocl: %ls\n", Wide(message).c_str());
  exit(2);
}

// The arguments of one call, taken in the operation's order and kept for its length.
class Arguments {
 public:
  Arguments(const std::vector<std::wstring>& args, size_t& next) : args_(args), next_(next) {}
  ~Arguments() {
    for (Ocelin_List* l : lists_) Ocelin_List::_destroy(l);
    for (Ocelin_Properties* p : properties_) Ocelin_Properties::_destroy(p);
    for (Ocelin_Data* d : data_) Ocelin_Data::_destroy(d);
    for (CORBA_Object* o : objects_) o->_release();
  }
  const char* String() { return Keep(Unescape(Value("string"))); }
  int32_t Long() { return static_cast<int32_t>(strtol(Value("long").c_str(), nullptr, 0)); }
  uint32_t ULong() { return static_cast<uint32_t>(strtoul(Value("ulong").c_str(), nullptr, 0)); }
  uint8_t Boolean() { return Value("boolean") == "0" ? 0 : 1; }
  const Ocelin_List& List() {
    const std::vector<std::string> items = Split(Value("list"), '|');
    Ocelin_List* list = Ocelin_List::_create();
    lists_.push_back(list);
    list->length(static_cast<uint32_t>(items.size()));
    for (uint32_t i = 0; i < items.size(); ++i) (*list)[i] = OclString_dup(Unescape(items[i]).c_str());
    return *list;
  }
  const Ocelin_Properties& Properties() {
    const std::vector<std::string> items = Split(Value("props"), '|');
    Ocelin_Properties* properties = Ocelin_Properties::_create();
    properties_.push_back(properties);
    properties->length(static_cast<uint32_t>(items.size()));
    for (uint32_t i = 0; i < items.size(); ++i) {
      const size_t equal = items[i].find('=');
      (*properties)[i].name = OclString_dup(Unescape(items[i].substr(0, equal)).c_str());
      (*properties)[i].value =
          OclString_dup(equal == std::string::npos ? "" : Unescape(items[i].substr(equal + 1)).c_str());
    }
    return *properties;
  }
  const Ocelin_Data& Data() {
    const std::string text = Value("octets");
    const size_t colon = text.find(':');
    const std::string hex = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    const uint32_t n = static_cast<uint32_t>(hex.size() / 2);
    uint8_t* bytes = Ocelin_Data::allocbuf(n);
    for (uint32_t i = 0; bytes && i < n; ++i)
      bytes[i] = static_cast<uint8_t>(strtoul(hex.substr(2 * i, 2).c_str(), nullptr, 16));
    Ocelin_Data* data = Ocelin_Data::_create();
    data_.push_back(data);
    data->_adopt(bytes, n);
    return *data;
  }
  CORBA_Object* Object(OclObjectRef* like) {
    const std::string name = Value("object");
    CORBA_Object* object = CORBA_Object::_create(name == "nil" ? nullptr : OclObjectRef_dup(like));
    objects_.push_back(object);
    return object;
  }

 private:
  std::string Value(const char* type) {
    if (next_ >= args_.size()) Usage(std::string("missing ") + type + ":VALUE");
    const std::string arg = Narrow(args_[next_++]);
    const std::string prefix = std::string(type) + ":";
    if (arg.compare(0, prefix.size(), prefix) != 0) Usage("expected " + prefix + "VALUE, got " + arg);
    return arg.substr(prefix.size());
  }
  const char* Keep(const std::string& text) {
    texts_.push_back(text);
    return texts_.back().c_str();
  }
  const std::vector<std::wstring>& args_;
  size_t& next_;
  std::deque<std::string> texts_;
  std::vector<Ocelin_List*> lists_;
  std::vector<Ocelin_Properties*> properties_;
  std::vector<Ocelin_Data*> data_;
  std::vector<CORBA_Object*> objects_;
};

std::string Text(const char* text) { return "string:" + Escape(text); }
std::string Number(const char* type, long long value) { return std::string(type) + ":" + std::to_string(value); }

std::string ListText(const Ocelin_List* list) {
  std::string text;
  for (uint32_t i = 0; list && i < list->length(); ++i) {
    if (i) text += '|';
    text += Escape((*list)[i]);
  }
  return text;
}

// The printers of the results; each frees what it prints.
void PrintString(const char* label, char* text) {
  Out(std::string(label) + " " + Text(text));
  OclMemory__free(text, 1);
}
void PrintBoolean(uint8_t value) { Out(Number("result boolean", value)); }
void PrintLong(int32_t value) { Out(Number("result long", value)); }
void PrintList(const char* label, Ocelin_List* list) {
  Out(std::string(label) + " list:" + ListText(list));
  Ocelin_List::_destroy(list);
}
void PrintView(Ocelin_View* view) {
  std::string text;
  for (uint32_t i = 0; i < view->length(); ++i) {
    text += '[';
    text += ListText(&(*view)[i]);
    text += ']';
  }
  Out("result view:" + text);
  Ocelin_View::_destroy(view);
}
void PrintProperties(Ocelin_Properties* properties) {
  std::string text;
  for (uint32_t i = 0; i < properties->length(); ++i) {
    if (i) text += '|';
    text += Escape((*properties)[i].name);
    text += '=';
    text += Escape((*properties)[i].value);
  }
  Out("result props:" + text);
  Ocelin_Properties::_destroy(properties);
}
void PrintModels(Ocelin_ComponentModelSet* models) {
  std::string text;
  for (uint32_t i = 0; i < models->length(); ++i) {
    if (i) text += '|';
    text += Escape((*models)[i].name);
    text += '=';
    text += Escape((*models)[i].version);
  }
  Out("result models:" + text);
  Ocelin_ComponentModelSet::_destroy(models);
}
void PrintInfo(Ocelin_ComponentModelInfo* info) {
  Out("result info:" + std::to_string(info->available) + "|" + Escape(info->name) + "|" + Escape(info->version) + "|" +
      Escape(info->description));
  Ocelin_ComponentModelInfo_free(info);
}
void PrintData(Ocelin_Data* data) {
  static const char digits[] = "0123456789abcdef";
  std::string text = "result octets:" + std::to_string(data->length()) + ":";
  for (uint32_t i = 0; i < data->length(); ++i) {
    text += digits[(*data)[i] >> 4];
    text += digits[(*data)[i] & 15];
  }
  Out(text);
  Ocelin_Data::_destroy(data);
}
void PrintObject(CORBA_Object* object) {
  Out(std::string("result object:") + (object->_is_nil() ? "nil" : "1"));
  object->_release();
}

using Op = std::function<void(Arguments&)>;

// The operations of each stub by name.
std::map<std::string, Op> ManagementOps(Ocelin_Management* m, OclObjectRef* ref) {
  return {
      {"getenv", [m](Arguments& a) { PrintString("result", m->getenv(a.String())); }},
      {"memory",
       [m](Arguments& a) {
         const char* x = a.String();
         m->memory(x, a.String());
       }},
      {"logPerfManagerStats", [m](Arguments&) { m->logPerfManagerStats(); }},
      {"control",
       [m](Arguments& a) {
         const char* x = a.String();
         PrintLong(m->control(x, a.String()));
       }},
      {"refresh",
       [m](Arguments& a) {
         const char* x = a.String();
         m->refresh(x, a.String());
       }},
      {"hasPendingDeploy", [m](Arguments&) { PrintBoolean(m->hasPendingDeploy()); }},
      {"getDeployFailureCount", [m](Arguments&) { PrintLong(m->getDeployFailureCount()); }},
      {"restart", [m](Arguments&) { m->restart(); }},
      {"shutdown", [m](Arguments&) { m->shutdown(); }},
      {"getServer", [m](Arguments&) { PrintString("result", m->getServer()); }},
      {"getStatus", [m](Arguments&) { PrintString("result", m->getStatus()); }},
      {"isEjbProxyServer", [m](Arguments&) { PrintBoolean(m->isEjbProxyServer()); }},
      {"isKxServerPlugin", [m](Arguments&) { PrintBoolean(m->isKxServerPlugin()); }},
      {"isServerDebug", [m](Arguments&) { PrintBoolean(m->isServerDebug()); }},
      {"setReady", [m](Arguments&) { m->setReady(); }},
      {"setAdmin", [m](Arguments& a) { m->setAdmin(a.String()); }},
      {"setOcladminPassword",
       [m](Arguments& a) {
         const char* x = a.String();
         const char* y = a.String();
         const char* z = a.String();
         char* out = nullptr;
         // The out text is the caller's also when the call raises after reading it.
         uint8_t result = 0;
         try {
           result = m->setOcladminPassword(x, y, z, out);
         } catch (...) {
           OclMemory__free(out, 1);
           throw;
         }
         PrintBoolean(result);
         PrintString("out", out);
       }},
      {"verifyOcladminPassword",
       [m](Arguments& a) {
         const char* x = a.String();
         PrintBoolean(m->verifyOcladminPassword(x, a.String()));
       }},
      {"start",
       [m, ref](Arguments& a) {
         const char* x = a.String();
         m->start(x, a.Object(ref));
       }},
      {"getServerVersion", [m](Arguments&) { PrintString("result", m->getServerVersion()); }},
      {"flushStaticPageCache", [m](Arguments& a) { m->flushStaticPageCache(a.String()); }},
      {"getServerBuildNumber", [m](Arguments&) { PrintString("result", m->getServerBuildNumber()); }},
      {"getServerEnvironmentVariables", [m](Arguments&) { PrintString("result", m->getServerEnvironmentVariables()); }},
      {"getServerJavaVMSystemProperties", [m](Arguments&) { PrintProperties(m->getServerJavaVMSystemProperties()); }},
      {"getServiceCount", [m](Arguments&) { PrintLong(m->getServiceCount()); }},
      {"getService", [m](Arguments& a) { PrintObject(m->getService(a.Long())); }},
      {"getServiceName", [m](Arguments& a) { PrintString("result", m->getServiceName(a.Long())); }},
      {"getActiveComponentModels", [m](Arguments&) { PrintModels(m->getActiveComponentModels()); }},
      {"getComponentModelRuntimeInfo",
       [m](Arguments& a) {
         Ocelin_ComponentModel model{};
         model.name = const_cast<char*>(a.String());
         model.version = const_cast<char*>(a.String());
         PrintInfo(m->getComponentModelRuntimeInfo(model));
       }},
  };
}

// Two strings, the common head of the repository's operations.
struct Pair {
  const char* a;
  const char* b;
};
Pair Two(Arguments& args) {
  const char* a = args.String();
  return {a, args.String()};
}

std::map<std::string, Op> RepositoryOps(Ocelin_Repository* r) {
  return {
      {"define",
       [r](Arguments& a) {
         const Pair p = Two(a);
         r->define(p.a, p.b, a.Properties());
       }},
      {"defineIDL",
       [r](Arguments& a) {
         const Pair p = Two(a);
         r->defineIDL(p.a, p.b);
       }},
      {"exists",
       [r](Arguments& a) {
         const Pair p = Two(a);
         PrintBoolean(r->exists(p.a, p.b));
       }},
      {"exceptions", [r](Arguments& a) { PrintList("result", r->exceptions(a.String())); }},
      {"files",
       [r](Arguments& a) {
         const Pair p = Two(a);
         Ocelin_List* out = nullptr;
         try {
           PrintList("result", r->files(p.a, p.b, a.List(), out));
         } catch (...) {
           if (out) PrintList("out", out);
           throw;
         }
         PrintList("out", out);
       }},
      {"get",
       [r](Arguments& a) {
         const char* x = a.String();
         const uint32_t offset = a.ULong();
         PrintData(r->get(x, offset, a.ULong()));
       }},
      {"install",
       [r](Arguments& a) {
         const Pair p = Two(a);
         const Pair q = Two(a);
         PrintBoolean(r->install(p.a, p.b, q.a, q.b));
       }},
      {"erase", [r](Arguments& a) { r->erase(a.String()); }},
      {"items",
       [r](Arguments& a) {
         const Pair p = Two(a);
         PrintView(r->items(p.a, p.b));
       }},
      {"interfaces", [r](Arguments& a) { PrintList("result", r->interfaces(a.String())); }},
      {"lookup",
       [r](Arguments& a) {
         const Pair p = Two(a);
         PrintProperties(r->lookup(p.a, p.b));
       }},
      {"lookupIDL", [r](Arguments& a) { PrintString("result", r->lookupIDL(a.String())); }},
      {"operations", [r](Arguments& a) { PrintList("result", r->operations(a.String())); }},
      {"put",
       [r](Arguments& a) {
         const char* x = a.String();
         const uint32_t offset = a.ULong();
         const Ocelin_Data& data = a.Data();
         r->put(x, offset, data, a.Boolean());
       }},
      {"copyFile",
       [r](Arguments& a) {
         const Pair p = Two(a);
         r->copyFile(p.a, p.b);
       }},
      {"copyFiles",
       [r](Arguments& a) {
         const Ocelin_List& from = a.List();
         r->copyFiles(from, a.List());
       }},
      {"parameters", [r](Arguments& a) { PrintView(r->parameters(a.String())); }},
      {"saveIDL", [r](Arguments& a) { r->saveIDL(a.Boolean()); }},
      {"remove",
       [r](Arguments& a) {
         const Pair p = Two(a);
         r->remove(p.a, p.b);
       }},
      {"removeIDL", [r](Arguments& a) { r->removeIDL(a.String()); }},
      {"clean",
       [r](Arguments& a) {
         const Pair p = Two(a);
         const uint8_t flag = a.Boolean();
         Ocelin_List* out = nullptr;
         try {
           PrintBoolean(r->clean(p.a, p.b, flag, a.List(), out));
         } catch (...) {
           if (out) PrintList("out", out);
           throw;
         }
         PrintList("out", out);
       }},
      {"copy",
       [r](Arguments& a) {
         const Pair p = Two(a);
         r->copy(p.a, p.b, a.String());
       }},
      {"move",
       [r](Arguments& a) {
         const Pair p = Two(a);
         r->move(p.a, p.b, a.String());
       }},
      {"type", [r](Arguments& a) { PrintString("result", r->type(a.String())); }},
      {"sync",
       [r](Arguments& a) {
         const Pair p = Two(a);
         Ocelin_List* out = nullptr;
         try {
           r->sync(p.a, p.b, a.List(), out);
         } catch (...) {
           if (out) PrintList("out", out);
           throw;
         }
         PrintList("out", out);
       }},
      {"rebindCluster",
       [r](Arguments& a) {
         const char* x = a.String();
         Ocelin_List* out = nullptr;
         try {
           r->rebindCluster(x, a.List(), out);
         } catch (...) {
           if (out) PrintList("out", out);
           throw;
         }
         PrintList("out", out);
       }},
      {"roles",
       [r](Arguments& a) {
         const Pair p = Two(a);
         Ocelin_List* out = nullptr;
         try {
           PrintList("result", r->roles(p.a, p.b, a.List(), out));
         } catch (...) {
           if (out) PrintList("out", out);
           throw;
         }
         PrintList("out", out);
       }},
      {"uninstall",
       [r](Arguments& a) {
         const Pair p = Two(a);
         const Pair q = Two(a);
         PrintBoolean(r->uninstall(p.a, p.b, q.a, q.b, a.Boolean()));
       }},
      {"saveMajorVersion",
       [r](Arguments& a) {
         const Pair p = Two(a);
         PrintString("result", r->saveMajorVersion(p.a, p.b, a.String()));
       }},
      {"saveMinorVersion",
       [r](Arguments& a) {
         const Pair p = Two(a);
         PrintString("result", r->saveMinorVersion(p.a, p.b, a.String()));
       }},
      {"restoreVersion",
       [r](Arguments& a) {
         const Pair p = Two(a);
         const int32_t major = a.Long();
         PrintBoolean(r->restoreVersion(p.a, p.b, major, a.Long()));
       }},
      {"listVersions",
       [r](Arguments& a) {
         const Pair p = Two(a);
         PrintView(r->listVersions(p.a, p.b));
       }},
      {"getCurrentVersion",
       [r](Arguments& a) {
         const Pair p = Two(a);
         PrintString("result", r->getCurrentVersion(p.a, p.b));
       }},
      {"restoreLatestVersion",
       [r](Arguments& a) {
         const Pair p = Two(a);
         PrintBoolean(r->restoreLatestVersion(p.a, p.b));
       }},
      {"deleteVersion",
       [r](Arguments& a) {
         const Pair p = Two(a);
         const int32_t major = a.Long();
         PrintBoolean(r->deleteVersion(p.a, p.b, major, a.Long()));
       }},
      {"deleteAllVersions",
       [r](Arguments& a) {
         const Pair p = Two(a);
         PrintBoolean(r->deleteAllVersions(p.a, p.b));
       }},
      {"listVersionedEntities",
       [r](Arguments& a) {
         const Pair p = Two(a);
         PrintList("result", r->listVersionedEntities(p.a, p.b));
       }},
      {"addDeployedFiles",
       [r](Arguments& a) {
         const Ocelin_List& files = a.List();
         const Pair p = Two(a);
         r->addDeployedFiles(files, p.a, p.b);
       }},
      {"removeDeployedFiles",
       [r](Arguments& a) {
         const char* x = a.String();
         const uint8_t flag = a.Boolean();
         Ocelin_List* out = nullptr;
         try {
           r->removeDeployedFiles(x, flag, out);
         } catch (...) {
           if (out) PrintList("out", out);
           throw;
         }
         PrintList("out", out);
       }},
      {"getID", [r](Arguments&) { PrintString("result", r->getID()); }},
      {"isEntityNameAdmissible", [r](Arguments& a) { PrintBoolean(r->isEntityNameAdmissible(a.String())); }},
      {"isInternalEntity",
       [r](Arguments& a) {
         const Pair p = Two(a);
         PrintBoolean(r->isInternalEntity(p.a, p.b));
       }},
  };
}

std::map<std::string, Op> ManagerOps(SessionManager::Manager* m) {
  return {
      {"createSession",
       [m](Arguments& a) {
         const Pair p = Two(a);
         SessionManager::Session* session = m->createSession(p.a, p.b);
         Out(std::string("result object:") + (session->_is_nil() ? "nil" : "1"));
         session->_release();
       }},
      {"ping", [m](Arguments&) { m->ping(); }},
  };
}

std::map<std::string, Op> SessionOps(SessionManager::Session* s) {
  return {
      {"create", [s](Arguments& a) { PrintObject(s->create(a.String())); }},
      {"lookup", [s](Arguments& a) { PrintObject(s->lookup(a.String())); }},
  };
}

void StubOperation(const std::vector<std::wstring>& args, size_t& next) {
  if (next + 1 >= args.size()) Usage("stub mgmt|repo|manager|session OP ARG...");
  const std::string kind = Narrow(args[next++]);
  const std::string name = Narrow(args[next++]);
  Arguments arguments(args, next);
  try {
    CORBA_ORB_var orb(CORBA_ORB::_init(nullptr, nullptr));
    CORBA_Object_var object(orb->string_to_object("iiop://localhost:2000"));
    std::map<std::string, Op> ops;
    std::function<void()> release;
    Ocelin_Management_var management;
    Ocelin_Repository_var repository;
    SessionManager::Manager_var manager;
    SessionManager::Session_var session;
    if (kind == "mgmt") {
      management = Ocelin_Management::_narrow(object.in());
      ops = ManagementOps(management.in(), object->_reference());
    } else if (kind == "repo") {
      repository = Ocelin_Repository::_narrow(object.in());
      ops = RepositoryOps(repository.in());
    } else if (kind == "manager") {
      manager = SessionManager::Manager::_narrow(object.in());
      ops = ManagerOps(manager.in());
    } else if (kind == "session") {
      session = SessionManager::Session::_create(OclObjectRef_dup(object->_reference()));
      ops = SessionOps(session.in());
    } else {
      Usage("no stub " + kind);
    }
    const auto found = ops.find(name);
    if (found == ops.end()) Usage("the " + kind + " stub has no operation " + name);
    found->second(arguments);
  } catch (const Ocelin_OcelinException& e) {
    Out(std::string("exception ") + e._name() + " " + std::to_string(e._code()) + " " + std::to_string(e.errorCode) +
        " " + Escape(e.message));
  } catch (const Ocelin_MessageException& e) {
    Out(std::string("exception ") + e._name() + " " + std::to_string(e._code()) + " " + Escape(e.message));
  } catch (const CORBA_Exception& e) {
    Out(std::string("exception ") + e._name() + " " + std::to_string(e._code()));
  }
}

}  // namespace

void OclOperation(const std::vector<std::wstring>& args, size_t& next) {
  if (next >= args.size()) Usage("stub|client ...");
  const std::wstring what = args[next++];
  if (what == L"stub") {
    StubOperation(args, next);
  } else if (what == L"client") {
    OclClientOperation(args, next);
  } else {
    Usage("no operation " + Narrow(what));
  }
}

}  // namespace kxdevhost
