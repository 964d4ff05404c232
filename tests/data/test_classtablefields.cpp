// Field names of the class grade table.

#include "data/ClassTableFields.h"
#include "data/WorkAreas.h"
#include "support/ClassFixtures.h"

#include <QTemporaryDir>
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

// Only a `cuan` of a capital S (the field holds one character) is a club subject; the area's
// test reads the current record and is false past the last one.
TEST(ClassTableFields, ClubSwitch)
{
    const std::pair<const char*, bool> cases[] = {{"S", true}, {"s", false}, {"", false}, {"N", false}};
    std::vector<test::ClassRecord> records;
    for (const auto& [cuan, club] : cases)
        records.push_back({{QStringLiteral("cuan"), QString::fromLatin1(cuan)}});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("01MAT01A.dbf"));
    ASSERT_TRUE(test::writeClassTable(path, records));
    WorkAreas areas;
    QString error;
    ASSERT_TRUE(areas.open(2, path, OpenMode::Shared, &error)) << error.toStdString();
    WorkArea& area = *areas.area(2);
    for (int r = 1; r <= int(std::size(cases)); ++r) {
        ASSERT_TRUE(area.goTo(r));
        EXPECT_EQ(isClubSubject(*area.table(), r), cases[r - 1].second) << cases[r - 1].first;
        EXPECT_EQ(isClubSubject(area), cases[r - 1].second) << cases[r - 1].first;
    }
    area.skip();
    ASSERT_TRUE(area.eof());
    EXPECT_FALSE(isClubSubject(area));
}

}  // namespace
}  // namespace talvero
