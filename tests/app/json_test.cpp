/*
 * Checks that TJsonWriter writes each double as the shortest text that reads back to the same
 * value, integral values without a fraction and exponents where shorter, and NaN and infinity as
 * null, each inside a one-element array.
 */
#include "app/pavilo-doc/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using pavilo::doc::TJsonWriter;

TEST(Json, DoublesInTheirShortestExactForm)
{
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {0.1, "[0.1]"},
        {46000.5, "[46000.5]"},
        {45000.0, "[45000]"},
        {-1.0 / 3.0, "[-0.3333333333333333]"},
        {1e300, "[1e+300]"},
        {NAN, "[null]"},
        {INFINITY, "[null]"},
    };
    for (const auto& c : cases) {
        TJsonWriter j;
        j.BeginArray();
        j.Double(c.Value);
        j.EndArray();
        EXPECT_EQ(j.Text(), c.Text);
    }
}
