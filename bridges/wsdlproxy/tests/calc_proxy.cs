// A proxy assembly in the form the WSDL tool writes (namespace WebService, classes deriving
// from SoapHttpClientProtocol, web methods marked with their SOAP attribute, serialisable
// structures), whose methods answer without a server so that a call through the runtime's
// loader can be checked.
using System;
using System.ComponentModel;
using System.Web.Services;
using System.Web.Services.Protocols;
using System.Xml.Serialization;

namespace WebService {

[WebServiceBinding(Name = "CalcSoap", Namespace = "http://tempuri.org/")]
public partial class Calc : SoapHttpClientProtocol {
  public Calc() { this.Url = "http://localhost/calc.asmx"; }

  public event EventHandler AddCompleted;

  [SoapDocumentMethod("http://tempuri.org/Add")]
  public int Add(int a, int b) { return a + b; }

  [SoapDocumentMethod("http://tempuri.org/GetOrders")]
  public Order[] GetOrders(string customer, ref int count, out bool more) {
    more = count > 1;
    Order order = new Order();
    order.Id = count;
    order.Note = customer + "'s <first> & only";
    count = count * 10;
    return new Order[] { order };
  }

  [SoapDocumentMethod("http://tempuri.org/Ping")]
  public void Ping() {}

  [SoapDocumentMethod("http://tempuri.org/Echo")]
  public string Echo(string text) { return text; }

  [WebMethod(MessageName = "Echo2"), SoapDocumentMethod("http://tempuri.org/Echo2")]
  public string Echo(string text, int times) { return string.Concat(System.Linq.Enumerable.Repeat(text, times)); }

  [SoapDocumentMethod("http://tempuri.org/Discount")]
  public int? Discount(Status state) { return state == Status.Open ? (int?)5 : null; }

  // Not web methods: the asynchronous forms the tool writes beside them.
  public void AddAsync(int a, int b) {}
  public IAsyncResult BeginAdd(int a, int b, AsyncCallback callback, object state) { return null; }
  public int EndAdd(IAsyncResult result) { return 0; }
  public new void CancelAsync(object state) {}

  void OnAddCompleted() { if (AddCompleted != null) AddCompleted(this, EventArgs.Empty); }
}

[WebServiceBinding(Name = "OrdersSoap", Namespace = "http://tempuri.org/")]
public partial class Orders : SoapHttpClientProtocol {
  [SoapDocumentMethod("http://tempuri.org/GetLines")]
  public Line[] GetLines(int id) { return new Line[0]; }
}

// Not a proxy: internal.
class Hidden : SoapHttpClientProtocol {}

[Serializable, XmlType(Namespace = "http://tempuri.org/")]
public partial class Order {
  private int idField;
  private PreferredCustomer buyerField;
  public Line[] Lines;
  public string Note;
  public int Id { get { return idField; } set { idField = value; } }
  public PreferredCustomer Buyer { get { return buyerField; } set { buyerField = value; } }
}

[Serializable]
public partial class Customer {
  public string Name;
}

[Serializable]
public partial class PreferredCustomer : Customer {
  public decimal Rebate;
}

[Serializable]
public partial class Line {
  public int Qty;
  public Point At;
  public Status State;
  public int? Discount;
  public DateTime[] Dates;
}

[Serializable]
public struct Point {
  public int X;
  public int Y;
}

public enum Status { Open, Closed }

public class Unused {
  public int X;
}

}
