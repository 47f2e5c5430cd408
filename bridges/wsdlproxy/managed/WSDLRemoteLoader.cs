// Talvern.Korvexstudio.WebService.WSDLRemoteLoader.RemoteLoader: reads a proxy assembly in an
// application domain of its own and describes it to the proxy generator, which lives in the
// host's domain. Only texts cross the domain boundary, so that unloading the domain releases
// the assembly and its file can be replaced.
//
// Proxies are the public classes deriving from SoapHttpClientProtocol; their methods are the
// public instance methods that carry a SOAP or HTTP method attribute. Kinds: 1 a proxy, 2 a
// structure that a proxy method uses (directly, as an array or through another structure's
// fields), 0 another type of the assembly, -1 a type the assembly does not hold. Texts:
//   <method name='M' returns='T'><return name='return' type='T' ArrayDim='0|1'/>
//     <param name='P' type='T' dir='in|inout|out' ArrayDim='0|1'/>...</method>
//   <struct name='S'><field name='F' type='T'/>...</struct>
//   <proxy name='C' prefix='X' library='L'>method texts, then structure texts</proxy>
// (the return element only for a method that returns a value); every value is XML-escaped.
// A structure's fields are its public instance fields, then its public instance properties,
// each in declaration order, those of a base structure first.
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;
using System.Web.Services.Protocols;

[assembly: AssemblyTitle("Talvern.Korvexstudio.WebService.WSDLRemoteLoader")]
[assembly: AssemblyProduct("Korvexstudio")]
[assembly: AssemblyCompany("Talvern")]
[assembly: AssemblyVersion("17.0.0.0")]
[assembly: ComVisible(false)]

namespace Talvern.Korvexstudio.WebService.WSDLRemoteLoader {

public class RemoteLoader : MarshalByRefObject {
  public const int KindUnknown = -1, KindOther = 0, KindProxy = 1, KindStructure = 2;

  Assembly assembly;
  string folder = "";
  string error = "";

  // Lives as long as its domain.
  public override object InitializeLifetimeService() { return null; }

  public string LastError { get { return error; } }

  // Reads the assembly from its bytes (its file stays free); references are looked for in its
  // folder. False with the reason as the last error.
  public bool Load(string path) {
    assembly = null;
    try {
      folder = Path.GetDirectoryName(Path.GetFullPath(path)) ?? "";
      AppDomain.CurrentDomain.AssemblyResolve -= Resolve;
      AppDomain.CurrentDomain.AssemblyResolve += Resolve;
      assembly = Assembly.Load(File.ReadAllBytes(path));
      assembly.GetTypes();
      error = "";
      return true;
    } catch (ReflectionTypeLoadException e) {
      assembly = null;
      error = "The assembly '" + path + "' cannot be read: " +
              (e.LoaderExceptions.Length > 0 && e.LoaderExceptions[0] != null ? e.LoaderExceptions[0].Message : e.Message);
    } catch (Exception e) {
      assembly = null;
      error = "The assembly '" + path + "' cannot be loaded: " + e.Message;
    }
    return false;
  }

  Assembly Resolve(object sender, ResolveEventArgs args) {
    string file = Path.Combine(folder, new AssemblyName(args.Name).Name + ".dll");
    return File.Exists(file) ? Assembly.Load(File.ReadAllBytes(file)) : null;
  }

  public bool Loaded { get { return assembly != null; } }

  // The proxy classes' full names, in metadata order.
  public string[] GetProxyList() {
    List<string> names = new List<string>();
    foreach (Type type in Types())
      if (IsProxy(type)) names.Add(TypeText(type));
    return names.ToArray();
  }

  public string[] GetMethodList(string className) {
    Type type = Find(className);
    List<string> names = new List<string>();
    foreach (MethodInfo method in Methods(type))
      if (!names.Contains(method.Name)) names.Add(method.Name);
    return names.ToArray();
  }

  public string[] GetFieldList(string className) {
    List<string> names = new List<string>();
    foreach (MemberInfo member in Fields(Find(className))) names.Add(member.Name);
    return names.ToArray();
  }

  public int GetTypeKind(string typeName) {
    Type type = Lookup(typeName);
    if (type == null) {
      error = "The type '" + typeName + "' is not defined in the assembly.";
      return KindUnknown;
    }
    if (IsProxy(type)) return KindProxy;
    foreach (Type proxy in Types())
      if (IsProxy(proxy) && UsedStructures(Methods(proxy)).Contains(type)) return KindStructure;
    return KindOther;
  }

