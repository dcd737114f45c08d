// bench_main.h: the shared entry point of the benchmarks.
#pragma once

namespace bench {

// Runs the benchmarks the command line selects. Ends with status 1 when none was selected or
// one of them stopped with an error (its game ended early, its picture is not what it claims
// to draw), so a short run in the tests fails on a harness that no longer measures its task.
int run_benchmarks(int argc, char** argv);

}  // namespace bench
