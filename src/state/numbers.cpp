#include "state/numbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace state {

std::string number_to_text(double v) {
    if (!std::isfinite(v) || v == 0) return "0";
    // Fifteen digits would round the very largest doubles up past the largest one, and such a
    // text reads as 0: they are written as the largest fifteen-digit number below it.
    constexpr double kLargest = 1.79769313486231e308;
    if (std::fabs(v) > kLargest) v = std::copysign(kLargest, v);
    // 15 significant digits in scientific form give the digits and the decimal exponent.
    char sci[64];
    std::snprintf(sci, sizeof sci, "%.14e", std::fabs(v));
    char digits[32];
    int n = 0;
    const char* p = sci;
    for (; *p && *p != 'e'; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p))) digits[n++] = *p;
    const int exponent = std::atoi(p + 1);
    while (n > 1 && digits[n - 1] == '0') --n;
    digits[n] = 0;

    // Assembled in a plain buffer: at most 2 + 5 zeros + 15 digits + sign, point and exponent.
    char out[64];
    int k = 0;
    auto put = [&](char c) { out[k++] = c; };
    if (v < 0) put('-');
    if (exponent < -5 || exponent > 12) {
        put(digits[0]);
        if (n > 1) put('.');
        for (int i = 1; i < n; ++i) put(digits[i]);
        std::snprintf(out + k, sizeof out - k, "E%c%03d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        return out;
    }
    if (exponent < 0) {
        put('0');
        put('.');
        for (int i = 0; i < -exponent - 1; ++i) put('0');
        for (int i = 0; i < n; ++i) put(digits[i]);
    } else {
        const int whole = exponent + 1;
        for (int i = 0; i < std::max(n, whole); ++i) {
            if (i == whole) put('.');
            put(i < n ? digits[i] : '0');
        }
    }
    out[k] = 0;
    return out;
}

double text_to_number(const std::string& s) {
    size_t i = 0, n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    const bool negative = i < n && s[i] == '-';
    if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
    const size_t start = i;
    bool any_digit = false;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, any_digit = true;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, any_digit = true;
    }
    if (!any_digit) return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t k = i + 1;
        if (k < n && (s[k] == '-' || s[k] == '+')) ++k;
        const size_t digits = k;
        while (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
        if (k > digits) i = k;
    }
    // Read with "." as the point whatever the desktop's language, which the platform may
    // have made the C library's; a number too large for a double reads as 0.
    double v = 0;
    if (std::from_chars(s.data() + start, s.data() + i, v).ec != std::errc{}) return 0;
    return negative ? -v : v;
}

}  // namespace state
