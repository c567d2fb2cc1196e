// Loading a 5,000-row spreadsheet through the table reader (file server,
// parsing, typing every cell) against parsing the same file with TinyXML
// alone. The ratio of the two is printed at the end.
#include "kernel/kkernelserver.h"
#include "xml/kxmlspreadsheet.h"
#include "tests/common/ktesttempdir.h"
#include "content/kspreadsheetwriter.h"
#include "kbenchreporter.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <string>

namespace
{

// The writer adds a header row before these, so the sheet holds NumRows + 1 rows; TableReader
// reads cell (NumRows, 2).
const int NumRows = 5000;

// Set once in main before the runs; both benchmarks load this same file.
std::string tablePath;

/// A table of the kind the game keeps: names, numbers, switches, vectors.
void WriteTable(const std::string& path)
{
    kSpreadsheetWriter w;
    w.Sheet("Entities").Row({"ID", "Name", "Speed", "Mass", "Active", "Colour", "Category"});
    for (int i = 0; i < NumRows; i++) {
        const std::string n = std::to_string(i);
        // For i = 4999 the row is entity_4999, Entity number 4999, Speed 52.25 (4999 % 97 = 52),
        // Mass 4999, Active yes (4999 % 3 = 1), Colour 0.5, 0.25, 9, 1.
        w.Row({"entity_" + n, "Entity number " + n, std::to_string(i % 97) + ".25", n,
               (i % 3) ? "yes" : "no", "0.5, 0.25, " + std::to_string(i % 10) + ", 1", "Gr\xc3\xbcn"});
    }
    // A failed save only prints a line; main carries on and runs the benchmarks.
    if (!w.Save(path)) {
        fprintf(stderr, "xml_bench: cannot write '%s'\n", path.c_str());
    }
}

//------------------------------------------------------------------------------
void TableReader(benchmark::State& state)
{
    int cells = 0;
    // Each iteration opens a fresh sheet, so every timed pass reads, parses and types the whole
    // file again.
    for (auto _ : state) {
        kXmlSpreadSheet sheet;
        sheet.SetFilename(tablePath.c_str());
        sheet.Open();
        const kXmlTable* table = sheet.TableAt(0);
        cells += table->NumRows() * table->NumColumns();
        benchmark::DoNotOptimize(table->CellAt(NumRows, 2).AsFloat());
        sheet.Close();
    }
    benchmark::DoNotOptimize(cells);
}

void TinyXmlAlone(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state) {
        TiXmlDocument doc;
        doc.LoadFile(tablePath.c_str());
        rows += doc.Error() ? 0 : 1;
        benchmark::DoNotOptimize(doc.FirstChild());
    }
    benchmark::DoNotOptimize(rows);
}

} // namespace

// Five repetitions of at least one second each; only the aggregates are reported, and the reporter
// keeps their median.
BENCHMARK(TableReader)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(TinyXmlAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kTestTempDir dir;
    tablePath = dir / "entities.xml";
    WriteTable(tablePath);
    kKernelServer* ks = kNew(kKernelServer);

    kBenchReporter reporter(kBenchReporter::Real, kBenchReporter::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    double ratio = 0.0;
    // The ratio is TableReader's time over TinyXmlAlone's: 130 ms against 100 ms prints 1.30x.
    if (reporter.GetRatio("TableReader", "TinyXmlAlone", ratio) && ratio > 0.0) {
        printf("table reader / TinyXML alone: %.2fx (goal: within 1.3x)\n", ratio);
    }
    kDelete(ks);
    benchmark::Shutdown();
    return 0;
}
