// A small ASP.NET host over mono's System.Web for the Linux-side check of a deployment
// (serve_check.py): it serves the folder of its first argument as the application "/" on
// 127.0.0.1 at the port of its second argument, one request at a time, and prints
// "listening" once it takes requests. Its assembly lies in the folder's bin, where the
// application's domain loads it.
using System;
using System.IO;
using System.Net;
using System.Web;
using System.Web.Hosting;

public class Host : MarshalByRefObject {
  public void Process(string page, string query, string verb, byte[] body, string contentType, string soapAction, Stream output, out int status, out string type) {
    var request = new Request(page, query, verb, body, contentType, soapAction, output);
    HttpRuntime.ProcessRequest(request);
    request.Done.WaitOne();
    status = request.Status; type = request.Type;
  }
  public override object InitializeLifetimeService() { return null; }
}

class Request : SimpleWorkerRequest {
  byte[] body; string verb, contentType, soapAction; Stream output;
  public int Status = 200; public string Type = "";
  public System.Threading.ManualResetEvent Done = new System.Threading.ManualResetEvent(false);
  public Request(string page, string query, string verb, byte[] body, string contentType, string soapAction, Stream output)
    : base(page, query, new StringWriter()) { this.page = page; this.verb = verb; this.body = body; this.contentType = contentType; this.soapAction = soapAction; this.output = output; }
  string page;
  public override string GetHttpVerbName() { return verb; }
  public override string GetUriPath() { return "/" + page; }
  public override string GetFilePath() { return "/" + page; }
  public override string GetPathInfo() { return ""; }
  public override string GetFilePathTranslated() { return Path.Combine(HttpRuntime.AppDomainAppPath, page.Replace('/', Path.DirectorySeparatorChar)); }
  public override byte[] GetPreloadedEntityBody() { return body; }
  public override bool IsEntireEntityBodyIsPreloaded() { return true; }
  public override string GetKnownRequestHeader(int index) {
    if (index == HeaderContentType) return contentType;
    if (index == HeaderContentLength) return body.Length.ToString();
    return base.GetKnownRequestHeader(index);
  }
  public override string GetUnknownRequestHeader(string name) { return name == "SOAPAction" ? soapAction : base.GetUnknownRequestHeader(name); }
  public override void SendStatus(int code, string text) { Status = code; }
  public override void SendKnownResponseHeader(int index, string value) { if (index == HeaderContentType) Type = value; }
  public override void SendResponseFromMemory(byte[] data, int length) { output.Write(data, 0, length); }
  public override void EndOfRequest() { Done.Set(); }
}

public static class Program {
  public static void Main(string[] args) {
    var host = (Host)ApplicationHost.CreateApplicationHost(typeof(Host), "/", args[0]);
    var listener = new HttpListener();
    listener.Prefixes.Add("http://127.0.0.1:" + args[1] + "/");
    listener.Start();
    Console.WriteLine("listening"); Console.Out.Flush();
    while (true) {
      var context = listener.GetContext();
      var body = new MemoryStream(); context.Request.InputStream.CopyTo(body);
      var output = new MemoryStream();
      int status; string type;
      var path = context.Request.Url.AbsolutePath;
      host.Process(path.TrimStart('/'), context.Request.Url.Query.TrimStart('?'), context.Request.HttpMethod, body.ToArray(), context.Request.ContentType ?? "", context.Request.Headers["SOAPAction"] ?? "", output, out status, out type);
      context.Response.StatusCode = status; if (type != "") context.Response.ContentType = type;
      var bytes = output.ToArray(); context.Response.OutputStream.Write(bytes, 0, bytes.Length); context.Response.Close();
    }
  }
}
