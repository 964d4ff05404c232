#pragma once
// The grading scales of the sheet tests' school.

#include "data/Variables.h"

#include <iterator>
#include <utility>

namespace talvero::test {

// Standard scale DAR 9, AAR 7, PAR 4.01, NAR 0.01; club scale EX 9, MB 8, B 7, R 6, I 0.01.
inline void setGradeScales(Variables& v)
{
    const std::pair<const char*, const char*> scale[] = {{"it_s0", "9"},     {"it_mb0", "7"},    {"it_b0", "4.01"},
                                                         {"it_r0", "0.01"},  {"it_club1a", "9"}, {"it_club2a", "8"},
                                                         {"it_club3a", "7"}, {"it_club4a", "6"}, {"it_club5a", "0.01"}};
    for (const auto& [name, value] : scale)
        v.set(QString::fromLatin1(name), Value::number(*Decimal::parse(std::string_view(value))));
    const char* texts[] = {"it_s1",    "DAR", "it_s2",    "AAR", "it_s3",    "PAR", "it_s4",    "NAR", "it_club1", "EX",
                           "it_club2", "MB",  "it_club3", "B",   "it_club4", "R",   "it_club5", "I"};
    for (size_t i = 0; i < std::size(texts); i += 2)
        v.set(QString::fromLatin1(texts[i]), Value::text(QString::fromLatin1(texts[i + 1])));
}

}  // namespace talvero::test
