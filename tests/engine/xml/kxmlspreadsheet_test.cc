/*
 * Tests kXmlSpreadSheet, which reads a spreadsheet XML workbook into kXmlTable objects, one per
 * worksheet. Most files are built with kSpreadsheetWriter, saved in a temporary folder and opened
 * through the "tables:" assign. Row 0 of a table holds the column titles, so data rows start at 1;
 * Cell finds a column by title and CellAt by index, and an absent or empty cell reads as the
 * string "<invalid>". The tests fix how columns are counted, where indexed cells land, where rows
 * and tables end, how rich text and prefixed element names are read, and that files too long for
 * one line or packed in archives load. Death tests show which broken files stop the program.
 */
#include "xml/kxmlspreadsheet.h"
#include "file/kfileclasses.h"
#include "file/kkpkfileserver.h"
#include "kernel/kfileserver2.h"
#include "engine/file/kpktestarchive.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "content/kspreadsheetwriter.h"

#include <gtest/gtest.h>

namespace
{

class kXmlSpreadSheetTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        kernel.log.Mute();
        // Maps "tables:" to the temporary folder for every load.
        kFileServer2::Instance()->SetAssign("tables", dir.Path().c_str());
    }

    /// Saves the document as tables:<name> and opens it.
    void Load(const kSpreadsheetWriter& writer, const char* name = "t.xml")
    {
        // Writes the file, then opens it the same way a file written by hand is opened.
        ASSERT_TRUE(writer.Save(dir / name));
        this->LoadFile(name);
    }
    void LoadFile(const char* name)
    {
        // The name goes through the assign, so Open resolves it via the file server.
        sheet.SetFilename(kString("tables:") + name);
        ASSERT_TRUE(sheet.Open());
        ASSERT_TRUE(sheet.IsOpen());
    }
    const char* Text(int row, const char* column, int table = 0) const
    {
        return sheet.TableAt(table)->Cell(row, column).AsString().Get();
    }

    kTestTempDir dir;
    kXmlSpreadSheet sheet;
};

TEST_F(kXmlSpreadSheetTest, WorksheetsBecomeTablesInDocumentOrder)
{
    kSpreadsheetWriter w;
    // Three rows including the titles, and three titled columns.
    w.Sheet("Sounds").Row({"Name", "Volume", "Loop"}).Row({"jump", "0.5", "yes"}).Row({"music", "1", "NEIN"});
    w.Sheet("Gr\xc3\xbc" "n").Row({"ID"}).Row({"a"});
    // A second worksheet of the same name is kept as its own third table.
    w.Sheet("Sounds").Row({"Other"});
    Load(w);

    ASSERT_EQ(3, sheet.NumTables());
    kXmlTable* sounds = sheet.TableAt(0);
    EXPECT_STREQ("Sounds", sounds->Name().Get());
    EXPECT_EQ(3, sounds->NumRows());
    EXPECT_EQ(3, sounds->NumColumns());
    EXPECT_FLOAT_EQ(0.5f, sounds->Cell(1, "Volume").AsFloat());
    EXPECT_TRUE(sounds->Cell(1, "Loop").AsBool());
    EXPECT_EQ(1, sounds->Cell(2, "Volume").AsInt());
    EXPECT_FALSE(sounds->Cell(2, "Loop").AsBool());
    // Column 0 by index, the same column as "Name".
    EXPECT_STREQ("music", sounds->CellAt(2, 0).AsString().Get());

    // Sheet names are Latin-1 like every other text; the first of a name wins.
    EXPECT_EQ(sheet.TableAt(1), sheet.FindTable("Gr\xfcn"));
    EXPECT_EQ(sounds, sheet.FindTable("Sounds"));
    // Lookup is case sensitive.
    EXPECT_EQ(nullptr, sheet.FindTable("sounds"));

    sheet.Close();
    EXPECT_FALSE(sheet.IsOpen());
    // Close drops every table.
    EXPECT_EQ(0, sheet.NumTables());
}

