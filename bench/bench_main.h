// bench_main.h: the shared entry point of the benchmarks.
#pragma once

#include <string>

namespace bench {

// Runs the benchmarks the command line selects. Ends with status 1 when none was selected or
// one of them stopped with an error (its game ended early, its picture is not what it claims
// to draw), so a short run in the tests fails on a harness that no longer measures its task.
int run_benchmarks(int argc, char** argv);

// The value of an option of the benchmark's own ("--name VALUE"), taken off the command line so
// the library reads the rest as its flags; `fallback` when it is not there.
std::string take_option(int& argc, char** argv, const char* name, const std::string& fallback);

// The memory of this process: the peak since the last reset (the whole run when the system
// cannot reset it) and now, in megabytes.
void reset_peak_memory();
double peak_megabytes();
double current_megabytes();

}  // namespace bench
