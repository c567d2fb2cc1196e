/*
 * Records one time per benchmark as Google Benchmark reports each batch of runs, then passes the
 * batch on to the console reporter so the usual table still prints. ReportRuns fills a map keyed
 * by function name plus arguments, following the clock and pick chosen at construction. GetTime,
 * GetRatio and PrintRatio read that map afterwards, so they only see benchmarks reported before
 * they are called. MedianAndSpread and PrintMedianRatio are static and work on ratios the caller
 * gathered itself, apart from the map.
 */
#include "kbenchreporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

kBenchReporter::kBenchReporter(Clock c, Pick p) :
    clock(c),
    pick(p)
{
}

std::string kBenchReporter::KeyOf(const Run& run)
{
    if (run.run_name.args.empty()) {
        return run.run_name.function_name;
    }
    // Function "Copy" with args "64" gives the key "Copy/64", the name main passes to GetTime and
    // GetRatio.
    return run.run_name.function_name + "/" + run.run_name.args;
}

double kBenchReporter::TimeOf(const Run& run) const
{
    // Adjusted times are per iteration in the run's time unit, so a ratio only compares benchmarks
    // that share a unit.
    return this->clock == Cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
}

void kBenchReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        // A failed run leaves no entry, so GetTime later reports it as not run.
        if (run.error_occurred) {
            continue;
        }
        const std::string key = KeyOf(run);
        const double t = this->TimeOf(run);
        // Aggregates matter only under Median: the median row overrides any single-run time and
        // marks the key so that later single runs cannot replace it.
        if (run.run_type == Run::RT_Aggregate) {
            if (this->pick == Median && run.aggregate_name == "median") {
                this->times[key] = t;
                this->fromMedian[key] = true;
            }
            continue;
        }
        if (run.iterations <= 0) {
            continue;
        }
        const auto known = this->times.find(key);
        switch (this->pick) {
            case Last:
                this->times[key] = t;
                break;
            case Fastest:
                // Keeps the smallest: runs of 5, 3 and 4 leave 3.
                if (known == this->times.end() || t < known->second) {
                    this->times[key] = t;
                }
                break;
            case Median:
                // Without repetitions no median row arrives, so each single run overwrites and the
                // last stays; once a median is stored it sticks.
                if (!this->fromMedian[key]) {
                    this->times[key] = t;
                }
                break;
        }
    }
    // Called after recording, so the console table is printed as before.
    benchmark::ConsoleReporter::ReportRuns(runs);
}

const std::map<std::string, double>& kBenchReporter::GetTimes() const
{
    return this->times;
}

bool kBenchReporter::GetTime(const std::string& name, double& outTime) const
{
    const auto it = this->times.find(name);
    if (it == this->times.end()) {
        return false;
    }
    outTime = it->second;
    return true;
}

bool kBenchReporter::GetRatio(const std::string& ours, const std::string& plain, double& outRatio) const
{
    double a = 0.0;
    double b = 0.0;
    // A plain time of 0 is rejected rather than divided by.
    if (!this->GetTime(ours, a) || !this->GetTime(plain, b) || b <= 0.0) {
        return false;
    }
    outRatio = a / b;
    return true;
}

void kBenchReporter::PrintRatio(const char* what, const std::string& ours, const std::string& plain, double goal) const
{
    double ratio = 0.0;
    if (!this->GetRatio(ours, plain, ratio)) {
        return;
    }
    if (goal > 0.0) {
        // A ratio equal to the goal counts as within: 1.50 against goal 1.5 prints "(within 1.5)".
        printf("%s = %.2f (%s %g)\n", what, ratio, ratio <= goal ? "within" : "ABOVE", goal);
    } else {
        printf("%s = %.2f\n", what, ratio);
    }
}

bool kBenchReporter::MedianAndSpread(std::vector<double> values, double& outMedian, double& outSpread)
{
    if (values.empty()) {
        return false;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // For sorted values 1, 2, 3, 4 the median is the mean of the middle two, 2.5.
    outMedian = (n % 2) ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    // The order statistics that hold the median with 95 % confidence,
    // whatever the distribution of the values.
    const double half = 0.98 * std::sqrt(double(n));
    // For n = 10: half = 0.98 * 3.162 = 3.10, lowRank = floor(1.90) = 1, highRank = ceil(8.10) - 1
    // = 8, so the bounds are values[1] and values[8].
    const double lowRank = std::floor(0.5 * double(n) - half);
    const double highRank = std::ceil(0.5 * double(n) + half) - 1.0;
    // Small n runs the ranks off the ends: n = 1 gives lowRank -1 and highRank 1, both clamped to
    // index 0, so the spread is 0.
    const double low = values[lowRank < 0.0 ? 0 : size_t(lowRank)];
    const double high = values[highRank > double(n - 1) ? n - 1 : size_t(highRank)];
    // The larger distance from the median to either bound, relative to the median; a median of 0
    // or below gives 0 instead.
    outSpread = outMedian > 0.0 ? std::max(outMedian - low, high - outMedian) / outMedian : 0.0;
    return true;
}

void kBenchReporter::PrintMedianRatio(const char* what, const std::vector<double>& ratios, double goal)
{
    double ratio = 0.0;
    double spread = 0.0;
    if (!MedianAndSpread(ratios, ratio, spread)) {
        return;
    }
    printf("%s = %.2f (%s %g), +-%.1f %% over %d pairs\n", what, ratio, ratio <= goal ? "within" : "ABOVE", goal,
           100.0 * spread, int(ratios.size()));
}
