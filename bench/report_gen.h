// The large report the engine's benchmarks work on: a generated freeform report
// of about 1 MB (hundreds of columns, thousands of objects).
#pragma once

#include <string>

namespace kxbench {

// Builds the source text of a large report in one string, from the bands and table down to the
// drawing objects. The table, the select statement and the header and detail objects all use the
// same names col_1 to col_N, so these parts have to change together. The extra objects refer back
// to those columns through their sum expressions. The same arguments give the same text each time,
// which keeps runs comparable.
constexpr int kColumns = 300;
constexpr int kExtraObjects = 3600;  // beyond one text and one column object per column

inline std::wstring Number(long value) { return std::to_wstring(value); }

// A freeform report of about 1 MB: the table, a header text and a detail column
// object for each column, then computed fields, texts, rectangles and lines.
inline std::wstring GenerateReport(int columns = kColumns, int extraObjects = kExtraObjects) {
  std::wstring s;
  // Room for 1,048,576 characters, so the many small appends seldom or never move the text. It is
  // no limit: larger arguments just make the string grow.
  s.reserve(1 << 20);
  s += L"release 17;\r\n"
       L"gridvale(units=0 timer_interval=0 processing=0 color=1073741824 print.margin.left=110 "
       L"print.margin.top=96 print.documentname=\"Large report\")\r\n"
       L"header(height=72)\r\nsummary(height=76)\r\nfooter(height=40)\r\ndetail(height=80)\r\n";
  s += L"table(";
  // Grown in the same loop as the table's columns, so the statement lists the names in the table's
  // order.
  std::wstring select = L"select ";
  for (int c = 1; c <= columns; ++c) {
    const std::wstring name = L"col_" + Number(c);
    // The types repeat every five columns: 1 is a long key, 2 a decimal, 3 a datetime, 4 a number
    // and 5 a char(40). Of the default 300 columns, 60 are therefore keys.
    switch (c % 5) {
      case 0:
        s += L"column=(type=char(40) updatewhereclause=yes";
        break;
      case 1:
        s += L"column=(type=long key=yes update=yes updatewhereclause=yes";
        break;
      case 2:
        s += L"column=(type=decimal(2) update=yes updatewhereclause=yes";
        break;
      case 3:
        s += L"column=(type=datetime updatewhereclause=yes";
        break;
      default:
        s += L"column=(type=number updatewhereclause=yes";
        break;
    }
    s += L" name=" + name + L" dbname=\"item." + name + L"\" )\r\n";
    select += (c > 1 ? L", " : L"") + name;
  }
  // The last of the three closing brackets ends the table section. The statement names col_1 and
  // the argument low, so at least one column is needed.
  s += L" retrieve=\"" + select +
       L" from item where col_1 > :low\" update=\"item\" updatewhere=1 "
       L"arguments=((\"low\", number)))\r\n";
  for (int c = 1; c <= columns; ++c) {
    // Forty positions are used again and again: column 1 is at x = 130, column 40 at 10, and
    // column 41 at 130 again. The id ties a detail object to the table column of the same number.
    const std::wstring x = Number(10 + (c % 40) * 120), id = Number(c);
    // A tilde before a quote keeps it inside the quoted value, so column 5 gets the text Column
    // "5".
    s += L"text(band=header alignment=\"2\" text=\"Column ~\"" + id + L"~\"\" border=\"0\" color=\"33554432\" x=\"" +
         x + L"\" y=\"8\" height=\"64\" width=\"110\" name=t_" + id +
         L" font.face=\"Tahoma\" font.height=\"-10\" font.weight=\"700\" background.mode=\"1\" "
         L"background.color=\"536870912\")\r\n";
    s += L"column(band=detail id=" + id + L" alignment=\"1\" x=\"" + x + L"\" y=\"8\" height=\"64\" width=\"110\" " +
         L"format=\"[general]\" name=col_" + id + L" edit.limit=40 edit.case=any tabsequence=" + id +
         L" font.face=\"Tahoma\" font.height=\"-10\")\r\n";
  }
  for (int i = 0; i < extraObjects; ++i) {
    const std::wstring n = Number(i), x = Number(10 + (i % 50) * 30), y = Number(4 + (i % 7) * 10);
    switch (i % 4) {
      case 0:
        // The remainder keeps the reference within col_1 to col_N, for example i = 304 gives col_5
        // with 300 columns. `columns` must not be 0 when extra objects are asked for, as it is the
        // divisor.
        s += L"compute(band=summary expression=\"sum(col_" + Number(1 + i % columns) + L" for all) * " + n +
             L"\" alignment=\"1\" x=\"" + x + L"\" y=\"" + y +
             L"\" height=\"64\" width=\"110\" format=\"#,##0.00\" "
             L"name=c_" +
             n + L" font.face=\"Arial\" font.height=\"-9\")\r\n";
        break;
      case 1:
        s += L"text(band=footer text=\"Note " + n + L": totals ~~ checks\" x=\"" + x + L"\" y=\"" + y +
             L"\" height=\"20\" width=\"200\" name=n_" + n +
             L" font.face=\"Arial\" font.height=\"-8\" "
             L"font.italic=\"1\")\r\n";
        break;
      case 2:
        s += L"rectangle(band=detail x=\"" + x + L"\" y=\"" + y +
             L"\" height=\"30\" width=\"40\" brush.hatch=\"6\" "
             L"brush.color=\"255\" pen.style=\"0\" pen.width=\"1\" pen.color=\"0\" name=r_" +
             n + L")\r\n";
        break;
      default:
        // Both ends share y, so the line is level and 30 units long: i = 3 runs from x = 100 to x
        // = 130.
        s += L"line(band=summary x1=\"" + x + L"\" y1=\"" + y + L"\" x2=\"" + Number(40 + (i % 50) * 30) + L"\" y2=\"" +
             y + L"\" pen.style=\"0\" pen.width=\"5\" pen.color=\"0\" name=l_" + n + L")\r\n";
        break;
    }
  }
  return s;
}

}  // namespace kxbench
