// Amounts as users type them into the forms, and as the forms show them.

#include "store/Zahleingabe.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

TEST(Zahleingabe, BetragLesenUndZeigen) {
    struct Fall {
        const char* text;
        std::optional<double> wert;
    };
    const Fall faelle[] = {
        {"1.234,50", 1234.5},
        {"1234,5", 1234.5},
        {"12,346", 12.35}, // to the cent
        {"-0", 0.0},
        {"-3,20", -3.2},
        {"21.474.836,47", 21474836.47},
        {"21.474.836,48", std::nullopt}, // beyond the cents the program counts
        {"9999999999", std::nullopt},
        {"1e39", std::nullopt},
        {"1e20", std::nullopt},
        {"NaN", std::nullopt},
        {"inf", std::nullopt},
        {"2.500", std::nullopt}, // two and a half, or two and a half thousand?
        {"", std::nullopt},
    };
    for (const Fall& f : faelle) {
        const std::optional<double> w = BetragLesen(QString::fromUtf8(f.text));
        EXPECT_EQ(w, f.wert) << f.text;
        if (w) {
            EXPECT_FALSE(std::signbit(*w) && *w == 0) << f.text;
        }
    }
    EXPECT_EQ(BetragText(1234.5), QStringLiteral("1234,50"));
    EXPECT_EQ(BetragText(-0.05), QStringLiteral("-0,05"));
    EXPECT_EQ(BetragText(1234567.891), QStringLiteral("1234567,89"));
}
