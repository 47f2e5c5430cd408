// Drives the support assemblies under mono for proxy_check.py: one command a line on standard
// input (words separated by tabs), one answer a line on standard output. A list answers
// "N" then its items tab-joined; a failure "!" and the exception's message.
//   name                      the generator's assembly full name, then the interface's
//                             operations with their slots (one a line, "NAME SLOT")
//   load PATH | prefix P | kxl F | domain F | unload | proxies | methods C | fields C
//   kind T | params C M | defs C M | structs C M | proxydef C | error | assembly | getprefix
//   rload PATH | rproxy C | rurl U | rcall M ARG...  (the runtime's loader; an argument is
//                             i:NUMBER, s:TEXT or n: for null; the answer holds each value's text)
using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using Talvern.Korvexstudio.WebService.WSDL;
using RuntimeLoader = Talvern.Korvexstudio.WebService.RuntimeRemoteLoader.RemoteLoader;

static class Probe {
  static string List(string[] items) { return items.Length + (items.Length > 0 ? "\t" + string.Join("\t", items) : ""); }

  static string Value(object value) {
    if (value == null) return "null";
    Array array = value as Array;
    if (array != null) {
      List<string> items = new List<string>();
      foreach (object item in array) items.Add(Value(item));
      return "[" + string.Join(",", items) + "]";
    }
    Type type = value.GetType();
    if (type.Namespace == "WebService" && !type.IsEnum) {
      List<string> items = new List<string>();
      foreach (FieldInfo field in type.GetFields()) items.Add(field.Name + "=" + Value(field.GetValue(value)));
      foreach (PropertyInfo property in type.GetProperties()) items.Add(property.Name + "=" + Value(property.GetValue(value, null)));
      return type.Name + "{" + string.Join(",", items) + "}";
    }
    return value.ToString();
  }

  static void Main() {
    ProxyGenerator generator = new ProxyGenerator();
    IWsdlProxyGenerator face = generator;
    AppDomain runtimeDomain = null;
    RuntimeLoader runtime = null;
    string line;
    while ((line = Console.ReadLine()) != null) {
      string[] w = line.Split('\t');
      string a = w.Length > 1 ? w[1] : null, b = w.Length > 2 ? w[2] : null;
      string answer;
      try {
        switch (w[0]) {
          case "name":
            Console.WriteLine(typeof(ProxyGenerator).Assembly.FullName);
            foreach (MethodInfo method in typeof(IWsdlProxyGenerator).GetMethods())
              Console.WriteLine(method.Name + " " + Marshal.GetComSlotForMethodInfo(method));
            answer = ".";
            break;
          case "load": answer = face.LoadAssembly(a).ToString(); break;
          case "prefix": answer = face.SetPrefix(a).ToString(); break;
          case "kxl": answer = face.SetKXLName(a).ToString(); break;
          case "domain": answer = face.CreateAppDomain(a).ToString(); break;
          case "unload": answer = face.UnloadAppDomain().ToString(); break;
          case "proxies": answer = List(face.GetProxyList()); break;
          case "methods": answer = List(face.GetMethodList(a)); break;
          case "fields": answer = List(face.GetFieldList(a)); break;
          case "kind": answer = face.GetTypeKind(a).ToString(); break;
          case "params": answer = List(face.GetParameterList(a, b)); break;
          case "defs": answer = List(face.GetMethodDefinitionList(a, b)); break;
          case "structs": answer = List(face.GetMethodStructureDefinitionList(a, b)); break;
          case "proxydef": answer = face.GetProxyDefinition(a); break;
          case "error": answer = face.GetLastErrorText(); break;
          case "assembly": answer = face.GetAssemblyName(); break;
          case "getprefix": answer = face.GetPrefix(); break;
          case "rload":
            if (runtimeDomain != null) AppDomain.Unload(runtimeDomain);
            runtime = RuntimeLoader.CreateInDomain(System.IO.Path.GetDirectoryName(a), out runtimeDomain);
            answer = runtime.Load(a) + "|" + (AppDomain.CurrentDomain != runtimeDomain);
            break;
          case "rproxy": answer = runtime.CreateProxy(a) + "|" + runtime.LastError; break;
          case "rurl": answer = runtime.SetUrl(a) + "|" + runtime.LastError; break;
          case "rcall": {
            List<object> args = new List<object>();
            for (int i = 2; i < w.Length; ++i)
              args.Add(w[i] == "n:" ? null
                       : w[i].StartsWith("i:") ? (object)int.Parse(w[i].Substring(2)) : w[i].Substring(2));
            object[] result = runtime.Invoke(a, args.ToArray());
            answer = result == null ? "null|" + runtime.LastError : string.Join("\t", Array.ConvertAll(result, Value));
            break;
          }
          default: answer = "?"; break;
        }
      } catch (Exception e) {
        answer = "!" + e.GetType().Name + ": " + e.Message;
      }
      Console.WriteLine(answer);
    }
    if (runtimeDomain != null) AppDomain.Unload(runtimeDomain);
  }
}