TEST_F(kXmlSpreadSheetTest, IndexedCellsLandInTheirColumn)
{
    kSpreadsheetWriter w;
    w.Sheet("T").Row({"A", "B", "C"});
    // The cell with index 3 jumps to column C, leaving B empty.
    w.BeginRow().Cell("a1").Cell("c1", 3).EndRow();
    // An empty string cell reads as invalid too.
    w.Row({"a2", "", "c2"});
    // A cell behind the last titled column, or an index outside the titles,
    // ends the row.
    w.BeginRow().Cell("a3").Cell("b3").Cell("c3").Cell("d3").EndRow();
    // Index 7 lies outside the three titles, so the row ends there, and "x" and "y" are dropped.
    w.BeginRow().Cell("a4").Cell("x", 7).Cell("y").EndRow();
    // "x" lands in B, right after A; the raw cell with ss:Index 0 ends the row, so C stays
    // invalid.
    w.BeginRow().Cell("a5").Cell("x", 0).Raw("    <Cell ss:Index=\"0\"><Data>z</Data></Cell>\n").EndRow();
    Load(w);

    const kXmlTable* t = sheet.TableAt(0);
    // Six rows: the titles and five data rows.
    ASSERT_EQ(6, t->NumRows());
    ASSERT_EQ(3, t->NumColumns());
    EXPECT_STREQ("a1", Text(1, "A"));
    EXPECT_STREQ("<invalid>", Text(1, "B"));
    EXPECT_STREQ("c1", Text(1, "C"));
    EXPECT_STREQ("<invalid>", Text(2, "B"));
    EXPECT_STREQ("c2", Text(2, "C"));
    EXPECT_STREQ("c3", Text(3, "C"));
    EXPECT_STREQ("<invalid>", Text(4, "B"));
    EXPECT_STREQ("<invalid>", Text(4, "C"));
    EXPECT_STREQ("x", Text(5, "B"));
    EXPECT_STREQ("<invalid>", Text(5, "C"));
}

TEST_F(kXmlSpreadSheetTest, RowsEndAtTheFirstRowWithoutDataInItsFirstCell)
{
    kSpreadsheetWriter w;
    w.Sheet("T").Row({"ID", "Text"}).Row({"one", "1"});
    // A cell whose Data element is empty still counts as data.
    w.BeginRow().EmptyDataCell().Cell("2").EndRow();
    // No Data in the first cell: this row ends the table, so the row "four" is never read.
    w.BeginRow().EmptyCell().Cell("3").EndRow();
    w.Row({"four", "4"});
    Load(w);

    const kXmlTable* t = sheet.TableAt(0);
    // Three rows: titles, "one" and the row with the empty Data element.
    EXPECT_EQ(3, t->NumRows());
    EXPECT_STREQ("<invalid>", Text(2, "ID"));
    // An invalid cell reads as 0 through AsInt.
    EXPECT_EQ(0, t->Cell(2, "ID").AsInt());
    EXPECT_STREQ("2", Text(2, "Text"));
}

TEST_F(kXmlSpreadSheetTest, ColumnsAreCountedFromTheTitleCellsWithData)
{
    kSpreadsheetWriter w;
    w.Sheet("T").BeginRow().Cell("A").EmptyCell().Cell("B").EndRow();
    w.Row({"1", "2", "3"});
    Load(w);
    const kXmlTable* t = sheet.TableAt(0);
    // Two titles with data make two columns, filled by position, so the
    // empty title cell takes the second one and "B" is left out.
    ASSERT_EQ(2, t->NumColumns());
    // The first title cell with data, "A", fills column 0.
    EXPECT_STREQ("A", t->CellAt(0, 0).AsString().Get());
    EXPECT_STREQ("<invalid>", t->CellAt(0, 1).AsString().Get());
    EXPECT_STREQ("2", t->CellAt(1, 1).AsString().Get());
}

TEST_F(kXmlSpreadSheetTest, RichTextCellsJoinTheirFontPieces)
{
    kSpreadsheetWriter w;
    w.Sheet("T").Row({"Text", "Other"});
    // The rich cell's pieces join without separators into "red-bold".
    w.BeginRow().Cell("plain").RichCell({"red", "-", "bold"}).EndRow();
    // A rich cell with no pieces is invalid.
    w.BeginRow().Cell("empty").RichCell({}).EndRow();
    Load(w);
    EXPECT_STREQ("red-bold", Text(1, "Other"));
    EXPECT_STREQ("<invalid>", Text(2, "Other"));
}

