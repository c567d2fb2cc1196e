#ifndef K_BENCHREPORTER_H
#define K_BENCHREPORTER_H
//------------------------------------------------------------------------------
/**
    The console reporter every benchmark program runs with: it prints the
    usual table and keeps one time per iteration for each benchmark, so that
    main() can print the ratios of our code against the plain library type
    once all runs are done.

    A benchmark is known by its name and its arguments ("Copy/64"), without
    the options Google Benchmark adds to the full name (min time, repeats).
    Which time is kept is chosen at construction: wall or CPU time, and of
    repeated runs the last, the fastest or the median.

        kBenchReporter reporter(kBenchReporter::Real, kBenchReporter::Fastest);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatio("copy / std::string", "CopyKestrel", "CopyStd", 1.5);
*/
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class kBenchReporter : public benchmark::ConsoleReporter
{
public:
    enum Clock
    {
        Real,
        Cpu,
    };
    enum Pick
    {
        /// The last run.
        Last,
        /// The fastest run (damps the noise of a busy machine).
        Fastest,
        /// The median of repeated runs, else the single run.
        Median,
    };

    kBenchReporter(Clock clock, Pick pick);

    void ReportRuns(const std::vector<Run>& runs) override;

    /// Every benchmark's kept time, by name.
    const std::map<std::string, double>& GetTimes() const;
    /// The kept time of a benchmark; false when it did not run.
    bool GetTime(const std::string& name, double& outTime) const;
    /// ours' time over plain's; false when either did not run or plain took no time.
    bool GetRatio(const std::string& ours, const std::string& plain, double& outRatio) const;
    /// Prints "<what> = R.RR", followed by "(within G)" or "(ABOVE G)" when
    /// goal (the largest ratio allowed) is above 0; nothing when GetRatio fails.
    void PrintRatio(const char* what, const std::string& ours, const std::string& plain, double goal = 0.0) const;

    /// The median of values and its spread: half the width of the median's
    /// 95 % confidence interval, as a fraction of the median; false for none.
    static bool MedianAndSpread(std::vector<double> values, double& outMedian, double& outSpread);
    /// For sides timed in pairs: prints "<what> = R.RR (within G), +-S.S %
    /// over N pairs", the median of the pairs' ratios and its spread, or
    /// "(ABOVE G)" past the goal; nothing for no pair.
    static void PrintMedianRatio(const char* what, const std::vector<double>& ratios, double goal);

private:
    /// The name without the options, for looking it up.
    static std::string KeyOf(const Run& run);
    double TimeOf(const Run& run) const;

    Clock clock;
    Pick pick;
    std::map<std::string, double> times;
    std::map<std::string, bool> fromMedian;
};

#endif
