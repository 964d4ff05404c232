// Field names of the class grade table.

#include "data/ClassTableFields.h"

#include <gtest/gtest.h>

#include <utility>

namespace talvero {
namespace {

TEST(ClassTableFields, NamesOfEveryFamily)
{
    const struct {
        QString got;
        const char* want;
    } cases[] = {
        {gradeField(2, 3, 5), "nota235"},
        {gradeField(1, 1, 1), "nota111"},
        {partialField(1, 2), "nota12"},
        {componentField(2, 1, 2), "d212"},
        {letterField(1, 3), "disc13"},
        {absenceField(2, 2, false), "f22in"},
        {absenceField(2, 2, true), "f22ju"},
        {examField(1), "nota1ex"},
        {termField(2), "nota2"},
        {finalAverageField(), "pro_not"},
        {yearResultField(), "suple_n"},
        {slotField(1, 1), "ta1"},
        {slotField(2, 7), "ai7"},
        {slotField(3, 15), "ag15"},
        {reinforcementSlotField(1, 1), "ra11"},
        {reinforcementSlotField(3, 4), "ra34"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got.toStdString(), c.want);
}

TEST(ClassTableFields, SlotOutOfRangeIsEmpty)
{
    const std::pair<int, int> cases[] = {{0, 1}, {4, 1}, {1, 0}, {1, 16}, {-1, -1}};
    for (auto [k, n] : cases)
        EXPECT_TRUE(slotField(k, n).isEmpty()) << k << ' ' << n;
}

}  // namespace
}  // namespace talvero