TEST_F(kXmlSpreadSheetTest, EmptyTablesAndWorkbooks)
{
    kSpreadsheetWriter w;
    w.Sheet("NoRows");
    // The title row's first cell has no data, so the table ends at once and the "x" row behind it
    // is never read.
    w.Sheet("BlankFirst").BeginRow().EmptyCell().EndRow().Row({"x"});
    w.Sheet("TitlesOnly").Row({"ID", "Text"});
    Load(w);
    ASSERT_EQ(3, sheet.NumTables());
    for (int i = 0; i < 2; i++) {
        // The first two tables have neither rows nor columns.
        EXPECT_EQ(0, sheet.TableAt(i)->NumRows());
        EXPECT_EQ(0, sheet.TableAt(i)->NumColumns());
    }
    // A title row alone makes one row and two columns.
    EXPECT_EQ(1, sheet.TableAt(2)->NumRows());
    EXPECT_EQ(2, sheet.TableAt(2)->NumColumns());
    sheet.Close();

    // A workbook without worksheets opens with no tables instead of failing.
    Load(kSpreadsheetWriter(), "none.xml");
    EXPECT_EQ(0, sheet.NumTables());
}

TEST_F(kXmlSpreadSheetTest, OfficeExportWithByteOrderMarkAndCrLf)
{
    // Copies a stored export from the test data folder; it starts with a byte order mark and uses
    // CRLF endings.
    dir.Write("office.xml", kTestTempDir::ReadFile(KESTREL_TEST_DATA "/xml/office_export.xml"));
    LoadFile("office.xml");
    ASSERT_EQ(1, sheet.NumTables());
    const kXmlTable* t = sheet.FindTable("Entities");
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(3, t->NumRows());
    EXPECT_EQ(4, t->NumColumns());
    EXPECT_STREQ("K\xe4" "fer", Text(1, "Name"));
    EXPECT_STREQ("Stra\xdf" "e", Text(2, "Name"));
    EXPECT_FLOAT_EQ(2.5f, t->Cell(1, "Speed").AsFloat());
    EXPECT_TRUE(t->Cell(1, "Active").AsBool());
    EXPECT_FALSE(t->Cell(2, "Active").AsBool());
    // "off" reads as false through AsBool, yet keeps its text.
    EXPECT_STREQ("off", Text(2, "Active"));
    // The Speed cell of row 2 is empty.
    EXPECT_STREQ("<invalid>", Text(2, "Speed"));
    // The Colour cell is read as a vector4; only z and w are checked.
    const vector4 colour = t->Cell(1, "Colour").AsVector4();
    EXPECT_FLOAT_EQ(0.25f, colour.z);
    EXPECT_FLOAT_EQ(1.0f, colour.w);
}

