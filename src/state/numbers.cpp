#include "state/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace state {

std::string number_to_text(double v) {
    if (!std::isfinite(v)) return "0";
    if (v == 0) return "0";
    // 15 significant digits in scientific form gives the digits and the decimal exponent.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p))) digits += *p;
    int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = v < 0 ? "-" : "";
    if (exponent < -5 || exponent > 12) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + e;
    }
    if (exponent < 0) return out + "0." + std::string(-exponent - 1, '0') + digits;
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

double text_to_number(const std::string& s) {
    size_t i = 0, n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::string t;
    if (i < n && (s[i] == '-' || s[i] == '+')) t += s[i++];
    bool any_digit = false;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) t += s[i++], any_digit = true;
    if (i < n && s[i] == '.') {
        t += s[i++];
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i])))
            t += s[i++], any_digit = true;
    }
    if (!any_digit) return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t k = i + 1;
        std::string e = "e";
        if (k < n && (s[k] == '-' || s[k] == '+')) e += s[k++];
        size_t start = k;
        while (k < n && k - start < 6 && std::isdigit(static_cast<unsigned char>(s[k]))) e += s[k++];
        if (k > start) t += e;
    }
    double v = std::strtod(t.c_str(), nullptr);
    return std::isfinite(v) ? v : 0;
}

}  // namespace state
