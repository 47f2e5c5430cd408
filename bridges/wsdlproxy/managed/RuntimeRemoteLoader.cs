// Talvern.Korvexstudio.WebService.RuntimeRemoteLoader.RemoteLoader: the web-service runtime's
// side of a proxy assembly. It reads the assembly in an application domain of its own, makes
// one proxy object, sets its address, time-out, credentials and proxy server, and calls its
// methods. Arguments and results cross the domain boundary by value (the proxy's structures
// are serialisable), so that unloading the domain releases the assembly.
using System;
using System.Collections.Generic;
using System.IO;
using System.Net;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Web.Services.Protocols;

[assembly: AssemblyTitle("Talvern.Korvexstudio.WebService.RuntimeRemoteLoader")]
[assembly: AssemblyProduct("Korvexstudio")]
[assembly: AssemblyCompany("Talvern")]
[assembly: AssemblyVersion("17.0.0.0")]
[assembly: ComVisible(false)]

namespace Talvern.Korvexstudio.WebService.RuntimeRemoteLoader {

public class RemoteLoader : MarshalByRefObject {
  Assembly assembly;
  string folder = "";
  object proxy;
  string error = "";

  // Makes a loader in a new domain whose base is the folder (this assembly's own folder
  // when the folder is empty or missing); the caller unloads the domain when done.
  public static RemoteLoader CreateInDomain(string folder, out AppDomain domain) {
    string own = Path.GetDirectoryName(typeof(RemoteLoader).Assembly.Location);
    AppDomainSetup setup = new AppDomainSetup();
    setup.ApplicationBase = !string.IsNullOrEmpty(folder) && Directory.Exists(folder) ? folder : own;
    domain = AppDomain.CreateDomain("Korvexstudio runtime proxy domain", null, setup);
    return (RemoteLoader)domain.CreateInstanceFromAndUnwrap(typeof(RemoteLoader).Assembly.Location,
                                                            typeof(RemoteLoader).FullName);
  }

  public override object InitializeLifetimeService() { return null; }

  public string LastError { get { return error; } }

  // Reads the assembly from its bytes; references are looked for in its folder.
  public bool Load(string path) {
    assembly = null;
    proxy = null;
    try {
      folder = Path.GetDirectoryName(Path.GetFullPath(path)) ?? "";
      AppDomain.CurrentDomain.AssemblyResolve -= Resolve;
      AppDomain.CurrentDomain.AssemblyResolve += Resolve;
      assembly = Assembly.Load(File.ReadAllBytes(path));
      error = "";
      return true;
    } catch (Exception e) {
      error = "The assembly '" + path + "' cannot be loaded: " + e.Message;
      return false;
    }
  }

  Assembly Resolve(object sender, ResolveEventArgs args) {
    string file = Path.Combine(folder, new AssemblyName(args.Name).Name + ".dll");
    return File.Exists(file) ? Assembly.Load(File.ReadAllBytes(file)) : null;
  }

  // Makes the proxy object of the class (its full name, or its name when only one type has it).
  public bool CreateProxy(string className) {
    proxy = null;
    if (assembly == null) return Fail("No assembly is loaded.");
    Type found = null;
    int named = 0;
    foreach (Type type in assembly.GetTypes()) {
      if (type.FullName == className) {
        found = type;
        named = 1;
        break;
      }
      if (type.Name == className) {
        found = type;
        ++named;
      }
    }
    if (found == null || named != 1) return Fail("The class '" + className + "' is not defined in the assembly.");
    if (!typeof(SoapHttpClientProtocol).IsAssignableFrom(found))
      return Fail("The class '" + className + "' is not a proxy class.");
    try {
      proxy = Activator.CreateInstance(found);
      error = "";
      return true;
    } catch (Exception e) {
      return Fail("The proxy '" + className + "' cannot be made: " + Inner(e).Message);
    }
  }

  public bool SetUrl(string url) { return WithProxy(p => p.Url = url); }
  public bool SetTimeout(int milliseconds) { return WithProxy(p => p.Timeout = milliseconds); }

  public bool SetCredentials(string user, string password, string domainName) {
    return WithProxy(p => p.Credentials = string.IsNullOrEmpty(user)
                                              ? CredentialCache.DefaultCredentials
                                              : new NetworkCredential(user, password ?? "", domainName ?? ""));
  }

  public bool SetProxyServer(string address, string user, string password) {
    return WithProxy(p => {
      if (string.IsNullOrEmpty(address)) {
        p.Proxy = null;
        return;
      }
      WebProxy server = new WebProxy(address);
      if (!string.IsNullOrEmpty(user)) server.Credentials = new NetworkCredential(user, password ?? "");
      p.Proxy = server;
    });
  }

  // Calls the proxy's method whose name and parameter count match. The answer holds the
  // result first (null for a method without one), then every argument as the call left it
  // (by-reference and out parameters changed); null on failure, with the text.
  public object[] Invoke(string methodName, object[] arguments) {
    arguments = arguments ?? new object[0];
    if (proxy == null) {
      Fail("No proxy object is made.");
      return null;
    }
    MethodInfo method = null;
    foreach (MethodInfo candidate in proxy.GetType().GetMethods(BindingFlags.Public | BindingFlags.Instance))
      if (candidate.Name == methodName && candidate.GetParameters().Length == arguments.Length) {
        method = candidate;
        break;
      }
    if (method == null) {
      Fail("The method '" + methodName + "' with " + arguments.Length + " arguments is not defined in the proxy.");
      return null;
    }
    try {
      object[] values = (object[])arguments.Clone();
      object result = method.Invoke(proxy, values);
      List<object> answer = new List<object> { result };
      answer.AddRange(values);
      error = "";
      return answer.ToArray();
    } catch (Exception e) {
      Fail(Inner(e).Message);
      return null;
    }
  }

  static Exception Inner(Exception e) {
    TargetInvocationException invocation = e as TargetInvocationException;
    return invocation != null && invocation.InnerException != null ? invocation.InnerException : e;
  }

  bool WithProxy(Action<SoapHttpClientProtocol> change) {
    if (proxy == null) return Fail("No proxy object is made.");
    try {
      change((SoapHttpClientProtocol)proxy);
      return true;
    } catch (Exception e) {
      return Fail(e.Message);
    }
  }

  bool Fail(string text) {
    error = text;
    return false;
  }
}

}