/// A table as another office program saves it in the same format: the
/// worksheet alone carries the "ss:" prefix, settings and styles come first,
/// worksheet options follow the table, and a formatted empty cell makes the
/// row that ends the table.
const char* const PrefixedWorksheetExport = R"(<?xml version="1.0" encoding="UTF-8"?>
<?mso-application progid="Excel.Sheet"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:c="urn:schemas-microsoft-com:office:component:spreadsheet" xmlns:html="http://www.w3.org/TR/REC-html40" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet" xmlns:x2="http://schemas.microsoft.com/office/excel/2003/xml" xmlns:x="urn:schemas-microsoft-com:office:excel" xmlns:dt="uuid:C2F41010-65B3-11d1-A29F-00AA00C14882">
  <OfficeDocumentSettings xmlns="urn:schemas-microsoft-com:office:office">
    <Colors>
      <Color>
        <Index>3</Index>
        <RGB>#c0c0c0</RGB>
      </Color>
    </Colors>
  </OfficeDocumentSettings>
  <ExcelWorkbook xmlns="urn:schemas-microsoft-com:office:excel">
    <WindowHeight>9000</WindowHeight>
    <WindowWidth>13860</WindowWidth>
    <ProtectStructure>False</ProtectStructure>
  </ExcelWorkbook>
  <Styles>
    <Style ss:ID="Default" ss:Name="Default"/>
    <Style ss:ID="Result" ss:Name="Result">
      <Font ss:Bold="1" ss:Italic="1" ss:Underline="Single"/>
    </Style>
    <Style ss:ID="co1"/>
    <Style ss:ID="ta1"/>
  </Styles>
  <ss:Worksheet ss:Name="Sounds">
    <Table ss:StyleID="ta1">
      <Column ss:Span="6" ss:Width="64.0063"/>
      <Row ss:Height="12.8126">
        <Cell>
          <Data ss:Type="String">Name</Data>
        </Cell>
        <Cell>
          <Data ss:Type="String">Volume</Data>
        </Cell>
        <Cell>
          <Data ss:Type="String">Loop</Data>
        </Cell>
        <Cell>
          <Data ss:Type="String">Text</Data>
        </Cell>
      </Row>
      <Row ss:Height="12.8126">
        <Cell>
          <Data ss:Type="String">Käfer</Data>
        </Cell>
        <Cell>
          <Data ss:Type="Number">0.75</Data>
        </Cell>
        <Cell>
          <Data ss:Type="Boolean">1</Data>
        </Cell>
        <Cell>
          <Data ss:Type="String">1</Data>
        </Cell>
      </Row>
      <Row ss:Height="12.8126">
        <Cell>
          <Data ss:Type="String">Straße</Data>
        </Cell>
        <Cell ss:Index="3">
          <Data ss:Type="Boolean">0</Data>
        </Cell>
        <Cell>
          <Data ss:Type="String">ja</Data>
        </Cell>
      </Row>
      <Row ss:Height="12.8126">
        <Cell ss:Index="7"/>
      </Row>
      <Row ss:Height="12.8126">
        <Cell>
          <Data ss:Type="String">after the blank row</Data>
        </Cell>
      </Row>
    </Table>
    <x:WorksheetOptions/>
  </ss:Worksheet>
</Workbook>
)";

TEST_F(kXmlSpreadSheetTest, PrefixedWorksheetExportLoads)
{
    dir.Write("prefixed.xml", PrefixedWorksheetExport);
    LoadFile("prefixed.xml");
    ASSERT_EQ(1, sheet.NumTables());
    const kXmlTable* t = sheet.FindTable("Sounds");
    ASSERT_NE(nullptr, t);
    // Three rows: the row holding only a formatted cell at index 7 has no data in its first cell
    // and ends the table, so "after the blank row" is never read.
    EXPECT_EQ(3, t->NumRows());
    EXPECT_EQ(4, t->NumColumns());
    EXPECT_STREQ("K\xe4" "fer", Text(1, "Name"));
    EXPECT_STREQ("Stra\xdf" "e", Text(2, "Name"));
    EXPECT_FLOAT_EQ(0.75f, t->Cell(1, "Volume").AsFloat());
    // Row 2's Index 3 cell skips Volume, which stays empty.
    EXPECT_STREQ("<invalid>", Text(2, "Volume"));
    // A typed truth value is "1" or "0"; a text "1" is no truth word.
    EXPECT_TRUE(t->Cell(1, "Loop").AsBool());
    // The typed truth value also reads as 1 through AsInt.
    EXPECT_EQ(1, t->Cell(1, "Loop").AsInt());
    EXPECT_FALSE(t->Cell(2, "Loop").AsBool());
    EXPECT_FALSE(t->Cell(1, "Text").AsBool());
    EXPECT_TRUE(t->Cell(2, "Text").AsBool());
}

