// Talvern.Korvexstudio.WebService.WSDL.ProxyGenerator: the managed object kxwsdlproxy makes in
// the host's default domain and asks, through the dual interface IWsdlProxyGenerator, about a
// proxy assembly. The assembly itself is read in an application domain of its own by the
// remote loader (Talvern.Korvexstudio.WebService.WSDLRemoteLoader.dll beside this file), so
// that unloading that domain releases it.
//
// The interface's operations, in this order, take slots 7-22 after IUnknown's and IDispatch's.
// A failure the caller must see (no assembly, a class or method the assembly lacks) comes back
// as a failed HRESULT; its text is also kept for GetLastErrorText.
using System;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using Talvern.Korvexstudio.WebService.WSDLRemoteLoader;

[assembly: AssemblyTitle("Talvern.Korvexstudio.WebService.WSDL")]
[assembly: AssemblyProduct("Korvexstudio")]
[assembly: AssemblyCompany("Talvern")]
[assembly: AssemblyVersion("17.0.0.0")]
[assembly: ComVisible(false)]

namespace Talvern.Korvexstudio.WebService.WSDL {

[ComVisible(true), Guid("1BE2ABB8-8C0B-47FE-BD82-148778C273B3"), InterfaceType(ComInterfaceType.InterfaceIsDual)]
public interface IWsdlProxyGenerator {
  // True when the assembly is open and the queries answer about it.
  [DispId(1)] bool LoadAssembly(string path);
  // True when the prefix is empty or an identifier (a letter or "_", then letters, digits, "_").
  [DispId(2)] bool SetPrefix(string prefix);
  // The proxy classes' full names.
  [DispId(3)] string[] GetProxyList();
  // A proxy's web methods (another class's public methods), each name once.
  [DispId(4)] string[] GetMethodList(string className);
  // A class's public fields and properties.
  [DispId(5)] string[] GetFieldList(string className);
  // 1 a proxy, 2 a structure a proxy method uses, 0 another type, -1 unknown (with the text).
  [DispId(6)] int GetTypeKind(string typeName);
  // The proxy's methods and the structures they use, in one text.
  [DispId(7)] string GetProxyDefinition(string className);
  [DispId(8)] string GetLastErrorText();
  // A fresh domain for the folder; the previous one, and what it had loaded, is unloaded.
  [DispId(9)] bool CreateAppDomain(string folder);
  [DispId(10)] bool UnloadAppDomain();
  // The path of the loaded assembly (empty when none is loaded).
  [DispId(11)] string GetAssemblyName();
  [DispId(12)] string GetPrefix();
  // The folder of the caller's library, named in the proxy definition.
  [DispId(13)] bool SetKXLName(string folder);
  // "return", then the method's parameters.
  [DispId(14)] string[] GetParameterList(string className, string methodName);
  // One definition text per form of the method.
  [DispId(15)] string[] GetMethodDefinitionList(string className, string methodName);
  // The definitions of the structures the method uses, those their fields use after them.
  [DispId(16)] string[] GetMethodStructureDefinitionList(string className, string methodName);
}

[ComVisible(true), Guid("6A1C3E0F-5B7D-4C2A-9E41-0D8F2B6C7A13"), ClassInterface(ClassInterfaceType.None)]
public class ProxyGenerator : IWsdlProxyGenerator {
  const string LoaderFile = "Talvern.Korvexstudio.WebService.WSDLRemoteLoader.dll";

  AppDomain domain;
  RemoteLoader loader;
  string domainFolder = "";
  string assemblyPath = "";
  string prefix = "";
  string kxlName = "";
  string error = "";

  // The remote loader lies beside this assembly, wherever the host found this one.
  static ProxyGenerator() {
    AppDomain.CurrentDomain.AssemblyResolve += (sender, args) => {
      if (new AssemblyName(args.Name).Name + ".dll" != LoaderFile) return null;
      string file = Path.Combine(Path.GetDirectoryName(typeof(ProxyGenerator).Assembly.Location), LoaderFile);
      return File.Exists(file) ? Assembly.LoadFrom(file) : null;
    };
  }

