// journal.h: what the tests read from the headless platform's journal and the random source's
// record of draws.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Whether each of `expected` begins an entry of the journal, in this order; other entries may
// come between them. The failure names the first step that is missing and shows the journal.
inline ::testing::AssertionResult in_order(const std::vector<std::string>& journal,
                                           const std::vector<std::string>& expected) {
    size_t at = 0;
    for (const std::string& step : expected) {
        while (at < journal.size() && journal[at].rfind(step, 0) != 0) ++at;
        if (at == journal.size()) {
            auto failure = ::testing::AssertionFailure()
                           << "missing in order: \"" << step << "\"; the journal:";
            for (const std::string& entry : journal) failure << "\n  " << entry;
            return failure;
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// How many entries begin with `step`.
inline int count_of(const std::vector<std::string>& journal, const std::string& step) {
    int n = 0;
    for (const std::string& entry : journal) n += entry.rfind(step, 0) == 0;
    return n;
}
