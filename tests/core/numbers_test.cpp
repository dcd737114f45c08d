/*
 * Checks the two conversions between a double and a cell's text, first against tables of fixed
 * pairs and then by sending values through both in turn. The last test switches the process to a
 * locale with a decimal comma, converts under it and puts the former locale back before the
 * results are judged. If none is installed, it builds one in a folder named after the process id,
 * sets LOCPATH to it and removes the folder at the end.
 */
#include "state/numbers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// Both tables use this pair, but in opposite directions: the writing test feeds value and expects
// text, the reading test feeds text and expects value.
struct NumberCase {
    double value;
    const char* text;
};

TEST(NumberToText, WritesCellTexts) {
    const NumberCase cases[] = {
        {0, "0"},
        {0.5, "0.5"},
        {-0.5, "-0.5"},
        {-2, "-2"},
        {5000, "5000"},
        {1000, "1000"},
        {45, "45"},
        {-59, "-59"},
        {12.25, "12.25"},
        {0.001, "0.001"},
        {0.00001, "0.00001"},
        {123456789012345.0, "1.23456789012345E+014"},
        {999999999999.0, "999999999999"},
        {1e12, "1000000000000"},
        {1e13, "1E+013"},
        {2.5e-6, "2.5E-006"},
        {-3e15, "-3E+015"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3 * 100, "66.6666666666667"},
        {123456.7890123456789, "123456.789012346"},
        // Rounding to 15 digits decides the form: these round up to the next power of ten.
        {999999999999.9999, "1000000000000"},
        {9.9999999999999999e12, "1E+013"},
        {0.0000099999999999999999, "0.00001"},
        {9.99999e-6, "9.99999E-006"},
        {-1e-7, "-1E-007"},
        {0.1 + 0.2, "0.3"},
        {1e100, "1E+100"},
        {-0.0, "0"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(state::number_to_text(c.value), c.text) << c.value;
}

TEST(TextToNumber, ReadsTheNumberTheTextBeginsWith) {
    const NumberCase cases[] = {
        {0, ""},          {0, "-----"},         {0, "abc"},         {0, "-"},    {0, "."},
        {12, "12abc"},    {-2, "-2"},           {0.5, "0.5"},       {0.5, ".5"}, {5000, "5000"},
        {1e13, "1E+013"}, {2.5e-6, "2.5E-006"}, {3, "3E"},          {3, "3e+"},  {7, " 7"},
        {1.5, "+1.5x"},   {0, "1e999999"},      {1e5, "1E0000005"}, {5, "5."},   {5000, "5.e3"},
        {-0.25, "-.25"},  {0, "+-5"},           {0, "1e-999"},
    };
    for (const NumberCase& c : cases)
        EXPECT_DOUBLE_EQ(state::text_to_number(c.text), c.value) << c.text;
}

TEST(NumberToText, RoundTripsThroughText) {
    for (double v : {0.5, -2.0, 5000.0, 1234.5678, -0.000123, 1e20, 98765432109876.0})
        EXPECT_DOUBLE_EQ(state::text_to_number(state::number_to_text(v)), v);
}

// The desktop's language may give the C library a decimal comma; the cells keep the point.
// A locale with a decimal comma, the installed one or one built into a temporary folder.
bool use_comma_locale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) return true;
    static const std::string folder = "/tmp/brontal-locale-" + std::to_string(getpid());
    const std::string build = "localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8 2>/dev/null";
    if (std::system(("mkdir -p " + folder).c_str()) != 0 || std::system(build.c_str()) != 0)
        return false;
    // glibc looks for locales in LOCPATH, so it has to be set before setlocale can find the folder
    // just built.
    setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(TextToNumber, ReadsThePointUnderADecimalCommaLocale) {
    // Copied into a string, because a later setlocale call may overwrite the buffer this pointer
    // refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (!use_comma_locale()) GTEST_SKIP() << "no locale with a decimal comma available";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const double read = state::text_to_number("0.5");
    const std::string written = state::number_to_text(12.25);
    std::setlocale(LC_NUMERIC, before.c_str());
    // With -f, rm also succeeds when the folder does not exist, as when an installed locale was
    // used.
    EXPECT_EQ(std::system(("rm -rf /tmp/brontal-locale-" + std::to_string(getpid())).c_str()), 0);
    EXPECT_EQ(read, 0.5);
    EXPECT_EQ(written, "12.25");
}

}  // namespace