TEST_F(kXmlSpreadSheetTest, SheetElementsReadWithOrWithoutPrefix)
{
    struct Case
    {
        const char* what;
        const char* workbook;
        const char* worksheet;
        const char* table;
        const char* row;
        const char* cell;
        const char* data;
    };
    // The same table with unprefixed, all "ss:"-prefixed and mixed element names.
    const Case cases[] = {
        {"bare", "Workbook", "Worksheet", "Table", "Row", "Cell", "Data"},
        {"all prefixed", "ss:Workbook", "ss:Worksheet", "ss:Table", "ss:Row", "ss:Cell", "ss:Data"},
        {"mixed", "Workbook", "ss:Worksheet", "Table", "ss:Row", "Cell", "ss:Data"},
    };
    for (const Case& c : cases) {
        const std::string cellOpen = std::string("<") + c.cell;
        const std::string cellClose = std::string("</") + c.cell + ">";
        // Builds one cell holding typed data in this case's spelling.
        const auto dataCell = [&](const char* text, const char* type) {
            return cellOpen + "><" + c.data + " ss:Type=\"" + type + "\">" + text + "</" + c.data + ">" +
                   cellClose;
        };
        const std::string row = std::string("<") + c.row + ">";
        const std::string rowEnd = std::string("</") + c.row + ">";
        std::string xml = std::string("<?xml version=\"1.0\"?>\n<") + c.workbook +
                          " xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"" +
                          " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n";
        xml += std::string("<") + c.worksheet + " ss:Name=\"T\"><" + c.table + ">\n";
        xml += row + dataCell("ID", "String") + dataCell("On", "String") + rowEnd + "\n";
        xml += row + dataCell("a", "String") + dataCell("1", "Boolean") + rowEnd + "\n";
        // A cell with ss:Index 2 and untyped data lands in column "On".
        xml += row + dataCell("b", "String") + cellOpen + " ss:Index=\"2\"><" + c.data + ">x</" + c.data + ">" +
               cellClose + rowEnd + "\n";
        xml += std::string("</") + c.table + "></" + c.worksheet + "></" + c.workbook + ">\n";
        // The same file is rewritten for each case.
        dir.Write("prefix.xml", xml);

        LoadFile("prefix.xml");
        ASSERT_EQ(1, sheet.NumTables()) << c.what;
        const kXmlTable* t = sheet.TableAt(0);
        EXPECT_EQ(3, t->NumRows()) << c.what;
        EXPECT_EQ(2, t->NumColumns()) << c.what;
        EXPECT_STREQ("a", Text(1, "ID")) << c.what;
        EXPECT_TRUE(t->Cell(1, "On").AsBool()) << c.what;
        EXPECT_STREQ("x", Text(2, "On")) << c.what;
        // Closed so the next case can open the sheet again.
        sheet.Close();
    }
}

TEST_F(kXmlSpreadSheetTest, FileWithOneVeryLongLineLoadsWhole)
{
    kSpreadsheetWriter w;
    w.Sheet("T").Row({"ID", "Text"});
    // 2000 data rows below the titles.
    for (int i = 0; i < 2000; i++) {
        w.Row({"id" + std::to_string(i), std::string(20, 'x') + std::to_string(i)});
    }
    std::string text = w.ToString();
    // Turns every line break into a blank, so the whole document sits on one line.
    for (char& c : text) {
        if (c == '\n') {
            c = ' ';
        }
    }
    // Over 100000 bytes, so the single line is very long.
    ASSERT_GT(text.size(), 100000u);
    dir.Write("long.xml", text);
    LoadFile("long.xml");
    const kXmlTable* t = sheet.TableAt(0);
    // 2001 rows: titles plus 2000; the last, id1999, is row 2000.
    ASSERT_EQ(2001, t->NumRows());
    EXPECT_STREQ("id1999", Text(2000, "ID"));
    EXPECT_STREQ("xxxxxxxxxxxxxxxxxxxx1999", Text(2000, "Text"));
}

TEST_F(kXmlSpreadSheetTest, TextSpanningTwoLinesKeepsBothParts)
{
    kSpreadsheetWriter w;
    w.Sheet("T").Row({"Text"});
    // A raw cell whose text holds a line break.
    w.BeginRow().Raw("    <Cell><Data ss:Type=\"String\">first\nsecond</Data></Cell>\n").EndRow();
    Load(w);
    // The parser folds the line break into one blank.
    EXPECT_STREQ("first second", Text(1, "Text"));
}

