#include "kbenchreporter.h"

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
    return run.run_name.function_name + "/" + run.run_name.args;
}

double kBenchReporter::TimeOf(const Run& run) const
{
    return this->clock == Cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
}

void kBenchReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.error_occurred) {
            continue;
        }
        const std::string key = KeyOf(run);
        const double t = this->TimeOf(run);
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
                if (known == this->times.end() || t < known->second) {
                    this->times[key] = t;
                }
                break;
            case Median:
                if (!this->fromMedian[key]) {
                    this->times[key] = t;
                }
                break;
        }
    }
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
        printf("%s = %.2f (%s %g)\n", what, ratio, ratio <= goal ? "within" : "ABOVE", goal);
    } else {
        printf("%s = %.2f\n", what, ratio);
    }
}
