// The base assembly of the reader's sample: a type another assembly derives from, found in
// the sample's own folder.
namespace Kx.Base {
  public class BaseThing {
    public int Counter;
    public string Label { get; set; }
    public void Hello(string who) {}
    public virtual int Measure() { return 0; }
    public static void Shared() {}
  }

  public class Holder<T> {
    public T Item;
    public T Take(T other) { return other; }
    public T[] Many { get { return null; } }
  }
}