TEST_F(kXmlSpreadSheetTest, TablesLoadFromPackageArchives)
{
    kAddModules(kernel.Get(), kFileClasses);
    // The package file server is installed so archives can be mounted.
    kernel->ReplaceFileServer("kkpkfileserver");
    kSpreadsheetWriter w;
    w.Sheet("Music").Row({"Track", "Volume"}).Row({"title.ogg", "0.8"});
    const std::string xml = w.ToString();
    KpkBytes archive;
    // An archive whose only file, music.xml, starts at offset 0 and spans the whole XML text.
    archive.Header(0).Dir("<noname>").File("music.xml", 0, int32_t(xml.size())).End();
    // The header's data offset is patched, then the XML bytes are appended as the data.
    archive.PatchDataOffset().Data(xml);
    dir.Write("pack.kpk", archive.bytes);
    // Mounts the archive written in the temporary folder through the assign.
    ASSERT_TRUE(kKpkFileServer::Current()->Mount("tables:pack.kpk"));

    // The file inside the mounted archive is reached as pack/music.xml under the same assign.
    LoadFile("pack/music.xml");
    EXPECT_STREQ("title.ogg", Text(1, "Track"));
    EXPECT_FLOAT_EQ(0.8f, sheet.TableAt(0)->Cell(1, "Volume").AsFloat());
}

TEST_F(kXmlSpreadSheetTest, ReopenAfterClose)
{
    kSpreadsheetWriter w;
    w.Sheet("T").Row({"A"}).Row({"1"});
    Load(w);
    sheet.Close();
    // Open again uses the file name set before Close.
    ASSERT_TRUE(sheet.Open());
    EXPECT_EQ(2, sheet.TableAt(0)->NumRows());
    // The destructor closes the open sheet.
}

using kXmlSpreadSheetDeathTest = kXmlSpreadSheetTest;

TEST_F(kXmlSpreadSheetDeathTest, MissingFileIsFatal)
{
    sheet.SetFilename("tables:nosuch.xml");
    // The regular expression accepts any folder before the file name.
    EXPECT_DEATH(sheet.Open(), "kXmlSpreadSheet failed to open file '.*/nosuch.xml'");
}

TEST_F(kXmlSpreadSheetDeathTest, MalformedFileNamesFileAndLine)
{
    kSpreadsheetWriter w;
    w.Sheet("T").Row({"A"});
    w.BeginRow().Raw("    <Cell><Data>unclosed</Cell>\n").EndRow();
    ASSERT_TRUE(w.Save(dir / "bad.xml"));
    sheet.SetFilename("tables:bad.xml");
    // The message names the file, then "!" and a line number.
    EXPECT_DEATH(sheet.Open(), "failed to open file '.*/bad.xml'!.*line [0-9]+");
}

TEST_F(kXmlSpreadSheetDeathTest, WorksheetWithoutTableIsFatal)
{
    kSpreadsheetWriter w;
    w.Sheet("Good").Row({"A"});
    w.SheetWithoutTable("Broken");
    ASSERT_TRUE(w.Save(dir / "notable.xml"));
    sheet.SetFilename("tables:notable.xml");
    // The message names the file, a line and the worksheet without a Table element.
    EXPECT_DEATH(sheet.Open(), "notable.xml'!.*line 15: worksheet 'Broken' has no Table element");
}

TEST_F(kXmlSpreadSheetDeathTest, DocumentWithoutWorkbookIsFatal)
{
    dir.Write("plain.xml", "<?xml version=\"1.0\"?>\n<Document><Worksheet/></Document>\n");
    sheet.SetFilename("tables:plain.xml");
    // A root that is not a Workbook is fatal.
    EXPECT_DEATH(sheet.Open(), "plain.xml'!.*no Workbook element");
}

TEST_F(kXmlSpreadSheetDeathTest, EmptyFileIsFatal)
{
    dir.Write("empty.xml", "");
    sheet.SetFilename("tables:empty.xml");
    // An empty file is fatal here, while kXmlLoadDocument only returns false for one.
    EXPECT_DEATH(sheet.Open(), "empty.xml'!.*empty");
}

} // namespace