  // "return", then the parameters' names of the method's first form.
  public string[] GetParameterList(string className, string methodName) {
    List<string> names = new List<string> { "return" };
    foreach (ParameterInfo parameter in FirstMethod(className, methodName).GetParameters())
      names.Add(parameter.Name);
    return names.ToArray();
  }

  // One text per form of the method (overloads in declaration order).
  public string[] GetMethodDefinitionList(string className, string methodName) {
    List<string> texts = new List<string>();
    foreach (MethodInfo method in MethodsNamed(className, methodName)) texts.Add(MethodText(method));
    return texts.ToArray();
  }

  // The structures the method's forms use: those of the parameters and the result first, then
  // those that their fields use (each once).
  public string[] GetMethodStructureDefinitionList(string className, string methodName) {
    List<string> texts = new List<string>();
    foreach (Type type in UsedStructures(MethodsNamed(className, methodName))) texts.Add(StructText(type));
    return texts.ToArray();
  }

  public string GetProxyDefinition(string className, string prefix, string library) {
    Type type = Find(className);
    if (!IsProxy(type)) throw new ArgumentException("The class '" + className + "' is not a proxy class.");
    StringBuilder text = new StringBuilder();
    text.Append("<proxy name='").Append(Escape(TypeText(type))).Append("' prefix='").Append(Escape(prefix))
        .Append("' library='").Append(Escape(library)).Append("'>");
    List<MethodInfo> methods = Methods(type);
    foreach (MethodInfo method in methods) text.Append(MethodText(method));
    foreach (Type used in UsedStructures(methods)) text.Append(StructText(used));
    return text.Append("</proxy>").ToString();
  }

  // The type's text: the runtime's name, a by-reference type as its element.
  public static string TypeText(Type type) {
    if (type.IsByRef) type = type.GetElementType();
    return type.ToString();
  }

  public static string Escape(string value) {
    if (value == null) return "";
    StringBuilder text = new StringBuilder(value.Length);
    foreach (char c in value) {
      switch (c) {
        case '&': text.Append("&amp;"); break;
        case '<': text.Append("&lt;"); break;
        case '>': text.Append("&gt;"); break;
        case '\'': text.Append("&apos;"); break;
        case '"': text.Append("&quot;"); break;
        default: text.Append(c); break;
      }
    }
    return text.ToString();
  }

  Type[] Types() {
    if (assembly == null) throw new InvalidOperationException("No assembly is loaded.");
    Type[] types = assembly.GetTypes();
    Array.Sort(types, (a, b) => a.MetadataToken.CompareTo(b.MetadataToken));
    return types;
  }

  static bool IsProxy(Type type) {
    return type.IsClass && (type.IsPublic || type.IsNestedPublic) && typeof(SoapHttpClientProtocol).IsAssignableFrom(type);
  }

  // A type of the assembly by its full name, else by its name when only one type has it.
  Type Lookup(string name) {
    if (name == null) return null;
    Type found = null;
    foreach (Type type in Types()) {
      if (TypeText(type) == name || type.FullName == name) return type;
      if (type.Name == name) found = found == null ? type : typeof(void);
    }
    return found == typeof(void) ? null : found;
  }

  Type Find(string className) {
    Type type = Lookup(className);
    if (type == null) throw new ArgumentException("The class '" + className + "' is not defined in the assembly.");
    return type;
  }

  // A proxy's web methods, or another class's public methods, in declaration order.
  static List<MethodInfo> Methods(Type type) {
    List<MethodInfo> methods = new List<MethodInfo>();
    bool proxy = IsProxy(type);
    foreach (MethodInfo method in type.GetMethods(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly)) {
      if (method.IsSpecialName) continue;
      if (proxy && !IsWebMethod(method)) continue;
      methods.Add(method);
    }
    methods.Sort((a, b) => a.MetadataToken.CompareTo(b.MetadataToken));
    return methods;
  }

  static bool IsWebMethod(MethodInfo method) {
    return method.IsDefined(typeof(SoapDocumentMethodAttribute), false) ||
           method.IsDefined(typeof(SoapRpcMethodAttribute), false) ||
           method.IsDefined(typeof(HttpMethodAttribute), false);
  }

