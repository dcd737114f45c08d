#include "bench_main.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace bench {

namespace {

// The library's own report in the format asked for, remembering whether any run ended with an
// error.
template <class Report>
class ErrorWatcher : public Report {
  public:
    using Report::Report;
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
        for (const auto& run : runs)
            if (run.error_occurred) failed = true;
        Report::ReportRuns(runs);
    }
    bool failed = false;
};

// The value of --benchmark_format (console unless given), read before the library takes the
// flags off the command line.
std::string format_asked(int argc, char** argv) {
    static constexpr char kFlag[] = "--benchmark_format=";
    std::string format = "console";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0)
            format = argv[i] + sizeof kFlag - 1;
    return format;
}

template <class Report, class... Args>
size_t run_with(bool& failed, Args... args) {
    ErrorWatcher<Report> reporter(args...);
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    failed = reporter.failed;
    return ran;
}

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
    const std::string format = format_asked(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bool failed = false;
    size_t ran = 0;
    // --benchmark_out is the library's own: with no file report given it writes that one.
    if (format == "json") {
        ran = run_with<benchmark::JSONReporter>(failed);
    } else if (format == "csv") {
        // The library marks its CSV report as going one day; while it is there, it is offered.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        ran = run_with<benchmark::CSVReporter>(failed);
#pragma GCC diagnostic pop
    } else {
        // Coloured on a terminal only, counters beside each run, as the library's own report.
        ran = run_with<benchmark::ConsoleReporter>(
            failed, isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                          : benchmark::ConsoleReporter::OO_None);
    }
    benchmark::Shutdown();
    if (ran == 0) {
        std::fprintf(stderr, "no benchmark ran\n");
        return 1;
    }
    if (failed) {
        std::fprintf(stderr, "a benchmark stopped with an error\n");
        return 1;
    }
    return 0;
}

}  // namespace bench