  public bool LoadAssembly(string path) {
    assemblyPath = "";
    try {
      if (string.IsNullOrEmpty(path) || !File.Exists(path)) {
        error = "The assembly '" + path + "' does not exist.";
        return false;
      }
      // A fresh domain each time, so that an assembly loaded before is released.
      string folder = domainFolder.Length > 0 ? domainFolder : Path.GetDirectoryName(Path.GetFullPath(path));
      if (!CreateAppDomain(folder)) return false;
      if (!loader.Load(path)) {
        error = loader.LastError;
        return false;
      }
      assemblyPath = path;
      error = "";
      return true;
    } catch (Exception e) {
      error = e.Message;
      return false;
    }
  }

  public bool SetPrefix(string value) {
    value = value ?? "";
    if (!IsIdentifier(value)) {
      error = "The prefix '" + value + "' is not a valid identifier.";
      return false;
    }
    prefix = value;
    return true;
  }

  public string[] GetProxyList() { return Ask(() => Loader().GetProxyList()); }
  public string[] GetMethodList(string className) { return Ask(() => Loader().GetMethodList(className)); }
  public string[] GetFieldList(string className) { return Ask(() => Loader().GetFieldList(className)); }

  public int GetTypeKind(string typeName) {
    try {
      int kind = Loader().GetTypeKind(typeName ?? "");
      if (kind == RemoteLoader.KindUnknown) error = loader.LastError;
      return kind;
    } catch (Exception e) {
      error = e.Message;
      return RemoteLoader.KindUnknown;
    }
  }

  public string GetProxyDefinition(string className) {
    return Ask(() => Loader().GetProxyDefinition(className, prefix, kxlName));
  }

  public string GetLastErrorText() { return error; }

  public bool CreateAppDomain(string folder) {
    try {
      UnloadDomain();
      AppDomainSetup setup = new AppDomainSetup();
      string own = Path.GetDirectoryName(typeof(ProxyGenerator).Assembly.Location);
      setup.ApplicationBase = !string.IsNullOrEmpty(folder) && Directory.Exists(folder) ? folder : own;
      domain = AppDomain.CreateDomain("Korvexstudio proxy domain", null, setup);
      loader = (RemoteLoader)domain.CreateInstanceFromAndUnwrap(Path.Combine(own, LoaderFile),
                                                                typeof(RemoteLoader).FullName);
      domainFolder = folder ?? "";
      return true;
    } catch (Exception e) {
      error = "Failed to create the proxy domain: " + e.Message;
      UnloadDomain();
      return false;
    }
  }

  public bool UnloadAppDomain() {
    try {
      UnloadDomain();
      return true;
    } catch (Exception e) {
      error = e.Message;
      return false;
    }
  }

  public string GetAssemblyName() { return assemblyPath; }
  public string GetPrefix() { return prefix; }

  public bool SetKXLName(string folder) {
    folder = folder ?? "";
    if (folder.IndexOfAny(Path.GetInvalidPathChars()) >= 0) {
      error = "The folder '" + folder + "' is not a valid path.";
      return false;
    }
    kxlName = folder;
    return true;
  }

  public string[] GetParameterList(string className, string methodName) {
    return Ask(() => Loader().GetParameterList(className, methodName));
  }
  public string[] GetMethodDefinitionList(string className, string methodName) {
    return Ask(() => Loader().GetMethodDefinitionList(className, methodName));
  }
  public string[] GetMethodStructureDefinitionList(string className, string methodName) {
    return Ask(() => Loader().GetMethodStructureDefinitionList(className, methodName));
  }

  static bool IsIdentifier(string text) {
    for (int i = 0; i < text.Length; ++i) {
      char c = text[i];
      bool letter = char.IsLetter(c) || c == '_';
      if (!(letter || (i > 0 && char.IsDigit(c)))) return false;
    }
    return true;
  }

  RemoteLoader Loader() {
    if (loader == null || !loader.Loaded || assemblyPath.Length == 0)
      throw new InvalidOperationException("No assembly is loaded.");
    return loader;
  }

  // Runs a query; a failure keeps its text and reaches the caller as a failed HRESULT.
  T Ask<T>(Func<T> query) {
    try {
      return query();
    } catch (Exception e) {
      error = e.Message;
      throw;
    }
  }

  void UnloadDomain() {
    loader = null;
    assemblyPath = "";
    if (domain == null) return;
    AppDomain old = domain;
    domain = null;
    AppDomain.Unload(old);
  }
}

}
