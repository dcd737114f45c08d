#include "bench_main.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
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

}  // namespace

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
