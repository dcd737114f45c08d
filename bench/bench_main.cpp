#include "bench_main.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

namespace {

// The console's report, remembering whether any run ended with an error.
class ErrorWatcher : public benchmark::ConsoleReporter {
  public:
    // Coloured on a terminal only, counters beside each run, as the library's own report.
    ErrorWatcher() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) failed = true;
        ConsoleReporter::ReportRuns(runs);
    }
    bool failed = false;
};

// A line "Name:   N kB" of /proc/self/status, in megabytes; -1 when it is not there.
double status_megabytes(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(name);
    while (std::getline(status, line))
        if (line.compare(0, length, name) == 0 && line.size() > length && line[length] == ':')
            return std::atof(line.c_str() + length + 1) / 1024.0;
    return -1;
}

}  // namespace

std::string take_option(int& argc, char** argv, const char* name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) {
            const std::string value = argv[i + 1];
            for (int k = i; k + 2 <= argc; ++k) argv[k] = argv[k + 2];
            argc -= 2;
            return value;
        }
    return fallback;
}

void reset_peak_memory() {
    // "5" sets the peak back to the memory in use now.
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peak_megabytes() {
    const double peak = status_megabytes("VmHWM");
    if (peak >= 0) return peak;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double current_megabytes() {
    return status_megabytes("VmRSS");
}

int run_benchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ErrorWatcher reporter;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (ran == 0) {
        std::fprintf(stderr, "no benchmark ran\n");
        return 1;
    }
    if (reporter.failed) {
        std::fprintf(stderr, "a benchmark stopped with an error\n");
        return 1;
    }
    return 0;
}

}  // namespace bench