  List<MethodInfo> MethodsNamed(string className, string methodName) {
    List<MethodInfo> methods = new List<MethodInfo>();
    foreach (MethodInfo method in Methods(Find(className)))
      if (method.Name == methodName) methods.Add(method);
    if (methods.Count == 0)
      throw new ArgumentException("The method '" + methodName + "' is not defined in the class '" + className + "'.");
    return methods;
  }

  MethodInfo FirstMethod(string className, string methodName) { return MethodsNamed(className, methodName)[0]; }

  static string ArrayDim(Type type) {
    if (type.IsByRef) type = type.GetElementType();
    return type.IsArray ? "1" : "0";
  }

  static string MethodText(MethodInfo method) {
    StringBuilder text = new StringBuilder();
    text.Append("<method name='").Append(Escape(method.Name)).Append("' returns='")
        .Append(Escape(TypeText(method.ReturnType))).Append("'>");
    if (method.ReturnType != typeof(void))
      text.Append("<return name='return' type='").Append(Escape(TypeText(method.ReturnType))).Append("' ArrayDim='")
          .Append(ArrayDim(method.ReturnType)).Append("'/>");
    foreach (ParameterInfo parameter in method.GetParameters()) {
      string dir = parameter.IsOut ? "out" : parameter.ParameterType.IsByRef ? "inout" : "in";
      text.Append("<param name='").Append(Escape(parameter.Name)).Append("' type='")
          .Append(Escape(TypeText(parameter.ParameterType))).Append("' dir='").Append(dir).Append("' ArrayDim='")
          .Append(ArrayDim(parameter.ParameterType)).Append("'/>");
    }
    return text.Append("</method>").ToString();
  }

  static string StructText(Type type) {
    StringBuilder text = new StringBuilder();
    text.Append("<struct name='").Append(Escape(TypeText(type))).Append("'>");
    foreach (MemberInfo member in Fields(type))
      text.Append("<field name='").Append(Escape(member.Name)).Append("' type='")
          .Append(Escape(TypeText(MemberType(member)))).Append("'/>");
    return text.Append("</struct>").ToString();
  }

  static Type MemberType(MemberInfo member) {
    FieldInfo field = member as FieldInfo;
    return field != null ? field.FieldType : ((PropertyInfo)member).PropertyType;
  }

  // Public instance fields, then properties, in declaration order, a base type's first.
  static List<MemberInfo> Fields(Type type) {
    List<Type> chain = new List<Type>();
    for (Type at = type; at != null && at != typeof(object) && at != typeof(ValueType) && at.Assembly == type.Assembly;
         at = at.BaseType)
      chain.Insert(0, at);
    List<MemberInfo> members = new List<MemberInfo>();
    foreach (Type at in chain) {
      List<MemberInfo> own = new List<MemberInfo>();
      foreach (FieldInfo field in at.GetFields(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly))
        own.Add(field);
      own.Sort((a, b) => a.MetadataToken.CompareTo(b.MetadataToken));
      List<MemberInfo> properties = new List<MemberInfo>();
      foreach (PropertyInfo property in
               at.GetProperties(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly))
        if (property.GetIndexParameters().Length == 0) properties.Add(property);
      properties.Sort((a, b) => a.MetadataToken.CompareTo(b.MetadataToken));
      members.AddRange(own);
      members.AddRange(properties);
    }
    return members;
  }

  // A structure: a class or value type of the loaded assembly that is neither a proxy nor an
  // enumeration, reached through arrays and by-reference types.
  Type StructureOf(Type type) {
    while (type.HasElementType) type = type.GetElementType();
    if (type.Assembly != assembly || type.IsEnum || type.IsInterface || IsProxy(type)) return null;
    return type.IsClass || type.IsValueType ? type : null;
  }

  List<Type> UsedStructures(List<MethodInfo> methods) {
    List<Type> found = new List<Type>();
    foreach (MethodInfo method in methods) {
      Add(found, method.ReturnType);
      foreach (ParameterInfo parameter in method.GetParameters()) Add(found, parameter.ParameterType);
    }
    for (int at = 0; at < found.Count; ++at)
      foreach (MemberInfo member in Fields(found[at])) Add(found, MemberType(member));
    return found;
  }

  void Add(List<Type> found, Type type) {
    Type structure = StructureOf(type);
    if (structure != null && !found.Contains(structure)) found.Add(structure);
  }
}

}
